// A transition tool's preview, its log and the window's life: shown empty,
// cleared when closed.
#include "morph/TransitionForm.h"

#include "app/AVIForm.h"
#include "morph/render/PixelCopy.h"
#include "platform/TextFile.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"

#include <QLocale>
#include <QTime>

#include <algorithm>

// ---- preview -----------------------------------------------------------------------

void TTransitionForm::ClearMorphFrames()
{
  FFrames.clear();
  // Timer1Timer plays from this list, so playback ends with it.
  Timer1->SetEnabled(false);
}

void TTransitionForm::PrepareFrames()
{
  // Preview, save and include all come through here, so frames made for one are reused by the
  // others until a picture, the placement or a parameter marks them dirty.
  if (!FFramesDirty)
    return;
  TCursorGuard hourglass;
  ClearMorphFrames();
  GenerateFrames();
}

void TTransitionForm::ActionTweenStartExecute(TObject*)
{
  if (Busy() || FPicture1->Empty() || FPicture2->Empty())
    return;
  ScrollHome(ScrollBox3);
  PrepareFrames();
  // Without frames nothing plays, and the buttons stay as they were.
  if (FFrames.empty())
    return;
  FPlayIndex = 0;
  // An empty bitmap wipes the last picture of an earlier run until the first tick brings a new
  // one.
  FPreview = std::make_unique<TBitmap>();
  PaintBox3->Repaint();
  ActionTweenStop->SetEnabled(true);
  // The frame time in milliseconds, the same value that the save and include commands pass on as
  // the frame's duration.
  Timer1->SetInterval(static_cast<unsigned>(CSpinEdit1->Value()));
  Timer1->SetEnabled(true);
  ActionTweenStart->SetEnabled(false);
  // Locked during playback; ActionTweenStopExecute unlocks them, whether the user stops it or the
  // last frame was shown.
  SetParameterControlsEnabled(false);
}

void TTransitionForm::Timer1Timer(TObject*)
{
  // Catches an index past the end before the list is read, as when the list is empty.
  if (FPlayIndex >= FFrames.size()) {
    ActionTweenStopExecute(nullptr);
    return;
  }
  auto preview = std::make_unique<TBitmap>();
  preview->Assign(*FPicture2);
  preview->SetPixelFormat(pf24bit);
  const TBitmap& frame = *FFrames[FPlayIndex];
  // A frame covers only the overlap, so it is laid on a fresh copy of picture 2. The overlap
  // begins at the placement or at picture 2's edge, whichever is further in: a left of 50 gives
  // 50, a left of -30 gives 0.
  CopyRect(*preview, std::max(FPicture1Left, 0), std::max(FPicture1Top, 0), frame.Width(), frame.Height(), frame, 0, 0);
  FPreview = std::move(preview);
  PaintBox3->Repaint();
  ++FPlayIndex;
  // Stops right with the last frame instead of waiting another tick: with 10 frames, showing index
  // 9 raises the index to 10. That last picture stays in the preview.
  if (FPlayIndex >= FFrames.size())
    ActionTweenStopExecute(nullptr);
}

void TTransitionForm::ActionTweenStopExecute(TObject*)
{
  ActionTweenStop->SetEnabled(false);
  ActionTweenStart->SetEnabled(true);
  Timer1->SetEnabled(false);
  SetParameterControlsEnabled(true);
}

void TTransitionForm::CSpinEdit1Change(TObject*) { FFramesDirty = true; }

void TTransitionForm::CSpinEdit1KeyPress(TObject*, char16_t& Key)
{
  // The key is set to 0 so that the edit field does not handle it as well. Enter also marks the
  // frames dirty; Escape just leaves the field.
  if (Key == u'\r') {
    Key = 0;
    FFramesDirty = true;
    ToolBar1->SetFocus();
  } else if (Key == u'\x1b') {
    Key = 0;
    ToolBar1->SetFocus();
  }
}

void TTransitionForm::XiButton1Click(TObject*)
{
  // Only leaves a request. The running build looks at it between frames through BreakRequested, so
  // the frame in work is still finished.
  FAbortRequested = true;
  LogLine(Txt(FLogKeys.Break));
}

// ---- log ---------------------------------------------------------------------------

void TTransitionForm::LogTimeLine()
{
  // The system's long time format, without the time zone the locale may add.
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  // A format such as "HH:mm:ss t" becomes "HH:mm:ss " here, and the space left over is trimmed
  // below.
  format.remove(QLatin1Char('t'));
  LogLine(QLocale::system().toString(QTime::currentTime(), format.trimmed()));
}

void TTransitionForm::LogLine(const QString& line) { Memo1->Lines()->Add(line); }

QString TTransitionForm::SizeText(const TBitmap& bitmap)
{
  return QString::number(bitmap.Width()) + QStringLiteral(" x ") + QString::number(bitmap.Height());
}

void TTransitionForm::PopupMenu1Popup(TObject*)
{
  // Worked out each time the menu opens, since the log and its selection change in between.
  ItemCopyText->SetEnabled(!Memo1->SelText().isEmpty());
  const bool lines = Memo1->Lines()->Count() > 0;
  ItemCopyAll->SetEnabled(lines);
  ItemSaveTxt->SetEnabled(lines);
  ItemClear->SetEnabled(lines);
}

void TTransitionForm::ItemSaveTxtClick(TObject*)
{
  if (Memo1->Lines()->Count() == 0 || !SaveDialog1->Execute())
    return;
  WriteTextFileLines(SaveDialog1->FileName(), Memo1->Lines()->ToStringList());
}

void TTransitionForm::ItemCopyTextClick(TObject*)
{
  const QString selected = Memo1->SelText();
  if (!selected.isEmpty())
    Clipboard()->SetAsText(selected);
}

void TTransitionForm::ItemCopyAllClick(TObject*)
{
  // The whole log, whatever part of it is selected.
  if (Memo1->Lines()->Count() > 0)
    Clipboard()->SetAsText(Memo1->Text());
}

void TTransitionForm::ItemClearClick(TObject*)
{
  if (Memo1->Lines()->Count() > 0)
    Memo1->Clear();
}

// ---- life cycle --------------------------------------------------------------------

void TTransitionForm::SetEditingEnabled(bool enabled)
{
  // Show and close use this to switch everything off; EnableAfterLoad then opens the commands one
  // by one as pictures arrive.
  for (TAction* action : {ActionInclude, ActionTweenSave, ActionTweenStart, ActionTweenStop})
    action->SetEnabled(enabled);
  for (TMenuItem* item : {Order1, ItemFix2, ItemFix1, ItemSetSize1, ItemSetSize2, Restore1, Restore2})
    item->SetEnabled(enabled);
}

void TTransitionForm::FormShow(TObject*)
{
  FPreview = std::make_unique<TBitmap>();
  Timer1->SetEnabled(false);
  FFramesDirty = true;
  FAbortRequested = false;
  ShowBreakButton(false);
  SetEditingEnabled(false);
  // Boxes without size show nothing and take no mouse until a picture is loaded and sizes them.
  Shape1->SetBounds(0, 0, 0, 0);
  ShowParameters();
  SetPlacement(0, 0);
  PaintBox1->SetBounds(0, 0, 0, 0);
  PaintBox2->SetBounds(0, 0, 0, 0);
  PaintBox3->SetBounds(0, 0, 0, 0);
  SetParameterControlsEnabled(false);
  ToolBar1->SetFocus();
}

void TTransitionForm::FormActivate(TObject*)
{
  // The project may have been opened or closed in the main window while this tool was in the
  // background.
  ActionInclude->SetEnabled(AVIForm && AVIForm->FProjectOpen && !FPicture1->Empty() && !FPicture2->Empty());
}

void TTransitionForm::FormCloseQuery(TObject*, bool& CanClose)
{
  // A save or include still reads the frames: it is broken, and the window
  // closes once it has returned.
  if (FBuilding) {
    FAbortRequested = true;
    // The destructor of TTransitionBuild sees this flag at the end of the build and calls Close
    // again. FBuilding is false by then, so that second query goes on to the clearing below.
    FCloseAfterBuild = true;
    CanClose = false;
    return;
  }
  SetEditingEnabled(false);
  Memo1->Clear();
  ClearMorphFrames();
  // Empty bitmaps, not null pointers: the other methods call Empty() on the pictures without
  // testing the pointer first.
  FPicture1 = std::make_unique<TBitmap>();
  FPicture2 = std::make_unique<TBitmap>();
  FSourcePicture1 = std::make_unique<TBitmap>();
  FSourcePicture2 = std::make_unique<TBitmap>();
  XiPanel1->SetCaption(QString());
  XiPanel2->SetCaption(QString());
  CanClose = true;
}

void TTransitionForm::Exit1Click(TObject*) { Close(); }
