#pragma once

#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>

// Device-independent bitmaps as icons and metafiles embed them: a bitmap
// header, its colour masks and table, then the pixel rows, with no file header.
namespace DibImage {

// Where the pixel rows start, counted from the header; 0 when the header is
// not one of the known sizes or does not fit in size bytes.
size_t BitsOffset(const uint8_t* dib, size_t size);

// Decodes the DIB with the bitmap reader, reading only the first rows rows
// of the stored picture when rows > 0 (an icon's colour part, whose height
// field counts the mask too). Bad data raises EInvalidGraphic.
void Load(const uint8_t* dib, size_t size, TBitmap& out, int rows = 0);

} // namespace DibImage
