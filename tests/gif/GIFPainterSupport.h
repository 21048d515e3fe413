#pragma once

#include "gif/GIFImage.h"
#include "gif/GIFPainter.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// A clock that only moves when the painters wait: a wait of n ms moves it by
// n at once. Painters made while it exists use it; it must outlive them.
class VirtualClock : public TGIFPainterClock {
public:
  VirtualClock() { SetGIFPainterClock(this); }
  ~VirtualClock() override { SetGIFPainterClock(nullptr); }
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  uint32_t Now() override { return FNow; }
  void Sleep(uint32_t milliseconds) override { FNow += milliseconds; }
  bool WaitFor(TEvent& event, uint32_t milliseconds) override;
  void Yield() override {}

private:
  std::atomic<uint32_t> FNow{1000};
};

// Runs the painters' Synchronize calls and the posted events until the
// condition holds; false after `seconds` without it.
bool PumpUntil(const std::function<bool()>& condition, double seconds = 10);
// Runs them for a while.
void PumpFor(int milliseconds);
// Waits until every painter object of the process is gone (asynchronous
// ones are freed from the event loop); false when some stay.
bool PaintersGone();

// What the painters of an image tell their handlers. Filled on the GUI
// thread only.
struct PaintLog {
  // With a clock the time of each OnPaint is kept.
  explicit PaintLog(TGIFImage& image, VirtualClock* clock = nullptr);
  std::vector<int> painted;    // ActiveImage at each OnPaint
  std::vector<uint32_t> times; // the clock at each OnPaint
  int starts = 0;
  int loops = 0;
  int ends = 0;
  // Called after each frame with the painter.
  std::function<void(TGIFPainter&)> afterPaint;
};

// Frames of 2x2 pixels, each of its own colour, with the given delays
// (-1: no graphic control extension); a loop extension with `loops` on frame
// `loopFrame` when loops >= 0.
std::unique_ptr<TGIFImage> Animation(const std::vector<int>& delays, int loops = -1, int loopFrame = 0);
// The colour of frame i of Animation.
TColor AnimationColor(int frame);
