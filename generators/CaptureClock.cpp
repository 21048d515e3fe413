// The capture tool's clock over precise GUI-thread timers.
#include "generators/CaptureClock.h"

#include "platform/Timer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

TCaptureClock::~TCaptureClock() = default;

namespace {

class TPreciseCaptureClock : public TCaptureClock {
public:
  unsigned StartPeriodic(int periodMs, std::function<void()> tick) override
  {
    FRetired.clear();
    const unsigned id = ++FLastId;
    auto entry = std::make_unique<TEntry>();
    entry->Tick = std::move(tick);
    entry->PeriodMs = std::max(1, periodMs);
    entry->Start = std::chrono::steady_clock::now();
    TEntry& armed = *entry;
    FTimers[id] = std::move(entry);
    ArmNext(armed, id);
    return id;
  }
  void Stop(unsigned id) override
  {
    const auto found = FTimers.find(id);
    if (found == FTimers.end())
      return;
    found->second->Timer.Kill();
    // A timer may be stopped from its own tick: it is freed later, never
    // while that tick runs.
    FRetired.push_back(std::move(found->second));
    FTimers.erase(found);
  }
  void Wait(int ms) override
  {
    // Our own windows below the tool window repaint meanwhile; the user's
    // clicks and keys wait until the grab is done.
    QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (!deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents,
                                      static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
  }

private:
  // One periodic timer. Each tick is armed for its own deadline, start plus
  // k periods, so a late tick (a grab takes a while) does not push every
  // later one back, as re-arming from the time a tick ran would.
  struct TEntry {
    TPreciseTimer Timer;
    std::function<void()> Tick;
    std::chrono::steady_clock::time_point Start;
    int PeriodMs = 1;
    long long Ticks = 0;
  };

  void ArmNext(TEntry& entry, unsigned id)
  {
    using namespace std::chrono;
    const auto now = steady_clock::now();
    const milliseconds period(entry.PeriodMs);
    auto deadline = entry.Start + period * (entry.Ticks + 1);
    if (deadline + period < now) {
      // More than a whole period behind: the missed ticks are dropped and
      // the cadence starts again from now.
      entry.Start = now;
      entry.Ticks = 0;
      deadline = now + period;
    }
    const auto wait = duration_cast<milliseconds>(deadline - now).count();
    entry.Timer.SetOneShot(static_cast<int>(std::max<long long>(wait, 0)), [this, id] { Fire(id); });
  }

  void Fire(unsigned id)
  {
    const auto found = FTimers.find(id);
    if (found == FTimers.end())
      return;
    ++found->second->Ticks;
    // A copy: the tick may stop its own timer.
    const std::function<void()> tick = found->second->Tick;
    tick();
    if (const auto still = FTimers.find(id); still != FTimers.end())
      ArmNext(*still->second, id);
  }

  std::map<unsigned, std::unique_ptr<TEntry>> FTimers;
  std::vector<std::unique_ptr<TEntry>> FRetired;
  unsigned FLastId = 0;
};

} // namespace

std::unique_ptr<TCaptureClock> MakeCaptureClock() { return std::make_unique<TPreciseCaptureClock>(); }
