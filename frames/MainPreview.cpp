// The preview beside the frame list: its layout on the canvas and dragging
// the current frame to another place on it.
#include "app/AVIForm.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"

void TAVIForm::LayoutPreview()
{
  const int d = PixelsPerInch();
  const int w = FFrameWidth + 4 * d / 96;
  const int h = FFrameHeight + 4 * d / 96;
  const int left = ScrollBox1->Width() - w > 0 ? (ScrollBox1->Width() - w) / 2 : 0;
  const int top = ScrollBox1->Height() - h > 0 ? (ScrollBox1->Height() - h) / 2 : 0;
  PanelImage->SetBounds(left, top, w, h);
  // The paint box's size is read (by the drag) before a hidden panel would
  // place it.
  PanelImage->Realign();
  ScrollBox1->VertScrollBar()->SetRange(2 * d / 96 + PanelImage->Height());
  ScrollBox1->HorzScrollBar()->SetRange(2 * d / 96 + PanelImage->Width());
}

void TAVIForm::FormResize(TObject*)
{
  if (FClosing)
    return;
  ScrollBox1->HorzScrollBar()->SetPosition(0);
  ScrollBox1->VertScrollBar()->SetPosition(0);
  ScrollBox2->HorzScrollBar()->SetPosition(0);
  LayoutPreview();
  ArrangeToolBars();
}

void TAVIForm::ControlBar1MouseUp(TObject*, TMouseButton, TShiftState, int, int) { ArrangeToolBars(); }

void TAVIForm::Splitter2Moved(TObject*) { LayoutPreview(); }

void TAVIForm::PaintBox1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
  if (Button != mbLeft || FPlaying || FSelection.empty())
    return;
  Screen->SetCursor(crDrag);
  FPreviewDragX = X;
  FPreviewDragY = Y;
  FPreviewDragging = true;
}

void TAVIForm::PaintBox1MouseMove(TObject*, TShiftState, int X, int Y)
{
  if (!FPreviewDragging || FSelection.empty() || FSelection.front() >= FrameCount())
    return;
  // The frame's rectangle still holds where the drag started.
  const MYRECT& r = FFrameRects[FSelection.front()];
  const TBitmap& b = *FCurrentBitmap;
  FPreviewLeft = r.Left + X - FPreviewDragX;
  FPreviewTop = r.Top + Y - FPreviewDragY;
  if (FPreviewLeft <= 0)
    FPreviewLeft = 0;
  else if (b.Width() + FPreviewLeft >= PaintBox1->Width())
    FPreviewLeft = PaintBox1->Width() - b.Width();
  if (FPreviewTop <= 0)
    FPreviewTop = 0;
  else if (b.Height() + FPreviewTop >= PaintBox1->Height())
    FPreviewTop = PaintBox1->Height() - b.Height();
  PaintBox1->Refresh();
}

void TAVIForm::PaintBox1MouseUp(TObject*, TMouseButton Button, TShiftState, int, int)
{
  if (Button != mbLeft || !FPreviewDragging)
    return;
  Screen->SetCursor(crDefault);
  FPreviewDragging = false;
  if (FSelection.empty() || FSelection.front() >= FrameCount())
    return;
  const int current = FSelection.front();
  MYRECT r = FFrameRects[current];
  // A click without a move leaves the project as it was.
  if (!ActionSaveProject->Enabled())
    ActionSaveProject->SetEnabled(FPreviewLeft != r.Left || FPreviewTop != r.Top);
  r.Left = FPreviewLeft;
  r.Top = FPreviewTop;
  SetFrameRect(current, r);
}
