#pragma once

#include "platform/Bitmap.h"

#include <QString>

#include <cstdint>
#include <vector>

// The still-picture kinds a frame can be made from, told by the file name's
// extension (letter case ignored).
enum class TPictureKind : uint8_t { Bmp, Metafile, Jpeg, Png, Icon, Other };
TPictureKind PictureKindOf(const QString& path);

// Reads a picture file of that kind into bitmap, in the decoder's pixel
// format; metafiles and icons are drawn at their size onto a white bitmap.
// Other leaves the bitmap untouched. Data that does not decode (or decodes
// to no pixels) raises EInvalidGraphic (EPictureTooLarge for a picture
// refused for its size); a file that cannot be read raises the file error.
void DecodePicture(TPictureKind kind, const QString& path, TBitmap& bitmap);
// The same from a file's bytes already in memory (JPEG and PNG only: the
// kinds whose bytes are worth keeping in place of their pixels).
void DecodePictureBytes(TPictureKind kind, const std::vector<uint8_t>& bytes, TBitmap& bitmap);
