// Speed of colour reduction on a 640x480 photo-like picture, in megapixels
// per second. With --write-photo=FILE the program writes that picture as PNG
// and exits, so that other tools can be timed on the same pixels.

#include "gif/ColorReduction.h"
#include "gif/FixedPalettes.h"
#include "gif/OctreeQuantizer.h"
#include "tests/gif/ColorReductionFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

const TBitmap& Photo()
{
  static const auto photo = MakeSyntheticPhoto(kWidth, kHeight);
  return *photo;
}

void SetRate(benchmark::State& state)
{
  state.counters["MP/s"] =
      benchmark::Counter(kWidth * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void Reduce(benchmark::State& state, TColorReduction method, TDitherMode mode)
{
  TBitmap source;
  source.Assign(Photo()); // already 24 bits, so the reduction converts nothing
  for (auto _ : state) {
    auto result = ReduceColors(source, method, mode, 8);
    benchmark::DoNotOptimize(result->Bits());
  }
  SetRate(state);
}

// The measured pipeline: an octree palette of 256 colours, then Floyd-Steinberg.
void BM_OctreeFloydSteinberg(benchmark::State& state) { Reduce(state, rmQuantize, dmFloydSteinberg); }
BENCHMARK(BM_OctreeFloydSteinberg)->Unit(benchmark::kMillisecond);

void BM_OctreePaletteOnly(benchmark::State& state)
{
  TBitmap source;
  source.Assign(Photo());
  for (auto _ : state) {
    const TPaletteHandle palette(OctreePaletteFromBitmap(source, 256, 8, false));
    benchmark::DoNotOptimize(palette.get());
  }
  SetRate(state);
}
BENCHMARK(BM_OctreePaletteOnly)->Unit(benchmark::kMillisecond);

void BM_WebPaletteFloydSteinberg(benchmark::State& state) { Reduce(state, rmNetscape, dmFloydSteinberg); }
BENCHMARK(BM_WebPaletteFloydSteinberg)->Unit(benchmark::kMillisecond);

void BM_OctreeWindowsStucki(benchmark::State& state) { Reduce(state, rmQuantizeWindows, dmStucki); }
BENCHMARK(BM_OctreeWindowsStucki)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  const std::string flag = "--write-photo=";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], flag.c_str(), flag.size()) == 0) {
      const QString path = QString::fromLocal8Bit(argv[i] + flag.size());
      if (!Photo().ToImage().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
      }
      return 0;
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
