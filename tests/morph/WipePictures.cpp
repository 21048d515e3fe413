/*
 * Builds, reads, compares and cuts 24-bit pictures for the tests, with all pixel access going
 * through PixelAt and SetPixelAt.
 */
#include "tests/morph/WipePictures.h"

std::unique_ptr<TBitmap> TaggedPicture(int width, int height, uint8_t tag)
{
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      SetPixelAt(*bmp, x, y, {tag, static_cast<uint8_t>(y), static_cast<uint8_t>(x)});
  return bmp;
}

// There is no bounds check, and three bytes per pixel are assumed: the bitmap must be pf24bit.
Bgr PixelAt(const TBitmap& bitmap, int x, int y)
{
  const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

void SetPixelAt(TBitmap& bitmap, int x, int y, Bgr colour)
{
  uint8_t* p = bitmap.ScanLine(y) + 3 * x;
  p[0] = colour.b;
  p[1] = colour.g;
  p[2] = colour.r;
}

bool SamePixels(const TBitmap& a, const TBitmap& b)
{
  // Sizes come first, so b is not read outside its bounds.
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (!(PixelAt(a, x, y) == PixelAt(b, x, y)))
        return false;
  return true;
}

// The rectangle must lie wholly inside picture; nothing is clipped here.
std::unique_ptr<TBitmap> Part(const TBitmap& picture, int left, int top, int width, int height)
{
  auto part = std::make_unique<TBitmap>();
  part->SetPixelFormat(pf24bit);
  part->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      SetPixelAt(*part, x, y, PixelAt(picture, left + x, top + y));
  return part;
}
