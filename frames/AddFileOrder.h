#pragma once

#include <QStringList>

// The order in which a batch adds its files: 0 as received, 1 ascending,
// 2 descending (whole path, letter case ignored, by the locale).
void SortAddedFiles(QStringList& names, int sortOrder);

// A folder's file names in name order, letter case ignored (then by case):
// the order a folder's pictures are taken in when no sort is chosen.
void SortFolderNames(QStringList& names);
