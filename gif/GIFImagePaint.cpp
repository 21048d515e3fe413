// Drawing a whole image: still images, the painter Draw keeps, the image's
// painters, and stopping them before frames change.

#include "gif/GIFImage.h"
#include "gif/GIFPainter.h"
#include "gif/GIFSubImage.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace {

// However long painters take to leave, the caller goes on after this.
constexpr uint32_t StopTimeout = 5000;

bool TimedOut(uint32_t start) { return GetTickCount() - start > StopTimeout; }

// Lets the painters waiting in Synchronize finish their call; the rest of
// the event loop does not run here, as this may be inside a paint.
void ServePainters()
{
  if (IsGuiThread() && CheckSynchronize())
    return;
  Sleep(1);
}

// A painter whose handler or paint is running under us cannot end before we return.
bool CanEndMeanwhile(const TGIFPainter& painter) { return !(IsGuiThread() && painter.InSynchronize()); }

TGIFPainter* PainterAt(TList& list, int index) { return static_cast<TGIFPainter*>(list.Items(index)); }

} // namespace

TGIFImage::TPainterHold::TPainterHold(TGIFImage& image) : Image(image)
{
  if (Image.PainterHolds == 0)
    Image.PaintStop();
  Image.PainterList->LockList();
  ++Image.PainterHolds;
}

TGIFImage::TPainterHold::~TPainterHold()
{
  --Image.PainterHolds;
  Image.PainterList->UnlockList();
}

void TGIFImage::Draw(TCanvas& canvas, const TRect& rect)
{
  if (IsDrawingNow || FrameList->GetCount() == 0)
    return;
  IsDrawingNow = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{IsDrawingNow};

  if (FrameList->GetCount() == 1 || !HasGIFOption(DrawFlags, goAnimate)) {
    FrameList->GetImage(0)->Draw(canvas, rect, HasGIFOption(DrawFlags, goTransparent),
                                 HasGIFOption(DrawFlags, goTile));
    return;
  }
  const bool direct = HasGIFOption(DrawFlags, goDirectDraw);
  if (!CachedBitmap || direct) {
    {
      TThreadListLock lock(*PainterList);
      if (DrawPainter && DrawPainter->TargetCanvas == &canvas && DrawPainter->TargetRect == rect)
        return;
    }
    StopDraw();
    TCanvas* target = &canvas;
    TRect targetRect = rect;
    if (!direct) {
      NewBitmap();
      targetRect = Rect(0, 0, Width(), Height());
      // What the canvas shows under the rectangle is the animation's background.
      CachedBitmap->Canvas()->CopyRect(targetRect, &canvas, rect);
      target = CachedBitmap->Canvas();
    }
    if (TGIFPainter* painter = InternalPaint(&DrawPainter, target, targetRect, DrawFlags))
      painter->Start();
    if (direct)
      return;
    WaitForFirstFrame();
  }
  DrawCachedBitmap(canvas, rect);
}

void TGIFImage::WaitForFirstFrame()
{
  const uint32_t start = GetTickCount();
  for (;;) {
    {
      TThreadListLock lock(*PainterList);
      if (!DrawPainter || DrawPainter->FirstFramePainted() || !CanEndMeanwhile(*DrawPainter))
        return;
    }
    if (TimedOut(start))
      return;
    ServePainters();
  }
}

void TGIFImage::DrawCachedBitmap(TCanvas& canvas, const TRect& rect)
{
  if (!CachedBitmap)
    return;
  if (!HasGIFOption(DrawFlags, goTile)) {
    canvas.StretchDraw(rect, CachedBitmap.get());
    return;
  }
  const int width = Width(), height = Height();
  if (width <= 0 || height <= 0)
    return;
  for (int y = rect.Top; y < rect.Bottom; y += height)
    for (int x = rect.Left; x < rect.Right; x += width)
      canvas.StretchDraw(Bounds(x, y, width, height), CachedBitmap.get());
}

TGIFPainter* TGIFImage::InternalPaint(TGIFPainter** slot, TCanvas* canvas, const TRect& rect,
                                      TGIFDrawOptions options)
{
  // While the frames change under a hold, nothing may read them from another thread.
  if (Empty() || !canvas || rect.Left >= rect.Right || rect.Top >= rect.Bottom || PainterHolds > 0) {
    if (slot) {
      TThreadListLock lock(*PainterList);
      *slot = nullptr;
    }
    return nullptr;
  }
  if (FrameList->GetCount() == 1)
    options &= static_cast<TGIFDrawOptions>(~(GIFOption(goAsync) | GIFOption(goAnimate)));

  std::unique_ptr<TGIFPainter> painter;
  {
    TThreadListLock lock(*PainterList);
    painter = std::make_unique<TGIFPainter>(slot, this, canvas, rect, options);
    lock->Add(painter.get());
  }
  painter->OnStartPaint = OnStartPaint;
  painter->OnPaint = OnPaint;
  painter->OnAfterPaint = OnAfterPaint;
  painter->OnLoop = OnLoop;
  painter->OnEndPaint = OnEndPaint;

  if (painter->Async()) {
    painter->SetPriority(static_cast<TThreadPriority>(std::min<int>(PainterPriority, tpTimeCritical)));
    // From now on the thread owns itself (see ReapFinished).
    return painter.release();
  }
  painter->Execute();
  painter.reset();
  if (slot) {
    TThreadListLock lock(*PainterList);
    *slot = nullptr;
  }
  return nullptr;
}

TGIFPainter* TGIFImage::Paint(TCanvas* canvas, const TRect& rect, TGIFDrawOptions options)
{
  TGIFPainter* painter = InternalPaint(nullptr, canvas, rect, options);
  if (painter)
    painter->Start();
  return painter;
}

void TGIFImage::StopDraw()
{
  const uint32_t start = GetTickCount();
  for (;;) {
    {
      TThreadListLock lock(*PainterList);
      TGIFPainter* painter = DrawPainter;
      if (!painter)
        break;
      painter->Stop();
      // A synchronous painter ends at its next check, on its own thread.
      if (!painter->Async() || !CanEndMeanwhile(*painter))
        break;
    }
    if (TimedOut(start))
      break;
    ServePainters();
  }
  DropCachedBitmap();
}

void TGIFImage::PaintStop()
{
  const uint32_t start = GetTickCount();
  for (;;) {
    int waiting = 0;
    {
      TThreadListLock lock(*PainterList);
      for (int i = lock->Count() - 1; i >= 0; --i) {
        TGIFPainter* painter = PainterAt(*lock, i);
        painter->Stop();
        if (painter->Async() && CanEndMeanwhile(*painter))
          ++waiting;
      }
    }
    if (waiting == 0 || TimedOut(start))
      break;
    ServePainters();
  }
  DropCachedBitmap();
}

void TGIFImage::ReleasePainters()
{
  try {
    PaintStop();
  } catch (...) {
    // Stopping only sets flags and waits; nothing may leave a destructor.
  }
  long leftovers = 0;
  {
    // Painters that cannot end yet (their handler destroys the image) leave
    // later without it.
    TThreadListLock lock(*PainterList);
    leftovers = lock->Count();
    for (int i = 0; i < lock->Count(); ++i)
      PainterAt(*lock, i)->DetachImage(this);
    lock->Clear();
    DrawPainter = nullptr;
  }
  // The painters that have left are freed here, so that none waits for an
  // event loop that may not run again. Each holds a share of the painter
  // list until it is freed.
  const uint32_t start = GetTickCount();
  for (;;) {
    TGIFPainter::ReapFinished();
    if (PainterList.use_count() <= 1 + leftovers || TimedOut(start))
      break;
    Sleep(1);
  }
}

void TGIFImage::PaintStart()
{
  TThreadListLock lock(*PainterList);
  for (int i = 0; i < lock->Count(); ++i)
    PainterAt(*lock, i)->Start();
}

void TGIFImage::PaintPause()
{
  TThreadListLock lock(*PainterList);
  for (int i = 0; i < lock->Count(); ++i)
    PainterAt(*lock, i)->Pause();
}

void TGIFImage::PaintResume() { PaintStart(); }

void TGIFImage::PaintRestart()
{
  TThreadListLock lock(*PainterList);
  for (int i = 0; i < lock->Count(); ++i)
    PainterAt(*lock, i)->Restart();
}

int TGIFImage::PainterCount() const
{
  TThreadListLock lock(*PainterList);
  return lock->Count();
}

void TGIFImage::DropCachedBitmap()
{
  TThreadListLock lock(*PainterList);
  CachedBitmap.reset();
}

void TGIFImage::SetDrawOptions(TGIFDrawOptions options)
{
  if (options == DrawFlags)
    return;
  StopDraw();
  DrawFlags = options;
  Pack();
  Changed();
}

void TGIFImage::SetAnimationSpeed(int percent)
{
  percent = std::clamp(percent, 0, 1000);
  if (percent == AnimationPercent)
    return;
  AnimationPercent = percent;
  TThreadListLock lock(*PainterList);
  if (DrawPainter)
    DrawPainter->SetAnimationSpeed(percent);
}
