#pragma once

#include <QString>

// Where the paint editor writes a frame it hands back in place of the
// frame it edited.
struct TEditedFrameName {
  QString Folder; // the frame file's folder, with its trailing '/'
  QString Base;   // the file name up to its first '.', or "Velto"
  QString Ext;    // a writable extension, dot included
};

// The name parts for the frame file framePath and an edited picture whose
// larger side is largestSide: JPEG past 1651 pixels becomes PNG, and a
// format no writer takes (icons, metafiles) BMP (PNG in the English
// edition). A name without a '.' or starting with one takes the base "Velto".
TEditedFrameName EditedFrameName(const QString& framePath, int largestSide);

// The file to write: the frame's file itself only when the program made it
// (ownFile) and the name parts give back exactly that file; otherwise the
// first free Folder + Base + "_" + k + Ext, so that no other file is ever
// overwritten.
QString EditedFramePath(const TEditedFrameName& name, const QString& framePath, bool ownFile);
