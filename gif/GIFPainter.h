#pragma once

#include "gif/GIFTypes.h"
#include "platform/Lists.h"
#include "platform/Thread.h"
#include "platform/Types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TBitmap;
class TCanvas;
class TGIFImage;

// Time as the painters see it. Tests put a virtual clock in its place.
class TGIFPainterClock {
public:
  virtual ~TGIFPainterClock() = default;
  // Milliseconds, wrapping at 2^32.
  virtual uint32_t Now();
  virtual void Sleep(uint32_t milliseconds);
  // Waits at most that long for the event; true when it was signalled.
  virtual bool WaitFor(TEvent& event, uint32_t milliseconds);
  virtual void Yield();
};

// The clock that painters created from now on use; nullptr restores the
// system's. The clock must outlive those painters.
void SetGIFPainterClock(TGIFPainterClock* clock);

// Plays an image's frames on a canvas with their delays, disposal methods,
// transparency and loop count.
//
// An asynchronous painter (goAsync) is a thread of its own that owns itself
// once started: when it ends it leaves its image and is freed on the GUI
// thread (from the event loop, or by its image's destructor). It never draws
// by itself: painting and the handlers run on the GUI thread through
// Synchronize. A synchronous painter runs inside the call that made it, on
// the caller's thread.
//
// Stop, Pause and Restart only set flags; the painter looks at them where it
// waits, in slices of at most 100 ms, so it answers promptly and is never
// suspended or killed from outside. Once stopped it neither draws nor calls
// a handler again, and it touches its image only under the image's
// painter-list lock, which the image's destructor takes to let go of the
// painters that are still leaving.
//
// An exception that ends the painter goes to the image's warning handler
// (gsError, the exception's message); EAbort ends it silently.
class TGIFPainter : public TThread {
public:
  TGIFPainter(TGIFImage* image, TCanvas* canvas, const TRect& rect, TGIFDrawOptions options);
  // Also stores the painter in *slot, which the painter clears when it ends.
  TGIFPainter(TGIFPainter** slot, TGIFImage* image, TCanvas* canvas, const TRect& rect, TGIFDrawOptions options);
  ~TGIFPainter() override;
  const char* ClassName() const override { return "TGIFPainter"; }

  // Starts an asynchronous painter, or lets a paused one go on.
  void Start();
  void Stop();
  // A new run from frame 0.
  void Restart();
  // An asynchronous painter holds before its next frame until Start.
  void Pause();
  bool Paused() const { return FPaused; }

  // Percent, 0 to 1000; 0 holds the current frame.
  int AnimationSpeed() const { return FAnimationSpeed; }
  void SetAnimationSpeed(int percent);
  // The frame being shown; -1 outside a run.
  int ActiveImage() const { return FActiveImage; }
  // Taken only for an existing frame.
  void SetActiveImage(int index);

  // The image played; none once the painter has ended or the image has gone.
  TGIFImage* Image() const;
  TCanvas* Canvas() const { return TargetCanvas; }
  TRect PaintRect() const { return TargetRect; }
  TGIFDrawOptions DrawOptions() const { return PaintOptions; }
  bool Async() const { return FAsync; }
  // Disposal of the frame just painted and of the one before it.
  TDisposalMethod Disposal() const { return FrameDisposal; }
  TDisposalMethod PreviousDisposal() const { return LastDisposal; }
  bool FirstFramePainted() const { return FFirstFramePainted; }
  // Its paint or a handler is running on the GUI thread now.
  bool InSynchronize() const { return FInSyncCall; }

  // Copied from the image's handlers when the painter is made; the sender
  // is the painter. They run on the GUI thread.
  TNotifyEvent OnStartPaint;
  TNotifyEvent OnPaint;
  TNotifyEvent OnAfterPaint;
  TNotifyEvent OnLoop;
  TNotifyEvent OnEndPaint;

  // Painter objects alive in the process.
  static int Instances() { return FInstances; }
  // Joins and frees the asynchronous painters whose thread has ended (not
  // from a painter's thread).
  static void ReapFinished();

protected:
  void Execute() override;

private:
  friend class TGIFImage;

  struct RunState;
  void Animate();
  // The frame may be shown: the image is there and the frame is not empty.
  bool FrameShowable(int index);
  void PrerenderFrame(int index);
  // Reads the frame's loop extension, disposal and next delay.
  bool ReadFrame(int index, RunState& run, int& nextDelay);
  void WaitForFrame(int delay, int index, uint32_t& lastTime, int& compensation);
  // True when the wake event cut the wait short.
  bool AsyncWait(int milliseconds, bool endless);
  void SyncSleep(int milliseconds);
  // True when the painter was held.
  bool WaitWhilePaused();
  void DoSynchronize(const std::function<void()>& method);
  void FireEvent(const TNotifyEvent& handler);
  void ReportFailure(const QString& message);
  // Leaves the image: slot, list, buffers (once).
  void DoOnTerminate();
  // The image's destructor lets go of a painter still leaving (list locked).
  void DetachImage(TGIFImage* image);
  // The image while the painter is not stopped; the painter-list lock must be held.
  TGIFImage* LockedImage() const;
  // With goValidateCanvas: the canvas has gone.
  bool CanvasGone() const;

  // GIFPainterDisposal.cpp
  void CreateBuffers(TGIFImage& image);
  // The frame to paint, rendered under the painter-list lock; none when the
  // image or the frame has gone.
  TGIFSubImage* ReadyFrame();
  void DoPaint();
  void DoPaintFrame();
  void RestoreFrameArea(const TGIFImage& image, const TGIFSubImage& frame);

  TGIFImage* TargetImage;  // guarded by the painter-list lock
  std::shared_ptr<TThreadList> PainterList;
  TCanvas* TargetCanvas;
  TRect TargetRect;
  TGIFDrawOptions PaintOptions;
  bool FAsync;
  TGIFPainter** OwnerSlot = nullptr;  // guarded by the painter-list lock
  std::atomic<int> FAnimationSpeed;
  std::atomic<int> FActiveImage{-1};
  TDisposalMethod FrameDisposal = dmNoDisposal;
  TDisposalMethod LastDisposal = dmNoDisposal;
  std::atomic<bool> RestartPending{false};
  std::atomic<bool> FFirstFramePainted{false};
  std::atomic<bool> FPaused{false};
  std::atomic<bool> FInSyncCall{false};
  bool FTerminatedHandled = false;
  TColor BackgroundColor = clBlack;
  std::unique_ptr<TBitmap> CompositionBuffer;
  std::unique_ptr<TBitmap> ScratchBuffer;
  std::unique_ptr<TBitmap> BackgroundCopy;
  std::unique_ptr<TEvent> WakeEvent;
  std::weak_ptr<const void> WatchedDC;
  TGIFPainterClock* Clock;

  static std::atomic<int> FInstances;
};
