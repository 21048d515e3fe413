// The capture tool's recording: the grabs by button, hot key and timer,
// pause, and the hot keys' message.
#include "generators/FormHandleCapture.h"

#include "app/AVIForm.h"
#include "generators/CaptureHotKeys.h"
#include "platform/Bitmap.h"
#include "platform/Edition.h"
#include "platform/ScreenGrab.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/ToolBars.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>

namespace {

bool Manual() { return !AVIForm || AVIForm->FCaptureManual; }

// How often the move back is asked for again when the window manager put
// the window elsewhere.
constexpr int kComeBackAttempts = 5;

} // namespace

void TFormHandleCapture::MoveAway()
{
  // Only a window at its place tells its place: a second press before the
  // window came back (a double click presses twice) would note the place
  // off the screen, and the window would come back there.
  if (!FAway) {
    FSavedLeft = Left();
    FSavedTop = Top();
    FAway = true;
  }
  SetBounds(ScreenGrab().ScreenSize().width(), 0, Width(), Height());
}

void TFormHandleCapture::ComeBack()
{
  FAway = false;
  SetBounds(FSavedLeft, FSavedTop, Width(), Height());
  // A window manager answers the move away late, and may keep a part of
  // the window on the screen: its answer can arrive after the move back
  // and take the window away again. Once the display has carried out what
  // was asked, the place is asked for again while it is not where it was.
  for (int attempt = 0; attempt < kComeBackAttempts; ++attempt) {
    ScreenGrab().Settle();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (Left() == FSavedLeft && Top() == FSavedTop)
      break;
    SetBounds(FSavedLeft, FSavedTop, Width(), Height());
  }
}

bool TFormHandleCapture::GrabFrame(int waitMs)
{
  // The window's move must be on the screen before the picture is taken:
  // the display carries it out, the windows below are told to repaint (our
  // own at once), and the wait gives the others their time.
  // Nothing else of this window acts meanwhile.
  FGrabbing = true;
  struct TGrabbing {
    bool& Flag;
    ~TGrabbing() { Flag = false; }
  } grabbing{FGrabbing};
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  ScreenGrab().Settle();
  FClock->Wait(waitMs);
  ScreenGrab().Settle();
  auto frame = std::make_unique<TBitmap>();
  if (!ScreenGrab().Grab(CaptureArea, *frame))
    return false;
  DrawCursor(*frame);
  FCapturedFrames.push_back(std::move(frame));
  ShowFrameCount();
  return true;
}

void TFormHandleCapture::DrawCursor(TBitmap& frame)
{
  if (!AVIForm || !AVIForm->FCaptureCursor)
    return;
  std::optional<TCursorShot> shot;
  if (IsEnglishEdition()) {
    shot = ScreenCursor().Current();
  } else if (FCursorImages) {
    // The shape taken when the window was shown, where the pointer is now.
    const std::optional<QPoint> position = ScreenCursor().Position();
    if (!position)
      return;
    shot = *FCursorImages;
    shot->HotSpot = QPoint(FCursorHotSpotX, FCursorHotSpotY);
    shot->Position = *position;
  }
  if (!shot || shot->Image.isNull())
    return;
  const QPoint at = shot->Position - shot->HotSpot - CaptureArea.topLeft();
  QImage view = frame.ImageView();
  {
    QPainter painter(&view);
    painter.drawImage(at, shot->Image);
  }
  frame.Modify();
}

void TFormHandleCapture::ButRunMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
  if (Button != mbLeft || FWriting || FGrabbing || Running())
    return;
  MoveAway();
  if (!Manual() && !FCapturePaused) {
    CaptureCount = 0;
    DeleteFrames();
  }
}

void TFormHandleCapture::ButRunMouseUp(TObject*, TMouseButton Button, TShiftState, int, int)
{
  if (Button != mbLeft || FWriting || FGrabbing || Running())
    return;
  StartCapture(IsEnglishEdition() ? 0 : 10);
}

void TFormHandleCapture::StartCapture(int waitMs)
{
  // Whatever the grab does, the window comes back and the frames can be written.
  struct TComeBack {
    TFormHandleCapture& Form;
    ~TComeBack()
    {
      Form.ButExit->SetEnabled(true);
      Form.ComeBack();
      Form.repaint();
    }
  } comeBack{*this};
  // An automatic run counts its period from the click: the first grab is its
  // first beat, so the time that grab takes does not delay every later one.
  const bool automatic = !Manual();
  if (automatic)
    CaptureTimerId = FClock->StartPeriodic(AVIForm->FCapturePeriod, [this] { CaptureTick(); });
  try {
    GrabFrame(waitMs);
  } catch (...) {
    if (automatic) {
      FClock->Stop(CaptureTimerId);
      CaptureTimerId = 0;
    }
    throw;
  }
  ++CaptureCount;
  if (!automatic)
    return;
  FCapturePaused = false;
  ButRun->SetEnabled(false);
  ButPause->SetEnabled(true);
  SetStatus(Txt("HandleCaptureRunning"));
}

void TFormHandleCapture::CaptureTick()
{
  if (!AVIForm || FWriting || FGrabbing)
    return;
  if (AVIForm->FCaptureMaxFrames <= CaptureCount) {
    ButPause->SetEnabled(false);
    ButRun->SetEnabled(true);
    SetStatus(Txt("HandleCaptureDone"));
    FClock->Stop(CaptureTimerId);
    CaptureTimerId = 0;
    return;
  }
  // Back where it was however the grab ends.
  struct TBack {
    TFormHandleCapture& Form;
    ~TBack() { Form.ComeBack(); }
  } back{*this};
  MoveAway();
  GrabFrame(10);
  ++CaptureCount;
}

void TFormHandleCapture::ButPauseClick(TObject*)
{
  if (FWriting)
    return;
  FClock->Stop(CaptureTimerId);
  CaptureTimerId = 0;
  ButRun->SetEnabled(true);
  ButPause->SetEnabled(false);
  SetStatus(Txt("HandleCapturePaused"));
  FCapturePaused = true;
}

void TFormHandleCapture::WMHotKey(TMessage& Message)
{
  // Keys pressed while hidden, while a file is written or during a grab
  // are not acted on.
  if (!Visible() || FWriting || FGrabbing)
    return;
  switch (static_cast<int>(Message.WParam)) {
  case HotKeyIds[0]:
    // A start during a run would set a second timer over the first.
    if (Running())
      return;
    MoveAway();
    if (!Manual() && !FCapturePaused) {
      CaptureCount = 0;
      DeleteFrames();
    }
    StartCapture(IsEnglishEdition() ? 50 : 60);
    break;
  case HotKeyIds[1]:
    // Only a run can be paused, as the button allows.
    if (ButPause->Enabled())
      ButPauseClick(this);
    break;
  case HotKeyIds[2]: ButExitClick(this); break;
  default: break;
  }
}

void TFormHandleCapture::Dispatch(TMessage& message)
{
  if (message.Msg == WM_HOTKEY)
    WMHotKey(message);
  TForm::Dispatch(message);
}
