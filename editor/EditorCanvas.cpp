// The mouse on the paint editor's picture: the pen, the shapes with their
// rubber band, the eraser, the selection drag and the right button that
// restores the picture as it was opened. Every tool draws on FImage through
// its canvas, which keeps every pixel it touches inside the picture.
#include "editor/FormEditor.h"

#include "app/AVIForm.h"
#include "editor/EditorDrawing.h"
#include "editor/FormShape.h"
#include "platform/Canvas.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ToolBars.h"

int TFormEditor::ImageX(int X) const { return ViewToImage(X, FZoom); }

int TFormEditor::ImageY(int Y) const { return ViewToImage(Y, FZoom); }

void TFormEditor::PaintBox1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
  if (!FImage || FImage->Empty())
    return;
  const int x = ImageX(X);
  const int y = ImageY(Y);
  const bool tool = FFillTool || FSelectTool || FShapeTool || FPenTool || FEraserTool;
  if (Button == mbLeft && tool && !FPickColor) {
    FDownX = X;
    FDownY = Y;
    FStartX = FEndX = x;
    FStartY = FEndY = y;
    if (FPenTool) {
      FDrawing = true;
      TCanvas* canvas = FImage->Canvas();
      // A shape or the text tool may have left another mode or brush behind.
      canvas->Pen()->SetMode(pmCopy);
      canvas->Pen()->SetStyle(psSolid);
      canvas->Pen()->SetColor(AVIForm->FDrawColor);
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(AVIForm->FDrawColor);
      canvas->FillRect(Rect(x, y, x + 1, y + 1));
      canvas->Pen()->SetWidth(AVIForm->FPenWidth);
      canvas->MoveTo(x, y);
    } else if (FEraserTool || FFillTool || FShapeTool) {
      FDrawing = true;
      FShapeBand = false;
    } else if (FSelectTool) {
      FSelWidth = FSelHeight = 0;
      FSelDrag.DownX = X;
      FSelDrag.DownY = Y;
      FScrollX = FSelDrag.ScrollX = ScrollBox1->HorzScrollBar()->Position();
      FScrollY = FSelDrag.ScrollY = ScrollBox1->VertScrollBar()->Position();
      FSelDrag.Zoom = FZoom;
      FSelDrag.ViewWidth = PaintBox1->Width();
      FSelDrag.ViewHeight = PaintBox1->Height();
      FSelOutline = OutlineAtPress(FSelDrag);
      ShowSelectionOutline();
      Shape1->SetVisible(true);
      FSelecting = true;
    }
  } else if (Button == mbRight) {
    FRestoring = true;
  }
}

void TFormEditor::PaintBox1MouseMove(TObject*, TShiftState, int X, int Y)
{
  // 1.
  if (FormShape && FormShape->Visible())
    FormShape->Close();
  SetToolCursor();
  const int x = ImageX(X);
  const int y = ImageY(Y);
  StatusBar1->Panels()->Items(6)->SetText(QStringLiteral("X: %1  Y: %2").arg(x).arg(y));

  if (FImage && !FImage->Empty() && FOriginal) {
    if (FRestoring) {
      // 2.
      RestorePixels(*FImage, *FOriginal, Rect(x, y, x + 1, y + 1));
      PaintBox1->Repaint();
    } else if (FDrawing) {
      // 3.
      if (FPenTool && !FPickColor) {
        TCanvas* canvas = FImage->Canvas();
        canvas->FillRect(Rect(x, y, x + 1, y + 1));
        canvas->LineTo(x, y);
        PaintBox1->Repaint();
      } else if (FShapeTool && !FPickColor) {
        // The band drawn last goes (pmNotXor twice is no change), the new
        // one follows the pointer. Before the first move nothing stands.
        if (FShapeBand)
          DrawShape(FStartX, FStartY, FEndX, FEndY, pmNotXor);
        FEndX = x;
        FEndY = y;
        DrawShape(FStartX, FStartY, FEndX, FEndY, pmNotXor);
        FShapeBand = true;
        PaintBox1->Repaint();
      } else if (FEraserTool) {
        RestorePixels(*FImage, *FOriginal, EraserSquare(x, y, AVIForm->FPenWidth));
        PaintBox1->Repaint();
      }
    } else if (FSelectTool && FSelecting) {
      // 4.
      FSelOutline = OutlineAfterMove(FSelDrag, FSelOutline, X, Y);
      ShowSelectionOutline();
    }
  }
  // 5.
  if (Visible() && !FrameWindow()->isActiveWindow())
    FrameWindow()->activateWindow();
}

void TFormEditor::PaintBox1MouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
  const int x = ImageX(X);
  const int y = ImageY(Y);
  // 1. The selection ends as a normal rectangle inside the picture.
  if (Button == mbLeft && FSelectTool && FSelecting) {
    const TRect sel =
        SelectionAtRelease(FSelDrag, FSelOutline, X, Y, FImage ? FImage->Width() : 0, FImage ? FImage->Height() : 0);
    FSelLeft = sel.Left;
    FSelTop = sel.Top;
    FSelWidth = sel.Width();
    FSelHeight = sel.Height();
    FSelOutline = {FZoom * FSelLeft - FScrollX, FZoom * FSelTop - FScrollY, FZoom * FSelWidth, FZoom * FSelHeight};
    ShowSelectionOutline();
    FRestoring = FDrawing = FSelecting = false;
    return;
  }
  // 2. A new change makes the undone states unreachable.
  if (Button == mbLeft) {
    FHistory.DropRedo();
    ButRedo->SetEnabled(false);
  }
  // 3. The picker takes the colour as shown and records nothing.
  if (Button == mbLeft && FPickColor) {
    PickColorAt(X, Y);
    return;
  }
  const bool picture = FImage && !FImage->Empty() && FOriginal;
  if (FDrawing && picture) {
    // 4. One snapshot per stroke.
    if (FPenTool) {
      PushUndo();
    } else if (FEraserTool) {
      PushUndo();
    } else if (FShapeTool) {
      // The shape ends where the pointer last moved to, drawn over its band.
      DrawShape(FStartX, FStartY, FEndX, FEndY, pmCopy);
      FShapeBand = false;
      PushUndo();
    } else if (FFillTool) {
      // A fill that found nothing to fill records nothing.
      if (FillCanvasAt(X, Y))
        PushUndo();
    }
  } else if (Button == mbRight && FRestoring && picture) {
    // 5. Restored pixels are recorded with every tool, so that an undo
    // never skips them.
    RestorePixels(*FImage, *FOriginal, Rect(x, y, x + 1, y + 1));
    PushUndo();
  }
  // 6.
  PaintBox1->Repaint();
  FRestoring = FDrawing = false;
  UpdateHistoryButtons();
}

void TFormEditor::DrawShape(int x1, int y1, int x2, int y2, TPenMode mode)
{
  if (!FImage || FImage->Empty())
    return;
  DrawShapeOn(*FImage->Canvas(), AVIForm->FShapeKind, x1, y1, x2, y2, mode, AVIForm->FPenWidth, AVIForm->FDrawColor);
}

void TFormEditor::ShowSelectionOutline()
{
  // The outline widget cannot have a negative size: while the drag goes
  // left or up it shows the same rectangle from its other corner.
  TSelectionOutline o = FSelOutline;
  if (o.Width < 0) {
    o.Left += o.Width;
    o.Width = -o.Width;
  }
  if (o.Height < 0) {
    o.Top += o.Height;
    o.Height = -o.Height;
  }
  Shape1->SetBounds(o.Left, o.Top, o.Width, o.Height);
}

void TFormEditor::SetToolCursor()
{
  if (!Screen)
    return;
  TToolChoice tool;
  tool.Select = FSelectTool;
  tool.Pen = FPenTool;
  tool.Shape = FShapeTool;
  tool.Eraser = FEraserTool;
  tool.Fill = FFillTool;
  tool.Pick = FPickColor;
  Screen->SetCursor(ToolCursor(tool));
}
