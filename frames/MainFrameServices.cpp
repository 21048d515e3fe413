// The main form's frame services: the selection, the preview's current
// frame, deleting and clearing frames, select all.
#include "app/AVIForm.h"

#include "output/Playback.h"
#include "platform/Canvas.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

// Keeps the selection, the preview and the frame columns in step. FSelection holds frame indexes,
// and its front is the current frame, which ShowFrame copies into FCurrentBitmap; painting it is
// left to the caller. Deleting takes indexes from the back of FSelection, so several of them must
// stand in ascending order first, as ActionDeleteExecute sorts them.
void TAVIForm::ClearSelection()
{
  while (!FSelection.empty()) {
    const int d = FSelection.back();
    if (FPanelsView && d >= 0 && d < static_cast<int>(FSelectionShapes.size()))
      FSelectionShapes[d]->Hide();
    FSelection.pop_back();
  }
  UpdateActions(false);
  ActionUp->SetEnabled(false);
  ActionDown->SetEnabled(false);
}

void TAVIForm::ShowFrame(int i)
{
  if (i < 0 || i >= FrameCount())
    return;
  if (FPanelsView) {
    ScrollBox1->HorzScrollBar()->SetPosition(0);
    ScrollBox1->VertScrollBar()->SetPosition(0);
  }
  auto bitmap = std::make_unique<TBitmap>();
  // The preview gets its own copy, so the transparency set below does not reach the frame's
  // working bitmap.
  bitmap->Assign(*FFrameBitmaps[i]);
  const GIFOPTIONS& options = FGifOptions[i];
  bitmap->SetTransparent(options.GIFTransparent);
  FFrameGifTransparent = options.GIFTransparent;
  if (bitmap->Transparent()) {
    bitmap->SetTransparentColor(options.TransparentColor);
    FFrameGifTransparentColor = options.TransparentColor;
  }
  FCurrentBitmap = std::move(bitmap);
  FPreviewLeft = FFrameRects[i].Left;
  FPreviewTop = FFrameRects[i].Top;
}

void TAVIForm::DeleteFrame(int i)
{
  EraseFrame(i);
  if (FPanelsView) {
    if (i < static_cast<int>(FThumbnails.size()))
      FThumbnails.erase(FThumbnails.begin() + i);
    // The last cell goes, not cell i, so the cells from i on show old pictures and times until
    // RewriteCells has run.
    DropLastCell();
  }
}

void TAVIForm::RewriteCells()
{
  // The shortest column sets the limit, so no column is read past its end.
  const size_t cells = std::min({FFileNames.size(), FDelayPanels.size(), FThumbImages.size(), FThumbnails.size()});
  for (size_t k = 0; k < cells; ++k) {
    FDelayPanels[k]->SetCaption(Txt("FrameDelayText").arg(FDelays[k]));
    FThumbImages[k]->Canvas()->Draw(0, 0, FThumbnails[k].get());
  }
}

void TAVIForm::DeleteSelectedFrames()
{
  while (!FSelection.empty()) {
    // With {1, 3} frame 3 goes first and index 1 still names the same frame; the other way round,
    // 3 would have become 2.
    const int d = FSelection.back();
    FSelection.pop_back();
    // An index past the end names no frame; there is nothing to delete.
    if (d < 0 || d >= FrameCount())
      continue;
    if (FPanelsView && d < static_cast<int>(FSelectionShapes.size()))
      FSelectionShapes[d]->Hide();
    DeleteFrame(d);
  }
  if (FPanelsView)
    RewriteCells();
}

void TAVIForm::ClearFrames()
{
  EndPlayback(*this);
  if (FPanelsView) {
    FreeCells();
  } else {
    ListView1->Items()->SetCount(0);
    FThumbnails.clear();
  }
  ClearFrameColumns();
  FThumbImages.clear();
  FSelection.clear();
  Memo1->Clear();
  UpdateActions(false);
  ActionUp->SetEnabled(false);
  ActionDown->SetEnabled(false);
}

void TAVIForm::ActionSelAllExecute(TObject*)
{
  if (FrameCount() == 0)
    return;
  FSelection.clear();
  if (FPanelsView) {
    for (int i = 0; i < FrameCount(); ++i) {
      if (i < static_cast<int>(FSelectionShapes.size()))
        FSelectionShapes[i]->Show();
      FSelection.push_back(i);
    }
  } else {
    ListView1->SetMultiSelect(true);
    // Left attached, ListView1SelectItem would cut FSelection to a single row at each SetSelected
    // below.
    TLVSelectItemEvent handler = std::move(ListView1->OnSelectItem);
    ListView1->OnSelectItem = nullptr;
    try {
      for (int i = 0; i < ListView1->Items()->Count(); ++i) {
        ListView1->Items()->Item(i)->SetSelected(true);
        FSelection.push_back(i);
      }
    } catch (...) {
      ListView1->OnSelectItem = std::move(handler);
      throw;
    }
    ListView1->OnSelectItem = std::move(handler);
  }
  ShowFrame(0);
  PaintBox1->Invalidate();
  UpdateActions(true);
  // Up and down move one frame only, so they stay off here.
  ActionUp->SetEnabled(false);
  ActionDown->SetEnabled(false);
}
