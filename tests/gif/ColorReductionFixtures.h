#pragma once

#include "gif/ColorLookup.h"
#include "platform/Bitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Test pictures and probes shared by the colour reduction tests (and the
// colour reduction benchmark, which writes the same photo for comparisons).

// A deterministic photo-like picture: smooth gradients, two shaded discs and
// per-pixel noise, integers only so it is the same on every machine.
inline std::unique_ptr<TBitmap> MakeSyntheticPhoto(int width, int height)
{
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(width, height);
  uint32_t seed = 20240611u;
  auto noise = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 16) % 21) - 10;
  };
  struct Disc {
    int cx, cy, radius, r, g, b;
  };
  const Disc discs[] = {{width * 3 / 10, height * 4 / 10, height / 4 + 1, 220, 120, 60},
                        {width * 7 / 10, height * 6 / 10, height / 5 + 1, 60, 160, 220}};
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bmp->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      int r = x * 200 / width + y * 55 / height;
      int g = 40 + y * 180 / height;
      int b = 230 - y * 150 / height + x * 20 / width;
      for (const Disc& d : discs) {
        const int dx = x - d.cx, dy = y - d.cy;
        const int d2 = dx * dx + dy * dy, r2 = d.radius * d.radius;
        if (d2 < r2) {
          const int shade = 255 - d2 * 180 / r2;
          r = d.r * shade / 255;
          g = d.g * shade / 255;
          b = d.b * shade / 255;
        }
      }
      auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
      row[3 * x + 2] = clamp(r + noise());
      row[3 * x + 1] = clamp(g + noise());
      row[3 * x] = clamp(b + noise());
    }
  }
  return bmp;
}

// A pf24bit picture of one colour.
inline std::unique_ptr<TBitmap> MakeSolidBitmap(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = bmp->ScanLine(y) + 3 * x;
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  return bmp;
}

// A lookup that shows exactly the colour it is asked for, except at the
// given calls (counted from 0) where it shows black: the only quantisation
// errors of the picture are made there, so the colours asked later show how
// they were spread.
class TProbeLookup final : public TColorLookup {
public:
  explicit TProbeLookup(std::vector<int> blackCalls = {}) : FBlackCalls(std::move(blackCalls)) { FPaletteSize = 256; }
  int FindIndex(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) override
  {
    const int call = static_cast<int>(Asked.size());
    Asked.push_back({Red, Green, Blue});
    bool black = false;
    for (int c : FBlackCalls)
      black = black || c == call;
    R = black ? 0 : Red;
    G = black ? 0 : Green;
    B = black ? 0 : Blue;
    return Red;
  }
  std::vector<std::array<uint8_t, 3>> Asked;

private:
  std::vector<int> FBlackCalls;
};
