// The paint editor's current colour: the swatch and its colour dialog, the
// colour picker button and the picker's pick on the canvas.
#include "editor/FormEditor.h"

#include "app/AVIForm.h"
#include "editor/EditorToolWindows.h"
#include "editor/FormPalet.h"
#include "editor/ViewColor.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ControlsCursor.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ToolBars.h"

namespace {

// The program's cursors of the tools.
constexpr TCursor kShapeCursor = 2;
constexpr TCursor kPenCursor = 3;
constexpr TCursor kEraserCursor = 4;
constexpr TCursor kSelectCursor = 5;
constexpr TCursor kFillCursor = 7;

} // namespace

void TFormEditor::ConnectColourHandlers()
{
  Panel3->OnDblClick = [this](TObject* Sender) { Panel3DblClick(Sender); };
  ButPipi->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ButPipiMouseUp(Sender, Button, Shift, X, Y);
  };
  ButBrush->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ButBrushMouseUp(Sender, Button, Shift, X, Y);
  };
}

void TFormEditor::UpdateDrawColor(TColor color)
{
  if (AVIForm)
    AVIForm->FDrawColor = color;
  Panel3->SetColor(color);
  Panel3->SetHint(ColorHint(color));
  const TColor rgb = ColorToRGB(color);
  FColorR = GetRValue(rgb);
  FColorG = GetGValue(rgb);
  FColorB = GetBValue(rgb);
}

void TFormEditor::ChooseCurrentColor()
{
  if (!AVIForm || !AVIForm->ColorDialog1)
    return;
  const TToolWindowsLowered lowered(*this);
  TColorDialog& dialog = *AVIForm->ColorDialog1;
  dialog.SetColor(AVIForm->FDrawColor);
  if (dialog.Execute())
    UpdateDrawColor(dialog.Color());
}

int TFormEditor::ActiveToolCursor() const
{
  if (FPenTool)
    return kPenCursor;
  if (FFillTool)
    return kFillCursor;
  if (FEraserTool)
    return kEraserCursor;
  if (FShapeTool)
    return kShapeCursor;
  if (FSelectTool)
    return kSelectCursor;
  return crDefault;
}

void TFormEditor::Panel3DblClick(TObject*)
{
  ChooseCurrentColor();
  if (Screen)
    Screen->SetCursor(ActiveToolCursor());
}

void TFormEditor::ButPipiMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
  if (X > 0 && X < FToolCorner && Y > 0 && Y < FToolCorner) {
    // The button itself arms or disarms the picker.
    FPickColor = ButPipi->Down();
    return;
  }
  // Its corner opens the palette and leaves the picker as it was.
  ButPipi->SetDown(FPickColor);
  if (!FormPalet)
    return;
  if (!FormPalet->Visible()) {
    FormPalet->SetBounds(FPaletLeft, FPaletTop, FormPalet->Width(), FormPalet->Height());
    FormPalet->Show();
  }
  FormPalet->BringToFront();
  if (Visible())
    FrameWindow()->activateWindow();
}

void TFormEditor::PickColorAt(int X, int Y)
{
  ButPipi->SetDown(false);
  FPickColor = false;
  // The colour as the view shows it, grid lines included; a release beside
  // the picture takes no colour.
  if (FImage) {
    if (const std::optional<TColor> color = ViewColorAt(*FImage, FZoom, FGridOn, X, Y))
      UpdateDrawColor(*color);
  }
  if (Screen)
    Screen->SetCursor(ActiveToolCursor());
  FRestoring = FDrawing = false;
  Shape1->SetVisible(FSelWidth > 1 && FSelHeight > 1);
}
