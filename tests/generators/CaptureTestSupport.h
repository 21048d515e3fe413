#pragma once

#include "app/AVIForm.h"
#include "generators/CaptureClock.h"
#include "generators/FormHandleCapture.h"
#include "output/FormConfirm.h"
#include "output/FormSelCodec.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/XiControls.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The capture settings a new installation has: a 100 x 100 area at (0, 0),
// manual with the cursor, an AVI of 1000 ms frames named "Capture" in
// folder, hot keys Alt+R, Alt+P and Alt+F.
inline void DefaultCaptureSettings(TAVIForm& form, const QString& folder)
{
  form.FCaptureLeft = 0;
  form.FCaptureTop = 0;
  form.FCaptureWidth = 100;
  form.FCaptureHeight = 100;
  form.FCaptureManual = true;
  form.FCaptureCursor = true;
  form.FCapturePeriod = 1000;
  form.FCaptureMaxFrames = 10;
  form.FCaptureFrameDuration = 1000;
  form.FCaptureOutputKind = 0;
  form.FCaptureFolder = folder;
  form.FCaptureBaseName = "Capture";
  const char keys[3] = {'R', 'P', 'F'};
  for (int slot = 0; slot < 3; ++slot) {
    form.FHotKeyModifiers[slot] = MOD_ALT;
    form.FHotKeyKeys[slot] = keys[slot];
  }
}

// A clock whose time moves only when the test says: periodic timers fall
// due on it, waits move it on without running anything.
class FakeCaptureClock : public TCaptureClock {
public:
  unsigned StartPeriodic(int periodMs, std::function<void()> tick) override
  {
    FTimers[++FLastId] = {periodMs, Now + periodMs, std::move(tick)};
    ++Started;
    return FLastId;
  }
  void Stop(unsigned id) override { FTimers.erase(id); }
  void Wait(int ms) override
  {
    Now += ms;
    Waits.push_back(ms);
  }
  // Moves time on by ms, running every tick due on the way, in time order.
  void Advance(long long ms)
  {
    const long long end = Now + ms;
    for (;;) {
      auto next = std::min_element(FTimers.begin(), FTimers.end(),
                                   [](const auto& a, const auto& b) { return a.second.Due < b.second.Due; });
      if (next == FTimers.end() || next->second.Due > end)
        break;
      Now = std::max(Now, next->second.Due);
      next->second.Due += next->second.Period;
      // The tick may stop its own timer.
      const std::function<void()> tick = next->second.Tick;
      tick();
    }
    Now = end;
  }
  size_t Running() const { return FTimers.size(); }

  long long Now = 0;
  int Started = 0;
  std::vector<int> Waits;

private:
  struct Timer {
    int Period = 0;
    long long Due = 0;
    std::function<void()> Tick;
  };
  std::map<unsigned, Timer> FTimers;
  unsigned FLastId = 0;
};

// Answers the modal windows of a stop: the codec dialog with OK (after
// OnCodec saw it) and the done dialog with OK; notes what came.
class StopDialogs {
public:
  StopDialogs() { Arm(); }
  std::function<void(TFormSelCodec&)> OnCodec;
  std::vector<std::string> Shown;
  int Count(const char* name) const { return static_cast<int>(std::count(Shown.begin(), Shown.end(), name)); }

private:
  void Arm()
  {
    // A watch made while a window is up waits for the next one.
    FWatches.push_back(WhenFormShownModal([this](TForm* window) {
      Shown.push_back(window->ClassName());
      Arm();
      if (auto* codec = dynamic_cast<TFormSelCodec*>(window)) {
        if (OnCodec)
          OnCodec(*codec);
        codec->XiButton1->Click();
      } else if (auto* done = dynamic_cast<TFormConfirm*>(window)) {
        done->XiButton1->Click();
      }
    }));
  }
  std::vector<TModalWatch> FWatches;
};
