// The delete, up, down and copy commands on the selected frames.
#include "app/AVIForm.h"

#include "frames/FrameCommandGuard.h"
#include "output/Playback.h"
#include "platform/Canvas.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WindowLock.h"

#include <algorithm>
#include <optional>

namespace {

// The list view's selection handler stays detached while the command
// selects a row itself, and comes back however the command ends.
class TSelectHandlerDetach {
public:
  explicit TSelectHandlerDetach(TListView* view) : View(view), Handler(std::move(view->OnSelectItem))
  {
    View->OnSelectItem = nullptr;
  }
  ~TSelectHandlerDetach() { View->OnSelectItem = std::move(Handler); }
  TSelectHandlerDetach(const TSelectHandlerDetach&) = delete;
  TSelectHandlerDetach& operator=(const TSelectHandlerDetach&) = delete;

private:
  TListView* View;
  TLVSelectItemEvent Handler;
};

void SetCellsScrollRange(TAVIForm& form, int count)
{
  form.ScrollBox2->VertScrollBar()->SetRange(count * (form.FCellHeight + 4) + 4);
  form.ScrollBox2->VertScrollBar()->SetIncrement(form.FCellHeight + 4);
}

// Moves the current frame i to its neighbour j = i - 1 or i + 1; the moved
// frame stays the current one and its preview copy stays valid.
void MoveCurrentFrame(TAVIForm& form, int i, int j)
{
  // The markers go first: the cells keep their places, the frames change them.
  while (!form.FSelection.empty()) {
    const int d = form.FSelection.back();
    if (form.FPanelsView && d >= 0 && d < static_cast<int>(form.FSelectionShapes.size()))
      form.FSelectionShapes[d]->Hide();
    form.FSelection.pop_back();
  }
  const int lo = std::min(i, j), hi = std::max(i, j);
  const int count = form.FrameCount();
  {
    std::optional<TLockWindowUpdate> lock;
    if (form.FPanelsView)
      lock.emplace(form.ScrollBox2);
    // An AVI project times every frame alike: its delays stay in place.
    form.SwapFrames(lo, hi, form.FOutputType == 1);
    if (form.FPanelsView) {
      if (hi < static_cast<int>(form.FThumbnails.size()))
        std::swap(form.FThumbnails[lo], form.FThumbnails[hi]);
      for (int k : {lo, hi}) {
        if (k >= static_cast<int>(form.FDelayPanels.size()) || k >= static_cast<int>(form.FThumbImages.size()))
          continue;
        form.FDelayPanels[k]->SetCaption(Txt("FrameDelayText").arg(form.FDelays[k]));
        if (k < static_cast<int>(form.FThumbnails.size()))
          form.FThumbImages[k]->Canvas()->Draw(0, 0, form.FThumbnails[k].get());
      }
      form.FSelection = {j};
      if (j < static_cast<int>(form.FSelectionShapes.size()))
        form.FSelectionShapes[j]->Show();
      // The row above the moved frame's stays in view.
      form.ScrollBox2->VertScrollBar()->SetPosition(std::max(0, (j - 1) * (form.FCellHeight + 4) + 4));
    } else {
      form.ListView1->UpdateItems(lo, hi);
      TSelectHandlerDetach detach(form.ListView1);
      form.ListView1->Items()->Item(i)->SetSelected(false);
      TListItem* item = form.ListView1->Items()->Item(j);
      item->SetSelected(true);
      form.ListView1->SetItemFocused(item);
      item->MakeVisible(false);
      form.FSelection = {j};
    }
  }
  form.ActionUp->SetEnabled(j > 0);
  form.ActionDown->SetEnabled(j < count - 1);
  form.ActionSaveProject->SetEnabled(true);
}

} // namespace

bool NothingSelected(TAVIForm& form)
{
  if (!form.FSelection.empty())
    return false;
  form.ActionUp->SetEnabled(false);
  form.ActionDown->SetEnabled(false);
  form.UpdateActions(false);
  return true;
}

void TAVIForm::ActionDeleteExecute(TObject*)
{
  if (NothingSelected(*this))
    return;
  // A paused playback would go on past the frames that are gone.
  EndPlayback(*this);
  std::sort(FSelection.begin(), FSelection.end());
  const int a = FSelection.front();
  DeleteSelectedFrames();
  const int n = FrameCount();
  if (FPanelsView) {
    SetCellsScrollRange(*this, n);
    UpdateActions(false);
    ActionUp->SetEnabled(false);
    ActionDown->SetEnabled(false);
  } else {
    ActionPanels->SetEnabled(FMaxPanelFrames >= n);
    ListView1->Items()->SetCount(n);
    if (ListView1->MultiSelect())
      ListView1->SetMultiSelect(false);
    ListView1->Invalidate();
    // The rows keep no highlight of frames that are gone or moved up; the
    // current frame's row shows as selected.
    {
      TSelectHandlerDetach detach(ListView1);
      ListView1->ClearSelection();
      if (a < n) {
        TListItem* item = ListView1->Items()->Item(a);
        item->SetSelected(true);
        ListView1->SetItemFocused(item);
      }
    }
    if (a >= n) {
      UpdateActions(false);
      ActionUp->SetEnabled(false);
      ActionDown->SetEnabled(false);
    } else {
      // The frame that now stands where the lowest deleted one stood.
      FSelection.push_back(a);
      ShowFrame(a);
      UpdateActions(true);
      ActionUp->SetEnabled(a > 0);
      ActionDown->SetEnabled(a < n - 1);
      PaintBox1->Refresh();
    }
  }
  ActionSaveProject->SetEnabled(true);
  UpdateStatusBar();
}

void TAVIForm::ActionUpExecute(TObject*)
{
  if (NothingSelected(*this))
    return;
  const int i = FSelection.front();
  if (i <= 0 || i >= FrameCount()) {
    ActionUp->SetEnabled(false);
    return;
  }
  MoveCurrentFrame(*this, i, i - 1);
}

void TAVIForm::ActionDownExecute(TObject*)
{
  if (NothingSelected(*this))
    return;
  const int i = FSelection.front();
  if (i < 0 || i >= FrameCount() - 1) {
    ActionDown->SetEnabled(false);
    return;
  }
  MoveCurrentFrame(*this, i, i + 1);
}

void TAVIForm::ActionCopyExecute(TObject*)
{
  if (NothingSelected(*this))
    return;
  if (FCurrentBitmap && !FCurrentBitmap->Empty())
    Clipboard()->Assign(*FCurrentBitmap);
}
