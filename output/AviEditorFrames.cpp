// The converter's frame view: stepping through the frames of the opened
// file, picking frames, and the guard that keeps the reader alive while it
// decodes.
#include "output/FormAVIEditor.h"

#include "app/AVIForm.h"
#include "app/CloseRequest.h"
#include "output/AviToBitmap.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/SysUtils.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XPControls.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {
constexpr char16_t kEnter = u'\r';
} // namespace

void TFormAVIEditor::PaintBox1Paint(TObject*)
{
  if (FrameOnView())
    PaintBox1->Canvas()->Draw(0, 0, FFrameBitmap.get());
}

bool TFormAVIEditor::FrameOnView() const { return !FFrameUnshown && FFrameBitmap && !FFrameBitmap->Empty(); }

bool TFormAVIEditor::PictureOnView() const { return !FFrameWaits && FrameOnView(); }

void TFormAVIEditor::SetFrameShown(bool shown)
{
  FFrameUnshown = !shown;
  FNoPictureYet = FNoPictureYet && !shown;
  UpdateFrameCommands();
}

void TFormAVIEditor::UpdateFrameCommands()
{
  // While a frame waits, the picture on view is another frame's and the
  // reader is held by the wait: what would take either is unavailable
  // until the frame shows.
  const bool picture = FFrameReady && PictureOnView();
  ActionSave->SetEnabled(picture);
  ActionCopy->SetEnabled(picture);
  ActionAddToProject->SetEnabled(picture && AVIForm && AVIForm->FProjectOpen);
  const bool exports = FFrameCommandsOn && !FFrameWaits && !FNoPictureYet;
  for (TAction* action : {ActionSaveToGif, ActionSaveToAVI, ActionSaveFiles})
    action->SetEnabled(exports);
}

struct TFormAVIEditor::TFrameWait {
  std::optional<TCursorGuard> Hourglass;
  std::optional<TCloseWaits> CloseWaits;
  // The state panel's text before the wait counted in it (an export's
  // state, given back when the wait ends).
  std::optional<QString> StateBefore;
  // From the first moment the frame has to wait: the hourglass shows, a
  // close of the main window waits until the frame has been given up, and
  // the commands that wait for the view's frame show as unavailable (only
  // then: a step to a frame at hand would only make them flicker).
  void Begin(TFormAVIEditor& editor)
  {
    if (Hourglass)
      return;
    Hourglass.emplace();
    CloseWaits.emplace(AVIForm);
    if (editor.FFrameWaits)
      editor.UpdateFrameCommands();
  }
};

bool TFormAVIEditor::ReaderGetFrame(int index, TBitmap* target)
{
  if (!FReader)
    return false;
  ++FReaderCalls;
  bool done = false;
  {
    // Ends (the hourglass gone, the close no longer held) before the
    // commands that came meanwhile run.
    TFrameWait wait;
    TFrameWait* const outer = std::exchange(FFrameWait, &wait);
    try {
      // A frame the check of the file has not reached waits for it with the
      // window answering; any other long decode waits so from its first
      // call of the waiting check.
      if (index >= FReader->Checked() && !FReader->CheckDone())
        wait.Begin(*this);
      done = FReader->GetFrame(index, target);
    } catch (...) {
      FFrameWait = outer;
      --FReaderCalls;
      throw;
    }
    FFrameWait = outer;
    // The wait's count gives way to the export's state, or to the check's.
    if (wait.StateBefore && FBusy)
      StatusBar1->Panels()->Items(1)->SetText(*wait.StateBefore);
    else if (wait.StateBefore)
      ShowCheckProgress();
  }
  --FReaderCalls;
  RunPendingCommands();
  return done;
}

bool TFormAVIEditor::KeepWaitingForFrame()
{
  if (FFrameWait)
    FFrameWait->Begin(*this);
  ShowCheckProgress();
  if (Application)
    Application->ProcessMessages();
  // Another file, a close (of this window or the program) or another frame
  // asked for meanwhile gives the frame up; an export's frame waits on
  // whatever the view is asked to show, and ends on the stop command.
  return !FClosePending && !FOpenPending && (FBusy || FPendingFrame < 0) && !(AVIForm && CloseRequested(*AVIForm)) &&
         !(FExportFetching && ExportStopAsked());
}

void TFormAVIEditor::ShowCheckProgress()
{
  // While a frame waits, what it waits for counts: the reader's own decode
  // of it (or the count of the frames of a file being opened), else the
  // check of the file (an export's frame too: its state comes back when
  // the frame does).
  const bool checking = FReader && !FReader->CheckDone();
  if (!checking)
    FCheckTimer->stop();
  int64_t percent = FReader ? FReader->DecodeProgress() : -1;
  if (percent < 0 && checking && (FFrameWait || !FBusy)) {
    const int64_t total = std::max(1, FReader->FrameCount());
    percent = std::clamp<int64_t>(FReader->CheckProgress() * 100 / total, 0, 99);
  }
  TStatusPanel& panel = *StatusBar1->Panels()->Items(1);
  if (FFrameWait && percent >= 0 && !FFrameWait->StateBefore)
    FFrameWait->StateBefore = panel.Text();
  if (percent >= 0)
    panel.SetText(Txt("AviEdChecking").arg(percent));
  else if (!FBusy)
    panel.SetText(QString());
}

void TFormAVIEditor::RunPendingCommands()
{
  if (FReaderCalls > 0)
    return;
  if (FClosePending) {
    FClosePending = false;
    FOpenPending = false;
    FPendingFrame = -1;
    Close();
  } else if (FOpenPending) {
    FOpenPending = false;
    FPendingFrame = -1;
    ToolButOpenClick(nullptr);
  } else if (FPendingFrame >= 0) {
    const int frame = FPendingFrame;
    FPendingFrame = -1;
    if (FFrameReady)
      MoveToFrame(frame);
  }
}

void TFormAVIEditor::SetFrameFields(int64_t number, int64_t time)
{
  Edit1->SetText(QString::number(number));
  Edit2->SetText(QString::number(time));
}

void TFormAVIEditor::MoveToFrame(int n)
{
  const bool picked = std::find(FSelectedFrames.begin(), FSelectedFrames.end(), n) != FSelectedFrames.end();
  XPCheckBox2->SetCheckedSilently(picked);
  ActionSelect->SetChecked(picked);
  // From now until its picture shows, the view holds another frame's: the
  // commands that take it refuse (and show so once the frame has to wait).
  const int asked = ++FFramesAsked;
  FFrameWaits = true;
  // Asked while another frame waits: that one is given up and this one
  // shown once it has gone.
  if (FReaderCalls > 0) {
    FPendingFrame = n;
    UpdateFrameCommands();
    return;
  }
  // A frame whose picture cannot be made (the reader has said so) leaves
  // the view empty: the picture before it is another frame's.
  const TBitmap* view = FFrameBitmap.get();
  const bool shown = ReaderGetFrame(n, FFrameBitmap.get());
  // The window closed, another file opened, or a later move took over
  // (and has shown its own frame) meanwhile.
  if (!FFrameReady || FFrameBitmap.get() != view || asked != FFramesAsked)
    return;
  FFrameWaits = false;
  SetFrameShown(shown);
  PaintBox1->Repaint();
}

void TFormAVIEditor::FocusToolBar() { ToolBar1->SetFocus(); }

bool TFormAVIEditor::StepFrom(int& n)
{
  if (!FFrameReady)
    return false;
  if (Application)
    Application->ProcessMessages();
  // The user may have closed the window or opened another file meanwhile.
  if (!FFrameReady)
    return false;
  n = StrToInt(Edit1->Text()) - 1;
  return true;
}

void TFormAVIEditor::CSpinButton1DownClick(TObject*)
{
  int n = 0;
  if (!StepFrom(n))
    return;
  const int frame = n > 0 ? n - 1 : 0;
  SetFrameFields(int64_t{frame} + 1, int64_t{frame} * FFramePeriod);
  MoveToFrame(frame);
}

void TFormAVIEditor::CSpinButton1UpClick(TObject*)
{
  int n = 0;
  if (!StepFrom(n))
    return;
  if (n < FAviFrameCount - 1) {
    const int frame = n + 1;
    SetFrameFields(int64_t{frame} + 1, int64_t{frame} * FFramePeriod);
    MoveToFrame(frame);
  } else {
    // On the last frame only the fields are put right.
    SetFrameFields(FAviFrameCount, std::max<int64_t>(0, int64_t{FAviFrameCount} - 1) * FFramePeriod);
  }
}

void TFormAVIEditor::Edit1KeyPress(TObject*, char16_t& Key)
{
  if (Key != kEnter)
    return;
  Key = 0;
  if (!FFrameReady)
    return;
  const int n = StrToIntDef(Edit1->Text(), 1) - 1;
  const int frame = std::clamp(n, 0, std::max(0, FAviFrameCount - 1));
  if (frame != n)
    Edit1->SetText(QString::number(frame + 1));
  Edit2->SetText(QString::number(int64_t{frame} * FFramePeriod));
  MoveToFrame(frame);
  FocusToolBar();
}

void TFormAVIEditor::Edit2KeyPress(TObject*, char16_t& Key)
{
  if (Key != kEnter)
    return;
  Key = 0;
  if (!FFrameReady)
    return;
  // The time snaps to the start of the frame it falls in.
  const int n = StrToIntDef(Edit2->Text(), 0) / std::max(1, FFramePeriod);
  const int frame = std::clamp(n, 0, std::max(0, FAviFrameCount - 1));
  SetFrameFields(int64_t{frame} + 1, int64_t{frame} * FFramePeriod);
  MoveToFrame(frame);
  FocusToolBar();
}

void TFormAVIEditor::SelectionChanged(bool checked)
{
  const int frame = StrToInt(Edit1->Text()) - 1;
  ActionSelect->SetChecked(checked);
  if (checked)
    FSelectedFrames.push_back(frame);
  else if (!FSelectedFrames.empty())
    FSelectedFrames.erase(std::remove(FSelectedFrames.begin(), FSelectedFrames.end(), frame), FSelectedFrames.end());
  ActionSelectAll->SetChecked(false);
  StatusBar1->Panels()->Items(3)->SetText(Txt("AviEdSelected") + QString::number(FSelectedFrames.size()));
}

void TFormAVIEditor::ActionSelectExecute(TObject*)
{
  // The frame number is read before anything changes: an empty field changes nothing.
  StrToInt(Edit1->Text());
  XPCheckBox2->SetCheckedSilently(!XPCheckBox2->Checked());
  SelectionChanged(XPCheckBox2->Checked());
}

void TFormAVIEditor::XPCheckBox2MouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
  if (!FFrameReady)
    return;
  SelectionChanged(XPCheckBox2->Checked());
  FocusToolBar();
}

void TFormAVIEditor::ActionSelectAllExecute(TObject*)
{
  FSelectedFrames.clear();
  ActionSelectAll->SetChecked(!ActionSelectAll->Checked());
  if (ActionSelectAll->Checked())
    for (int i = 0; i < FAviFrameCount; ++i)
      FSelectedFrames.push_back(i);
  XPCheckBox2->SetCheckedSilently(ActionSelectAll->Checked());
  ActionSelect->SetChecked(ActionSelectAll->Checked());
  StatusBar1->Panels()->Items(3)->SetText(Txt("AviEdSelected") + QString::number(FSelectedFrames.size()));
}

void TFormAVIEditor::XPCheckBox1Click(TObject*) { FocusToolBar(); }
