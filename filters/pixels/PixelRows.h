#pragma once

#include "platform/Bitmap.h"

#include <algorithm>
#include <array>
#include <cstdint>

// What every pixel routine shares: the pictures it may work on and the
// clamping of results to a byte.

namespace PixelRows {

// Only 24-bit pictures with pixels are filtered; anything else is left as
// it is, so a routine never reads past a row.
inline bool Usable(const TBitmap& bitmap) { return !bitmap.Empty() && bitmap.BitsPerPixel() == 24; }

inline uint8_t ClampByte(int v) { return static_cast<uint8_t>(v >= 255 ? 255 : (v <= 0 ? 0 : v)); }

// clamp(trunc(v)) without converting values an int cannot hold (or NaN,
// which becomes 0).
inline uint8_t ClampTrunc(double v)
{
  if (v >= 255.0)
    return 255;
  if (!(v > 0.0))
    return 0;
  return static_cast<uint8_t>(static_cast<int>(v));
}

// A 24-bit copy of the picture, for routines that read the unchanged
// pixels while they write.
inline void Copy24(TBitmap& copy, const TBitmap& bitmap)
{
  copy.Assign(bitmap);
  if (copy.PixelFormat() != pf24bit)
    copy.SetPixelFormat(pf24bit);
}

using ByteTable = std::array<uint8_t, 256>;

template <class F> ByteTable MakeTable(F f)
{
  ByteTable t{};
  for (int c = 0; c < 256; ++c)
    t[c] = f(c);
  return t;
}

// One table per channel, in memory order blue, green, red.
inline void MapChannels(TBitmap& bitmap, const ByteTable& blue, const ByteTable& green, const ByteTable& red)
{
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      p[0] = blue[p[0]];
      p[1] = green[p[1]];
      p[2] = red[p[2]];
    }
  }
  bitmap.Modify();
}

// One table for every byte of the picture.
inline void MapBytes(TBitmap& bitmap, const ByteTable& table)
{
  const int n = 3 * bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int i = 0; i < n; ++i)
      row[i] = table[row[i]];
  }
  bitmap.Modify();
}

} // namespace PixelRows
