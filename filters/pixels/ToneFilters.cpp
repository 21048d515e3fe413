/*
 * Changes tones in place, by one of two routes. Filters whose result depends on one byte alone
 * build a 256-entry table and hand it to MapBytes or MapChannels, while those that mix a pixel's
 * three channels go through MapPixels or their own loop. FilterAutoContrast needs two passes, one
 * to find the ranges and one to apply them. FilterIncrease is the exception that moves pixels,
 * enlarging the centre from a separate copy.
 */
#include "filters/pixels/ToneFilters.h"

#include "filters/pixels/PixelRows.h"
#include "filters/pixels/ResampleBicubic.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"

#include <array>
#include <cmath>
#include <cstring>

using PixelRows::ByteTable;
using PixelRows::ClampByte;
using PixelRows::MakeTable;
using PixelRows::MapBytes;
using PixelRows::MapChannels;
using PixelRows::Usable;

namespace {

ByteTable OffsetTable(int d)
{
  // Offsets beyond +-255 give the same bytes; limiting them keeps the sum in range.
  const int offset = d > 255 ? 255 : (d < -255 ? -255 : d);
  return MakeTable([offset](int c) { return ClampByte(c + offset); });
}

// Every pixel becomes the grey (or colour) f(blue, green, red) gives.
template <class F> void MapPixels(TBitmap& bitmap, F f)
{
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    // f gets a pointer to the blue, green and red bytes and writes its result there itself.
    for (int x = 0; x < w; ++x, p += 3)
      f(p);
  }
  bitmap.Modify();
}

} // namespace

void FilterRGB(TBitmap& bitmap, int dR, int dG, int dB)
{
  // The tables go in byte order, blue first, so the arguments are reversed here.
  if (Usable(bitmap))
    MapChannels(bitmap, OffsetTable(dB), OffsetTable(dG), OffsetTable(dR));
}

void FilterGamma(TBitmap& bitmap, int v)
{
  if (!Usable(bitmap))
    return;
  // The cast comes before the addition so that a v near the int limit cannot overflow. With v =
  // 18, g is 2 and a byte of 64 becomes 128.
  const double g = (static_cast<double>(v) + 2) * 0.1;
  MapBytes(bitmap, MakeTable([g](int c) { return PixelRows::ClampTrunc(std::pow(c / 255.0, 1 / g) * 255 + 0.5); }));
}

void FilterInverse(TBitmap& bitmap)
{
  if (!Usable(bitmap))
    return;
  const int n = 3 * bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int i = 0; i < n; ++i)
      row[i] = static_cast<uint8_t>(255 - row[i]);
  }
  bitmap.Modify();
}

void FilterGreyScale(TBitmap& bitmap)
{
  if (!Usable(bitmap))
    return;
  MapPixels(bitmap, [](uint8_t* p) {
    // The weights add up to 256, so white stays 255, and the 128 rounds to nearest.
    const auto v = static_cast<uint8_t>((77 * p[2] + 150 * p[1] + 29 * p[0] + 128) >> 8);
    p[0] = p[1] = p[2] = v;
  });
}

void FilterMonochrome(TBitmap& bitmap)
{
  if (!Usable(bitmap))
    return;
  MapPixels(bitmap, [](uint8_t* p) {
    const auto v = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
    p[0] = p[1] = p[2] = v;
  });
}

void FilterSepia(TBitmap& bitmap, int a)
{
  if (!Usable(bitmap))
    return;
  // Limited first so that 2a cannot overflow; beyond 255 the result is the same.
  const int s = a > 255 ? 255 : (a < -255 ? -255 : a);
  MapPixels(bitmap, [s](uint8_t* p) {
    // The mean is taken before the bytes are overwritten. A mean of 100 with s = 20 gives red 140,
    // green 120 and blue 100.
    const int m = (p[0] + p[1] + p[2]) / 3;
    p[2] = ClampByte(m + 2 * s);
    p[1] = ClampByte(m + s);
    p[0] = static_cast<uint8_t>(m);
  });
}

void FilterContrast(TBitmap& bitmap, int a)
{
  if (!Usable(bitmap))
    return;
  const long long k = a;
  MapBytes(bitmap, MakeTable([k](int c) {
             // Scales the distance from 128: with k = 150, a byte of 200 becomes 72 * 150 / 100 +
             // 128 = 236. A negative k inverts the tones.
             const long long v = k * (c - 128) / 100 + 128;
             return static_cast<uint8_t>(v >= 255 ? 255 : (v <= 0 ? 0 : v));
           }));
}

void FilterSaturation(TBitmap& bitmap, int a)
{
  if (!Usable(bitmap))
    return;
  const long long k = a;
  MapPixels(bitmap, [k](uint8_t* p) {
    const int m = (p[0] + p[1] + p[2]) / 3;
    for (int c = 0; c < 3; ++c) {
      // Scales the distance from the mean, which must stay the old one while the bytes change.
      // With k = 510, the bytes 40, 100, 160 (mean 100) become 0, 100, 220.
      const long long v = m + k * (p[c] - m) / 255;
      p[c] = static_cast<uint8_t>(v >= 255 ? 255 : (v <= 0 ? 0 : v));
    }
  });
}

void FilterLightness(TBitmap& bitmap, int a)
{
  if (!Usable(bitmap))
    return;
  const long long k = a;
  MapBytes(bitmap, MakeTable([k](int c) {
             // Moves c towards 255 by k / 255 of the way: 55 with k = 51 becomes 55 + 40 = 95. A
             // negative k darkens.
             const long long v = c + k * (255 - c) / 255;
             return static_cast<uint8_t>(v >= 255 ? 255 : (v <= 0 ? 0 : v));
           }));
}

void FilterAutoContrast(TBitmap& bitmap)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width();
  std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3)
      for (int c = 0; c < 3; ++c) {
        lo[c] = p[c] < lo[c] ? p[c] : lo[c];
        hi[c] = p[c] > hi[c] ? p[c] : hi[c];
      }
  }
  // Each pixel's new value depends on its old value only, so the tables
  // can be applied in place; values outside min..max do not occur.
  std::array<ByteTable, 3> t{};
  // A range of 50..200 sends 100 to 50 * 255 / 150 = 85. A channel with a single value keeps it,
  // which also avoids dividing by 0.
  for (int c = 0; c < 3; ++c)
    for (int i = lo[c]; i <= hi[c]; ++i)
      t[c][i] = static_cast<uint8_t>(hi[c] == lo[c] ? lo[c] : (i - lo[c]) * 255 / (hi[c] - lo[c]));
  MapChannels(bitmap, t[0], t[1], t[2]);
}

void FilterHalftone(TBitmap& bitmap)
{
  if (!Usable(bitmap))
    return;
  // Holds 0..63 once each, so the share of white pixels in a flat area follows its brightness.
  static constexpr uint8_t M[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                      {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                      {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                      {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    const uint8_t* m = M[y % 8];
    for (int x = 0; x < w; ++x, p += 3) {
      // Brightness is cut to 0..63 to match the matrix. Grey 128 gives 32, so cells 0..31 turn
      // white and the other half black.
      const int t = ((59 * p[1] + 30 * p[2] + 11 * p[0]) / 100) >> 2;
      const uint8_t v = m[x % 8] >= t ? 0 : 255;
      p[0] = p[1] = p[2] = v;
    }
  }
  bitmap.Modify();
}

void FilterIncrease(TBitmap& bitmap, int mode, int n)
{
  if (!Usable(bitmap) || n < 1)
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  const int sw = w / n, sh = h / n;
  if (sw == 0 || sh == 0)
    return;
  const int left = (w - sw) / 2, top = (h - sh) / 2;
  TBitmap region;
  if (mode == 0) {
    // The stretch reads from a copy because its source area lies inside the area it overwrites.
    PixelRows::Copy24(region, bitmap);
    StretchBlt(bitmap.Canvas(), 0, 0, w, h, region.Canvas(), left, top, sw, sh, SRCCOPY);
  } else {
    region.SetPixelFormat(pf24bit);
    region.SetSize(sw, sh);
    for (int y = 0; y < sh; ++y)
      std::memcpy(region.ScanLine(y), bitmap.ScanLine(top + y) + 3 * left, 3 * static_cast<size_t>(sw));
    ResampleBicubic(bitmap, region);
  }
  bitmap.Modify();
}
