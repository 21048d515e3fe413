// The capture tool's automatic run on a real X server: an area of
// 1280 x 720 grabbed every 100 ms, 100 frames, the cursor drawn in, on the
// program's own timers. Reports the time each grab takes, the intervals
// between grabs (mean, worst, standard deviation: the jitter), the span
// from the first to the last grab, and the memory the frames hold beside
// 100 x 1280 x 720 x 4 bytes.
//
// Run under an X server (bench/capture-vs-ffmpeg.sh starts a virtual one
// and sets ffmpeg's x11grab beside it on the same display).
#include "app/AVIForm.h"
#include "app/PrivateMessages.h"
#include "generators/FormHandleCapture.h"
#include "platform/ScreenGrab.h"
#include "platform/ui/Application.h"
#include "platform/ui/ToolBars.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kPeriodMs = 100;
constexpr int kFrames = 100;

using Clock = std::chrono::steady_clock;

size_t ResidentBytes()
{
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The X server's grab, timed.
class TimedGrab : public TQtScreenGrab {
public:
  bool Grab(const QRect& area, TBitmap& into) override
  {
    const Clock::time_point start = Clock::now();
    const bool grabbed = TQtScreenGrab::Grab(area, into);
    Starts.push_back(start);
    Durations.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return grabbed;
  }
  std::vector<Clock::time_point> Starts;
  std::vector<double> Durations;
};

// Lets events in for ms.
void Pump(int ms)
{
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double Mean(const std::vector<double>& values)
{
  double sum = 0;
  for (const double v : values)
    sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

} // namespace

int main(int argc, char** argv)
{
  TApplication app(argc, argv);
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::fprintf(stderr, "needs an X server (QT_QPA_PLATFORM=xcb)\n");
    return 2;
  }
  auto main = std::make_unique<TAVIForm>(nullptr);
  // No new-project wizard: it would open modally in the first event loop.
  QCoreApplication::removePostedEvents(main.get(), MessageEventType(WM_STARTWIZARD));
  AVIForm = main.get();
  main->FCaptureLeft = 0;
  main->FCaptureTop = 0;
  main->FCaptureWidth = kWidth;
  main->FCaptureHeight = kHeight;
  main->FCaptureManual = false;
  main->FCaptureCursor = true;
  main->FCapturePeriod = kPeriodMs;
  main->FCaptureMaxFrames = kFrames;
  auto timed = std::make_unique<TimedGrab>();
  TimedGrab& grab = *timed;
  SetScreenGrabService(std::move(timed));

  TFormHandleCapture tool(nullptr);
  FormHandleCapture = &tool;
  tool.Show();
  tool.SetBounds(kWidth + 20, 100, tool.Width(), tool.Height());
  Pump(300);
  const size_t residentBefore = ResidentBytes();

  tool.ButRunMouseDown(tool.ButRun, mbLeft, {}, 0, 0);
  tool.ButRunMouseUp(tool.ButRun, mbLeft, {}, 0, 0);
  QElapsedTimer wait;
  wait.start();
  while (tool.CaptureTimerId != 0 && wait.elapsed() < 60000)
    Pump(5);
  const size_t residentAfter = ResidentBytes();

  const size_t frames = tool.FCapturedFrames.size();
  std::vector<double> intervals;
  for (size_t i = 1; i < grab.Starts.size(); ++i)
    intervals.push_back(std::chrono::duration<double, std::milli>(grab.Starts[i] - grab.Starts[i - 1]).count());
  const double meanInterval = Mean(intervals);
  double worst = 0;
  double squares = 0;
  for (const double v : intervals) {
    worst = std::max(worst, v);
    squares += (v - meanInterval) * (v - meanInterval);
  }
  const double jitter = intervals.empty() ? 0 : std::sqrt(squares / static_cast<double>(intervals.size()));
  const double span = grab.Starts.size() > 1
                          ? std::chrono::duration<double, std::milli>(grab.Starts.back() - grab.Starts.front()).count()
                          : 0;
  const double expectedBytes = double(kFrames) * kWidth * kHeight * 4;
  const double held = double(residentAfter) - double(residentBefore);

  std::printf("velto capture: frames %zu of %dx%d, period %d ms\n", frames, kWidth, kHeight, kPeriodMs);
  std::printf("  grab mean %.2f ms\n", Mean(grab.Durations));
  std::printf("  interval mean %.2f ms, worst %.2f ms, std dev (jitter) %.2f ms\n", meanInterval, worst, jitter);
  std::printf("  first to last grab %.1f ms (target 9900 +- 50)\n", span);
  std::printf("  memory held %.1f MB, %.2f%% of 100 x 1280 x 720 x 4 = %.1f MB\n", held / 1e6,
              100.0 * held / expectedBytes, expectedBytes / 1e6);
  tool.Close();
  FormHandleCapture = nullptr;
  AVIForm = nullptr;
  return frames == static_cast<size_t>(kFrames) ? 0 : 1;
}
