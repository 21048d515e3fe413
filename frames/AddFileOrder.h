#pragma once

#include <QStringList>

// The order in which a batch adds its files: 0 as received, 1 ascending,
// 2 descending (whole path, letter case ignored, by the locale).
void SortAddedFiles(QStringList& names, int sortOrder);
