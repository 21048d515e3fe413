/*
 * Two wrappers round a QTimer that run the client's callback through SafeCall on each timeout.
 * TTimer's setters store their value and leave the restart to Update, while both start calls of
 * TPreciseTimer go through Arm.
 */
#include "platform/Timer.h"

#include "platform/SafeCall.h"

#include <algorithm>
#include <limits>

TTimer::TTimer(QObject* owner) : QObject(owner)
{
  connect(&FTimer, &QTimer::timeout, this, [this] {
    if (OnTimer)
      SafeCall([this] { OnTimer(this); });
  });
  Update();
}

void TTimer::SetInterval(unsigned value)
{
  FInterval = value;
  Update();
}

void TTimer::SetEnabled(bool value)
{
  FEnabled = value;
  Update();
}

void TTimer::Update()
{
  FTimer.stop();
  // QTimer takes an int, so an interval above 2147483647 is held at that limit instead of turning
  // negative.
  if (FEnabled && FInterval > 0)
    FTimer.start(static_cast<int>(std::min<unsigned>(FInterval, std::numeric_limits<int>::max())));
}

TPreciseTimer::TPreciseTimer(QObject* owner) : QObject(owner)
{
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, [this] {
    // The callback may start the next shot; keep ours alive while it runs.
    const std::function<void()> callback = FCallback;
    if (callback)
      SafeCall(callback);
  });
}

unsigned TPreciseTimer::SetOneShot(int milliseconds, std::function<void()> callback)
{
  return Arm(milliseconds, true, std::move(callback));
}

unsigned TPreciseTimer::SetPeriodic(int milliseconds, std::function<void()> callback)
{
  return Arm(milliseconds, false, std::move(callback));
}

unsigned TPreciseTimer::Arm(int milliseconds, bool single, std::function<void()> callback)
{
  FTimer.stop();
  FCallback = std::move(callback);
  FTimer.setSingleShot(single);
  FTimer.start(std::max(1, milliseconds));
  // Id() reports 0 for no pending timer, so the count skips it when it wraps: 4294967295 is
  // followed by 1.
  if (++FId == 0)
    FId = 1;
  return FId;
}

void TPreciseTimer::Kill() { FTimer.stop(); }
