#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <memory>

// Pictures for the wipe tests: every pixel says which picture and which
// place it comes from, and a pixel of P never equals one of picture 2.
constexpr uint8_t kPTag = 0xA0;    // blue byte of every pixel of P
constexpr uint8_t kBackTag = 0x50; // blue byte of every pixel of picture 2

// A W x H pf24bit picture, blue = tag, green = row, red = column (mod 256),
// filled explicitly (a new bitmap's colour is not relied on).
std::unique_ptr<TBitmap> TaggedPicture(int width, int height, uint8_t tag);

struct Bgr {
  uint8_t b, g, r;
  friend bool operator==(const Bgr&, const Bgr&) = default;
};
Bgr PixelAt(const TBitmap& bitmap, int x, int y);
void SetPixelAt(TBitmap& bitmap, int x, int y, Bgr colour);

// Whether the two bitmaps have the same size and the same pixels.
bool SamePixels(const TBitmap& a, const TBitmap& b);
// The part of picture 2 of size W x H at (left, top).
std::unique_ptr<TBitmap> Part(const TBitmap& picture, int left, int top, int width, int height);
