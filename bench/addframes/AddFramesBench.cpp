// Adding a folder of 200 photos of 1920 x 1080 to a GIF project: each file is
// decoded, rendered to the canvas, colour-reduced to its working frame and
// given a thumbnail. Reports seconds per frame.
#include "bench/BenchHome.h"
#include "app/AVIForm.h"
#include "platform/ui/Application.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int PhotoCount = 200;

// Photo-like content: smooth light and colour with fine grain, so the JPEG
// decoder and the colour reduction see what a camera gives them.
void WritePhotos(const QString& folder)
{
  QImage image(1920, 1080, QImage::Format_RGB32);
  uint32_t seed = 1;
  for (int n = 0; n < PhotoCount; ++n) {
    for (int y = 0; y < image.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int grain = static_cast<int>(seed >> 28) - 8;
        const double t = n * 0.05;
        const int r = static_cast<int>(128 + 100 * std::sin(x * 0.004 + t)) + grain;
        const int g = static_cast<int>(128 + 100 * std::sin(y * 0.006 - t)) + grain;
        const int b = static_cast<int>(128 + 100 * std::cos((x + y) * 0.003 + t)) + grain;
        row[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
      }
    }
    image.save(folder + QStringLiteral("/photo%1.jpg").arg(n, 3, 10, QLatin1Char('0')), "JPEG", 90);
  }
}

void BM_AddFolderOf200Photos(benchmark::State& state)
{
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/velto-photos-XXXXXX"));
  WritePhotos(folder.path());
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<TAVIForm>(nullptr);
    form->FOutputType = 1;
    form->FPanelsView = false;
    QStringList names;
    form->CollectFolderImages(folder.path() + QLatin1Char('/'), names);
    state.ResumeTiming();
    form->AddFileBatch(names, 0);
    state.PauseTiming();
    if (form->FrameCount() != PhotoCount)
      state.SkipWithError("not every photo became a frame");
    form.reset();
    state.ResumeTiming();
  }
  state.counters["s/frame"] =
      benchmark::Counter(PhotoCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddFolderOf200Photos)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  const TBenchHome home;
  if (!home.Valid())
    return 2;
  TApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
