#pragma once

#include "platform/Bitmap.h"

#include <QString>

class TForm;

// Reads a picture file for a transition tool into bitmap, choosing the
// reader by the extension (letter case ignored): .gif (its first picture,
// without starting the library's playback), .jpg/.jpeg, .png, .ico,
// .emf/.wmf, and anything else as a BMP. The pixel format is the reader's.
// A file that cannot be read or decoded shows the error box that names the
// expected format (or the file error) and gives false; the bitmap may then
// be half-filled, so callers read into a bitmap of their own.
bool LoadMorphPicture(TForm* window, TBitmap& bitmap, const QString& path);
