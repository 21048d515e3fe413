#pragma once

#include <functional>
#include <memory>

// The time the capture tool runs on: its periodic timers and the short
// waits before a grab. The program's clock uses precise GUI-thread timers;
// tests put in one whose time they move by hand.
class TCaptureClock {
public:
  TCaptureClock() = default;
  virtual ~TCaptureClock();
  TCaptureClock(const TCaptureClock&) = delete;
  TCaptureClock& operator=(const TCaptureClock&) = delete;

  // Calls tick every periodMs on the GUI thread until stopped; a non-zero id.
  virtual unsigned StartPeriodic(int periodMs, std::function<void()> tick) = 0;
  // Stops the timer of id; 0 or an id already stopped does nothing.
  virtual void Stop(unsigned id) = 0;
  // Lets ms pass; meanwhile only the display's own events are handled (no
  // clicks or keys of the user).
  virtual void Wait(int ms) = 0;
};

// The program's clock.
std::unique_ptr<TCaptureClock> MakeCaptureClock();
