#include "filters/pixels/FractalFilter.h"

#include "filters/pixels/PixelRows.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>

using PixelRows::Copy24;
using PixelRows::Usable;

void FractalIterate(double& zx, double& zy, int n)
{
  const double cx = zx, cy = zy;
  for (int i = 0; i < n; ++i) {
    const double ny = cy + 2 * zx * zy;
    const double nx = cx + zx * zx - zy * zy;
    zx = nx;
    zy = ny;
    // Once a value is no longer finite it stays so: the pixel will be left
    // alone, and further steps change nothing.
    if (!std::isfinite(zx) || !std::isfinite(zy))
      return;
  }
}

bool FractalMapPoint(int x, int y, double& sx, double& sy, int w, int h, int n)
{
  const double gx = 1.5 / w, gy = 2.0 / h;
  double zx = x * gx - 1, zy = y * gy - 1;
  FractalIterate(zx, zy, n);
  sx = (zx + 1) / gx;
  sy = (zy + 1) / gy;
  if (!(sx >= 0 && sx < w && sy >= 0 && sy < h)) {
    sx = std::fmod(sx, w);
    sy = std::fmod(sy, h);
    if (sx < 0)
      sx += w;
    if (sy < 0)
      sy += h;
  }
  return true;
}

TPixel3 BilinearBlend4(const TPixel3& p00, const TPixel3& p10, const TPixel3& p01, const TPixel3& p11, double x,
                       double y)
{
  if (p00 == p10 && p00 == p01 && p00 == p11)
    return p00;
  assert((x > -FLT_EPSILON) && (x < 1.0) && (y > -FLT_EPSILON) && (y < 1.0));
  if (x < FLT_EPSILON && y < FLT_EPSILON)
    return p00;
  TPixel3 out;
  for (int ch = 0; ch < 3; ++ch) {
    const double top = x * (p10[ch] - p00[ch]) + p00[ch];
    const double bottom = x * (p11[ch] - p01[ch]) + p01[ch];
    const double v = top + y * (bottom - top);
    out[ch] = static_cast<uint8_t>(v);
  }
  return out;
}

namespace {

TPixel3 At(const TBitmap& bitmap, int x, int y)
{
  TPixel3 p;
  std::memcpy(p.data(), bitmap.ScanLine(y) + 3 * x, 3);
  return p;
}

} // namespace

void FilterFractal(TBitmap& bitmap, int n)
{
  // Each step costs every pixel; beyond 100 the routine would only be
  // slow, and the callers offer 1..10.
  if (!Usable(bitmap) || n < 1 || n > 100)
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  TBitmap copy;
  Copy24(copy, bitmap);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double sx, sy;
      FractalMapPoint(x, y, sx, sy, w, h, n);
      if (!std::isfinite(sx) || !std::isfinite(sy))
        continue;
      sx = std::max(std::min(sx, w - 1.1), 0.0);
      sy = std::max(std::min(sy, h - 1.1), 0.0);
      const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
      // On a picture one pixel wide or high the right or lower neighbour
      // would lie outside; its weight is 0 there, so the edge pixel serves.
      const int ix1 = std::min(ix + 1, w - 1), iy1 = std::min(iy + 1, h - 1);
      const TPixel3 p =
          BilinearBlend4(At(copy, ix, iy), At(copy, ix1, iy), At(copy, ix, iy1), At(copy, ix1, iy1), sx - ix, sy - iy);
      std::memcpy(bitmap.ScanLine(y) + 3 * x, p.data(), 3);
    }
  bitmap.Modify();
}
