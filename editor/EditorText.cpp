// The paint editor's text tool: a line of text placed over the picture,
// typed, given a font and dragged by its blinking frame before it is drawn
// into the picture. The frame (Shape1) is also the selection's outline, so
// its mouse handlers serve both.
#include "editor/FormEditor.h"

#include "editor/EditorToolWindows.h"
#include "editor/FloatingPicture.h"
#include "editor/FormShape.h"
#include "platform/Timer.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ToolBars.h"

namespace {

// The program's fill cursor.
constexpr TCursor kFillCursor = 7;

} // namespace

void TFormEditor::ChooseTextTool()
{
  ButText->SetDown(true);
  FEraserTool = FInsertActive = FSelectTool = FFillTool = FPenTool = FShapeTool = false;
  FSelLeft = FSelTop = FSelWidth = FSelHeight = 0;
  FSelOutline = {};
}

void TFormEditor::RenderText()
{
  // 1. - 3.
  Image1->ClearPicture();
  FFloatBitmap = RenderTextBitmap(*FTextToolFont, FTypedText);
  // 4.
  PlaceFloat();
  Shape1->SetBoundsRect(Image1->BoundsRect());
  // 5. The field around the text shows the picture beneath.
  Image1->SetTransparent(true);
  const std::unique_ptr<TBitmap> shown = TextFloatPicture(*FTextToolFont, FTypedText, *FFloatBitmap, FZoom);
  Image1->AssignPicture(shown.get());
  Image1->Refresh();
}

void TFormEditor::ButTextMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
  if (X > 0 && X < FToolCorner && Y > 0 && Y < FToolCorner) {
    // A new text at the picture's origin; what floats is fixed first.
    ChooseTextTool();
    if (Image1->Visible())
      FixFloating();
    FTextTool = true;
    FFloatLeft = FFloatTop = 0;
    FTypedText.clear();
    RenderText();
  } else {
    // The font, with the tool windows out of the dialog's way.
    const TToolWindowsLowered lowered(*this);
    FontDialog1->SetFont(FTextToolFont.get());
    if (!FontDialog1->Execute()) {
      // A text being typed keeps floating as it was.
      if (!FTextTool)
        RestoreToolButton(ButText);
      return;
    }
    ChooseTextTool();
    // A floating picture is fixed; a text being typed keeps floating.
    if (Image1->Visible() && !FTextTool)
      FixFloating();
    FTextToolFont->Assign(FontDialog1->Font());
    FTextTool = true;
    RenderText();
  }
  Image1->SetVisible(true);
  Shape1->SetVisible(true);
  Shape1->BringToFront();
  SetKeyPreview(true);
  Timer1->SetEnabled(true);
}

void TFormEditor::Shape1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
  if (Button != mbLeft || !FTextTool)
    return;
  FGrabX = FZoom * FloorDiv(X, FZoom);
  FGrabY = FZoom * FloorDiv(Y, FZoom);
  FFloatDragging = true;
}

void TFormEditor::Shape1MouseMove(TObject*, TShiftState, int X, int Y)
{
  // 1. The picture pixel under the pointer.
  const int x = FloorDiv(ScrollBox1->HorzScrollBar()->Position() + Shape1->Left() + X, FZoom);
  const int y = FloorDiv(ScrollBox1->VertScrollBar()->Position() + Shape1->Top() + Y, FZoom);
  StatusBar1->Panels()->Items(6)->SetText(QStringLiteral("X: %1  Y: %2").arg(x).arg(y));
  // 2.
  if (FormShape && FormShape->Visible())
    FormShape->Close();
  // 3.
  if (FFillTool && !FPickColor) {
    if (Screen)
      Screen->SetCursor(kFillCursor);
  } else if (FPickColor) {
    // The next click reaches the canvas, where the picker takes the colour.
    Shape1->SetVisible(false);
  } else if (FFloatDragging) {
    if (Screen)
      Screen->SetCursor(crDrag);
    Image1->SetBounds(FZoom * FloorDiv(X, FZoom) + Image1->Left() - FGrabX,
                      FZoom * FloorDiv(Y, FZoom) + Image1->Top() - FGrabY, Image1->Width(), Image1->Height());
    Shape1->SetBoundsRect(Image1->BoundsRect());
  }
}

void TFormEditor::Shape1MouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
  if (Button != mbLeft)
    return;
  if (FSelectTool && FFillTool) {
    FillSelectionAt(X, Y);
  } else if (FTextTool) {
    FFloatDragging = false;
    FFloatLeft = FloorDiv(Image1->Left() + ScrollBox1->HorzScrollBar()->Position(), FZoom);
    FFloatTop = FloorDiv(Image1->Top() + ScrollBox1->VertScrollBar()->Position(), FZoom);
  }
}
