/*
 * Keeps one heap block holding a bitmap header, its colour entries and room for an image, sized
 * from a depth, width and height. BuildCodecBitmapInfo makes it, the getters hand out its address
 * and size, and FreeCodecBitmapInfo drops it. The block, its image pointer and its size change
 * together, and a new build invalidates pointers handed out earlier.
 */
#include "output/CodecBitmapInfo.h"

#include "platform/Bitmap.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

std::unique_ptr<uint8_t[]> CodecBitmapInfo;
uint8_t* CodecBitmapBits = nullptr;
uint32_t CodecBitmapSize = 0;

TPixelFormat FormatFor(int bits)
{
  switch (bits) {
  case 1: return pf1bit;
  case 4: return pf4bit;
  case 8: return pf8bit;
  default: return pf24bit;
  }
}

} // namespace

bool BuildCodecBitmapInfo(int bits, int width, int height)
{
  FreeCodecBitmapInfo();
  if (bits <= 0 || width <= 0 || height <= 0)
    return false;
  // Rows are padded to whole 32-bit words: 101 pixels at 24 bits are 2424 bits, giving a stride of
  // 304 bytes, not 303.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  const uint64_t image = stride * static_cast<uint64_t>(height);
  const uint32_t colors = bits <= 8 ? (1u << bits) : 0;
  const uint64_t total = 40 + 4ull * colors + image;
  // The header and CodecBitmapSize hold 32-bit sizes, so larger ones are refused before the casts
  // below.
  if (image > 0xFFFFFFFFull || total > 0xFFFFFFFFull)
    return false;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[total]);
  if (!block)
    return false;
  BITMAPINFOHEADER h;
  h.biWidth = width;
  h.biHeight = height;
  h.biBitCount = static_cast<uint16_t>(bits);
  h.biSizeImage = static_cast<uint32_t>(image);
  h.biClrUsed = colors;
  std::memcpy(block.get(), &h, sizeof h);
  if (colors) {
    TBitmap palette;
    palette.SetPixelFormat(FormatFor(bits));
    const auto& table = palette.ColorTable();
    for (uint32_t i = 0; i < colors; ++i) {
      const TRGBQuad q = i < table.size() ? table[i] : TRGBQuad{};
      const uint8_t entry[4] = {q.rgbBlue, q.rgbGreen, q.rgbRed, 0};
      std::memcpy(block.get() + 40 + 4 * i, entry, 4);
    }
  }
  // Stored only once filled, so a failed build leaves no block.
  CodecBitmapInfo = std::move(block);
  CodecBitmapBits = CodecBitmapInfo.get() + 40 + 4 * colors;
  CodecBitmapSize = static_cast<uint32_t>(total);
  return true;
}

BITMAPINFO* GetCodecBitmapInfo(uint8_t** bitsOut)
{
  if (bitsOut)
    *bitsOut = CodecBitmapBits;
  return reinterpret_cast<BITMAPINFO*>(CodecBitmapInfo.get());
}

uint32_t CodecBitmapInfoSize() { return CodecBitmapSize; }

void FreeCodecBitmapInfo()
{
  CodecBitmapInfo.reset();
  CodecBitmapBits = nullptr;
  CodecBitmapSize = 0;
}
