#pragma once

#include "platform/Bitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

// Animations of three kinds, frame by frame, the same on every run: a plasma
// of smooth 16-bit colour waves, a flat user interface with a few colours
// and small moving parts, and a photo-like pan over a textured landscape.
// Shared by the GIF building tests (small sizes) and the building bench
// (which writes them as PNG files).
enum class TAnimationKind { Plasma, FlatUi, PhotoPan };

// The colour of pixel (x, y) of frame `frame`, 16 bits per channel.
inline std::array<uint16_t, 3> AnimationPixel(TAnimationKind kind, int frame, int x, int y, int width, int height)
{
  auto hash = [](uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
  };
  auto to16 = [](double v) { return static_cast<uint16_t>(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5); };
  switch (kind) {
  case TAnimationKind::Plasma: {
    const double t = frame * 0.15, u = x * 8.0 / width, v = y * 6.0 / height;
    const double a = std::sin(u + t) + std::sin(v * 1.3 - t * 0.7) + std::sin((u + v) * 0.8 + t * 1.1) +
                     std::sin(std::sqrt(u * u + v * v) * 1.7 - t);
    return {to16(0.5 + 0.5 * std::sin(a * 1.2)), to16(0.5 + 0.5 * std::sin(a * 1.2 + 2.1)),
            to16(0.5 + 0.5 * std::sin(a * 1.2 + 4.2))};
  }
  case TAnimationKind::FlatUi: {
    // Title bar, side panel, buttons, a progress bar growing with the frame
    // and a pointer crossing the window.
    static constexpr std::array<std::array<uint8_t, 3>, 8> palette = {{{236, 236, 236},
                                                                       {40, 90, 170},
                                                                       {255, 255, 255},
                                                                       {200, 200, 200},
                                                                       {30, 30, 30},
                                                                       {60, 170, 80},
                                                                       {220, 60, 50},
                                                                       {250, 200, 40}}};
    int c = 0;
    const int bar = height / 12 + 1;
    if (y < bar)
      c = 1;
    else if (x < width / 5)
      c = (y / (bar * 2)) % 2 ? 3 : 0;
    else if (y > height - 3 * bar && y < height - 2 * bar && x > width / 4 && x < width * 9 / 10)
      c = x - width / 4 < (width * 13 / 20) * ((frame % 50) + 1) / 50 ? 5 : 2;
    else if ((x / (width / 8 + 1)) % 2 && (y / bar) % 3 == 1)
      c = (x / 3 + y) % 7 == 0 ? 4 : 2;
    else
      c = 0;
    const int px = (frame * width / 37) % width, py = (frame * height / 23) % height;
    if (x >= px && x < px + width / 30 + 2 && y >= py && y < py + height / 20 + 2 && x - px <= y - py)
      c = 6 + (frame / 10) % 2;
    const auto& rgb = palette[static_cast<size_t>(c)];
    return {static_cast<uint16_t>(rgb[0] * 257), static_cast<uint16_t>(rgb[1] * 257),
            static_cast<uint16_t>(rgb[2] * 257)};
  }
  case TAnimationKind::PhotoPan: {
    // A landscape twice the frame's width: sky, hills and green foliage with
    // fine texture; each frame looks a little further right.
    const int sx = x + frame * (width / 100 + 1), sy = y;
    const double fx = sx * 1.0 / width, fy = sy * 1.0 / height;
    const double horizon = 0.45 + 0.08 * std::sin(fx * 5.0) + 0.04 * std::sin(fx * 13.0 + 1.0);
    const uint32_t h = hash(static_cast<uint32_t>(sx) * 73856093u ^ static_cast<uint32_t>(sy) * 19349663u);
    const double grain = ((h & 0xFF) / 255.0 - 0.5) * 0.06;
    double r, g, b;
    if (fy < horizon) {
      r = 0.45 + 0.3 * fy;
      g = 0.6 + 0.25 * fy;
      b = 0.95 - 0.2 * fy;
    } else {
      const double leaf = 0.5 + 0.5 * std::sin(sx * 0.37 + std::sin(sy * 0.21) * 3.0) * std::sin(sy * 0.29 + fx * 4);
      r = 0.12 + 0.25 * leaf * (1.0 - fy) + 0.1 * fy;
      g = 0.35 + 0.45 * leaf - 0.1 * fy;
      b = 0.08 + 0.15 * leaf * fy;
    }
    return {to16(r + grain), to16(g + grain), to16(b + grain * 0.5)};
  }
  }
  return {0, 0, 0};
}

// The frame as a pf24bit bitmap, 16-bit channels rounded to 8 bits.
inline std::unique_ptr<TBitmap> AnimationFrame(TAnimationKind kind, int frame, int width, int height)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const auto c = AnimationPixel(kind, frame, x, y, width, height);
      row[3 * x + 2] = static_cast<uint8_t>((c[0] * 255u + 32767u) / 65535u);
      row[3 * x + 1] = static_cast<uint8_t>((c[1] * 255u + 32767u) / 65535u);
      row[3 * x] = static_cast<uint8_t>((c[2] * 255u + 32767u) / 65535u);
    }
  }
  return bitmap;
}
