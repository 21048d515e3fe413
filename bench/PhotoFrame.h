#pragma once

// The benchmarks' photo-like picture, and writing a picture as a binary PPM
// so that other tools can be timed on the same pixels.

#include "platform/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

// Sky-like vertical gradient, a sine-shaded hill, hard-edged blocks of
// flat colour (borders for Trace) and a little grain; integers and one
// table of sines, the same on every machine.
inline std::unique_ptr<TBitmap> MakePhotoFrame(int width, int height)
{
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(width, height);
  uint32_t grain = 7u;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bmp->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const int hill = height / 2 + static_cast<int>(120 * std::sin(x * 0.004));
      int r, g, b;
      if (y < hill) {
        r = 90 + y * 80 / height;
        g = 140 + y * 60 / height;
        b = 230 - y * 40 / height;
      } else {
        const int depth = y - hill;
        r = 70 + (x / 37 % 5) * 12 - depth / 12;
        g = 120 + (x * y / 4001 % 40) - depth / 10;
        b = 40 + depth / 20;
      }
      if ((x / 160 + y / 120) % 7 == 3) { // blocks
        r = 200;
        g = 60;
        b = 50;
      }
      grain = grain * 1103515245u + 12345u;
      const int n = static_cast<int>((grain >> 16) % 13) - 6;
      row[3 * x + 2] = static_cast<uint8_t>(std::clamp(r + n, 0, 255));
      row[3 * x + 1] = static_cast<uint8_t>(std::clamp(g + n, 0, 255));
      row[3 * x] = static_cast<uint8_t>(std::clamp(b + n, 0, 255));
    }
  }
  return bmp;
}

inline bool WritePpmFile(const TBitmap& picture, const char* path)
{
  std::FILE* f = std::fopen(path, "wb");
  if (!f)
    return false;
  const int width = picture.Width();
  const int height = picture.Height();
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  bool ok = true;
  std::vector<uint8_t> rgb(3 * static_cast<size_t>(width));
  for (int y = 0; y < height && ok; ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      rgb[3 * x] = row[3 * x + 2];
      rgb[3 * x + 1] = row[3 * x + 1];
      rgb[3 * x + 2] = row[3 * x];
    }
    ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
  }
  return std::fclose(f) == 0 && ok;
}
