// What the AVI benchmarks share: their folder, a stopwatch and frames that
// differ from one another.
#pragma once

#include "platform/Bitmap.h"

#include <QString>

#include <chrono>
#include <cstdlib>
#include <memory>

// VELTO_BENCH_DIR, or the current folder.
inline QString AviBenchDir()
{
  const char* dir = std::getenv("VELTO_BENCH_DIR");
  return QString::fromLocal8Bit(dir && *dir ? dir : ".");
}

inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A picture that moves from frame to frame, so no two frames are alike.
inline std::unique_ptr<TBitmap> MovingFrame(int i, int width, int height)
{
  auto frame = std::make_unique<TBitmap>();
  frame->SetPixelFormat(pf24bit);
  frame->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = frame->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<uint8_t>(x + 3 * i);
      row[3 * x + 1] = static_cast<uint8_t>(y - 2 * i);
      row[3 * x + 2] = static_cast<uint8_t>((x * y) / 97 + i);
    }
  }
  return frame;
}
