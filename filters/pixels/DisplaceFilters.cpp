/*
 * Moves pixels about: waves, ripples, shaking, shadows, blurs, shuffled tiles, a ribbon and rows
 * squeezed into a figure. The waves, shadows, shake, puzzle and ribbon read from a copy made
 * before the first write. The ripples need none because Ripple works from the bottom row up, while
 * the two blurs read pixels they have already changed. The random ripples seed the run-time
 * generator from rippleClock, so a clock set with SetRippleClock counts for later calls only; the
 * puzzle draws without seeding.
 */
#include "filters/pixels/DisplaceFilters.h"

#include "filters/pixels/PixelMapping.h"
#include "filters/pixels/PixelRows.h"
#include "filters/pixels/RuntimeRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

using PixelMapping::kPi;
using PixelMapping::Put;
using PixelMapping::Trunc;
using PixelRows::Usable;

namespace {

int64_t CalendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

SecondsClock rippleClock = CalendarSeconds;

void SeedFromClock() { SeedRandom(static_cast<uint32_t>(rippleClock())); }

// Into 0..size-1, for negative values too.
int Wrap(int64_t v, int size)
{
  // The remainder of a negative number is negative or 0 in C++: -3 with size 10 gives -3, then 7.
  const int64_t m = v % size;
  return static_cast<int>(m < 0 ? m + size : m);
}

// The common frame of the ripples: rows from the bottom up, each pixel
// copied down by the offset n, which next(n, A) steps along the row after
// start() has set it up for the row.
template <class Start, class Next> void Ripple(TBitmap& bitmap, int amplitude, Start start, Next next)
{
  if (!Usable(bitmap) || amplitude <= 0)
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  // The lowest target is row h - 1 - A + n, so writes stay inside the picture only while n is at
  // most A; any new next function has to keep to that.
  const int A = std::min(amplitude, h / 2);
  // Writes go to row y or below it, so the rows above, still to come as sources, are unchanged.
  // Where two source rows land on the same pixel, the higher one, handled later, wins.
  for (int y = h - 1 - A; y >= 1; --y) {
    start();
    uint8_t n = 0; // eight bits: offsets beyond 255 wrap
    const uint8_t* src = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      std::memmove(bitmap.ScanLine(y + n) + 3 * x, src + 3 * x, 3);
      n = next(n, A);
    }
  }
  bitmap.Modify();
}

uint8_t RandomOffset(int A) { return static_cast<uint8_t>(A == 0 ? 0 : LongRandom() % A); }

// The source lies a pixels to the right (left for rightward shadows) and
// below (above for downward ones); destinations run from a (0 when the
// source is ahead) up to the same upper bounds in every direction.
void Shadow(TBitmap& bitmap, int a, bool down, bool right)
{
  if (!Usable(bitmap) || a < 0)
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  if (a >= w || a >= h)
    return;
  const int ox = right ? -a : a, oy = down ? -a : a;
  const int firstRow = down ? a : 0, firstColumn = right ? a : 0;
  TBitmap copy;
  PixelRows::Copy24(copy, bitmap);
  for (int y = firstRow; y <= h - a - 1; ++y) {
    const uint8_t* s = copy.ScanLine(y + oy) + 3 * (firstColumn + ox);
    uint8_t* p = bitmap.ScanLine(y) + 3 * firstColumn;
    for (int x = firstColumn; x <= w - a - 1; ++x, p += 3, s += 3)
      if (s[0] < p[0]) {
        p[0] = static_cast<uint8_t>(s[0] + 1);
        p[1] = static_cast<uint8_t>(s[1] + 1);
        p[2] = static_cast<uint8_t>(s[2] + 1);
      }
  }
  bitmap.Modify();
}

// A draw in 0..bound-1 with every value equally likely.
int UniformBelow(int bound)
{
  // Draws above the limit are left over after the last full run of bound values and would favour
  // small results. With bound 3 the limit is 0x7fffffff - 2, so 0..limit holds 2147483646 values,
  // a multiple of 3. The bound must be above 0.
  const int limit = 0x7fffffff - (0x7fffffff % bound + 1) % bound;
  int v;
  do
    v = LongRandom();
  while (v > limit);
  return v % bound;
}

// Copies the strip into [left, right) of the row, nearest pixel; the rest
// of the row keeps its colour.
void StretchRow(const uint8_t* strip, int w, uint8_t* row, int64_t left, int64_t right)
{
  const int64_t span = right - left;
  if (span <= 0)
    return;
  // X - left is at most span - 1, so the source column stays below w: with w 100 and the range
  // 25..75, column 50 reads 25 * 100 / 50 = 50.
  for (int64_t X = std::max<int64_t>(left, 0); X < std::min<int64_t>(right, w); ++X)
    std::memcpy(row + 3 * X, strip + 3 * ((X - left) * w / span), 3);
}

} // namespace

// Null brings back the calendar clock. A clock with a fixed value makes the random ripples
// repeatable, as the value is their seed.
void SetRippleClock(SecondsClock clock) { rippleClock = clock ? clock : CalendarSeconds; }

void FilterWater(TBitmap& bitmap, int amplitude, int frequency, bool cosine, bool vertical)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  const int64_t A = amplitude;
  auto offset = [&](int t) {
    // One wave is 256 / frequency pixels long, 64 for frequency 4. A result that Trunc gives as
    // kOutside counts as no offset.
    const double angle = frequency * kPi * t / 128;
    const double wave = cosine ? std::cos(angle) : std::sin(angle);
    const int64_t d = Trunc(wave * amplitude);
    return d == PixelMapping::kOutside ? int64_t(0) : d;
  };
  TBitmap copy;
  PixelRows::Copy24(copy, bitmap);
  if (vertical) {
    for (int y = 0; y < h; ++y) {
      const int64_t shift = offset(y) + A;
      uint8_t* p = bitmap.ScanLine(y);
      for (int x = 0; x < w; ++x, p += 3)
        Put(p, copy, Wrap(shift + x, w), y);
    }
  } else {
    std::vector<int64_t> shift(w);
    for (int x = 0; x < w; ++x)
      shift[x] = offset(x) + A;
    for (int y = 0; y < h; ++y) {
      uint8_t* p = bitmap.ScanLine(y);
      for (int x = 0; x < w; ++x, p += 3)
        Put(p, copy, x, Wrap(shift[x] + y, h));
    }
  }
  bitmap.Modify();
}

void FilterRippleTooth(TBitmap& bitmap, int amplitude)
{
  Ripple(
      bitmap, amplitude, [] {},
      [](uint8_t n, int A) {
        const uint8_t next = static_cast<uint8_t>(n + 1);
        return next > A ? uint8_t(0) : next;
      });
}

void FilterRippleTriangle(TBitmap& bitmap, int amplitude)
{
  bool up = true;
  Ripple(
      bitmap, amplitude, [&up] { up = true; },
      [&up](uint8_t n, int A) {
        // With amplitude 3 the offsets run 0, 1, 2, 3, 2, 1, 0, 1, without repeating the turning
        // points. As up is reset for every row, all rows bend alike.
        if (up) {
          const uint8_t next = static_cast<uint8_t>(n + 1);
          if (next > A) {
            up = false;
            return static_cast<uint8_t>(A - 1);
          }
          return next;
        }
        if (n == 0) {
          up = true;
          return uint8_t(1);
        }
        return static_cast<uint8_t>(n - 1);
      });
}

void FilterRippleRandom1(TBitmap& bitmap, int amplitude)
{
  // Seeds before each row, so rows done within the same second get the same offsets and bend
  // together.
  Ripple(bitmap, amplitude, SeedFromClock, [](uint8_t, int A) { return RandomOffset(A); });
}

void FilterRippleRandom2(TBitmap& bitmap, int amplitude)
{
  bool seeded = false;
  Ripple(
      bitmap, amplitude,
      [&seeded] {
        // Seeds once, at the first row, so the rows get differing offsets, and a call that Ripple
        // turns down leaves the generator alone.
        if (!seeded)
          SeedFromClock();
        seeded = true;
      },
      [](uint8_t, int A) { return RandomOffset(A); });
}

void FilterShake(TBitmap& bitmap, int direction, int amount)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  const bool horizontal = direction == 0;
  const int side = horizontal ? w : h;
  // An amount of 10 on a side of 200 moves pixels by 20. Less than one pixel or more than half the
  // side changes nothing.
  const double share = std::floor(amount * 0.01 * side);
  if (!(share >= 1) || share > side / 2.0)
    return;
  const int b = static_cast<int>(share);
  TBitmap copy;
  PixelRows::Copy24(copy, bitmap);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    if (horizontal) {
      if (y % 2 == 0)
        std::memcpy(p, copy.ScanLine(y) + 3 * b, 3 * (w - b));
      else
        std::memcpy(p + 3 * b, copy.ScanLine(y), 3 * (w - b));
      continue;
    }
    // Even columns take the row b below, odd ones the row b above.
    for (int x = 0; x < w; ++x)
      if (x % 2 == 0 ? y + b < h : y >= b)
        Put(p + 3 * x, copy, x, x % 2 == 0 ? y + b : y - b);
  }
  bitmap.Modify();
}

void FilterShadowUpLeft(TBitmap& bitmap, int distance) { Shadow(bitmap, distance, false, false); }

void FilterShadowDownLeft(TBitmap& bitmap, int distance) { Shadow(bitmap, distance, true, false); }

void FilterShadowUpRight(TBitmap& bitmap, int distance) { Shadow(bitmap, distance, false, true); }

void FilterShadowDownRight(TBitmap& bitmap, int distance) { Shadow(bitmap, distance, true, true); }

void FilterAntiAlias(TBitmap& bitmap, int passes)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 1; y < h - 1; ++y) {
      const uint8_t* above = bitmap.ScanLine(y - 1);
      const uint8_t* below = bitmap.ScanLine(y + 1);
      uint8_t* row = bitmap.ScanLine(y);
      // Works in place: the left and upper neighbours already hold this pass's result, the right
      // and lower ones do not yet, so the loop order shapes the picture. The pixel's own value is
      // not part of the mean.
      for (int i = 3; i < 3 * (w - 1); ++i)
        row[i] = static_cast<uint8_t>((row[i - 3] + row[i + 3] + above[i] + below[i]) / 4);
    }
  }
  bitmap.Modify();
}

void FilterGaussBlur(TBitmap& bitmap, int passes)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  std::vector<int> left(w), right(w);
  for (int x = 0; x < w; ++x) {
    left[x] = 3 * (x >= 3 ? x - 3 : x);
    right[x] = 3 * (x + 3 < w ? x + 3 : std::min(w - x, w - 1));
  }
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < h; ++y) {
      const uint8_t* upper = bitmap.ScanLine(y >= 3 ? y - 3 : y);
      const uint8_t* lower = bitmap.ScanLine(y + 3 < h ? y + 3 : std::min(h - y, h - 1));
      uint8_t* p = bitmap.ScanLine(y);
      for (int x = 0; x < w; ++x, p += 3) {
        const int l = left[x], r = right[x];
        for (int c = 0; c < 3; ++c)
          p[c] = static_cast<uint8_t>((upper[l + c] + lower[l + c] + upper[r + c] + lower[r + c]) / 4);
      }
    }
  bitmap.Modify();
}

void FilterPuzzle(TBitmap& bitmap, int columns, int rows)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  const int C = std::min(columns, w), R = std::min(rows, h);
  if (C <= 0 || R <= 0)
    return;
  const int tw = w / C, th = h / R;
  std::vector<std::pair<int, int>> tiles;
  tiles.reserve(static_cast<size_t>(C) * R + 1);
  for (int i = 0; i < C; ++i)
    for (int j = 0; j < R; ++j)
      tiles.emplace_back(i, j);
  // The top left tile goes in a second time. When the tiles fill the picture exactly, as 2 x 2
  // tiles do in an even-sized one, the last of the five after the shuffle lands below the picture
  // and is dropped.
  tiles.emplace_back(0, 0);
  for (int i = static_cast<int>(tiles.size()) - 1; i > 0; --i)
    std::swap(tiles[i], tiles[UniformBelow(i + 1)]);

  // Source position of every pixel, (0, 0) where no tile lands.
  std::vector<std::pair<int, int>> source(static_cast<size_t>(w) * h, {0, 0});
  // Counts whole tiles, which can be more than C: w 10 with 4 columns has tw 2 and 5 tiles in a
  // row. The w % tw columns to the right keep source (0, 0).
  const int rowEnd = w - w % tw;
  int ox = 0, oy = 0;
  for (auto [i, j] : tiles) {
    if (oy >= h)
      break; // the remaining tiles land below the picture
    for (int y = oy; y < std::min(oy + th, h); ++y)
      for (int x = ox; x < std::min(ox + tw, w); ++x)
        source[static_cast<size_t>(y) * w + x] = {x - ox + i * tw, y - oy + j * th};
    ox += tw;
    if (ox >= rowEnd) {
      ox = 0;
      oy += th;
    }
  }
  TBitmap copy;
  PixelRows::Copy24(copy, bitmap);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const auto [sx, sy] = source[static_cast<size_t>(y) * w + x];
      Put(p, copy, sx, sy);
    }
  }
  bitmap.Modify();
}

void FilterRibbon(TBitmap& bitmap, int width, int frequency)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  const int64_t p = std::clamp(width, 0, 100), q = std::max(frequency, 0);
  // At most three quarters of the height: width 40 and h 200 give 60.
  const int64_t amp = ((75 * p * h) / 100) / 100;
  // The phase comes to q * pi / 10 over the full width, so frequency 20 makes one whole wave.
  const double k = q * kPi / w * 0.1;
  std::vector<int64_t> off(w);
  for (int x = 0; x < w; ++x) {
    const double e = (1 - std::cos(x * k)) * amp * 0.5;
    off[x] = Trunc(e > 0 ? e + 0.5 : e - 0.5);
  }
  TBitmap copy;
  PixelRows::Copy24(copy, bitmap);
  for (int y = 0; y < h; ++y) {
    uint8_t* px = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x, px += 3) {
      // Rows amp..h - 1 form a strip whose top is drawn at row off[x], between 0 and amp; pixels
      // outside the strip keep their colour.
      const int64_t sy = y + amp - off[x];
      if (sy >= amp && sy <= h - 1)
        Put(px, copy, x, sy);
    }
  }
  bitmap.Modify();
}

void FilterFigure(TBitmap& bitmap, int type, int amount)
{
  if (!Usable(bitmap) || amount < 0)
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  const int64_t a = std::min(amount, w / 2), c = w / 2;
  TBitmap output; // newly sized, therefore white
  output.SetPixelFormat(pf24bit);
  output.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    // y / (h - 1) runs from 0 to 1 down the picture; a single row is row 0.
    const double along = h > 1 ? static_cast<double>(y) / (h - 1) : 0.0;
    int64_t left = 0, right = 0;
    auto margin = [&](int64_t g) {
      left = g;
      right = w - g;
    };
    auto middle = [&](int64_t e) {
      left = c - e;
      right = c + e;
    };
    // With a = 50 and h = 5, type 5 gives half widths 0, 35, 50, 35, 0: a lens, which type 6 draws
    // twice, one below the other. Type 3 is widest in the middle and type 4 narrowest there; type
    // 1 widens downwards, type 2 upwards.
    switch (type) {
    case 0: margin(a); break;
    case 1: margin(a * (h - y - 1) / h); break;
    case 2: margin(a * y / h); break;
    case 3: margin(std::llabs(Trunc(a * std::cos(along * kPi)))); break;
    case 4: margin(std::llabs(Trunc(a * std::sin(along * kPi)))); break;
    case 5: middle(std::llabs(Trunc(a * std::sin(along * kPi)))); break;
    case 6: middle(std::llabs(Trunc(std::sin(along * kPi * 2) * a))); break;
    default: break; // the row stays white
    }
    StretchRow(bitmap.ScanLine(y), w, output.ScanLine(y), left, right);
  }
  for (int y = 0; y < h; ++y)
    std::memcpy(bitmap.ScanLine(y), output.ScanLine(y), 3 * static_cast<size_t>(w));
  bitmap.Modify();
}
