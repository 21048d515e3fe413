/*
 * Rebuilds the whole window of each pixel from scratch, with no state carried from one pixel to
 * the next. Input and output are separate bitmaps in both filters, so no window sees a pixel that
 * is already filtered.
 */
#include "tests/filters/ReferenceArtistic.h"

#include <algorithm>
#include <vector>

namespace {

uint8_t Clamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

} // namespace

void Reference::FilterOilPaint(TBitmap& bitmap, int levels, uint8_t radius)
{
  const int w = bitmap.Width(), h = bitmap.Height(), r = radius;
  const int l = levels % 256;
  TBitmap out;
  out.Assign(bitmap);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int count[256] = {};
      int sums[256][3];
      // A window that would cross an edge is cut back to the pixel itself, not to the edge: with r
      // 3, column 2 starts at 2, not 0. Column w can still get through when x + r equals w, hence
      // the check in the loop.
      const int x0 = x - r < 0 ? x : x - r, x1 = x + r > w ? x : x + r;
      const int y0 = y - r < 0 ? y : y - r, y1 = y + r > h ? y : y + r;
      for (int yy = y0; yy <= y1; ++yy)
        for (int xx = x0; xx <= x1; ++xx) {
          if (xx >= w || yy >= h)
            continue;
          const uint8_t* p = bitmap.ScanLine(yy) + 3 * xx;
          const uint8_t i = static_cast<uint8_t>(static_cast<int>(0.3 * p[2] + 0.59 * p[1] + 0.11 * p[0]));
          const uint8_t u = static_cast<uint8_t>(i * l / 255);
          if (count[u]++ == 0)
            sums[u][0] = sums[u][1] = sums[u][2] = 0;
          for (int ch = 0; ch < 3; ++ch)
            sums[u][ch] += p[ch];
        }
      int best = 0;
      // Ties go to the lowest bin. The pixel lies in its own window, so the winning count is at
      // least 1.
      for (int u = 1; u < 256; ++u)
        if (count[u] > count[best])
          best = u;
      uint8_t* o = out.ScanLine(y) + 3 * x;
      for (int ch = 0; ch < 3; ++ch)
        o[ch] = static_cast<uint8_t>(sums[best][ch] / count[best]);
    }
  bitmap.Assign(out);
}

void Reference::FilterDetectEdgeLaplace(TBitmap& bitmap, int n)
{
  TBitmap copy;
  copy.Assign(bitmap);
  if (n > 10)
    n = 10;
  if (n <= 0)
    n = 1;
  const int k = 2 * n + 1;
  std::vector<int> kernel(k * k, -1);
  // The weights sum to zero, so flat areas turn black. For n = 1 the centre is 8 against eight
  // -1s.
  kernel[k * k / 2] = k * k - 1;
  const int w = bitmap.Width(), h = bitmap.Height();
  for (int y = 0; y <= h - 2; ++y)
    for (int x = 0; x <= w - 2; ++x) {
      int sum[3] = {0, 0, 0};
      for (int j = 0; j < k; ++j) {
        const uint8_t* row = copy.ScanLine(std::min(y + j, h - 1));
        for (int i = 0; i < k; ++i) {
          const int column = x + i < w - 1 ? x + i : w - 1;
          for (int ch = 0; ch < 3; ++ch)
            sum[ch] += kernel[j * k + i] * row[3 * column + ch];
        }
      }
      uint8_t* d = bitmap.ScanLine(y) + 3 * x;
      for (int ch = 0; ch < 3; ++ch)
        d[ch] = Clamp(sum[ch]);
    }
}
