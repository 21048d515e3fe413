// The paint editor's fill tool: choosing it, filling the canvas (a
// connected area, or everything around a selection) and filling the
// selection, plainly, with the gradient or by similar colour.
#include "editor/FormEditor.h"

#include "app/AVIForm.h"
#include "editor/FloatingPicture.h"
#include "editor/FormSelectFill.h"
#include "editor/SimilarColor.h"
#include "frames/FillGradient.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ToolBars.h"

namespace {

constexpr int kFillSolid = 0;
constexpr int kFillGradient = 1;
constexpr int kFillSimilar = 2;

} // namespace

void TFormEditor::ButBrushMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
  // 1. A selection of at least 2 x 2 pixels stays selected and can be filled.
  ButBrush->SetDown(true);
  FFillTool = true;
  FPenTool = FEraserTool = FInsertActive = FShapeTool = false;
  FSelectTool = FSelWidth > 1 && FSelHeight > 1;
  // 2.
  if (Image1->Visible())
    FixFloating();
  FTextTool = false;
  // 3. The corner opens the fill kinds where they last stood.
  if (X > FToolCorner && Y > FToolCorner && FormSelectFill) {
    if (!FormSelectFill->Visible()) {
      FormSelectFill->SetBounds(FSelectFillLeft, FSelectFillTop, FormSelectFill->Width(), FormSelectFill->Height());
      FormSelectFill->Show();
    }
    FormSelectFill->BringToFront();
    if (Visible())
      FrameWindow()->activateWindow();
  }
}

bool TFormEditor::ReplaceSimilarColor(TBitmap& bitmap, int left, int top, int width, int height, int seedX, int seedY)
{
  TSimilarRange range;
  if (!ReplaceSimilarColorIn(bitmap, left, top, width, height, seedX, seedY, FTolerance, FColorR, FColorG, FColorB,
                             &range))
    return false;
  FSampleR = range.SampleR;
  FSampleG = range.SampleG;
  FSampleB = range.SampleB;
  FLowR = range.LowR;
  FLowG = range.LowG;
  FLowB = range.LowB;
  FHighR = range.HighR;
  FHighG = range.HighG;
  FHighB = range.HighB;
  return true;
}

bool TFormEditor::FillCanvasAt(int X, int Y)
{
  if (!AVIForm)
    return false;
  TBitmap& image = *FImage;
  const int width = image.Width();
  const int height = image.Height();
  // The clicked pixel; a release beside the picture has none (the
  // truncating division would put a release just left of or above the
  // picture on its first column or row).
  const int x = FloorDiv(X, FZoom);
  const int y = FloorDiv(Y, FZoom);
  const bool onPicture = x >= 0 && y >= 0 && x < width && y < height;
  TCanvas* canvas = image.Canvas();
  canvas->Brush()->SetColor(AVIForm->FDrawColor);
  canvas->Brush()->SetStyle(bsSolid);

  if (FSelectTool) {
    // Everything but the selection: the selection is kept back and put
    // over the filled picture again.
    if (FFillKind == kFillSimilar && !onPicture)
      return false;
    TBitmap kept;
    kept.SetPixelFormat(pf24bit);
    kept.SetSize(FSelWidth, FSelHeight);
    BitBlt(kept.Canvas(), 0, 0, FSelWidth, FSelHeight, canvas, FSelLeft, FSelTop, SRCCOPY);
    switch (FFillKind) {
    case kFillSolid: canvas->FillRect(Rect(0, 0, width, height)); break;
    case kFillGradient:
      FillGradient(image, 0, 0, width, height, AVIForm->FGradientKind, AVIForm->FGradientStartColor,
                   AVIForm->FGradientEndColor);
      break;
    case kFillSimilar: ReplaceSimilarColor(image, 0, 0, width, height, x, y); break;
    default: return false;
    }
    BitBlt(canvas, FSelLeft, FSelTop, FSelWidth, FSelHeight, kept.Canvas(), 0, 0, SRCCOPY);
    return true;
  }

  if (!onPicture)
    return false;
  if (FFillKind == kFillSimilar)
    return ReplaceSimilarColor(image, 0, 0, width, height, x, y);
  // The solid and the gradient kind flood the connected area of the clicked
  // colour with the plain colour: a gradient needs a selection.
  canvas->FloodFill(x, y, canvas->Pixel(x, y), fsSurface);
  return true;
}

void TFormEditor::FillSelectionAt(int X, int Y)
{
  if (!FImage || FImage->Empty() || !AVIForm)
    return;
  TBitmap& image = *FImage;
  bool changed = false;
  switch (FFillKind) {
  case kFillSolid: {
    TCanvas* canvas = image.Canvas();
    canvas->Brush()->SetColor(AVIForm->FDrawColor);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(Bounds(FSelLeft, FSelTop, FSelWidth, FSelHeight));
    changed = true;
    break;
  }
  case kFillGradient:
    FillGradient(image, FSelLeft, FSelTop, FSelLeft + FSelWidth, FSelTop + FSelHeight, AVIForm->FGradientKind,
                 AVIForm->FGradientStartColor, AVIForm->FGradientEndColor);
    changed = true;
    break;
  case kFillSimilar:
    // The seed is the clicked pixel; a release outside the selection has
    // none and changes nothing.
    changed =
        ReplaceSimilarColor(image, FSelLeft, FSelTop, FSelWidth, FSelHeight, FloorDiv(X, FZoom), FloorDiv(Y, FZoom));
    break;
  default: break;
  }
  if (!changed)
    return;
  PushUndo();
  PaintBox1->Refresh();
}
