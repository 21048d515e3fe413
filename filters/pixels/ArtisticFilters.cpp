/*
 * Draws lens-like drops, an oil-paint look, a two-level picture, a grid of light and dark lines or
 * a screen's colour mask. The drops and the oil paint read pixels other than the one they write,
 * so they build the result in a 24-bit copy and assign it back; the other three look at one pixel
 * at a time and write in place. For the drops, Free finds room in a mask of covered pixels,
 * ShadeOf picks the light and ShadeByte applies it.
 */
#include "filters/pixels/ArtisticFilters.h"

#include "filters/pixels/PixelRows.h"
#include "filters/pixels/RuntimeRandom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using PixelRows::ClampByte;
using PixelRows::Copy24;
using PixelRows::Usable;

namespace {

// A drop's light: by ring (the distance from its centre as a share of its
// radius) and angle, how much a pixel is darkened (negative) or brightened.
struct Shade {
  double ring, low, high; // low < angle <= high
  int change;
};

// The ring values must be the same literals as in ShadeOf's list, since they are compared with ==.
// Angles are radians from atan2(dy, dx), so negative ones belong to rows before the centre's.
constexpr Shade kShades[] = {
    {0.9, -2.25, 0, -80},    {0.9, -2.5, -2.25, -40}, {0.9, 0, 0.25, -40},    {0.8, -1.5, -0.75, -40},
    {0.8, -0.75, 0.1, -30},  {0.8, -2.35, -1.5, -30}, {0.7, -2.0, -0.1, -20}, {0.7, 1.9, 2.5, 60},
    {0.6, -1.75, -0.5, -20}, {0.6, -0.25, 0, 20},     {0.6, -2.25, -2.0, 20}, {0.5, -0.5, -0.25, 30},
    {0.5, -2.0, -1.75, 30},  {0.4, -1.75, -0.5, 40},  {0.3, -2.25, 0, 30},    {0.2, -1.75, -0.5, 20},
};

// The change for a pixel at distance dist from the centre of a drop of the
// given half diameter, or 0.
int ShadeOf(double dist, int half, double angle)
{
  // The list runs downwards, so the first hit is the widest ring the pixel reaches: at dist 17
  // with half 20, 0.9 asks for 18 and fails, 0.8 asks for 16 and fits. Nearer than 0.2 of half,
  // ring stays -1, matches no entry and the change is 0.
  double ring = -1;
  for (double f : {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2})
    if (!(dist < half * f)) {
      ring = f;
      break;
    }
  for (const Shade& s : kShades)
    if (s.ring == ring && s.low < angle && angle <= s.high)
      return s.change;
  return 0;
}

uint8_t ShadeByte(uint8_t b, int change)
{
  if (change < 0)
    return b > -change ? static_cast<uint8_t>(b + change) : 0;
  return b < 255 - change ? static_cast<uint8_t>(b + change) : 255;
}

// The whole square around the centre, clipped to the picture, has to be unmarked, which keeps a
// round drop of this half diameter clear of the earlier ones.
bool Free(const std::vector<uint8_t>& mask, int w, int h, int col, int row, int half)
{
  if (mask[static_cast<size_t>(row) * w + col])
    return false;
  const int y0 = std::max(row - half, 0), y1 = std::min(row + half, h - 1);
  const int x0 = std::max(col - half, 0), x1 = std::min(col + half, w - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (mask[static_cast<size_t>(y) * w + x])
        return false;
  return true;
}

} // namespace

void FilterRainDrops(TBitmap& bitmap, int count, int size)
{
  if (!Usable(bitmap) || size < 2 || size > 1000)
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  TBitmap out;
  Copy24(out, bitmap);
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
  for (int drop = 0; drop < count; ++drop) {
    const int d = static_cast<int>(ShortRandom() * ((size - 5) / 32767.0) + 5);
    const int half = d / 2;
    // Chosen so that the rim maps to itself. With half 10, s is 10 / ln 5, about 6.21: a pixel 10
    // from the centre reads its source 10 away, one 5 away reads at about 3.09, so the middle
    // looks magnified.
    const double s = half / std::log(0.4 * half + 1);
    int row = 0, col = 0;
    bool placed = false;
    for (int attempt = 1; attempt <= 10000; ++attempt) {
      row = static_cast<int>(int64_t{ShortRandom()} * (h - 1) / 32767);
      col = static_cast<int>(int64_t{ShortRandom()} * (w - 1) / 32767);
      if (attempt < 10000 && Free(mask, w, h, col, row, half)) {
        placed = true;
        break;
      }
    }
    if (!placed)
      break;
    for (int dy = -half; dy <= d - half - 1; ++dy)
      for (int dx = -half; dx <= d - half - 1; ++dx) {
        const double dist = std::sqrt(double(dx * dx + dy * dy));
        if (dist > half)
          continue;
        const double a = std::atan2(dy, dx);
        const double rho = (std::exp(dist / s) - 1) / 0.4;
        const int sy = static_cast<int>(std::sin(a) * rho) + row;
        const int sx = static_cast<int>(std::cos(a) * rho) + col;
        const int ty = row + dy, tx = col + dx;
        if (sx < 0 || sx >= w || tx < 0 || tx >= w || sy < 0 || sy >= h || ty < 0 || ty >= h)
          continue;
        uint8_t* o = out.ScanLine(ty) + 3 * tx;
        std::memcpy(o, bitmap.ScanLine(sy) + 3 * sx, 3);
        mask[static_cast<size_t>(ty) * w + tx] = 1;
        if (const int change = ShadeOf(dist, half, a)) {
          const uint8_t* light = bitmap.ScanLine(sy) + 3 * tx;
          for (int ch = 0; ch < 3; ++ch)
            o[ch] = ShadeByte(light[ch], change);
        }
      }
  }
  bitmap.Assign(out);
  bitmap.Modify();
}

void FilterOilPaint(TBitmap& bitmap, int levels, uint8_t radius)
{
  if (!Usable(bitmap) || radius == 0)
    return;
  const int w = bitmap.Width(), h = bitmap.Height(), r = radius;
  const int l = levels % 256;
  // Every pixel's level, computed once. Whatever the levels, a level is
  // kept in 8 bits, so the 256-entry tables hold every one.
  std::vector<uint8_t> level(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const uint8_t i = static_cast<uint8_t>(static_cast<int>(0.3 * p[2] + 0.59 * p[1] + 0.11 * p[0]));
      level[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(i * l / 255);
    }
  }
  TBitmap out;
  Copy24(out, bitmap);
  std::array<int, 256> count{};
  std::array<std::array<int, 3>, 256> sums{};
  // The window's extent on one axis: from v - r (v itself near the start)
  // to v + r (v itself when that passes the size), inside the picture.
  auto extent = [r](int v, int size, int& lo, int& hi) {
    // With r = 3 and size 10, v = 2 gives 2..5, v = 3 gives 0..6, v = 7 gives 4..9 and v = 8 gives
    // 5..8. The ends can thus jump either way, and the histogram update has to handle both.
    lo = v - r < 0 ? v : v - r;
    hi = v + r > size ? v : std::min(v + r, size - 1);
  };
  for (int y = 0; y < h; ++y) {
    int top, bottom;
    extent(y, h, top, bottom);
    // Adds (sign 1) or removes (sign -1) one column of the window. It reads the unchanged bitmap,
    // so a removal takes out exactly what was added.
    auto column = [&](int x, int sign) {
      for (int yy = top; yy <= bottom; ++yy) {
        const uint8_t u = level[static_cast<size_t>(yy) * w + x];
        const uint8_t* p = bitmap.ScanLine(yy) + 3 * x;
        count[u] += sign;
        sums[u][0] += sign * p[0];
        sums[u][1] += sign * p[1];
        sums[u][2] += sign * p[2];
      }
    };
    count.fill(0);
    for (auto& s : sums)
      s = {0, 0, 0};
    // The histogram follows the window from pixel to pixel: columns that
    // leave it are taken out, columns that enter it put in.
    int lo = 0, hi = -1;
    uint8_t* o = out.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      int nlo, nhi;
      extent(x, w, nlo, nhi);
      if (nlo > hi || nhi < lo) {
        for (int c = lo; c <= hi; ++c)
          column(c, -1);
        for (int c = nlo; c <= nhi; ++c)
          column(c, 1);
      } else {
        for (int c = lo; c < nlo; ++c)
          column(c, -1);
        for (int c = nlo; c < lo; ++c)
          column(c, 1);
        for (int c = nhi + 1; c <= hi; ++c)
          column(c, -1);
        for (int c = hi + 1; c <= nhi; ++c)
          column(c, 1);
      }
      lo = nlo;
      hi = nhi;
      int most = 0;
      for (int u = 0; u < 256; ++u)
        most = std::max(most, count[u]);
      // The window holds at least the pixel itself, so most is 1 or more and the division is
      // defined. On a tie the lowest level wins.
      int best = 0;
      while (count[best] != most)
        ++best;
      for (int ch = 0; ch < 3; ++ch)
        o[3 * x + ch] = static_cast<uint8_t>(sums[best][ch] / most);
    }
  }
  bitmap.Assign(out);
  bitmap.Modify();
}

void FilterThreshold(TBitmap& bitmap, int t)
{
  if (!Usable(bitmap))
    return;
  t = std::clamp(t, 0, 255);
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const int lum = (30 * p[2] + 59 * p[1] + 11 * p[0]) / 100;
      p[0] = p[1] = p[2] = t < lum ? 255 : 0;
    }
  }
  bitmap.Modify();
}

void Filter3DGrid(TBitmap& bitmap, int step, int depth)
{
  if (!Usable(bitmap))
    return;
  const int b = std::max(step, 1);
  // Beyond 255 either way every channel saturates alike.
  const int a = std::clamp(depth, -255, 255);
  const int w = bitmap.Width(), h = bitmap.Height();
  // True when v equals k modulo the step: 0 and -1 are a cell's first and last line, 1 and -2 the
  // lines just inside them.
  auto on = [b](int v, int k) { return (int64_t{v} - k) % b == 0; };
  for (int y = 0; y < h; ++y) {
    const bool yEdge = on(y, 0) || on(y, -1);
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const bool xEdge = on(x, 0) || on(x, -1);
      int c = 0;
      // With step 10, row 1 of a cell is darkened by depth and row 8 lightened, column 1 lightened
      // and column 8 darkened; where they cross, the row decides. Below step 3 every line is an
      // edge line, so c stays 0.
      if (on(y, 1) && !xEdge)
        c = -a;
      else if (on(y, -2) && !xEdge)
        c = a;
      else if (on(x, 1) && !yEdge)
        c = a;
      else if (on(x, -2) && !yEdge)
        c = -a;
      if (c != 0)
        for (int ch = 0; ch < 3; ++ch)
          p[ch] = ClampByte(p[ch] + c);
    }
  }
  bitmap.Modify();
}

namespace {

struct VideoMask {
  int pw, ph;
  const char* cells; // 0 red, 1 green, 2 blue, row by row
};

// Each string must hold pw * ph cells, since the lookup doesn't check its length.
constexpr VideoMask kVideoMasks[] = {
    {2, 6, "010212102021"},
    {1, 3, "012"},
    {3, 3, "012201120"},
    {5, 15, "012001112001222001200111220122000122011122012200011201122201120001120112220"},
};

} // namespace

void FilterVideo(TBitmap& bitmap, int type, int amount)
{
  if (!Usable(bitmap) || type < 0 || type > 3)
    return;
  const VideoMask& m = kVideoMasks[type];
  // The limit changes no result, as 255 and above already saturate to 255 and -510 and below to 0;
  // it keeps the sum from overflowing.
  const int a = std::clamp(amount, -1000, 1000);
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    const char* cells = m.cells + (y % m.ph) * m.pw;
    for (int x = 0; x < w; ++x, p += 3) {
      const int channel = 2 - (cells[x % m.pw] - '0'); // memory order blue, green, red
      p[channel] = ClampByte(2 * p[channel] + a);
    }
  }
  bitmap.Modify();
}
