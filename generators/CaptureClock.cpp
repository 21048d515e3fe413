// The capture tool's clock over precise GUI-thread timers.
#include "generators/CaptureClock.h"

#include "platform/Timer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <algorithm>
#include <map>
#include <vector>

TCaptureClock::~TCaptureClock() = default;

namespace {

class TPreciseCaptureClock : public TCaptureClock {
public:
  unsigned StartPeriodic(int periodMs, std::function<void()> tick) override
  {
    FRetired.clear();
    auto timer = std::make_unique<TPreciseTimer>();
    timer->SetPeriodic(periodMs, std::move(tick));
    const unsigned id = ++FLastId;
    FTimers[id] = std::move(timer);
    return id;
  }
  void Stop(unsigned id) override
  {
    const auto found = FTimers.find(id);
    if (found == FTimers.end())
      return;
    found->second->Kill();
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
  std::map<unsigned, std::unique_ptr<TPreciseTimer>> FTimers;
  std::vector<std::unique_ptr<TPreciseTimer>> FRetired;
  unsigned FLastId = 0;
};

} // namespace

std::unique_ptr<TCaptureClock> MakeCaptureClock() { return std::make_unique<TPreciseCaptureClock>(); }
