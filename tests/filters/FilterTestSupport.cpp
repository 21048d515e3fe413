/*
 * Builds small 24-bit pictures for the filter tests and reads them back as plain bytes. The
 * picture makers take an unfilled bitmap from NewPicture and write every pixel. The random ones
 * draw from one generator whose only state is the seed, so equal sizes and seeds give equal
 * pictures.
 */
#include "tests/filters/FilterTestSupport.h"

#include <cstring>

namespace {

std::unique_ptr<TBitmap> NewPicture(int width, int height)
{
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(width, height);
  return bmp;
}

uint32_t Next(uint32_t& seed)
{
  // The multiplication wraps modulo 2^32 by design. The shift drops the low eight bits, which
  // repeat after short cycles in such a generator.
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

} // namespace

std::unique_ptr<TBitmap> SolidPicture(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
  auto bmp = NewPicture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      SetPixel(*bmp, x, y, r, g, b);
  return bmp;
}

std::unique_ptr<TBitmap> RandomPicture(int width, int height, uint32_t seed)
{
  auto bmp = NewPicture(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bmp->ScanLine(y);
    for (int i = 0; i < 3 * width; ++i)
      row[i] = static_cast<uint8_t>(Next(seed));
  }
  return bmp;
}

std::unique_ptr<TBitmap> PatchPicture(int width, int height, uint32_t seed)
{
  static const uint8_t colours[4][3] = {{255, 255, 255}, {200, 30, 30}, {20, 20, 160}, {0, 0, 0}};
  auto bmp = NewPicture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Three column bands plus two row bands give 0 to 3. At width 17, columns 0-5, 6-11 and
      // 12-16 form the bands.
      int c = (x * 3 / (width + 1) + y * 2 / (height + 1)) % 4;
      if (Next(seed) % 9 == 0)
        c = static_cast<int>(Next(seed) % 4);
      SetPixel(*bmp, x, y, colours[c][0], colours[c][1], colours[c][2]);
    }
  return bmp;
}

std::unique_ptr<TBitmap> CopyOf(const TBitmap& bitmap)
{
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(bitmap);
  return copy;
}

Bgr PixelAt(const TBitmap& bitmap, int x, int y)
{
  const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

void SetPixel(TBitmap& bitmap, int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
  uint8_t* p = bitmap.ScanLine(y) + 3 * x;
  p[0] = b;
  p[1] = g;
  p[2] = r;
}

std::vector<uint8_t> PixelBytes(const TBitmap& bitmap)
{
  std::vector<uint8_t> bytes;
  // Padding bytes are left out because their content could make equal pictures differ.
  const size_t n = 3 * static_cast<size_t>(bitmap.Width());
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    bytes.insert(bytes.end(), row, row + n);
  }
  return bytes;
}
