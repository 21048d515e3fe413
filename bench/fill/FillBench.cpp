// The paint editor's fills on one photo-like 1920 x 1080 picture: the flood
// fill of a connected area of one colour (the canvas fill of the solid
// kind) and the similar-colour fill over the whole picture at tolerance 10.
// With --write-photo=FILE the program writes the picture as a binary PPM
// and exits; --print-seeds prints the seeds and the similar-colour seed's
// colour, so that other tools can be timed on the same pixels and seeds.

#include "bench/PhotoFrame.h"
#include "editor/SimilarColor.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTolerance = 10;
// The flood fill starts on the flat wall, around its windows.
constexpr int kFloodX = 260;
constexpr int kFloodY = 330;
// The similar-colour fill samples the sky.
constexpr int kSimilarX = 900;
constexpr int kSimilarY = 40;

// The benchmarks' photo-like frame with a flat wall of one colour in it,
// holding a grid of windows: the kind of area one floods in a picture.
std::unique_ptr<TBitmap> MakePicture()
{
  auto bmp = MakePhotoFrame(kWidth, kHeight);
  for (int y = 300; y < 960; ++y) {
    uint8_t* row = bmp->ScanLine(y);
    for (int x = 240; x < 1500; ++x) {
      const bool window =
          (x - 240) % 120 >= 30 && (x - 240) % 120 < 90 && (y - 300) % 110 >= 25 && (y - 300) % 110 < 85;
      if (!window) {
        row[3 * x + 2] = 214;
        row[3 * x + 1] = 190;
        row[3 * x] = 150;
      }
    }
  }
  return bmp;
}

const TBitmap& Picture()
{
  static const auto picture = MakePicture();
  return *picture;
}

// Counts what a fill changed, so the figures show how much was filled.
int Changed(const TBitmap& work)
{
  int count = 0;
  for (int y = 0; y < kHeight; ++y)
    count += !std::equal(work.ScanLine(y), work.ScanLine(y) + 3 * kWidth, Picture().ScanLine(y));
  return count;
}

template <class Fill> void Time(benchmark::State& state, Fill fill)
{
  TBitmap work;
  for (auto _ : state) {
    state.PauseTiming();
    work.Assign(Picture());
    state.ResumeTiming();
    fill(work);
    benchmark::DoNotOptimize(work.ScanLine(0));
  }
  state.counters["rows"] = Changed(work);
}

void BM_FloodFill(benchmark::State& state)
{
  Time(state, [](TBitmap& work) {
    TCanvas* canvas = work.Canvas();
    canvas->Brush()->SetColor(0x0000FF);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FloodFill(kFloodX, kFloodY, canvas->Pixel(kFloodX, kFloodY), fsSurface);
  });
}

void BM_SimilarColorFill(benchmark::State& state)
{
  Time(state, [](TBitmap& work) {
    ReplaceSimilarColorIn(work, 0, 0, kWidth, kHeight, kSimilarX, kSimilarY, kTolerance, 255, 0, 0);
  });
}

BENCHMARK(BM_FloodFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimilarColorFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  const std::string flag = "--write-photo=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag.c_str(), flag.size()) == 0) {
      if (!WritePpmFile(Picture(), argv[i] + flag.size())) {
        std::fprintf(stderr, "cannot write %s\n", argv[i] + flag.size());
        return 1;
      }
      return 0;
    }
    if (std::strcmp(argv[i], "--print-seeds") == 0) {
      const TColor c = Picture().PixelColor(kSimilarX, kSimilarY);
      std::printf("%d,%d %d,%d rgb(%d,%d,%d)\n", kFloodX, kFloodY, kSimilarX, kSimilarY, GetRValue(c), GetGValue(c),
                  GetBValue(c));
      return 0;
    }
  }
  // Bitmap canvases want a GUI application object (no window is opened).
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
