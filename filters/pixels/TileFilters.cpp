/*
 * Rebuilds a 24-bit picture from displaced, shrunk or repeated parts of itself. Each filter finds
 * the source pixel or pixels for every position it rewrites and calls Modify once the pixels are
 * in place. FilterTile and FilterTexture read from a reduced picture made first,
 * FilterTileReflection reads from the bitmap it is writing, and the others read from a full copy.
 * Source positions outside the picture are held to its edge by the two index helpers, while
 * FilterPixelate and FilterPlasma leave such pixels as they were.
 */
#include "filters/pixels/TileFilters.h"

#include "filters/pixels/PixelRows.h"
#include "filters/pixels/ResampleBicubic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using PixelRows::ClampByte;
using PixelRows::Copy24;
using PixelRows::Usable;

namespace {

void CopyPixel(TBitmap& dst, int x, int y, const TBitmap& src, int sx, int sy)
{
  std::memcpy(dst.ScanLine(y) + 3 * x, src.ScanLine(sy) + 3 * sx, 3);
}

int ClampIndex(int64_t v, int last) { return static_cast<int>(std::clamp<int64_t>(v, 0, last)); }

// trunc(v) held to 0..last, clamped before converting so that huge values
// (and NaN, taken as 0) never reach the conversion.
int ClampTruncIndex(double v, int last)
{
  // The test is negated because a NaN fails every comparison, so v <= 0.0 would let it through.
  if (!(v > 0.0))
    return 0;
  if (v >= last)
    return last;
  return static_cast<int>(v);
}

} // namespace

void FilterPixelate(TBitmap& bitmap, int n)
{
  if (!Usable(bitmap) || n < 1)
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  TBitmap copy;
  Copy24(copy, bitmap);
  auto source = [n](int v, int size) {
    // First pixel of the next block: with n = 4, v = 5 gives 5 + (4 - 1) = 8. The sum is 64-bit
    // because a large n could overflow an int.
    const int64_t s = static_cast<int64_t>(v) + (n - v % n);
    return s > 0 && s < size ? static_cast<int>(s) : v;
  };
  std::vector<int> columns(w);
  for (int x = 0; x < w; ++x)
    columns[x] = source(x, w);
  for (int y = 0; y < h; ++y) {
    const int sy = source(y, h);
    for (int x = 0; x < w; ++x)
      CopyPixel(bitmap, x, y, copy, columns[x], sy);
  }
  bitmap.Modify();
}

void FilterTile(TBitmap& bitmap, int n)
{
  if (!Usable(bitmap) || n < 1)
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  // With w = 103 and n = 10 the tiles are 10 wide and cover 100 columns; the last 3 columns keep
  // the original picture, as do leftover rows.
  const int sw = w / n, sh = h / n;
  if (sw < 5 || sh < 5)
    return;
  TBitmap small;
  small.SetPixelFormat(pf24bit);
  small.SetSize(sw, sh);
  ResampleBicubic(small, bitmap);
  for (int i = 0; i < n; ++i)
    for (int y = 0; y < sh; ++y) {
      const uint8_t* from = small.ScanLine(y);
      uint8_t* row = bitmap.ScanLine(i * sh + y);
      for (int j = 0; j < n; ++j)
        std::memcpy(row + 3 * j * sw, from, 3 * static_cast<size_t>(sw));
    }
  bitmap.Modify();
}

void FilterTexture(TBitmap& bitmap, int mode, int size)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  const int s = std::min({size, w / 2, h / 2});
  if (s < 1)
    return;
  TBitmap thumb;
  thumb.SetPixelFormat(pf24bit);
  thumb.SetSize(s, s);
  // With w = 100 and s = 10, thumbnail column 3 takes picture column 30.
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x)
      CopyPixel(thumb, x, y, bitmap, static_cast<int>(int64_t{x} * w / s), static_cast<int>(int64_t{y} * h / s));
  // The draws go in rows from the top, left to right, each covering the
  // earlier ones; as the step never exceeds the side, the last draw over a
  // pixel is the one at the grid point just above and left of it.
  const int step = mode != 0 ? s : std::max(2 * s / 3, 1);
  // In mode 0 a side of 30 gives a step of 20, so only the top left 20 x 20 pixels of the
  // thumbnail show.
  for (int y = 0; y < h; ++y) {
    const int ty = y % step;
    for (int x = 0; x < w; ++x)
      CopyPixel(bitmap, x, y, thumb, x % step, ty);
  }
  bitmap.Modify();
}

void FilterPlasma(TBitmap& bitmap, const TBitmap& second, int scale, int turbulence)
{
  if (!Usable(bitmap) || second.Empty())
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  TBitmap red24;
  const TBitmap* red = &second;
  if (second.BitsPerPixel() != 24) {
    Copy24(red24, second);
    red = &red24;
  }
  const double t = std::clamp<int64_t>(turbulence, 10, int64_t{w} + 10);
  const double s = std::clamp<int64_t>(scale, 5, int64_t{w} + 5);
  int dx[256], dy[256];
  // Each red value picks an angle of i / t radians on a circle of radius s: red 0 gives dx = 0 and
  // dy = s, so at scale 5 it shows the pixel 5 rows below.
  for (int i = 0; i < 256; ++i) {
    dx[i] = static_cast<int>(std::floor(-std::sin(i / t) * s));
    dy[i] = static_cast<int>(std::floor(std::cos(i / t) * s));
  }
  TBitmap copy;
  Copy24(copy, bitmap);
  const int rw = std::min(w, red->Width()), rh = std::min(h, red->Height());
  for (int y = 0; y < rh; ++y) {
    const uint8_t* r = red->ScanLine(y);
    for (int x = 0; x < rw; ++x) {
      const int v = r[3 * x + 2];
      const int64_t sx = int64_t{x} + dx[v], sy = int64_t{y} + dy[v];
      if (sx >= 0 && sx < w && sy >= 0 && sy < h)
        CopyPixel(bitmap, x, y, copy, static_cast<int>(sx), static_cast<int>(sy));
    }
  }
  bitmap.Modify();
}

void FilterGlassTile(TBitmap& bitmap, int c, int a)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  TBitmap copy;
  Copy24(copy, bitmap);
  const int64_t hx = c / 2, ox = c % 2, hy = a / 2, oy = a % 2;
  std::vector<int> columns(w);
  // The walk starts at a tile's centre, so the first tile is cut in half. With c = 6, columns 0..2
  // read 0, 2, 4; then bx becomes 6 and ix -3, and columns 3..8 read 0, 2, 4, 6, 8, 10.
  int64_t bx = 0, ix = 0;
  for (int x = 0; x < w; ++x) {
    columns[x] = ClampIndex(2 * ix + bx, w - 1);
    if (ix + 1 == hx) {
      bx += c;
      ix = -hx - ox;
    } else {
      ++ix;
    }
  }
  int64_t by = 0, iy = 0;
  for (int y = 0; y < h; ++y) {
    const int sy = ClampIndex(2 * iy + by, h - 1);
    if (++iy == hy) {
      by += a;
      iy = -hy - oy;
    }
    for (int x = 0; x < w; ++x)
      CopyPixel(bitmap, x, y, copy, columns[x], sy);
  }
  bitmap.Modify();
}

void FilterTileReflection(TBitmap& bitmap, int angle, int size, int curvature)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  const int a = std::clamp(angle, 0, 90) - 45;
  const double sn = std::sin(a * M_PI / 180), cs = std::cos(a * M_PI / 180);
  // The tangent repeats every pi, so this factor makes the tiles size pixels wide.
  const double k = M_PI / std::clamp(size, 2, 200);
  int c = std::clamp(curvature, 0, 40) - 20;
  // A c of 0 would bend nothing, so 1 stands in. Squaring keeps the sign: curvature 30 gives c =
  // 10 and curve = 10, curvature 0 gives -40.
  if (c == 0)
    c = 1;
  const double curve = c * c * 0.1 * (c > 0 ? 1 : -1);
  constexpr int kSamples = 17;
  double ox[kSamples], oy[kSamples];
  for (int i = 0; i < kSamples; ++i) {
    const double u = 4 * i / 17.0;
    const double f = u - std::trunc(u), t = i / 17.0;
    ox[i] = cs * f + sn * t;
    oy[i] = cs * t - sn * f;
  }
  const double cx = w * 0.5, cy = h * 0.5;
  for (int y = 0; y < h; ++y) {
    const double y0 = y - cy;
    for (int x = 0; x < w; ++x) {
      const double x0 = x - cx;
      int sum[3] = {0, 0, 0};
      for (int i = 0; i < kSamples; ++i) {
        const double px = x0 + ox[i], py = y0 - oy[i];
        // Turns the sample into the grid's axes, bends each axis by its tangent and turns it back.
        // Near tile edges the tangent grows huge, hence the clamping below.
        double u = cs * px + sn * py, v = -sn * px + cs * py;
        u = u + std::tan(k * u) * curve;
        v = v + std::tan(k * v) * curve;
        const double rx = cs * u - sn * v, ry = sn * u + cs * v;
        const int sx = ClampTruncIndex(cx + rx, w - 1), sy = ClampTruncIndex(cy + ry, h - 1);
        // This may read pixels already rewritten, so the result depends on the scan order;
        // reordering or splitting the loops changes the picture.
        const uint8_t* p = bitmap.ScanLine(sy) + 3 * sx;
        sum[0] += p[0];
        sum[1] += p[1];
        sum[2] += p[2];
      }
      uint8_t* d = bitmap.ScanLine(y) + 3 * x;
      for (int ch = 0; ch < 3; ++ch)
        d[ch] = ClampByte(sum[ch] / kSamples);
    }
  }
  bitmap.Modify();
}

void FilterIllusion(TBitmap& bitmap, int n)
{
  if (!Usable(bitmap) || n < 1)
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  const int d = static_cast<int>(std::sqrt(double(w) * w + double(h) * h) * 0.5);
  if (d == 0)
    return;
  const int q = static_cast<int>(d * 0.5);
  TBitmap copy;
  Copy24(copy, bitmap);
  const double cx = w * 0.5, cy = h * 0.5, sigma = M_PI / n;
  for (int y = 0; y < h; ++y) {
    double ny = (y - cy) / d;
    // The row through the centre borrows the row above, so atan2 never sees 0, 0.
    if (ny == 0)
      ny = (y - 1 - cy) / d;
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const double nx = (x - cx) / d;
      const double a = std::atan2(ny, nx);
      // Sectors are 2 * sigma wide and phi is the middle of one: with n = 4, an angle of 100
      // degrees gives o = 1 and phi = 135 degrees.
      const double o = std::floor(a * 0.5 / sigma);
      const double phi = sigma + sigma * 2 * o;
      const double r = std::sqrt(nx * nx + ny * ny);
      const int sx = ClampTruncIndex(x - std::cos(phi) * q, w - 1);
      const int sy = ClampTruncIndex(y - std::sin(phi) * q, h - 1);
      const uint8_t* s = copy.ScanLine(sy) + 3 * sx;
      uint8_t* p = row + 3 * x;
      // The weight r grows with the distance from the centre. As d is truncated, r can pass 1, as
      // with 1.06 at the corner of a 3 x 3 picture, so the sum is clamped.
      for (int ch = 0; ch < 3; ++ch)
        p[ch] = ClampByte(p[ch] + static_cast<int>((s[ch] - p[ch]) * r));
    }
  }
  bitmap.Modify();
}
