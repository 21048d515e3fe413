#pragma once

#include <QString>

// The names of the files a filter run writes its results to.

// The extension of the source file as spelled, dot included; a JPEG whose
// preview is larger than 1651 pixels on its larger side becomes ".png", an
// icon or metafile ".bmp" (formats the program does not write).
QString FilterResultExtension(const QString& sourceFile, int previewLargerSide);

// A file name without its folder, cut before its first dot unless that dot
// is its first character ("clip.v2_1.png" gives "clip").
QString OwnFileBase(const QString& fileName);
