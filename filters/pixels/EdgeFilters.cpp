#include "filters/pixels/EdgeFilters.h"

#include "filters/pixels/Convolve.h"
#include "filters/pixels/PixelRows.h"

#include <algorithm>
#include <vector>

using PixelRows::ClampByte;
using PixelRows::Copy24;
using PixelRows::Usable;

void FilterDetectEdge(TBitmap& bitmap, int type, int amount)
{
  if (!Usable(bitmap))
    return;
  // Both engines read a copy of their own, so the bitmap itself serves as
  // the working copy.
  if (type == 0) {
    FilterDetectEdgeLaplace(bitmap, amount / 10);
    return;
  }
  const struct {
    float outer, centre;
  } kernels[] = {{-1.0f, 8.0f}, {-5.0f, 39.0f}, {-0.125f, 1.0f}};
  if (type < 1 || type > 3)
    return;
  const auto& k = kernels[type - 1];
  TConvolutionKernel kernel;
  kernel.fill(k.outer);
  kernel[4] = k.centre;
  ConvolveKernel3x3(bitmap, amount, kernel);
}

void FilterDetectEdgeLaplace(TBitmap& bitmap, int n)
{
  if (!Usable(bitmap))
    return;
  n = std::clamp(n, 1, 10);
  const int k = 2 * n + 1;
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w < 2 || h < 2)
    return;
  TBitmap copy;
  Copy24(copy, bitmap);
  // All weights are -1 but the centre's k^2 - 1, so each sum is
  // k^2 x centre - (sum of the k x k window). The window sums are kept as
  // box sums: per row the sums of k columns starting at each x (columns past
  // the last taken as the last), then a running sum of k such rows.
  const int cols = w - 1;
  std::vector<int> rowSums(static_cast<size_t>(h) * cols * 3);
  std::vector<int> prefix(static_cast<size_t>(w + 1) * 3);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = copy.ScanLine(y);
    for (int i = 0; i < 3 * w; ++i)
      prefix[i + 3] = prefix[i] + row[i];
    int* out = &rowSums[static_cast<size_t>(y) * cols * 3];
    for (int x = 0; x < cols; ++x) {
      const int end = std::min(x + k - 1, w - 1); // last real column of the window
      const int beyond = x + k - 1 - end;         // positions repeating column w - 1
      for (int ch = 0; ch < 3; ++ch)
        out[3 * x + ch] = prefix[3 * (end + 1) + ch] - prefix[3 * x + ch] + beyond * row[3 * (w - 1) + ch];
    }
  }
  auto rowOf = [&](int y) { return &rowSums[static_cast<size_t>(std::min(y, h - 1)) * cols * 3]; };
  std::vector<int> window(static_cast<size_t>(cols) * 3, 0);
  for (int j = 0; j < k; ++j) {
    const int* r = rowOf(j);
    for (int i = 0; i < 3 * cols; ++i)
      window[i] += r[i];
  }
  const int kk = k * k;
  for (int y = 0; y < h - 1; ++y) {
    const uint8_t* centreRow = copy.ScanLine(std::min(y + n, h - 1));
    uint8_t* dst = bitmap.ScanLine(y);
    for (int x = 0; x < cols; ++x) {
      const uint8_t* centre = centreRow + 3 * std::min(x + n, w - 1);
      for (int ch = 0; ch < 3; ++ch)
        dst[3 * x + ch] = ClampByte(kk * centre[ch] - window[3 * x + ch]);
    }
    const int* leaving = rowOf(y);
    const int* entering = rowOf(y + k);
    for (int i = 0; i < 3 * cols; ++i)
      window[i] += entering[i] - leaving[i];
  }
  bitmap.Modify();
}
