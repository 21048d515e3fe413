#pragma once

#include "platform/Bitmap.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// What the mapping routines share: turning a computed coordinate into a
// pixel index without ever converting a value an int cannot hold, and
// copying one pixel from the unchanged copy.

namespace PixelMapping {

constexpr double kPi = 3.14159265358979323846;

// Far outside any picture, yet safe to add picture sizes to.
constexpr int64_t kOutside = -(int64_t(1) << 60);

// trunc(v); a NaN or a value far beyond any picture comes back as
// kOutside, so the caller's own inside test sends it to its fallback.
inline int64_t Trunc(double v)
{
  if (!(v > -1e15 && v < 1e15))
    return kOutside;
  return static_cast<int64_t>(v);
}

inline bool Inside(int64_t v, int size) { return v >= 0 && v < size; }

inline void Put(uint8_t* dst, const TBitmap& copy, int64_t sx, int64_t sy)
{
  std::memcpy(dst, copy.ScanLine(static_cast<int>(sy)) + 3 * sx, 3);
}

} // namespace PixelMapping
