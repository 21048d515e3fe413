#include "filters/pixels/Convolve.h"

#include "filters/pixels/PixelRows.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// Both engines keep the arithmetic of a plain nine-product loop exactly; the
// speed comes from converting each source row once, keeping only the three
// rows a result needs, and from division by a compile-time constant for the
// divisors the filters use.

namespace {

// A row extended by one pixel on each side with its edge pixels, converted
// to the accumulator type.
template <class T> void PadRow(const uint8_t* row, int width, T* out)
{
  const int n = 3 * width;
  for (int c = 0; c < 3; ++c) {
    out[c] = row[c];
    out[n + 3 + c] = row[n - 3 + c];
  }
  for (int i = 0; i < n; ++i)
    out[i + 3] = row[i];
}

template <class T, int D>
void ConvolveRow(const T* a, const T* b, const T* c, const T (&k)[9], int divisor, int n, uint8_t* out)
{
  const int d = D > 0 ? D : divisor;
  for (int i = 0; i < n; ++i) {
    T s = static_cast<T>(k[0] * a[i]);
    s = static_cast<T>(s + k[1] * a[i + 3]);
    s = static_cast<T>(s + k[2] * a[i + 6]);
    s = static_cast<T>(s + k[3] * b[i]);
    s = static_cast<T>(s + k[4] * b[i + 3]);
    s = static_cast<T>(s + k[5] * b[i + 6]);
    s = static_cast<T>(s + k[6] * c[i]);
    s = static_cast<T>(s + k[7] * c[i + 3]);
    s = static_cast<T>(s + k[8] * c[i + 6]);
    if constexpr (sizeof(T) == 8)
      s = static_cast<int32_t>(static_cast<uint32_t>(s)); // the 32-bit sum wraps
    const T v = static_cast<T>(s / d);
    out[i] = static_cast<uint8_t>(v >= 255 ? 255 : (v <= 0 ? 0 : v));
  }
}

template <class T, int D> void ConvolveIntRows(const TIntKernel& kernel, int divisor, TBitmap& bitmap)
{
  const int w = bitmap.Width(), h = bitmap.Height();
  const size_t padded = 3 * static_cast<size_t>(w + 2);
  T k[9];
  for (int i = 0; i < 9; ++i)
    k[i] = static_cast<T>(kernel[i]);
  // Three padded source rows: above, own, below (edge rows repeated).
  std::vector<T> store(3 * padded);
  T* above = store.data();
  T* own = above + padded;
  T* below = own + padded;
  PadRow(bitmap.ScanLine(0), w, own);
  std::memcpy(above, own, padded * sizeof(T));
  for (int y = 0; y < h; ++y) {
    // Row y + 1 is still unchanged: convert it before row y is written.
    if (y + 1 < h)
      PadRow(bitmap.ScanLine(y + 1), w, below);
    else
      std::memcpy(below, own, padded * sizeof(T));
    ConvolveRow<T, D>(above, own, below, k, divisor, 3 * w, bitmap.ScanLine(y));
    T* spare = above;
    above = own;
    own = below;
    below = spare;
  }
}

template <class T> void ConvolveIntTyped(const TIntKernel& kernel, int divisor, TBitmap& bitmap)
{
  switch (divisor) {
  case 1: ConvolveIntRows<T, 1>(kernel, divisor, bitmap); break;
  case 6: ConvolveIntRows<T, 6>(kernel, divisor, bitmap); break;
  case 8: ConvolveIntRows<T, 8>(kernel, divisor, bitmap); break;
  case 16: ConvolveIntRows<T, 16>(kernel, divisor, bitmap); break;
  case 32: ConvolveIntRows<T, 32>(kernel, divisor, bitmap); break;
  default: ConvolveIntRows<T, 0>(kernel, divisor, bitmap); break;
  }
}

void ToFloat(const uint8_t* row, int n, float* out)
{
  for (int i = 0; i < n; ++i)
    out[i] = static_cast<float>(row[i]);
}

} // namespace

void ConvolveInt3x3(const TIntKernel& kernel, uint16_t divisor, TBitmap& bitmap)
{
  if (!PixelRows::Usable(bitmap) || divisor == 0)
    return;
  // When no partial sum can leave 16 bits, 16-bit lanes give the same
  // results as 32-bit ones at twice the width.
  int64_t bound = 0;
  for (int32_t k : kernel)
    bound += std::llabs(static_cast<long long>(k)) * 255;
  if (bound <= 32767)
    ConvolveIntTyped<int16_t>(kernel, divisor, bitmap);
  else if (bound <= INT32_MAX)
    ConvolveIntTyped<int32_t>(kernel, divisor, bitmap);
  else // weights far outside the filters' ranges: sums wrap as 32-bit sums do
    ConvolveIntTyped<int64_t>(kernel, divisor, bitmap);
  bitmap.Modify();
}

void ConvolveKernel3x3(TBitmap& bitmap, int offset, const TConvolutionKernel& kernel)
{
  if (!PixelRows::Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w < 3 || h < 3)
    return;
  float divisor = 0.0f;
  for (float k : kernel)
    divisor += k;
  if (!(divisor > 0.0f))
    divisor = 1.0f;
  const float off = static_cast<float>(offset);
  const float k0 = kernel[0], k1 = kernel[1], k2 = kernel[2], k3 = kernel[3], k4 = kernel[4], k5 = kernel[5],
              k6 = kernel[6], k7 = kernel[7], k8 = kernel[8];
  const int n = 3 * w;
  // The unchanged rows above, at and below the row being written.
  std::vector<float> store(3 * static_cast<size_t>(n));
  float* above = store.data();
  float* own = above + n;
  float* below = own + n;
  ToFloat(bitmap.ScanLine(0), n, above);
  ToFloat(bitmap.ScanLine(1), n, own);
  for (int y = 1; y < h - 1; ++y) {
    ToFloat(bitmap.ScanLine(y + 1), n, below);
    uint8_t* out = bitmap.ScanLine(y);
    for (int i = 3; i < n - 3; ++i) {
      float s = k0 * above[i - 3];
      s += k1 * above[i];
      s += k2 * above[i + 3];
      s += k3 * own[i - 3];
      s += k4 * own[i];
      s += k5 * own[i + 3];
      s += k6 * below[i - 3];
      s += k7 * below[i];
      s += k8 * below[i + 3];
      // clamp(trunc(v)) done in floating point, which also keeps huge
      // offsets (and a NaN from overflowing weights) out of the conversion.
      float v = off + s / divisor;
      v = v > 0.0f ? v : 0.0f;
      v = v < 255.0f ? v : 255.0f;
      out[i] = static_cast<uint8_t>(static_cast<int>(v));
    }
    float* spare = above;
    above = own;
    own = below;
    below = spare;
  }
  bitmap.Modify();
}
