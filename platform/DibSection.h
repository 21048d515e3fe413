#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <vector>

// A bitmap as a video stream stores it: a 40-byte BI_RGB info header plus the
// colour table (biClrUsed entries), and the pixel rows bottom-up. pf16bit
// (5-6-5 here) goes out as plain 16-bit, which means 5-5-5: a BI_BITFIELDS
// header would need its masks, which the stream format has no room for.
namespace DibSection {

// Header and colour table; empty for an empty bitmap.
std::vector<uint8_t> Format(const TBitmap& bitmap);
// biSizeImage: bytes of all rows.
uint32_t ImageSize(const TBitmap& bitmap);
// Writes ImageSize() bytes of bottom-up rows to out.
void CopyBits(const TBitmap& bitmap, uint8_t* out);

} // namespace DibSection
