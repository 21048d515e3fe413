#pragma once

#include "platform/Bitmap.h"

#include <QString>

#include <memory>
#include <string>

class TAVIForm;
class TFrameSource;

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

// A still picture file as the source a frame keeps: the pixels
// DecodePictureFile gives, made 24-bit (the source's cache holds them for the
// frame about to be rendered), kept as the file's own bytes for JPEG and PNG
// and packed otherwise. Null for an extension the loader does not know;
// raises as DecodePictureFile.
std::unique_ptr<TFrameSource> DecodeFrameSource(const QString& path);
// The same with LoadPictureFile's error box: false after it, true with a
// null source for an extension the loader does not know.
bool LoadFrameSource(const QString& path, std::unique_ptr<TFrameSource>& source);
