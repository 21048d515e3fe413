// The animation painter: runs, passes, frame timing, loops and the flags
// that stop, pause and restart it.

#include "gif/GIFPainter.h"

#include "gif/GIFAppExtensions.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "gif/GIFSubImage.h"
#include "platform/Canvas.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The longest a painter waits before it looks at its flags again.
constexpr int WaitSlice = 100;

TGIFPainterClock& SystemClock()
{
  static TGIFPainterClock clock;
  return clock;
}

// Null stands for the system clock, so ClockForNewPainter falls back to it. A painter picks its
// clock while it is built, so a later change reaches only painters created afterwards.
std::atomic<TGIFPainterClock*> CurrentClock{nullptr};

// Asynchronous painters whose thread has ended, waiting to be joined and freed
// on another thread.
struct TFinishedPainters {
  std::mutex Mutex;
  std::vector<std::unique_ptr<TGIFPainter>> Painters;
};

TFinishedPainters& FinishedPainters()
{
  static TFinishedPainters finished;
  return finished;
}

TGIFPainterClock* ClockForNewPainter()
{
  TGIFPainterClock* clock = CurrentClock.load();
  return clock ? clock : &SystemClock();
}

} // namespace

uint32_t TGIFPainterClock::Now() { return timeGetTime(); }
void TGIFPainterClock::Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }
bool TGIFPainterClock::WaitFor(TEvent& event, uint32_t milliseconds)
{
  return event.WaitFor(milliseconds) == wrSignaled;
}
void TGIFPainterClock::Yield() { std::this_thread::yield(); }

void SetGIFPainterClock(TGIFPainterClock* clock) { CurrentClock = clock; }

std::atomic<int> TGIFPainter::FInstances{0};

// Where a run stands with the loop extension.
struct TGIFPainter::RunState {
  // Counts the passes still to run: 0 ends the run and a negative value never runs out. Starting
  // at 1 gives a single pass when no loop extension is found.
  int LoopsLeft = 1;
  int LoopStart = 0;
  bool LoopSeen = false;
};

TGIFPainter::TGIFPainter(TGIFImage* image, TCanvas* canvas, const TRect& rect, TGIFDrawOptions options)
    : TGIFPainter(nullptr, image, canvas, rect, options)
{
}

// The thread is created suspended, so nothing runs until Start, Stop or Restart resumes it. The
// image must not be null, since its list and speed are read here. The painter keeps its own
// PainterList because it still needs the lock after TargetImage has become null.
TGIFPainter::TGIFPainter(TGIFPainter** slot, TGIFImage* image, TCanvas* canvas, const TRect& rect,
                         TGIFDrawOptions options)
    : TThread(true), TargetImage(image), PainterList(image->PainterList), TargetCanvas(canvas), TargetRect(rect),
      PaintOptions(options), FAsync(HasGIFOption(options, goAsync)), FAnimationSpeed(image->AnimationSpeed()),
      Clock(ClockForNewPainter())
{
  ++FInstances;
  if (slot) {
    TThreadListLock lock(*PainterList);
    OwnerSlot = slot;
    *slot = this;
  }
  // Only asynchronous animations with more than one frame and a speed of at least 0 get an event.
  // The others notice changed flags between wait slices instead.
  if (FAsync && HasGIFOption(options, goAnimate) && image->Images().GetCount() > 1 && FAnimationSpeed >= 0)
    WakeEvent = std::make_unique<TEvent>();
  CreateBuffers(*image);
  if (HasGIFOption(options, goValidateCanvas) && canvas)
    WatchedDC = canvas->Liveness();
}

TGIFPainter::~TGIFPainter()
{
  // A painter that never ran still leaves its image.
  DoOnTerminate();
  --FInstances;
}

void TGIFPainter::Start()
{
  if (!FAsync)
    return;
  // The pause flag is cleared before the event is set, so the thread finds itself unpaused when it
  // wakes.
  if (FPaused.exchange(false) && WakeEvent)
    WakeEvent->SetEvent();
  if (Suspended())
    TThread::Resume();
}

void TGIFPainter::Stop()
{
  // Terminate comes before the wake-up, so a thread roused from its wait already sees the flag and
  // leaves its loops. A synchronous painter needs only the flag, which SyncSleep tests between
  // slices.
  Terminate();
  if (!FAsync)
    return;
  FPaused = false;
  if (WakeEvent)
    WakeEvent->SetEvent();
  SetPriority(tpNormal);
  // A painter that never started runs only to leave its image.
  if (Suspended())
    TThread::Resume();
}

void TGIFPainter::Restart()
{
  // No event is set here. The wait loops test this flag after each slice, so the current wait ends
  // after at most about 100 ms.
  RestartPending = true;
  if (FAsync) {
    FPaused = false;
    if (Suspended())
      TThread::Resume();
  }
}

void TGIFPainter::Pause()
{
  if (FAsync)
    FPaused = true;
}

void TGIFPainter::SetAnimationSpeed(int percent)
{
  percent = std::clamp(percent, 0, 1000);
  // An unchanged speed must not disturb the current wait. With an event, a change cuts that wait
  // short and the next one uses the new speed; without one, the run begins again at the first
  // frame.
  if (FAnimationSpeed.exchange(percent) == percent)
    return;
  if (WakeEvent)
    WakeEvent->SetEvent();
  else
    RestartPending = true;
}

void TGIFPainter::SetActiveImage(int index)
{
  TThreadListLock lock(*PainterList);
  if (TargetImage && index >= 0 && index < TargetImage->Images().GetCount())
    FActiveImage = index;
}

TGIFImage* TGIFPainter::Image() const
{
  // Unlike LockedImage, this also answers after Terminate, which ReportFailure relies on because
  // Execute terminates before it reports.
  TThreadListLock lock(*PainterList);
  return TargetImage;
}

// Takes no lock, so the caller must hold PainterList's lock for as long as it uses the result.
TGIFImage* TGIFPainter::LockedImage() const { return Terminated() ? nullptr : TargetImage; }

bool TGIFPainter::CanvasGone() const
{
  return HasGIFOption(PaintOptions, goValidateCanvas) && (!TargetCanvas || WatchedDC.expired());
}

void TGIFPainter::Execute()
{
  // Each handler terminates first, so no further paint or event gets through DoSynchronize. EAbort
  // ends the run silently; the others are reported as a warning.
  try {
    Animate();
  } catch (const EAbort&) {
    Terminate();
  } catch (const Exception& e) {
    Terminate();
    ReportFailure(e.Message());
  } catch (const std::exception& e) {
    Terminate();
    ReportFailure(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    Terminate();
    ReportFailure(QStringLiteral("Unknown error"));
  }
  DoOnTerminate();
  if (FAsync) {
    // The last thing this thread does: whoever reaps it joins a thread that
    // needs nothing more.
    {
      std::lock_guard lock(FinishedPainters().Mutex);
      // The list takes ownership of this object here. From now on another thread may join and
      // delete it, so no member may be touched below.
      FinishedPainters().Painters.emplace_back(this);
    }
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [] { ReapFinished(); }, Qt::QueuedConnection);
  }
}

void TGIFPainter::ReapFinished()
{
  std::vector<std::unique_ptr<TGIFPainter>> finished;
  {
    std::lock_guard lock(FinishedPainters().Mutex);
    // Swapping keeps the mutex brief: other painters can still hand themselves over while this
    // thread joins. The objects are deleted when the local vector goes, after every join.
    finished.swap(FinishedPainters().Painters);
  }
  for (const auto& painter : finished)
    painter->WaitFor();
}

void TGIFPainter::ReportFailure(const QString& message)
{
  auto report = [this, message] {
    if (TGIFImage* image = Image())
      image->Warning(this, gsError, message);
  };
  try {
    // Calls TThread::Synchronize directly because DoSynchronize drops every call once the painter
    // is terminated, which is already the case here.
    if (FAsync)
      TThread::Synchronize(this, report);
    else
      report();
  } catch (...) {
    // A warning handler that fails too has nobody left to tell.
  }
}

void TGIFPainter::DoOnTerminate()
{
  {
    TThreadListLock lock(*PainterList);
    // Both Execute and the destructor come through here; the flag makes the second call do
    // nothing.
    if (FTerminatedHandled)
      return;
    FTerminatedHandled = true;
    // The slot may already hold a newer painter, which must not be cleared.
    if (OwnerSlot && *OwnerSlot == this)
      *OwnerSlot = nullptr;
    OwnerSlot = nullptr;
    lock->Remove(this);
    TargetImage = nullptr;
  }
  // Only painting used them, and no paint is under way any more. The wake
  // event stays until the object goes: Stop may still signal it.
  CompositionBuffer.reset();
  ScratchBuffer.reset();
  BackgroundCopy.reset();
}

void TGIFPainter::DetachImage(TGIFImage* image)
{
  TargetImage = nullptr;
  // Only a slot inside the image being detached is forgotten, since it would dangle. A slot kept
  // elsewhere stays, so DoOnTerminate can still clear it.
  if (OwnerSlot == &image->DrawPainter)
    OwnerSlot = nullptr;
}

void TGIFPainter::DoSynchronize(const std::function<void()>& method)
{
  if (Terminated())
    return;
  if (!FAsync) {
    method();
    return;
  }
  TThread::Synchronize(this, [this, &method] {
    // Stopped while the call waited: nothing more is drawn or told.
    if (Terminated())
      return;
    FInSyncCall = true;
    // Clears the flag even when the method throws.
    struct Reset {
      std::atomic<bool>& flag;
      ~Reset() { flag = false; }
    } reset{FInSyncCall};
    method();
  });
}

void TGIFPainter::FireEvent(const TNotifyEvent& handler)
{
  if (handler)
    DoSynchronize([this, &handler] { handler(this); });
}

// Also false for the index after the last frame, which is how Animate notices that a pass is over.
bool TGIFPainter::FrameShowable(int index)
{
  TThreadListLock lock(*PainterList);
  const TGIFImage* image = LockedImage();
  return image && index >= 0 && index < image->Images().GetCount() && !image->Images().GetImage(index)->GetEmpty();
}

void TGIFPainter::PrerenderFrame(int index)
{
  // Under the lock: painters of the same image render its frames one at a time.
  TThreadListLock lock(*PainterList);
  if (const TGIFImage* image = LockedImage(); image && index >= 0 && index < image->Images().GetCount())
    image->Images().GetImage(index)->GetBitmap();
}

bool TGIFPainter::ReadFrame(int index, RunState& run, int& nextDelay)
{
  TThreadListLock lock(*PainterList);
  const TGIFImage* image = LockedImage();
  if (!image || index < 0 || index >= image->Images().GetCount())
    return false;
  const TGIFSubImage* frame = image->Images().GetImage(index);
  FrameDisposal = dmNoDisposal;
  const TGIFExtensionList& extensions = frame->Extensions();
  for (int e = 0; e < extensions.GetCount(); ++e) {
    const TGIFExtension* extension = extensions.GetExtension(e);
    if (const auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(extension)) {
      // Only the first loop extension of a run counts, so later passes cannot reset the counter.
      // Its frame becomes the loop start: found on frame 2 of 0 to 4, the first pass shows 0 to 4
      // and later ones 2 to 4.
      if (!run.LoopSeen) {
        run.LoopSeen = true;
        const bool endless = FAsync && (loop->Loops() == 0 || HasGIFOption(PaintOptions, goLoopContinously));
        // The count includes the pass under way: with 3, Animate lowers it to 2 after this pass,
        // so three run in total.
        run.LoopsLeft = endless ? -1 : loop->Loops();
        run.LoopStart = index;
      }
    } else if (const auto* control = dynamic_cast<const TGIFGraphicControlExtension*>(extension)) {
      FrameDisposal = control->GetDisposal();
    }
  }
  // A missing or zero delay keeps this default; other delays are raised to the minimum.
  nextDelay = GIFDefaultDelay;
  if (const TGIFGraphicControlExtension* control = frame->GraphicControlExtension(); control && control->GetDelay() > 0) {
    nextDelay = std::max<int>(control->GetDelay(), GIFMinimumDelay);
    // Only a painter that holds its caller keeps frames short.
    if (!FAsync)
      nextDelay = std::min(nextDelay, GIFMaximumDelay);
  }
  return true;
}

void TGIFPainter::Animate()
{
  const bool animate = HasGIFOption(PaintOptions, goAnimate);
  const bool loop = HasGIFOption(PaintOptions, goLoop);
  const bool continuously = HasGIFOption(PaintOptions, goLoopContinously);
  const bool composed = CompositionBuffer != nullptr;

  // Set so that the outer loop is entered at least once. It is cleared only after OnStartPaint, so
  // a restart requested by that handler merges into the run about to begin.
  RestartPending = true;
  while (RestartPending && !Terminated()) {
    FActiveImage = 0;
    FireEvent(OnStartPaint);
    FFirstFramePainted = false;
    RestartPending = false;
    RunState run;
    int delay = FAsync ? 0 : 1;
    LastDisposal = dmNoDisposal;
    uint32_t lastTime = Clock->Now();
    int compensation = 0;

    while ((run.LoopsLeft != 0 || continuously) && !Terminated() && !RestartPending) {
      FActiveImage = run.LoopStart;
      if (FFirstFramePainted)
        FireEvent(OnLoop);
      do {
        const int index = FActiveImage;
        if (!FrameShowable(index))
          break;
        // The delay read with one frame is waited out before the next is painted. An asynchronous
        // run starts with 0, so its first frame appears without a wait.
        WaitForFrame(delay, index, lastTime, compensation);
        if (Terminated())
          break;
        FireEvent(OnPaint);
        if (Terminated())
          break;
        int nextDelay = GIFDefaultDelay;
        // FActiveImage is read again because an OnPaint handler may have picked another frame
        // through SetActiveImage.
        if (!ReadFrame(FActiveImage, run, nextDelay))
          break;
        DoSynchronize([this, composed] { composed ? DoPaintFrame() : DoPaint(); });
        LastDisposal = FrameDisposal;
        if (Terminated())
          break;
        delay = nextDelay;
        const int shown = FActiveImage;
        FireEvent(OnAfterPaint);
        if (Terminated())
          break;
        // A handler may have chosen the next frame itself.
        if (FActiveImage == shown)
          FActiveImage = shown + 1;
      } while (animate && !Terminated() && !RestartPending);
      // Negative counts are left alone, which keeps an endless run endless.
      if (run.LoopsLeft > 0)
        --run.LoopsLeft;
      if (!animate || !loop)
        break;
    }
  }
  FActiveImage = -1;
  FireEvent(OnEndPaint);
}

void TGIFPainter::WaitForFrame(int delay, int index, uint32_t& lastTime, int& compensation)
{
  if (delay > 0) {
    // Rendered before the wait, so the wait absorbs the time it takes.
    PrerenderFrame(index);
    const uint32_t now = Clock->Now();
    const int speed = FAnimationSpeed;
    int wait = 0;
    if (speed > 0) {
      // Half of the time spent beyond the last planned wait comes off this one.
      const int excess = (static_cast<int32_t>(now - lastTime) - compensation) / 2;
      // Say 100 ms was planned and 120 passed: the excess is 10, so a 100 ms delay becomes 90 at
      // speed 100 and 45 at speed 200. Had only 80 passed, the excess would be -10 and the wait
      // 110.
      wait = static_cast<int>(std::lround((static_cast<double>(delay) * GIFDelayExp - excess) * 100.0 / speed));
      compensation = wait;
    } else if (!FAsync) {
      wait = GIFMaximumDelay * GIFDelayExp;
    }
    lastTime = now;
    if (FAsync) {
      if ((wait > 0 || speed == 0) && AsyncWait(wait, speed == 0)) {
        // A wait cut short must not count as time saved, or the next frame would be held longer to
        // make up for it.
        compensation = 0;
        lastTime = Clock->Now();
      }
    } else {
      // At least 1 ms, so that SyncSleep makes one round and serves waiting synchronized calls
      // even when the painter is late.
      SyncSleep(std::max(wait, 1));
    }
  } else {
    Clock->Yield();
  }
  if (WaitWhilePaused()) {
    compensation = 0;
    lastTime = Clock->Now();
  }
}

// Returns true only when the wake event cut the wait short; running out, termination and restart
// give false. A 250 ms wait takes slices of about 100, 100 and 50.
bool TGIFPainter::AsyncWait(int milliseconds, bool endless)
{
  int remaining = milliseconds;
  while ((endless || remaining > 0) && !Terminated() && !RestartPending) {
    const uint32_t start = Clock->Now();
    const int slice = endless ? WaitSlice : std::min(remaining, WaitSlice);
    if (WakeEvent) {
      if (Clock->WaitFor(*WakeEvent, static_cast<uint32_t>(slice)))
        return true;
    } else {
      Clock->Sleep(static_cast<uint32_t>(slice));
    }
    remaining -= static_cast<int32_t>(Clock->Now() - start);
  }
  return false;
}

void TGIFPainter::SyncSleep(int milliseconds)
{
  int remaining = milliseconds;
  while (remaining > 0 && !Terminated() && !RestartPending) {
    const uint32_t start = Clock->Now();
    Clock->Sleep(static_cast<uint32_t>(std::min(remaining, WaitSlice)));
    // Asynchronous painters may wait for this thread; the rest of the event
    // loop must not run inside a paint.
    if (IsGuiThread())
      CheckSynchronize();
    // Measured time is subtracted rather than the slice, so oversleeping and the calls served
    // above count towards the wait.
    remaining -= static_cast<int32_t>(Clock->Now() - start);
  }
}

bool TGIFPainter::WaitWhilePaused()
{
  bool held = false;
  // The flag is tested again after each wake-up, so an event set for another reason, such as a
  // speed change, does not end the pause.
  while (FPaused && !Terminated() && !RestartPending) {
    held = true;
    if (WakeEvent)
      Clock->WaitFor(*WakeEvent, WaitSlice);
    else
      Clock->Sleep(WaitSlice);
  }
  return held;
}
