#pragma once

#include "platform/Bitmap.h"

#include <algorithm>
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

} // namespace PixelRows
