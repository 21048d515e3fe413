#pragma once

#include "platform/Types.h"

#include <QObject>
#include <QTimer>

#include <functional>

// The class library's timer: OnTimer every Interval milliseconds while
// Enabled, on the GUI thread. Changing Interval or Enabled restarts the
// count; an Interval of 0 stops it. An exception in OnTimer is shown in the
// exception box and the timer goes on.
class TTimer : public QObject, public TObject {
public:
  explicit TTimer(QObject* owner = nullptr);
  const char* ClassName() const override { return "TTimer"; }

  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);

  TNotifyEvent OnTimer;

private:
  void Update();
  QTimer FTimer;
  unsigned FInterval = 1000;
  bool FEnabled = true;
};

// A precise timer on the GUI thread for frame-by-frame playback: one shot
// (or a period) at a time, millisecond resolution; 0 ms counts as 1. Each
// start returns a new non-zero id; Kill stops whatever is pending. Tests
// put a timer of their own in its place that records what was armed and
// fires when they say.
class TPreciseTimer : public QObject {
public:
  explicit TPreciseTimer(QObject* owner = nullptr);

  virtual unsigned SetOneShot(int milliseconds, std::function<void()> callback);
  virtual unsigned SetPeriodic(int milliseconds, std::function<void()> callback);
  virtual void Kill();
  virtual bool Active() const { return FTimer.isActive(); }
  // The id of the pending timer, 0 when none.
  unsigned Id() const { return FTimer.isActive() ? FId : 0; }

private:
  unsigned Arm(int milliseconds, bool single, std::function<void()> callback);
  QTimer FTimer;
  std::function<void()> FCallback;
  unsigned FId = 0;
};
