// What the AVI benchmarks share: their folder, a stopwatch and frames that
// differ from one another.
#pragma once

#include "platform/Bitmap.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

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

// Runs an ffmpeg command line and adds its time to seconds; a failure ends the benchmark.
inline void TimeFfmpeg(benchmark::State& state, const std::string& command, double& seconds)
{
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0)
    state.SkipWithError("ffmpeg failed");
  seconds += SecondsSince(start);
}

// Both times a run, in seconds, and their ratio (ours / ffmpeg's; below 1 is faster).
inline void ReportBesideFfmpeg(benchmark::State& state, double ours, double theirs)
{
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["ffmpeg_s"] = theirs / n;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
