/*
 * Produces the two parts of a stored bitmap: Format builds the header and colour table, CopyBits
 * the pixel rows. Both take the row length and depth from the same bitmap, so the buffer given to
 * CopyBits must hold the ImageSize bytes that the header states.
 */
#include "platform/DibSection.h"

#include <cstring>

namespace DibSection {

namespace {
// Writes the low byte first whatever the machine's own byte order.
void Put32(uint8_t* p, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v)
{
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
} // namespace

uint32_t ImageSize(const TBitmap& bitmap)
{
  return static_cast<uint32_t>(static_cast<uint64_t>(bitmap.BytesPerLine()) * static_cast<uint64_t>(bitmap.Height()));
}

std::vector<uint8_t> Format(const TBitmap& bitmap)
{
  if (bitmap.Empty())
    return {};
  const auto& table = bitmap.ColorTable();
  // The vector starts zeroed, so header fields not set below stay 0.
  std::vector<uint8_t> out(40 + 4 * table.size(), 0);
  uint8_t* h = out.data();
  Put32(h + 0, 40);
  Put32(h + 4, static_cast<uint32_t>(bitmap.Width()));
  // A positive height marks the rows as bottom-up, which is the order CopyBits writes.
  Put32(h + 8, static_cast<uint32_t>(bitmap.Height()));
  Put16(h + 12, 1);
  Put16(h + 14, static_cast<uint16_t>(bitmap.BitsPerPixel()));
  Put32(h + 16, 0); // BI_RGB
  Put32(h + 20, ImageSize(bitmap));
  Put32(h + 32, static_cast<uint32_t>(table.size()));
  for (size_t i = 0; i < table.size(); ++i) {
    uint8_t* q = h + 40 + 4 * i;
    q[0] = table[i].rgbBlue;
    q[1] = table[i].rgbGreen;
    q[2] = table[i].rgbRed;
    q[3] = 0;
  }
  return out;
}

void CopyBits(const TBitmap& bitmap, uint8_t* out)
{
  const int height = bitmap.Height();
  const size_t stride = static_cast<size_t>(bitmap.BytesPerLine());
  const bool from565 = bitmap.PixelFormat() == pf16bit;
  const bool rgb32 = bitmap.BitsPerPixel() == 32;
  const int width = bitmap.Width();
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = bitmap.ScanLine(height - 1 - y);
    uint8_t* dst = out + stride * static_cast<size_t>(y);
    if (rgb32) {
      // The fourth byte is unused in the bitmap, but other programs read it
      // as alpha: every pixel is written opaque.
      std::memcpy(dst, src, stride);
      for (int x = 0; x < width; ++x)
        dst[4 * x + 3] = 0xFF;
      continue;
    }
    if (!from565) {
      std::memcpy(dst, src, stride);
      continue;
    }
    // The loop fills only two bytes per pixel; clearing first keeps the padding at the row's end
    // zero.
    std::memset(dst, 0, stride);
    for (int x = 0; x < width; ++x) {
      // Full green, 0x07E0, shifts to 0x03F0 and is masked to 0x03E0, full green in 5-5-5; blue
      // keeps its place.
      const uint16_t v = static_cast<uint16_t>(src[2 * x] | (src[2 * x + 1] << 8));
      // R5 G6 B5 -> x R5 G5 B5: drop green's lowest bit.
      const uint16_t w = static_cast<uint16_t>(((v >> 1) & 0x7FE0) | (v & 0x1F));
      dst[2 * x] = static_cast<uint8_t>(w);
      dst[2 * x + 1] = static_cast<uint8_t>(w >> 8);
    }
  }
}

} // namespace DibSection
