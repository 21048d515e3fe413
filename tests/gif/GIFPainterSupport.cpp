/*
 * Drives GIF painters from a test thread and records what they report. A painter's waits go to the
 * virtual clock, which jumps ahead, while PumpUntil delivers synchronized calls and posted events
 * so that asynchronous painters can go on. PaintLog hooks the image's handlers, and Animation
 * builds the small images to be played.
 */
#include "tests/gif/GIFPainterSupport.h"

#include "tests/gif/GIFTestSupport.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

bool VirtualClock::WaitFor(TEvent& event, uint32_t milliseconds)
{
  // A signalled event wins over the timeout and leaves the time unchanged. One signalled during
  // the short sleep below is noticed only by the next call.
  if (event.WaitFor(0) == wrSignaled)
    return true;
  // Lets the other threads run without spinning.
  std::this_thread::sleep_for(std::chrono::microseconds(200));
  FNow += milliseconds;
  return false;
}

bool PumpUntil(const std::function<bool()>& condition, double seconds)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    CheckSynchronize();
    QCoreApplication::sendPostedEvents();
    // Tested before the deadline, so the condition is evaluated at least once however short the
    // limit.
    if (condition())
      return true;
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void PumpFor(int milliseconds)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  PumpUntil([&] { return std::chrono::steady_clock::now() >= end; });
}

bool PaintersGone()
{
  return PumpUntil([] { return TGIFPainter::Instances() == 0; });
}

PaintLog::PaintLog(TGIFImage& image, VirtualClock* clock)
{
  // The handlers keep this log's address, so it must outlive the painting. A later log on the same
  // image replaces all five.
  image.OnStartPaint = [this](TObject*) { ++starts; };
  image.OnPaint = [this, clock](TObject* sender) {
    painted.push_back(static_cast<TGIFPainter*>(sender)->ActiveImage());
    if (clock)
      times.push_back(clock->Now());
  };
  image.OnAfterPaint = [this](TObject* sender) {
    if (afterPaint)
      afterPaint(*static_cast<TGIFPainter*>(sender));
  };
  image.OnLoop = [this](TObject*) { ++loops; };
  image.OnEndPaint = [this](TObject*) { ++ends; };
}

TColor AnimationColor(int frame)
{
  // Colours repeat after four frames: frame 4 is red like frame 0.
  static const TColor colors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  return colors[frame % 4];
}

std::unique_ptr<TGIFImage> Animation(const std::vector<int>& delays, int loops, int loopFrame)
{
  auto image = std::make_unique<TGIFImage>();
  for (size_t i = 0; i < delays.size(); ++i) {
    TGIFSubImage* frame = AddColorFrame(*image, 0, 0, 2, 2, {AnimationColor(static_cast<int>(i))}, {0, 0, 0, 0});
    if (loops >= 0 && static_cast<int>(i) == loopFrame) {
      auto loop = std::make_unique<TGIFAppExtNSLoop>(frame);
      loop->SetLoops(static_cast<uint16_t>(loops));
      frame->Extensions().Add(std::move(loop));
    }
    if (delays[i] >= 0)
      AddControl(*frame, static_cast<uint16_t>(delays[i]));
  }
  return image;
}
