#include "morph/render/TransitionFrame.h"

#include <benchmark/benchmark.h>

#include <cstring>

// The wipe frames at 640 x 480 with a frame count of 50 (N = 48): the
// frames i = 0..N that the wipe tool renders, per method, in frames per
// second, beside the floor of two plain 640 x 480 24-bit copies a frame
// (the pre-fill and one copy of P).
namespace {

constexpr int kW = 640, kH = 480, kN = 48;

void Noise(TBitmap& bmp, uint32_t seed)
{
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(kW, kH);
  for (int y = 0; y < kH; ++y) {
    uint8_t* row = bmp.ScanLine(y);
    for (int i = 0; i < kW * 3; ++i) {
      seed = seed * 1664525u + 1013904223u;
      row[i] = static_cast<uint8_t>(seed >> 24);
    }
  }
}

struct Pictures {
  Pictures()
  {
    Noise(P, 1);
    Noise(picture2, 2);
  }
  TBitmap P, picture2;
};

void BM_WipeMethod(benchmark::State& state)
{
  static const Pictures pictures;
  const int method = static_cast<int>(state.range(0));
  TBitmap frame;
  int64_t frames = 0;
  for (auto _ : state) {
    for (int i = 0; i <= kN; ++i) {
      if (method == 12)
        RenderTransitionFrame(frame, pictures.P, 0, 0, i * (50 / kN), method, {pictures.picture2, 0, 0});
      else
        RenderTransitionFrame(frame, pictures.P, i * (kW / kN), i * (kH / kN), 0, method, {pictures.picture2, 0, 0});
      benchmark::DoNotOptimize(frame.Bits());
    }
    frames += kN + 1;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.SetLabel(WipeMethodNames().value(method).toStdString());
}
BENCHMARK(BM_WipeMethod)->DenseRange(0, kWipeMethodCount - 1)->Unit(benchmark::kMillisecond);

// The floor: two whole-frame copies a frame, as plain memory copies.
void BM_FloorTwoCopies(benchmark::State& state)
{
  static const Pictures pictures;
  TBitmap frame;
  frame.SetSize(kW, kH);
  const size_t bytes = static_cast<size_t>(frame.BytesPerLine()) * kH;
  int64_t frames = 0;
  for (auto _ : state) {
    for (int i = 0; i <= kN; ++i) {
      std::memcpy(frame.Bits(), pictures.picture2.Bits(), bytes);
      benchmark::ClobberMemory();
      std::memcpy(frame.Bits(), pictures.P.Bits(), bytes);
      benchmark::DoNotOptimize(frame.Bits());
    }
    frames += kN + 1;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FloorTwoCopies)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
