/*
 * Times the bicubic resampling of a 640 x 480 noise picture and the drawing of three gradient
 * kinds at that size. The bitmaps are set up before the timed loops, and every iteration draws
 * into the same target.
 */
#include "frames/BitmapHelpers.h"
#include "frames/FillGradient.h"

#include <benchmark/benchmark.h>

namespace {

void Noise(TBitmap& bmp)
{
  uint32_t seed = 12345;
  for (int y = 0; y < bmp.Height(); ++y) {
    uint8_t* row = bmp.ScanLine(y);
    for (int i = 0; i < bmp.Width() * 3; ++i) {
      seed = seed * 1664525u + 1013904223u;
      // The top byte is taken because the low bits of such a generator repeat after short periods.
      // The fixed seed gives every run the same pixels.
      row[i] = static_cast<uint8_t>(seed >> 24);
    }
  }
}

// A 640 x 480 picture to a thumbnail, to the same size and enlarged.
void BM_ResampleBicubic(benchmark::State& state)
{
  TBitmap src;
  src.SetSize(640, 480);
  Noise(src);
  TBitmap dst;
  dst.SetSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    ResampleBicubic(dst, src);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ResampleBicubic)->Args({160, 120})->Args({640, 480})->Args({1280, 960})->Unit(benchmark::kMillisecond);

void BM_FillGradient(benchmark::State& state)
{
  TBitmap bmp;
  bmp.SetSize(640, 480);
  const int kind = static_cast<int>(state.range(0));
  for (auto _ : state) {
    FillGradient(bmp, 0, 0, 640, 480, kind, clRed, clBlue);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillGradient)->Arg(0)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
