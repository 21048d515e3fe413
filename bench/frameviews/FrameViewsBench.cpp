// The frame views with many frames: switching 150 frames to the Panels view
// (a thumbnail and a cell per frame) and picking rows of a 10,000-frame list
// in each of its styles.
#include "bench/BenchHome.h"
#include "app/AVIForm.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrlsListView.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <random>

namespace {

std::unique_ptr<TBitmap> Picture(int width, int height, uint32_t seed)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap->ScanLine(y);
    for (int i = 0; i < width * 3; ++i) {
      seed = seed * 1664525u + 1013904223u;
      row[i] = static_cast<uint8_t>(seed >> 24);
    }
  }
  return bitmap;
}

void AddFrames(TAVIForm& form, int count, int width, int height)
{
  const auto picture = Picture(width, height, 7);
  for (int i = 0; i < count; ++i) {
    TFrameRecord frame;
    frame.FrameBitmap = std::make_unique<TBitmap>();
    frame.FrameBitmap->Assign(*picture);
    frame.SourceBitmap = std::make_unique<TFrameSource>(*picture);
    frame.FileName = "/frames/frame" + std::to_string(i) + ".png";
    frame.Delay = 100;
    frame.FrameRect = {0, 0, width, height};
    form.AppendFrame(std::move(frame));
  }
}

// 150 frames of 640 x 480 from the report list to the Panels view.
void BM_PanelsViewSwitch150(benchmark::State& state)
{
  TAVIForm form(nullptr);
  form.Show();
  AddFrames(form, 150, 640, 480);
  for (auto _ : state) {
    state.PauseTiming();
    form.ActionReportExecute(nullptr);
    Application->ProcessMessages();
    state.ResumeTiming();
    form.ActionPanelsExecute(nullptr);
    Application->ProcessMessages();
  }
}
BENCHMARK(BM_PanelsViewSwitch150)->Unit(benchmark::kMillisecond)->Iterations(5);

// Picking a random row of 10,000 and scrolling it into view, per style
// (0 large icons, 1 small icons, 2 list, 3 report).
void BM_ListView10000PickRow(benchmark::State& state)
{
  TAVIForm form(nullptr);
  form.Show();
  AddFrames(form, 10000, 1, 1);
  form.ActionReportExecute(nullptr);
  void (TAVIForm::*const styles[])(TObject*) = {&TAVIForm::ActionIconsExecute, &TAVIForm::ActionSmalliconExecute,
                                                &TAVIForm::ActionListExecute, &TAVIForm::ActionReportExecute};
  (form.*styles[state.range(0)])(nullptr);
  Application->ProcessMessages();
  std::mt19937 random(1);
  for (auto _ : state) {
    const int row = static_cast<int>(random() % 10000);
    form.ListView1->Items()->Item(row)->SetSelected(true);
    form.ListView1->Items()->Item(row)->MakeVisible(false);
    Application->ProcessMessages();
  }
}
BENCHMARK(BM_ListView10000PickRow)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Filling a 10,000-frame report list and showing it.
void BM_ListView10000Fill(benchmark::State& state)
{
  TAVIForm form(nullptr);
  form.Show();
  AddFrames(form, 10000, 1, 1);
  form.ActionReportExecute(nullptr);
  for (auto _ : state) {
    form.ListView1->Items()->SetCount(0);
    form.ListView1->Items()->SetCount(10000);
    Application->ProcessMessages();
  }
}
BENCHMARK(BM_ListView10000Fill)->Unit(benchmark::kMillisecond);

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
