// Playing the project in the preview: run, the frame step of the one-shot
// timer, pause and stop. The timer lives on the GUI thread, so every step
// draws and switches controls there, and it is armed only after its frame
// is drawn.
#include "output/Playback.h"

#include "app/AVIForm.h"
#include "platform/Canvas.h"
#include "platform/Paths.h"
#include "platform/SoundPlayer.h"
#include "platform/Timer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/WindowLock.h"

#include <QScopeGuard>
#include <optional>

namespace {

// The ms of the next timer.
int PlaybackDelay = 0;
// Whether the WAV now playing was started by the playback: only that one is
// the playback's to stop, whichever mode the project has.
bool PlaybackSoundStarted = false;

void StopPlaybackSound()
{
  if (PlaybackSoundStarted) {
    PlaySound(QString(), SND_PURGE);
    PlaybackSoundStarted = false;
  }
}

// The tool bars and menus that editing, files and effects need: off while
// the animation plays.
void EnableEditingControls(TAVIForm& form, bool enabled)
{
  for (TToolBar* bar : {form.ToolBarEdit, form.ToolBarFile, form.ToolBarCreate, form.ToolBarFrame, form.ToolBarEffect})
    bar->SetEnabled(enabled);
  for (TMenuItem* menu : {form.Edit1, form.Help1, form.File1, form.View1, form.Effects1})
    menu->SetEnabled(enabled);
}

void EnableRunControls(TAVIForm& form, bool enabled)
{
  form.ToolButRun->SetEnabled(enabled);
  for (TMenuItem* item : {form.ItemRunAVI, form.ItemRunGIF, form.ItemTestAVI, form.ItemTestGIF})
    item->SetEnabled(enabled);
}

void DisablePauseAndStop(TAVIForm& form)
{
  form.ToolButStop->SetEnabled(false);
  form.ItemStop->SetEnabled(false);
  form.ToolButPause->SetEnabled(false);
  form.ItemPause->SetEnabled(false);
}

// The list's rows lose their highlight without running the selection
// handler, so that a row shown as selected always is the selection.
void ClearListRows(TAVIForm& form)
{
  if (form.FPanelsView)
    return;
  TLVSelectItemEvent handler = std::move(form.ListView1->OnSelectItem);
  form.ListView1->OnSelectItem = nullptr;
  try {
    form.ListView1->ClearSelection();
  } catch (...) {
    form.ListView1->OnSelectItem = std::move(handler);
    throw;
  }
  form.ListView1->OnSelectItem = std::move(handler);
}

// The playback clears the selection: nothing is current while it plays.
void DropSelection(TAVIForm& form)
{
  form.ClearSelection();
  ClearListRows(form);
}

TColor PlayBackground(const TAVIForm& form, TPlayMode mode)
{
  return mode == pmGif ? form.PanelImage->Color() : form.FAviBackColor;
}

void FillPlayBitmap(TAVIForm& form, TColor color)
{
  TCanvas* canvas = form.FPlayBitmap->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(Rect(0, 0, form.FPlayBitmap->Width(), form.FPlayBitmap->Height()));
}

void MakePlayBitmap(TAVIForm& form, TPlayMode mode)
{
  form.FPlayBitmap = std::make_unique<TBitmap>();
  form.FPlayBitmap->SetPixelFormat(pf24bit);
  form.FPlayBitmap->SetSize(form.PaintBox1->Width(), form.PaintBox1->Height());
  FillPlayBitmap(form, PlayBackground(form, mode));
}

// Frame i over what FPlayBitmap holds, its transparent colour letting that
// show through, then on the screen.
void DrawPlayFrame(TAVIForm& form, int i)
{
  if (i < 0 || i >= form.FrameCount() || !form.FPlayBitmap)
    return;
  TBitmap frame;
  frame.Assign(*form.FFrameBitmaps[i]);
  const GIFOPTIONS& options = form.FGifOptions[i];
  frame.SetTransparent(options.GIFTransparent);
  if (options.GIFTransparent)
    frame.SetTransparentColor(options.TransparentColor);
  form.FPlayBitmap->Canvas()->Draw(form.FFrameRects[i].Left, form.FFrameRects[i].Top, &frame);
  form.PaintBox1->Repaint();
}

void ArmPlaybackTimer(TAVIForm& form, TPlayMode mode)
{
  TAVIForm* target = &form;
  form.PlaybackTimerId = form.PlaybackTimer->SetOneShot(
      PlaybackDelay, [target, mode] { PlaybackTimerProc(target->PlaybackTimerId, 0, mode, 0, 0); });
}

// The frame list and the preview get their pop-up menus back; the cells
// do not jump while the menu is set.
void GiveMenusBack(TAVIForm& form)
{
  if (form.FPanelsView) {
    TLockWindowUpdate lock(form.ScrollBox2);
    const int position = form.ScrollBox2->VertScrollBar()->Position();
    form.ScrollBox2->SetPopupMenu(form.PopupMenu5);
    form.ScrollBox2->VertScrollBar()->SetPosition(position);
  } else {
    form.ListView1->SetPopupMenu(form.PopupMenu5);
  }
  form.PaintBox1->SetPopupMenu(form.PopupMenu4);
}

TPlayMode ModeOfSender(const TAVIForm& form, TObject* sender)
{
  if (sender && sender == static_cast<TObject*>(form.ToolButRun))
    return form.FOutputType == 1 ? pmGif : pmAvi;
  if (sender && (sender == static_cast<TObject*>(form.ItemRunGIF) || sender == static_cast<TObject*>(form.ItemTestGIF)))
    return pmGif;
  return pmAvi;
}

// The paused frame becomes the current, selected one, scrolled into view.
void SelectPausedFrame(TAVIForm& form)
{
  const int i = form.FPlayIndex;
  if (i < 0 || i >= form.FrameCount())
    return;
  if (!form.FPanelsView) {
    form.ListView1->Refresh();
    if (i >= form.ListView1->Items()->Count())
      return;
    TListItem* item = form.ListView1->Items()->Item(i);
    item->SetSelected(true);
    form.ListView1->SetItemFocused(item);
    item->MakeVisible(false);
    // The row may have been selected already: its handler then did not run.
    if (form.FSelection.size() != 1 || form.FSelection.front() != i)
      form.ListView1SelectItem(form.ListView1, item, true);
    return;
  }
  {
    TLockWindowUpdate lock(form.ScrollBox2);
    form.ScrollBox2->VertScrollBar()->SetPosition((form.FCellHeight + 4) * i + 4);
    if (i < static_cast<int>(form.FSelectionShapes.size()))
      form.FSelectionShapes[i]->Show();
  }
  form.FSelection = {i};
  form.ShowFrame(i);
  form.UpdateActions(true);
  form.ActionUp->SetEnabled(i > 0);
  form.ActionDown->SetEnabled(i < form.FrameCount() - 1);
}

} // namespace

void EndPlayback(TAVIForm& form)
{
  if (!form.FPlaying && !form.FPaused)
    return;
  form.FPlaying = false;
  form.FPaused = false;
  form.KillPlaybackTimer();
  DisablePauseAndStop(form);
  form.ToolButRun->SetDown(false);
  EnableEditingControls(form, true);
  EnableRunControls(form, true);
  form.FPreviewLeft = 0;
  form.FPreviewTop = 0;
  form.FPlayIndex = 0;
  StopPlaybackSound();
  GiveMenusBack(form);
  form.PaintBox1->Invalidate();
}

void PlaybackTimerProc(unsigned timerId, unsigned, uintptr_t mode, uintptr_t, uintptr_t)
{
  TAVIForm* form = AVIForm;
  // A step of a playback that has ended, or of another timer, has nothing to do.
  if (!form || !form->FPlaying || timerId == 0 || timerId != form->PlaybackTimerId)
    return;
  form->PlaybackTimerId = 0;
  ++form->FPlayIndex;
  if (form->FPlayIndex >= form->FrameCount()) {
    // Played to its end, the preview keeps the animation's last picture, as
    // a viewer stops on it, rather than an empty canvas that only a click on
    // a frame would fill: with short frames the whole playback is over
    // before the user could stop it. No frame is current; the next one made
    // current replaces the picture.
    auto last = std::make_unique<TBitmap>();
    if (form->FPlayBitmap)
      last->Assign(*form->FPlayBitmap);
    EndPlayback(*form);
    form->FCurrentBitmap = std::move(last);
    return;
  }
  if (mode == pmAvi) {
    form->FPlayBitmap->SetSize(form->FFrameWidth, form->FFrameHeight);
    FillPlayBitmap(*form, form->FAviBackColor);
  } else {
    // The earlier frames stay: the next is drawn over them, as a GIF viewer
    // without disposal would.
    PlaybackDelay = form->FDelays[form->FPlayIndex];
  }
  DrawPlayFrame(*form, form->FPlayIndex);
  ArmPlaybackTimer(*form, mode == pmAvi ? pmAvi : pmGif);
}

void TAVIForm::ToolButRunClick(TObject* Sender)
{
  if (FPlaying)
    return;
  const int count = FrameCount();
  if (count == 0) {
    // A paused playback whose frames are all gone has nothing to go on with.
    EndPlayback(*this);
    return;
  }
  if (FPlayIndex == count - 1) {
    ToolButStopClick(nullptr);
    return;
  }
  const TPlayMode mode = ModeOfSender(*this, Sender);
  EnableEditingControls(*this, false);
  ToolButPause->SetEnabled(true);
  ToolButStop->SetEnabled(true);

  if (!FPaused) {
    DropSelection(*this);
    (FPanelsView ? static_cast<TControl*>(ScrollBox2) : ListView1)->SetPopupMenu(nullptr);
    PaintBox1->SetPopupMenu(nullptr);
    FPlaying = true;
    ScrollBox1->HorzScrollBar()->SetPosition(0);
    ScrollBox1->VertScrollBar()->SetPosition(0);
    ItemPause->SetEnabled(true);
    ItemStop->SetEnabled(true);
    PlaybackSoundStarted = false;
    MakePlayBitmap(*this, mode);
    FPlayIndex = 0;
    DrawPlayFrame(*this, 0);
  } else {
    FPaused = false;
    FPlaying = true;
    DropSelection(*this);
    ItemPause->SetEnabled(true);
    ++FPlayIndex;
    // Frames deleted while paused: the playback is past its end.
    if (FPlayIndex >= count) {
      EndPlayback(*this);
      return;
    }
    if (!FPlayBitmap)
      MakePlayBitmap(*this, mode);
    FillPlayBitmap(*this, PlayBackground(*this, mode));
    DrawPlayFrame(*this, FPlayIndex);
  }

  // Clearing the selection asked for the commands of a project with frames,
  // run among them: it stays off while the animation plays.
  EnableRunControls(*this, false);
  if (mode == pmAvi) {
    PlaybackDelay = FAviFrameTime;
    if (FAddSound && FileExists(FWavFile)) {
      // Without a sound device the animation plays on silently.
      PlaybackSoundStarted = PlaySound(FWavFile, SND_ASYNC | SND_FILENAME);
    } else {
      FAddSound = false;
    }
  } else {
    PlaybackDelay = FDelays[FPlayIndex];
  }
  ArmPlaybackTimer(*this, mode);
}

void TAVIForm::ToolButPauseClick(TObject*)
{
  if (!FPlaying)
    return;
  StopPlaybackSound();
  KillPlaybackTimer();
  FPaused = true;
  FPlaying = false;
  ToolButPause->SetEnabled(false);
  ItemPause->SetEnabled(false);
  ToolBarCreate->SetEnabled(true);
  ToolBarFrame->SetEnabled(true);
  EnableRunControls(*this, true);
  Help1->SetEnabled(true);
  // FPlayBitmap goes on showing the paused frame.
  SelectPausedFrame(*this);
}

void TAVIForm::ToolButStopClick(TObject*)
{
  // The preview leaves the playback picture for the current frame, on every
  // way out: nothing else would repaint it.
  const auto repaint = qScopeGuard([this] { PaintBox1->Invalidate(); });
  StopPlaybackSound();
  KillPlaybackTimer();
  FPlaying = false;
  PaintBox1->SetPopupMenu(PopupMenu4);
  EnableEditingControls(*this, true);
  DisablePauseAndStop(*this);
  ToolButRun->SetDown(false);
  FPaused = false;
  FPlayIndex = 0;
  if (FrameCount() == 0) {
    (FPanelsView ? static_cast<TControl*>(ScrollBox2) : ListView1)->SetPopupMenu(PopupMenu5);
    ClearSelection();
    return;
  }
  if (!FPanelsView) {
    ListView1->SetPopupMenu(PopupMenu5);
    SelectFirstListItem();
  } else {
    ScrollBox2->SetPopupMenu(PopupMenu5);
    {
      TLockWindowUpdate lock(ScrollBox2);
      ScrollBox2->VertScrollBar()->SetPosition(0);
      for (int d : FSelection)
        if (d >= 0 && d < static_cast<int>(FSelectionShapes.size()))
          FSelectionShapes[d]->Hide();
    }
    ShowFrame(0);
    FSelection = {0};
    if (!FSelectionShapes.empty())
      FSelectionShapes[0]->Show();
    UpdateActions(true);
  }
  ActionDown->SetEnabled(FrameCount() > 1);
  ActionUp->SetEnabled(false);
}

void TAVIForm::ConnectPlaybackCommands()
{
  ToolButRun->OnClick = [this](TObject* Sender) { ToolButRunClick(Sender); };
  for (TMenuItem* item : {ItemRunAVI, ItemRunGIF, ItemTestAVI, ItemTestGIF})
    item->OnClick = [this](TObject* Sender) { ToolButRunClick(Sender); };
  ToolButPause->OnClick = [this](TObject* Sender) { ToolButPauseClick(Sender); };
  ItemPause->OnClick = [this](TObject* Sender) { ToolButPauseClick(Sender); };
  ToolButStop->OnClick = [this](TObject* Sender) { ToolButStopClick(Sender); };
  ItemStop->OnClick = [this](TObject* Sender) { ToolButStopClick(Sender); };
}
