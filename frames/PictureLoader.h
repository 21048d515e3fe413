#pragma once

#include "platform/Bitmap.h"

#include <QString>

#include <string>

class TAVIForm;

// Reads one still picture file into bitmap, choosing the decoder by the
// extension (.bmp, .emf/.wmf, .jpg/.jpeg, .png, .ico; letter case ignored).
// The bitmap keeps the decoder's pixel format; metafiles and icons are drawn
// at their size onto a white bitmap.
// Returns false after data that does not decode (or decodes to an empty
// picture), once the error box naming the expected format was shown; true
// otherwise, also for an extension it does not know (the bitmap untouched).
// A file that cannot be opened or read raises the file error to the caller.
bool LoadPictureFile(const QString& path, TBitmap& bitmap);
inline bool LoadPictureFile(const std::string& path, TBitmap& bitmap)
{
  return LoadPictureFile(QString::fromStdString(path), bitmap);
}
// The same without any message, for worker threads: data that does not
// decode raises EInvalidGraphic (EPictureTooLarge for a picture refused for
// its size); LoadPictureFile's error box for it is ShowPictureError, on the
// GUI thread.
void DecodePictureFile(const QString& path, TBitmap& bitmap);
void ShowPictureError(const QString& path, bool tooLarge);
// For callers that name the main window first.
inline bool LoadPictureFile(TAVIForm*, const QString& path, TBitmap* bitmap) { return LoadPictureFile(path, *bitmap); }
