/*
 * Builds each output pixel by working out which place of the old picture it should show. Apart
 * from FilterTwist, the routines read from a 24-bit scratch copy, because the bitmap is
 * overwritten row by row and a later pixel may need one already replaced. Unusable bitmaps and
 * refused arguments return before any pixel is touched. Several mappings turn an offset from a
 * centre into angle and distance, change one of them and turn it back. They differ in what a
 * source outside the picture falls back to.
 */
#include "filters/pixels/DistortFilters.h"

#include "filters/pixels/PixelMapping.h"
#include "filters/pixels/PixelRows.h"

#include <algorithm>
#include <cmath>
#include <vector>

using PixelMapping::Inside;
using PixelMapping::kPi;
using PixelMapping::Put;
using PixelMapping::Trunc;
using PixelRows::Usable;

namespace {

// The angle of (dx, dy); on the centre row that of (dx - 1, -1), which
// keeps the row from folding onto itself.
double CentreAngle(double dx, double dy) { return dy == 0 ? std::atan2(-1.0, dx - 1.0) : std::atan2(dy, dx); }

} // namespace

// The source distance is amount times the root of the pixel's own, so a pixel at distance amount
// squared keeps its distance. With amount 10, a pixel 25 away reads from 50 away and one 400 away
// reads from 200 away.
void FilterWarp(TBitmap& bitmap, int amount)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height(), cx = w / 2, cy = h / 2;
  TBitmap copy;
  PixelRows::Copy24(copy, bitmap);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    const double dy = y - cy;
    for (int x = 0; x < w; ++x, p += 3) {
      const double dx = x - cx;
      const double a = CentreAngle(dx, dy);
      const double t = std::sqrt(std::sqrt(dx * dx + dy * dy)) * amount;
      int64_t sx = Trunc(std::cos(a) * t) + cx;
      // Each axis falls back on its own: a source off the left or right reads column 0 of its row,
      // one off the top or bottom reads row 0 of its column.
      if (sx <= 0 || sx >= w)
        sx = 0;
      int64_t sy = Trunc(std::sin(a) * t) + cy;
      if (sy <= 0 || sy >= h)
        sy = 0;
      Put(p, copy, sx, sy);
    }
  }
  bitmap.Modify();
}

void FilterMoire(TBitmap& bitmap, int amount)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height(), cx = w / 2, cy = h / 2;
  TBitmap copy;
  PixelRows::Copy24(copy, bitmap);
  // Kept outside the loops because the centre column computes no angle and reuses that of the
  // pixel to its left. In a picture one pixel wide it stays 0.
  double a = 0;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    const double dy = y - cy;
    for (int x = 0; x < w; ++x, p += 3) {
      const double dx = x - cx;
      if (dx != 0)
        a = std::atan2(dx, dy);
      const double r = std::sqrt(dx * dx + dy * dy);
      const int64_t px = Trunc(r * std::sin(amount * kPi * r / 180 + a));
      const int64_t py = Trunc(r * std::sin(amount * r + a));
      // The axes are tested separately, so a pixel can take its column from the wave and still
      // keep its own row, or the reverse.
      Put(p, copy, px > 0 && px < w ? px : x, py > 0 && py < h ? py : y);
    }
  }
  bitmap.Modify();
}

void FilterSwirl(TBitmap& bitmap, int amount)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height(), cx = w / 2, cy = h / 2;
  // Radians of turn per pixel of radius. With amount 1, a pixel 90 straight below the centre turns
  // by 90 degrees and reads from 90 to the left of it.
  const double s = amount * kPi / 180;
  TBitmap copy;
  PixelRows::Copy24(copy, bitmap);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    const double dy = y - cy;
    for (int x = 0; x < w; ++x, p += 3) {
      const double dx = x - cx;
      const double a = CentreAngle(dx, dy);
      const double r = std::sqrt(dx * dx + dy * dy);
      const double fx = std::cos(s * r + a) * r + cx;
      const double fy = std::sin(s * r + a) * r + cy;
      // Tested on the floating values, so a NaN fails and keeps x or y.
      Put(p, copy, fx > 0 && fx < w ? Trunc(fx) : x, fy > 0 && fy < h ? Trunc(fy) : y);
    }
  }
  bitmap.Modify();
}

void FilterSphere(TBitmap& bitmap, int centreX, int centreY)
{
  // Divisor of the squared radius below, so it must be positive. A pixel at distance m keeps its
  // distance; with m 100, one 50 away reads from 25 away, which enlarges the middle.
  const int m = std::max(centreX, centreY);
  if (!Usable(bitmap) || m <= 0)
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  TBitmap copy;
  PixelRows::Copy24(copy, bitmap);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    // Converted before subtracting, since only the larger centre coordinate is checked and a
    // hugely negative other one would overflow an int.
    const double dy = static_cast<double>(y) - centreY;
    for (int x = 0; x < w; ++x, p += 3) {
      const double dx = static_cast<double>(x) - centreX;
      const double a = CentreAngle(dx, dy);
      const double r = std::sqrt(dx * dx + dy * dy);
      const double q = r * r / m;
      const int64_t sx = Trunc(std::cos(a) * q + centreX);
      const int64_t sy = Trunc(std::sin(a) * q + centreY);
      // Unlike in FilterWarp, one failing axis is enough to send the whole pixel to the top-left
      // colour.
      if (sx > 0 && sx < w && sy > 0 && sy < h)
        Put(p, copy, sx, sy);
      else
        Put(p, copy, 0, 0);
    }
  }
  bitmap.Modify();
}

// Reads and writes the same bitmap, so samples from rows above or pixels to the left may already
// be twisted. The result therefore depends on the loop order, and the last row and column are
// never written.
void FilterTwist(TBitmap& bitmap, int amount)
{
  if (!Usable(bitmap) || amount == 0)
    return;
  const int w = bitmap.Width(), h = bitmap.Height(), W1 = w - 1, H1 = h - 1;
  const float cx = W1 * 0.5f, cy = H1 * 0.5f;
  const float n = static_cast<float>(amount);
  const float halfPi = static_cast<float>(kPi / 2);
  for (int y = 0; y < h - 1; ++y) {
    for (int x = 0; x < w - 1; ++x) {
      const float dx = x - cx, dy = y - cy;
      const float r = std::sqrt(dx * dx + dy * dy);
      float fx = 0, fy = 0;
      if (r != 0) {
        // The turn is r / n radians, so a larger amount twists less: amount 50 at radius 100 gives
        // 2 radians. As that term nears 0, theta nears pi minus the usual angle, which mirrors the
        // picture left to right.
        const float theta = std::atan2(dx, dy) - r / n + halfPi;
        fx = r * std::cos(theta);
        fy = r * std::sin(theta);
      }
      fx += cx;
      fy += cy;
      // Both stay within the picture's diagonal of the centre.
      int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
      float wx0, wx1, wy0, wy1;
      // The cast cuts toward zero, so the two signs need their own formulas. Either way the pair
      // adds up to 1: 2.25 gives row 2 a weight of 0.75 and row 3 one of 0.25.
      if (fy >= 0) {
        wy1 = fy - iy;
        wy0 = 1 - wy1;
      } else {
        wy0 = iy - fy;
        wy1 = 1 - wy0;
      }
      if (fx >= 0) {
        wx1 = fx - ix;
        wx0 = 1 - wx1;
      } else {
        wx0 = ix - fx;
        wx1 = 1 - wx0;
      }
      // Brings the index back into 0..w - 1 from the opposite side: with w 100, -3 becomes 96 and
      // 103 becomes 3.
      if (ix < 0)
        ix = W1 - ((-ix) % w);
      else if (ix > W1)
        ix = ix % w;
      if (iy < 0)
        iy = H1 - ((-iy) % h);
      else if (iy > H1)
        iy = iy % h;
      const float wx[2] = {wx0, wx1}, wy[2] = {wy0, wy1};
      float sum[3] = {0, 0, 0};
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
          // Only iy = h - 1 with j = 1 passes the end, and the second form then gives row 0.
          // Columns wrap the same way.
          const int row = iy + j < h ? iy + j : h - iy - j;
          const int col = ix + i < w ? ix + i : w - ix - i;
          const uint8_t* s = bitmap.ScanLine(row) + 3 * col;
          for (int c = 0; c < 3; ++c)
            sum[c] += s[c] * wx[i] * wy[j];
        }
      uint8_t* p = bitmap.ScanLine(y) + 3 * x;
      for (int c = 0; c < 3; ++c)
        p[c] = PixelRows::ClampTrunc(std::floor(sum[c]));
    }
  }
  bitmap.Modify();
}

void FilterFishEye(TBitmap& bitmap, int radius, double zoom, bool invert)
{
  if (!Usable(bitmap) || radius <= 0 || !(zoom > 0))
    return;
  const int w = bitmap.Width(), h = bitmap.Height(), cx = w / 2, cy = h / 2;
  // Scaled so that distance radius maps to itself in both directions, which avoids a seam at the
  // circle's edge. With radius 100 and zoom 0.1, distance 50 reads from about 23, or from about 75
  // when inverted.
  const double s = radius / std::log(radius * zoom + 1);
  TBitmap copy;
  PixelRows::Copy24(copy, bitmap);
  for (int dy = -cy; dy <= h - cy - 1; ++dy) {
    uint8_t* p = bitmap.ScanLine(cy + dy);
    for (int dx = -cx; dx <= w - cx - 1; ++dx, p += 3) {
      const double dist = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
      // Pixels outside the circle stay as they are; the loop header still advances p.
      if (dist > radius)
        continue;
      const double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
      const double rho = invert ? std::log(zoom * dist + 1) * s : (std::exp(dist / s) - 1) / zoom;
      const int64_t sx = Trunc(std::cos(a) * rho) + cx;
      const int64_t sy = Trunc(std::sin(a) * rho) + cy;
      if (Inside(sx, w) && Inside(sy, h))
        Put(p, copy, sx, sy);
    }
  }
  bitmap.Modify();
}

void FilterCylinder(TBitmap& bitmap, int strength)
{
  if (!Usable(bitmap) || strength <= 0)
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  // Up to strength 10 the acos argument stays within -1..1; beyond that, columns near the right
  // edge can give NaN and keep their pixels. With w 200 and strength 10, R is 100 and column 50
  // reads column 66.
  const double R = w / (strength * 0.2);
  std::vector<int64_t> column(w);
  for (int x = 0; x < w; ++x)
    column[x] = Trunc(std::acos((R - x) / R) * w / kPi);
  TBitmap copy;
  PixelRows::Copy24(copy, bitmap);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3)
      if (Inside(column[x], w)) // always, for the strengths the dialog offers
        Put(p, copy, column[x], y);
  }
  bitmap.Modify();
}

void FilterTailor(TBitmap& bitmap, int width, int height)
{
  const float rx = width * 0.5f, ry = height * 0.5f;
  if (!Usable(bitmap) || rx == 0 || ry == 0)
    return;
  // Only the loops and source limits are cut to the picture; the curve still spans the full width
  // and height asked for. A negative size leaves the loops empty.
  const int W = std::min(width, bitmap.Width()), H = std::min(height, bitmap.Height());
  // 2 / pi, held in extended precision.
  const long double twoByPi = 0.63661977236758134L;
  const long double kx = twoByPi * rx, ky = twoByPi * ry;
  TBitmap copy;
  PixelRows::Copy24(copy, bitmap);
  for (int y = 0; y < H; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    // The arcsine plus pi / 2 runs from 0 to pi, and ky scales that to 0..height. For height 100,
    // row 25 reads row 33.
    const int64_t sy = Trunc(static_cast<double>((std::asin((y - static_cast<double>(ry)) / ry) + kPi / 2) * ky));
    for (int x = 0; x < W; ++x, p += 3) {
      const int64_t sx = Trunc(static_cast<double>((std::asin((x - static_cast<double>(rx)) / rx) + kPi / 2) * kx));
      if (sx > 0 && sx < W && sy > 0 && sy < H)
        Put(p, copy, sx, sy);
      else
        Put(p, copy, 0, 0);
    }
  }
  bitmap.Modify();
}

void FilterBlurRadial(TBitmap& bitmap, int arc)
{
  if (!Usable(bitmap) || arc < 1 || arc > 360)
    return;
  const int w = bitmap.Width(), h = bitmap.Height(), cx = w / 2, cy = h / 2;
  const double hx = std::max(cx, w - cx), hy = std::max(cy, h - cy);
  // Distance from the centre to the farthest corner, which sets how many samples the longest arc
  // gets.
  const int R = static_cast<int>(std::sqrt(hx * hx + hy * hy));
  const double radians = arc * kPi / 180;
  // At least 2, so the division by N - 1 below holds. An arc of 360 with R 100 gives 253 samples.
  const int N = static_cast<int>(std::sqrt(static_cast<double>(R)) * (radians * 4) + 2);
  const double step = radians / (N - 1), half = (N - 1) * step * 0.5;
  std::vector<double> cosines(N), sines(N);
  for (int k = 0; k < N; ++k) {
    // Angles run from -half to +half, so the arc is centred on the pixel itself.
    cosines[k] = std::cos(k * step - half);
    sines[k] = std::sin(k * step - half);
  }
  TBitmap copy;
  PixelRows::Copy24(copy, bitmap);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    const int dy = y - cy;
    for (int x = 0; x < w; ++x, p += 3) {
      const int dx = x - cx;
      const int e = static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
      // Pixels nearer the centre sweep shorter arcs and need fewer samples: with R 100, radius 10
      // uses every tenth. The cap of N - 1 keeps both ends of the arc in.
      const int stride = (e == 0 || R / e == 0) ? 1 : std::min(R / e, N - 1);
      int sum[3] = {0, 0, 0}, count = 0;
      for (int k = 0; k < N; k += stride) {
        const int64_t sx = Trunc(cx + dx * cosines[k] - dy * sines[k]);
        const int64_t sy = Trunc(cy + dx * sines[k] + dy * cosines[k]);
        // Samples outside the picture are left out of both sum and count, so borders do not
        // darken.
        if (!Inside(sx, w) || !Inside(sy, h))
          continue;
        const uint8_t* s = copy.ScanLine(static_cast<int>(sy)) + 3 * sx;
        sum[0] += s[0];
        sum[1] += s[1];
        sum[2] += s[2];
        ++count;
      }
      if (count > 0)
        for (int c = 0; c < 3; ++c)
          p[c] = static_cast<uint8_t>(sum[c] / count);
    }
  }
  bitmap.Modify();
}
