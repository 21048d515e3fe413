#pragma once

#include "generators/CaptureClock.h"
#include "platform/Bitmap.h"
#include "platform/CursorService.h"
#include "platform/Types.h"
#include "platform/ui/Form.h"

#include <QRect>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

class TGIFImage;
class TLabel;
class TProgressBar;
class TStatusBar;
class TToolBar;
class TToolButton;

// The screen-capture tool window: a small stay-on-top window that records
// the area chosen in the capture settings as bitmaps kept in memory, one per
// click in manual mode or one per period in automatic mode, and writes them
// into an AVI or animated GIF file of its own when stopped. Three global hot
// keys drive the same actions from any application.
//
// One of the windows made at start-up, alive until the program ends. The
// main window stays hidden while it is shown; closing it shows the main
// window again.
//
// Everything runs on the GUI thread: the two periodic timers (keeping the
// window on top, grabbing) are GUI-thread timers, so nothing else touches
// the frames.
class TFormHandleCapture : public TForm {
  Q_OBJECT
public:
  explicit TFormHandleCapture(QWidget* owner);
  ~TFormHandleCapture() override;
  const char* ClassName() const override { return "TFormHandleCapture"; }

  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void ButRunMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ButRunMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ButPauseClick(TObject* Sender);
  void ButExitClick(TObject* Sender);
  void ToolButBreakClick(TObject* Sender);
  void WMHotKey(TMessage& Message);
  void TopMostTick();
  void CaptureTick();
  void Dispatch(TMessage& message) override;

  // The frames to a new AVI file at path: "Success", or "Error" after the
  // user was told why (the part written before a break stays on disk).
  QString WriteCaptureAvi(const QString& path);
  // The first count frames into image; false when the user broke off.
  bool BuildCaptureGif(int count, TGIFImage& image);

  // Puts another clock in place (tests run on a clock of their own).
  void SetClock(std::unique_ptr<TCaptureClock> clock);

  TToolBar* ToolBar1 = nullptr;
  TToolButton* ButRun = nullptr;
  TToolButton* ButPause = nullptr;
  TToolButton* ButExit = nullptr;
  TToolButton* ToolButBreak = nullptr;
  TLabel* Label1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;

  std::deque<std::unique_ptr<TBitmap>> FCapturedFrames;
  bool FCapturePaused = false;
  bool FBreakRequested = false;
  int FSavedLeft = 0;
  int FSavedTop = 0;
  // Moved out of the screen and not back yet.
  bool FAway = false;
  // The cursor taken when the window was shown (its picture and hot spot);
  // the English edition reads the live cursor at each grab instead.
  std::optional<TCursorShot> FCursorImages;
  int FCursorHotSpotX = 0;
  int FCursorHotSpotY = 0;
  TPixelFormat FFramePixelFormat = pf24bit;

  unsigned TopMostTimerId = 0;
  unsigned CaptureTimerId = 0;
  QRect CaptureArea;
  int CaptureCount = 0;

  // A file is being written: only the break button acts meanwhile.
  bool Writing() const { return FWriting; }

private:
  void CreateControls();
  void ConnectHandlers();
  void SetStatus(const QString& text);
  void ShowFrameCount();
  void DeleteFrames();
  void StopTimers();
  void UnregisterHotKeys();
  // Moves the window out of the screen, noting where it was (unless it is
  // away already), and back there.
  void MoveAway();
  void ComeBack();
  // The start that the button's release and the start hot key share.
  void StartCapture(int waitMs);
  // One picture of the area added to the frames, waitMs after the display
  // showed the window's move; false when it failed.
  bool GrabFrame(int waitMs);
  void DrawCursor(TBitmap& frame);
  bool Running() const { return CaptureTimerId != 0; }
  // The capture folder as a usable folder; false when none could be had.
  bool ResolveCaptureFolder();
  bool WriteFile();
  void ProgressStarted(int count);
  void ProgressStep();
  void ProgressEnded();

  std::unique_ptr<TCaptureClock> FClock;
  std::unique_ptr<TProgressBar> FProgress;
  bool FWriting = false;
  bool FGrabbing = false;
};

extern TFormHandleCapture* FormHandleCapture;
