#pragma once

// Pictures and pixel probes shared by the pixel routine tests.

#include "platform/Bitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using Bgr = std::array<uint8_t, 3>; // memory order: blue, green, red

// A pf24bit picture of one colour (filled explicitly: a new bitmap's colour
// is not relied on).
std::unique_ptr<TBitmap> SolidPicture(int width, int height, uint8_t r, uint8_t g, uint8_t b);
// A pf24bit picture of pseudo-random bytes from the seed.
std::unique_ptr<TBitmap> RandomPicture(int width, int height, uint32_t seed);
// A pf24bit picture of a few flat colour patches with random speckles, so
// that border and palette filters have borders to find.
std::unique_ptr<TBitmap> PatchPicture(int width, int height, uint32_t seed);
std::unique_ptr<TBitmap> CopyOf(const TBitmap& bitmap);

Bgr PixelAt(const TBitmap& bitmap, int x, int y);
void SetPixel(TBitmap& bitmap, int x, int y, uint8_t r, uint8_t g, uint8_t b);
// The pixel bytes of every row without the padding.
std::vector<uint8_t> PixelBytes(const TBitmap& bitmap);
