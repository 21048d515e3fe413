// The capture tool window: its controls, showing and closing. The grabs are
// in HandleCaptureRecording.cpp, the output files in HandleCaptureOutput.cpp.
#include "generators/FormHandleCapture.h"

#include "app/AVIForm.h"
#include "app/DataFolders.h"
#include "app/DialogLayout.h"
#include "generators/CaptureHotKeys.h"
#include "platform/Bitmap.h"
#include "platform/Edition.h"
#include "platform/ScreenGrab.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/WindowTopmost.h"

#include <QIcon>

TFormHandleCapture* FormHandleCapture = nullptr;

namespace {

TToolButton* MakeButton(TToolBar* bar, const char* name, const char* icon, const QString& hint)
{
  auto* button = new TToolButton(bar);
  button->SetName(QString::fromLatin1(name));
  button->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
  button->SetHint(hint);
  button->SetShowHint(true);
  return button;
}

} // namespace

// The window starts hidden with no timer running and no hot key held; both begin in FormShow, so a
// window made at start-up costs nothing until it is used.
TFormHandleCapture::TFormHandleCapture(QWidget* owner) : TForm(owner), FClock(MakeCaptureClock())
{
  CreateControls();
  ConnectHandlers();
  Hide();
}

// The timer callback holds this pointer, so the timers stop before the members go.
TFormHandleCapture::~TFormHandleCapture()
{
  StopTimers();
  UnregisterHotKeys();
}

void TFormHandleCapture::CreateControls()
{
  setObjectName(QStringLiteral("FormHandleCapture"));
  SetCaption(Txt("HandleCaptureCaption"));
  SetBorderStyle(bsToolWindow);
  SetFormStyle(fsStayOnTop);
  SetClientWidth(230);
  SetClientHeight(58);

  // As wide as its three buttons, beside the frame count.
  ToolBar1 = MakeControl<TToolBar>(this, "ToolBar1", 0, 0, 124, 34);
  ToolBar1->SetButtonWidth(30);
  ToolBar1->SetButtonHeight(30);
  ToolBar1->SetFlat(true);
  ButRun = MakeButton(ToolBar1, "ButRun", "media-record", Txt("HandleCaptureRun"));
  ButPause = MakeButton(ToolBar1, "ButPause", "media-playback-pause", Txt("HandleCapturePause"));
  ButExit = MakeButton(ToolBar1, "ButExit", "media-playback-stop", Txt("HandleCaptureStop"));
  ToolButBreak = MakeButton(ToolBar1, "ToolButBreak", "process-stop", Txt("HandleCaptureBreak"));
  // Hidden before the buttons are arranged. Only its visibility changes later, never its place in
  // the row's order.
  ToolButBreak->Hide();
  ToolBar1->ArrangeButtons();

  Label1 = MakeControl<TLabel>(this, "Label1", 128, 8, 98, 18);
  Label1->SetAlignment(taCenter);
  Label1->SetCaption(Txt("HandleCaptureNoFrame").trimmed());

  StatusBar1 = MakeControl<TStatusBar>(this, "StatusBar1", 0, 36, 230, 22);
  StatusBar1->SetSimplePanel(true);
  StatusBar1->SetSizeGrip(false);
  StatusBar1->SetAlign(alBottom);
}

void TFormHandleCapture::ConnectHandlers()
{
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  // The run button acts on press and release instead of on a click, so both events are wired; the
  // other buttons need only the click.
  ButRun->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ButRunMouseDown(Sender, Button, Shift, X, Y);
  };
  ButRun->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ButRunMouseUp(Sender, Button, Shift, X, Y);
  };
  ButPause->OnClick = [this](TObject* Sender) { ButPauseClick(Sender); };
  ButExit->OnClick = [this](TObject* Sender) { ButExitClick(Sender); };
  ToolButBreak->OnClick = [this](TObject* Sender) { ToolButBreakClick(Sender); };
}

// The timer ids belong to the clock that gave them out, so the timers are stopped on the old clock
// before it is replaced. Nothing is started on the new one; the next FormShow does that.
void TFormHandleCapture::SetClock(std::unique_ptr<TCaptureClock> clock)
{
  StopTimers();
  FClock = std::move(clock);
}

// Starts a fresh session on every show: settings are read again from the main form, old frames are
// dropped and the buttons go back to their idle state. Without a main form the window falls back
// to manual mode, takes no hot keys and keeps the capture area it had.
void TFormHandleCapture::FormShow(TObject*)
{
  ToolButBreak->Hide();
  FBreakRequested = false;
  // Shown anew, the window is at its place.
  FAway = false;
  const TMainFormState* main = AVIForm;
  for (int slot = 0; slot < 3; ++slot) {
    // Each id is released first, so a key changed in the settings replaces the old one instead of
    // being held beside it. The key passes through unsigned char because a negative char would
    // otherwise widen to a huge UINT: -64 has to become 192, not 4294967232.
    UnregisterHotKey(Handle(), HotKeyIds[slot]);
    // A key that cannot be had does nothing; the settings dialog shows it.
    if (main)
      RegisterHotKey(Handle(), HotKeyIds[slot], static_cast<UINT>(main->FHotKeyModifiers[slot]),
                     static_cast<UINT>(static_cast<unsigned char>(main->FHotKeyKeys[slot])));
  }
  const auto keyText = [main](int slot) {
    return main ? HotKeyText(main->FHotKeyModifiers[slot], main->FHotKeyKeys[slot]) : QString();
  };
  ButRun->SetHint(Txt("HandleCaptureRunHint").arg(keyText(0)));
  ButPause->SetHint(Txt("HandleCapturePauseHint").arg(keyText(1)));

  FCapturePaused = false;
  Label1->SetCaption(Txt("HandleCaptureNoFrame"));
  CaptureCount = 0;
  DeleteFrames();

  const bool manual = !main || main->FCaptureManual;
  // Emptied first, so a picture from an earlier show is not drawn when the cursor is now switched
  // off or cannot be read. The two hot spot fields count only while this holds a value.
  FCursorImages.reset();
  if (main && main->FCaptureCursor && !IsEnglishEdition()) {
    // This shape goes into every frame while the window stays shown.
    FCursorImages = ScreenCursor().Current();
    if (FCursorImages) {
      FCursorHotSpotX = FCursorImages->HotSpot.x();
      FCursorHotSpotY = FCursorImages->HotSpot.y();
    }
  }
  ButRun->SetEnabled(true);
  ButExit->SetEnabled(false);
  // Pausing concerns the periodic grabs, so manual mode has no pause button. The buttons are
  // arranged again once the visibility is settled.
  ButPause->SetVisible(!manual);
  ButPause->SetEnabled(false);
  ToolBar1->ArrangeButtons();
  SetStatus(Txt(manual ? "HandleCaptureManual" : "HandleCaptureAuto"));

  // The old ids must be stopped before the next line overwrites one, or a window shown twice would
  // leave a timer running that nobody can stop.
  StopTimers();
  TopMostTimerId = FClock->StartPeriodic(1000, [this] { TopMostTick(); });
  if (main)
    CaptureArea = QRect(main->FCaptureLeft, main->FCaptureTop, main->FCaptureWidth, main->FCaptureHeight);
  const bool gif = main && main->FCaptureOutputKind == 1;
  ButExit->SetHint(Txt(gif ? "HandleCaptureStopGifHint" : "HandleCaptureStopAviHint").arg(keyText(2)));
  // Read once per show, so the format stays the same for the session unless other code sets it.
  FFramePixelFormat = ScreenGrab().FramePixelFormat();
}

void TFormHandleCapture::FormCloseQuery(TObject*, bool& CanClose)
{
  // The writer and the grab let messages through: the frames and the
  // timers stay until they return.
  if (FWriting || FGrabbing) {
    CanClose = false;
    return;
  }
  // A refused close has returned above with nothing changed. From here the session is taken down,
  // timers first so that no tick meets the cleared frames, and the main window comes back last.
  StopTimers();
  DeleteFrames();
  UnregisterHotKeys();
  if (AVIForm)
    AVIForm->Show();
  CanClose = true;
}

void TFormHandleCapture::TopMostTick()
{
  // The frame window is raised after this one has been put on top, and a hidden frame window is
  // left alone.
  SetWindowTopmost(*this, true);
  if (FrameWindow()->isVisible())
    FrameWindow()->raise();
}

void TFormHandleCapture::SetStatus(const QString& text) { StatusBar1->SetSimpleText(text); }

void TFormHandleCapture::ShowFrameCount()
{
  // "1 frame", not "1 frames", where the language says so.
  Label1->SetCaption(FCapturedFrames.size() == 1 ? Txt("HandleCaptureOneFrame")
                                                 : Txt("HandleCaptureFrames").arg(FCapturedFrames.size()));
}

// The deque owns the bitmaps, so clearing it frees them.
void TFormHandleCapture::DeleteFrames() { FCapturedFrames.clear(); }

// Setting the ids to 0 matters as much as the stopping: Running() reads CaptureTimerId, so this
// also ends the running state.
void TFormHandleCapture::StopTimers()
{
  if (!FClock)
    return;
  FClock->Stop(CaptureTimerId);
  FClock->Stop(TopMostTimerId);
  CaptureTimerId = 0;
  TopMostTimerId = 0;
}

// Goes through the whole id list, including keys that could not be had; a failed release is
// ignored.
void TFormHandleCapture::UnregisterHotKeys()
{
  for (const int id : HotKeyIds)
    UnregisterHotKey(Handle(), id);
}

void TFormHandleCapture::ToolButBreakClick(TObject*)
{
  // Only a request: the work under way has to look at the flag itself and stop. FormShow clears
  // it.
  FBreakRequested = true;
  SetStatus(Txt("HandleCaptureBroken"));
}
