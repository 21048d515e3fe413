// What the AVI benchmarks share: their folder, a stopwatch and frames that
// differ from one another.
#pragma once

#include "output/AviWriter.h"
#include "platform/Bitmap.h"
#include "platform/RiffReader.h"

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

// frames moving frames of width x height as Motion JPEG (quality 7500), one
// every 40 ms; false when no MJPG encoder is there or the file fails.
inline bool WriteMjpegClip(const QString& path, int frames, int width, int height)
{
  AVICOMPRESSOPTIONS options;
  options.fccType = MakeFourCC('v', 'i', 'd', 's');
  options.fccHandler = MakeFourCC('M', 'J', 'P', 'G');
  options.dwQuality = 7500;
  TAviWriter* w = AviWriterCreate(path, 40);
  bool ok = true;
  for (int i = 0; i < frames && ok; ++i) {
    const auto frame = MovingFrame(i, width, height);
    if (i == 0)
      ok = AviWriterSetCompression(w, frame.get(), &options) == 0;
    ok = ok && AviWriterAddFrame(w, frame.get()) == 0;
  }
  return AviWriterClose(w) == 0 && ok;
}
