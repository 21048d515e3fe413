/*
 * Changes 24-bit pictures in place, each filter standing alone. Where a byte's result depends only
 * on its own value, a 256-entry table does the work; the trace and the displacing noise look at
 * other pixels and therefore read from an unchanged copy. The noise draws from the thread's shared
 * generator, so its result depends on earlier draws.
 */
#include "filters/pixels/StylizeFilters.h"

#include "filters/pixels/PixelRows.h"
#include "filters/pixels/RuntimeRandom.h"

#include <cmath>
#include <cstdlib>
#include <vector>

using PixelRows::ClampByte;
using PixelRows::MakeTable;
using PixelRows::MapBytes;
using PixelRows::Usable;

namespace {

void Blacken(TBitmap& bitmap, int x, int y)
{
  uint8_t* p = bitmap.ScanLine(y) + 3 * x;
  p[0] = p[1] = p[2] = 0;
}

// The border marking shared by both scans: the neighbour (nx, ny) against
// the pixel (x, y) of the compared copy.
struct TraceState {
  bool taken = false;
  int reference = 0;
  // The neighbour's index at the first difference becomes the reference for the whole run. After
  // that the pixel of a differing pair without the reference index is blackened, or (x, y) if
  // neither has it, so pixels with that index are never marked.
  void Compare(const TBitmap& indexes, TBitmap& bitmap, int x, int y, int nx, int ny)
  {
    const int here = indexes.ScanLine(y)[x];
    const int there = indexes.ScanLine(ny)[nx];
    if (here == there)
      return;
    if (!taken) {
      reference = there;
      taken = true;
      Blacken(bitmap, x, y);
    } else if (here == reference) {
      Blacken(bitmap, nx, ny);
    } else {
      Blacken(bitmap, x, y);
    }
  }
};

} // namespace

void FilterTrace(TBitmap& bitmap, int passes)
{
  if (!Usable(bitmap) || passes <= 1)
    return;
  TBitmap indexes;
  indexes.Assign(bitmap);
  indexes.SetPixelFormat(pf8bit);
  const int w = bitmap.Width(), h = bitmap.Height();
  TraceState state;
  // The compared copy never changes and the reference, once taken, stays:
  // every pass after the second repeats the second's marks, so at most two
  // passes are run.
  const int last = passes < 3 ? passes : 3;
  // Counting starts at 1: passes = 2 runs one forward scan, while 3 or more adds a second round
  // that also scans backward.
  for (int pass = 1; pass < last; ++pass) {
    for (int y = 0; y < h - 1; ++y)
      for (int x = 0; x < w - 1; ++x) {
        state.Compare(indexes, bitmap, x, y, x + 1, y);
        state.Compare(indexes, bitmap, x, y, x, y + 1);
      }
    if (pass >= 2)
      for (int y = h - 1; y >= 1; --y)
        for (int x = w - 1; x >= 1; --x) {
          state.Compare(indexes, bitmap, x, y, x - 1, y);
          state.Compare(indexes, bitmap, x, y, x, y - 1);
        }
  }
  bitmap.Modify();
}

void FilterSolorized(TBitmap& bitmap, int threshold)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const int m = (p[0] + p[1] + p[2]) / 3;
      // A threshold of 255 or more changes nothing; a negative one inverts the whole picture.
      if (m > threshold) {
        p[0] = static_cast<uint8_t>(255 - p[0]);
        p[1] = static_cast<uint8_t>(255 - p[1]);
        p[2] = static_cast<uint8_t>(255 - p[2]);
      }
    }
  }
  bitmap.Modify();
}

void FilterPosterized(TBitmap& bitmap, int step)
{
  if (!Usable(bitmap) || step < 1)
    return;
  // With step 50, 0..49 become 0 and 255 becomes 250; a step above 255 blackens the picture.
  MapBytes(bitmap, MakeTable([step](int c) { return static_cast<uint8_t>(step * (c / step)); }));
}

void FilterWind(TBitmap& bitmap, int strength)
{
  if (!Usable(bitmap) || strength < 5)
    return;
  // D is odd, and f rises and falls with the row's place in a band of D rows. At strength 5, D = 5
  // and H = 2, so only rows 1 and 3 of a band get streaks, with f = 5 and f = 2.
  const int D = 2 * (strength / 2) + 1, H = D / 2;
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    const int m = y - D * (y / D);
    int f = m - 1;
    if (f > H)
      f = 2 * H - f;
    if (f == 0)
      f = D;
    if (f == 1 || f == -1)
      continue; // every pixel takes its own colour
    const int e = std::abs(H - y - D * (y / D)) + H;
    uint8_t* row = bitmap.ScanLine(y);
    uint8_t held[3] = {row[0], row[1], row[2]};
    for (int x = 0; x < w; ++x) {
      uint8_t* p = row + 3 * x;
      // Pixels at these columns supply the colour for those after them. In row 1 at strength 5, f
      // = 5 and e = 3, so columns 2 and 3 repeat column 1 while 4 and 5 keep their own.
      if (x % f == 0 || x % e == 1) {
        held[0] = p[0];
        held[1] = p[1];
        held[2] = p[2];
      } else {
        p[0] = held[0];
        p[1] = held[1];
        p[2] = held[2];
      }
    }
  }
  bitmap.Modify();
}

void FilterNoise(TBitmap& bitmap, int type, int amount)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height(), a = amount;
  if (type == 0) {
    if (a < 1)
      return;
    // Offsets run from -d to a - 1 - d, for a = 5 from -2 to 2; one that would leave the picture
    // or reach row or column 0 becomes 0.
    const int d = static_cast<int>(std::floor(a * 0.5));
    TBitmap copy;
    PixelRows::Copy24(copy, bitmap);
    for (int y = 0; y < h; ++y) {
      uint8_t* out = bitmap.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        int dx = ShortRandom() % a - d;
        if (x + dx < 1 || x + dx > w - 1)
          dx = 0;
        int dy = ShortRandom() % a - d;
        if (y + dy < 1 || y + dy > h - 1)
          dy = 0;
        const uint8_t* p = copy.ScanLine(y + dy) + 3 * (x + dx);
        out[3 * x] = p[0];
        out[3 * x + 1] = p[1];
        out[3 * x + 2] = p[2];
      }
    }
  } else if (type == 1 || type == 2) {
    const int d = a / 2;
    for (int y = 0; y < h; ++y) {
      uint8_t* p = bitmap.ScanLine(y);
      for (int x = 0; x < w; ++x, p += 3) {
        if (type == 1) {
          // Separate draws tint the grain, and their order decides the result for a given seed;
          // type 2 shares one draw among the channels.
          for (int c = 2; c >= 0; --c) { // red, green, blue
            const int g = a == 0 ? 0 : LongRandom() % a;
            p[c] = ClampByte(p[c] + g - d);
          }
        } else {
          const int g = (a == 0 ? 0 : LongRandom() % a) - d;
          p[0] = ClampByte(p[0] + g);
          p[1] = ClampByte(p[1] + g);
          p[2] = ClampByte(p[2] + g);
        }
      }
    }
  } else {
    return;
  }
  bitmap.Modify();
}

void FilterSplitLight(TBitmap& bitmap, int passes)
{
  if (!Usable(bitmap) || passes < 1)
    return;
  // A quarter sine wave lifts the middle values: 128 becomes 180 after one pass and 228 after two,
  // while 0 stays 0.
  const auto once = MakeTable([](int c) {
    return PixelRows::ClampTrunc(255 * std::sin(static_cast<double>(c) / 255 * static_cast<double>(1.5707964f)));
  });
  // All passes as one table: repeating a byte map is looking it up again.
  // The curve never falls, so each value settles on a fixed point within
  // 256 passes and more passes change nothing.
  MapBytes(bitmap, MakeTable([&once, passes](int c) {
             uint8_t v = static_cast<uint8_t>(c);
             for (int p = 0; p < passes && p < 256; ++p)
               v = once[v];
             return v;
           }));
}
