// The frame properties command: the dialog and bringing the selected
// frames up to date with what it chose; the GIF options command.
#include "app/AVIForm.h"

#include "frames/DelayForm.h"
#include "frames/FrameCommandGuard.h"
#include "frames/FrameRenderJobs.h"
#include "frames/FrameSettings.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"

#include <vector>

// Carries the choices of one dialog, opened on the current frame, over to the selected frames. The
// dialog works on the form: the FApply flags tell which of the chosen values count.
// ApplyFrameSettings first gathers a render job per frame without changing any, then stores each
// result as RenderFrameJobs hands it back. It also compares old and new values, so that the save
// action is enabled only for a real difference.
void TAVIForm::ActionDelayExecute(TObject*)
{
  if (NothingSelected(*this))
    return;
  ApplyFrameSettings();
}

void TAVIForm::ActionColorExecute(TObject*)
{
  if (NothingSelected(*this))
    return;
  EditFrameGifOptions();
  if (!FSelection.empty())
    ShowFrame(FSelection.front());
  PaintBox1->Repaint();
}

void TAVIForm::ApplyFrameSettings()
{
  // The dialog reads the current frame; without one there is nothing to edit.
  if (FSelection.empty() || FSelection.front() < 0 || FSelection.front() >= FrameCount())
    return;
  FChanged = false;
  // A flag left over from an earlier run would apply a value that was not chosen this time.
  FApplyDelay = FApplyLeft = FApplyTop = FApplyWidth = FApplyHeight = FApplyStretch = false;
  const int aviTimeBefore = FAviFrameTime;
  {
    TDelayForm dialog(nullptr, *this);
    if (dialog.ShowModal() != mrOk)
      return;
  }
  // Clears FChanged on every way out from here, exceptions included, but only after the last lines
  // have used it.
  struct TClearChanged {
    bool& Flag;
    ~TClearChanged() { Flag = false; }
  } clearChanged{FChanged};
  update();
  TCursorGuard hourglass;
  ScrollBox2->setUpdatesEnabled(false);
  struct TUnlock {
    QWidget* Box;
    ~TUnlock() { Box->setUpdatesEnabled(true); }
  } unlock{ScrollBox2};

  // The project is modified when something really differs from what the
  // frames (and the project's frame time) held before.
  bool changed = FOutputType == 0 && FApplyDelay && FAviFrameTime != aviTimeBefore;
  const int n = FrameCount();
  auto showDelay = [this](int i) {
    if (FPanelsView) {
      if (i < static_cast<int>(FDelayPanels.size()))
        FDelayPanels[i]->SetCaption(Txt("FrameDelayText").arg(FDelays[i]));
    } else {
      ListView1->UpdateItems(i, i);
    }
  };
  // With output type 0 the one frame time goes to all frames, not just the selected ones.
  if (FOutputType == 0 && FApplyDelay) {
    const uint16_t delay = static_cast<uint16_t>(FAviFrameTime);
    for (int i = 0; i < n; ++i) {
      changed |= FDelays[i] != delay;
      SetDelay(i, delay);
      showDelay(i);
    }
  }

  TFramePlacementChoice choice;
  choice.ApplyLeft = FApplyLeft;
  choice.ApplyTop = FApplyTop;
  choice.ApplyWidth = FApplyWidth;
  choice.ApplyHeight = FApplyHeight;
  choice.ApplyStretch = FApplyStretch;
  choice.Left = FChosenLeft;
  choice.Top = FChosenTop;
  choice.Width = FChosenWidth;
  choice.Height = FChosenHeight;
  choice.Stretch = FChosenStretch;
  auto applyDelay = [&](int i) {
    if (FOutputType == 1 && FApplyDelay) {
      changed |= FDelays[i] != FChosenGifDelay;
      SetDelay(i, FChosenGifDelay);
      showDelay(i);
    }
  };
  // When a placement value is applied, frames[k] and jobs[k] belong together; otherwise jobs stays
  // empty.
  std::vector<int> frames;
  std::vector<TFrameRenderJob> jobs;
  for (const int i : FSelection) {
    if (i < 0 || i >= n)
      continue;
    frames.push_back(i);
    if (!choice.AnyApplied())
      continue;
    TFrameRenderJob& job = jobs.emplace_back();
    job.Source = FSourceBitmaps[i].get();
    job.Stretch = FApplyStretch ? FChosenStretch : FStretchFlags[i];
    // The rectangle depends on the stretch flag, so job.Stretch must be set before this.
    job.Rect = AppliedFrameRect(FFrameRects[i], job.Source->Width(), job.Source->Height(), job.Stretch, choice,
                                FFrameWidth, FFrameHeight);
    job.Keep = false;
    job.FlipMode = FFlipModes[i];
    job.Options = FGifOptions[i];
  }
  if (jobs.empty()) {
    for (const int i : frames)
      applyDelay(i);
  } else {
    // The frames are rendered on all cores and changed here in the order
    // they were selected.
    size_t k = 0;
    RenderFrameJobs(jobs, FrameCanvas(), [&](TFrameRenderJob& job) {
      // The job does not carry its frame's index, so this counts on results arriving in job order:
      // for the selection {4, 1} the first is frame 4, the second frame 1.
      const int i = frames[k++];
      applyDelay(i);
      // The comparison has to come before the setters, which overwrite the old values.
      changed |= job.Rect != FFrameRects[i] || job.Stretch != FStretchFlags[i];
      SetStretchFlag(i, job.Stretch);
      SetFrameRect(i, job.Rect);
      FFrameBitmaps[i]->Assign(std::move(*job.Working));
    });
  }
  // A new delay alone does not alter the picture, so the preview is left as it is.
  if (choice.AnyApplied()) {
    ShowFrame(FSelection.front());
    PaintBox1->Repaint();
  }
  UpdateStatusBar();
  FChanged = FChanged || changed;
  if (FChanged)
    ActionSaveProject->SetEnabled(true);
}
