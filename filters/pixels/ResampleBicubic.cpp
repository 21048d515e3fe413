#include "filters/pixels/ResampleBicubic.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

float Cube(float u) { return u > 0.0f ? u * u * u : 0.0f; }

// Six times the cubic B-spline: S(0) = 4, S(+-1) = 1, zero outside (-2, 2).
float Spline(float t) { return Cube(t + 2.0f) - 4.0f * Cube(t + 1.0f) + 6.0f * Cube(t) - 4.0f * Cube(t - 1.0f); }

// The first of the four taps: centred on the second row or column at the
// start and on the third from last at the end, as the weights expect.
int CentreTap(int i, int size)
{
  if (i < 1)
    return 1;
  if (i < size - 2)
    return i;
  return size - 3;
}

struct Taps {
  std::array<int, 4> index{};
  std::array<float, 4> weight{};
};

// Taps of one destination row or column; every index is clamped into the
// source so that tiny sources never read outside it.
Taps MakeTaps(int i, float scale, int size, bool rows)
{
  const float s = static_cast<float>(i) * scale;
  const int is = static_cast<int>(s);
  const float d = s - static_cast<float>(is);
  const int c = CentreTap(is, size);
  Taps t;
  for (int k = 0; k < 4; ++k) {
    t.index[k] = std::clamp(c - 1 + k, 0, size - 1);
    const float off = static_cast<float>(k - 1);
    // Rows carry the 1/36 so that each product is a product of two B-spline values.
    t.weight[k] = rows ? Spline(d - off) / 36.0f : Spline(off - d);
  }
  return t;
}

// A pf24bit view of a bitmap: the bitmap itself or a converted copy.
const TBitmap& As24Bit(const TBitmap& bitmap, TBitmap& copy)
{
  if (bitmap.PixelFormat() == pf24bit)
    return bitmap;
  copy.Assign(bitmap);
  copy.SetPixelFormat(pf24bit);
  return copy;
}

} // namespace

void ResampleBicubic(TBitmap& dst, const TBitmap& source)
{
  if (dst.PixelFormat() != pf24bit)
    dst.SetPixelFormat(pf24bit);
  TBitmap copy;
  const TBitmap& src = As24Bit(source, copy);
  const int W = dst.Width(), H = dst.Height();
  const int w = src.Width(), h = src.Height();
  if (W <= 0 || H <= 0 || w <= 0 || h <= 0)
    return;
  const float sy = static_cast<float>(h) / static_cast<float>(H);
  const float sx = static_cast<float>(w) / static_cast<float>(W);

  std::vector<Taps> columns(static_cast<size_t>(W));
  for (int x = 0; x < W; ++x) {
    columns[x] = MakeTaps(x, sx, w, false);
    for (int& i : columns[x].index)
      i *= 3; // byte offsets within a row
  }

  for (int y = 0; y < H; ++y) {
    const Taps rowTaps = MakeTaps(y, sy, h, true);
    std::array<const uint8_t*, 4> rows{};
    for (int k = 0; k < 4; ++k)
      rows[k] = src.ScanLine(rowTaps.index[k]);
    uint8_t* out = dst.ScanLine(y);
    for (int x = 0; x < W; ++x) {
      const Taps& col = columns[x];
      float b = 0.0f, g = 0.0f, r = 0.0f;
      for (int j = 0; j < 4; ++j) {
        const float rw = rowTaps.weight[j];
        const uint8_t* row = rows[j];
        for (int i = 0; i < 4; ++i) {
          const uint8_t* p = row + col.index[i];
          const float cw = col.weight[i];
          b += static_cast<float>(p[0]) * rw * cw;
          g += static_cast<float>(p[1]) * rw * cw;
          r += static_cast<float>(p[2]) * rw * cw;
        }
      }
      const auto store = [](float v) { return static_cast<uint8_t>(std::clamp(static_cast<int>(v + 0.5f), 0, 255)); };
      out[3 * x] = store(b);
      out[3 * x + 1] = store(g);
      out[3 * x + 2] = store(r);
    }
  }
  dst.Modify();
}
