// How late the preview's frame changes come: 100 frames of 640 x 480 played
// at 20 ms each, as AVI (every frame on a fresh background) and as GIF
// (each drawn over the last). A frame change is done when the next timer is
// armed (the frame is drawn and shown first), so the lateness of change i
// is the time since change i - 1 less the 20 ms asked for. Beside it, the
// floor: the same chain of one-shot timers with nothing drawn. Meant for a
// real X server (bench/playback-xvfb.sh runs it under Xvfb).
#include "bench/BenchHome.h"
#include "app/AVIForm.h"
#include "app/PrivateMessages.h"
#include "output/Playback.h"
#include "platform/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ToolBars.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

constexpr int kFrames = 100;
constexpr int kFrameMs = 20;

// The playback timer that notes when each shot is armed.
class ArmClock : public TPreciseTimer {
public:
  using TPreciseTimer::TPreciseTimer;
  unsigned SetOneShot(int milliseconds, std::function<void()> callback) override
  {
    Arms.push_back(Clock.nsecsElapsed());
    return TPreciseTimer::SetOneShot(milliseconds, std::move(callback));
  }
  QElapsedTimer Clock;
  std::vector<qint64> Arms;
};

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

// Mean and worst lateness in ms of the changes after the first.
void ReportLateness(benchmark::State& state, const std::vector<qint64>& arms)
{
  std::vector<double> late;
  for (size_t i = 1; i < arms.size(); ++i)
    late.push_back(std::max(0.0, (arms[i] - arms[i - 1]) / 1e6 - kFrameMs));
  if (late.empty())
    return;
  state.counters["mean_late_ms"] = std::accumulate(late.begin(), late.end(), 0.0) / late.size();
  state.counters["worst_late_ms"] = *std::max_element(late.begin(), late.end());
  state.counters["changes"] = static_cast<double>(late.size());
}

void BM_Playback640x480(benchmark::State& state)
{
  TAVIForm form(nullptr);
  // The start-up wizard would open in the first event loop.
  QCoreApplication::removePostedEvents(&form, MessageEventType(WM_STARTWIZARD));
  AVIForm = &form;
  form.FOutputType = static_cast<int>(state.range(0));
  form.FFrameWidth = 640;
  form.FFrameHeight = 480;
  form.FAviFrameTime = kFrameMs;
  form.FPanelsView = false;
  form.LayoutPreview();
  for (int i = 0; i < kFrames; ++i) {
    TFrameRecord frame;
    frame.FrameBitmap = Picture(640, 480, static_cast<uint32_t>(i + 1));
    frame.SourceBitmap = std::make_unique<TFrameSource>(*frame.FrameBitmap);
    frame.FileName = "/frames/frame" + std::to_string(i) + ".bmp";
    frame.Delay = kFrameMs;
    frame.FrameRect = {0, 0, 640, 480};
    form.AppendFrame(std::move(frame));
  }
  form.Show();
  Application->ProcessMessages();
  auto* clock = new ArmClock(&form);
  form.PlaybackTimer = clock;
  std::vector<qint64> arms;
  for (auto _ : state) {
    clock->Arms.clear();
    clock->Clock.start();
    form.ToolButRunClick(form.ToolButRun);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (!form.FPlaying)
        loop.quit();
    });
    poll.start(50);
    loop.exec();
    arms = clock->Arms;
  }
  ReportLateness(state, arms);
  AVIForm = nullptr;
}
BENCHMARK(BM_Playback640x480)->Arg(0)->Arg(1)->ArgName("gif")->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor: the one-shot chain alone.
void BM_TimerChainAlone(benchmark::State& state)
{
  ArmClock clock;
  std::vector<qint64> arms;
  for (auto _ : state) {
    clock.Arms.clear();
    clock.Clock.start();
    QEventLoop loop;
    int left = kFrames;
    std::function<void()> step = [&] {
      if (--left == 0) {
        loop.quit();
        return;
      }
      clock.SetOneShot(kFrameMs, step);
    };
    clock.SetOneShot(kFrameMs, step);
    loop.exec();
    arms = clock.Arms;
  }
  ReportLateness(state, arms);
}
BENCHMARK(BM_TimerChainAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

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
