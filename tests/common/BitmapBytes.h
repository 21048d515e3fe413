#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <vector>

// Everything a bitmap holds, for comparing two byte for byte: its pixel
// format, size, colour table and rows.
inline std::vector<uint8_t> BitmapBytes(const TBitmap& bitmap)
{
  std::vector<uint8_t> bytes{static_cast<uint8_t>(bitmap.PixelFormat())};
  for (const int value : {bitmap.Width(), bitmap.Height()})
    for (int k = 0; k < 4; ++k)
      bytes.push_back(static_cast<uint8_t>(value >> 8 * k));
  for (const TRGBQuad& entry : bitmap.ColorTable())
    bytes.insert(bytes.end(), {entry.rgbBlue, entry.rgbGreen, entry.rgbRed});
  const size_t size = static_cast<size_t>(bitmap.BytesPerLine()) * static_cast<size_t>(bitmap.Height());
  bytes.insert(bytes.end(), bitmap.Bits(), bitmap.Bits() + size);
  return bytes;
}
