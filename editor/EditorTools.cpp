// Choosing the paint editor's pen, shape and eraser, and the windows the
// pen and shape buttons open from their lower-right corner.
#include "editor/FormEditor.h"

#include "editor/FormShape.h"
#include "editor/FormWidth.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ToolBars.h"

#include <QCursor>

void TFormEditor::ChooseDrawingTool(TToolButton* button, bool TFormEditor::*flag)
{
  button->SetDown(true);
  for (bool TFormEditor::*other : {&TFormEditor::FPenTool, &TFormEditor::FShapeTool, &TFormEditor::FEraserTool,
                                   &TFormEditor::FInsertActive, &TFormEditor::FSelectTool, &TFormEditor::FFillTool})
    this->*other = false;
  this->*flag = true;
  // A drawing tool has no selection.
  Shape1->SetBounds(0, 0, 0, 0);
  FSelLeft = FSelTop = FSelWidth = FSelHeight = 0;
  FSelOutline = {};
  Shape1->SetVisible(false);
  if (Image1->Visible())
    FixFloating();
  FTextTool = false;
}

void TFormEditor::ButEraseClick(TObject*) { ChooseDrawingTool(ButErase, &TFormEditor::FEraserTool); }

void TFormEditor::ButPenMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
  ChooseDrawingTool(ButPen, &TFormEditor::FPenTool);
  // Choosing the pen disarms the colour picker.
  ButPipi->SetDown(false);
  FPickColor = ButPipi->Down();
  // The button's lower-right corner also opens the pen width, where it last stood.
  if (X > FToolCorner && Y > FToolCorner && FormWidth) {
    if (!FormWidth->Visible()) {
      FormWidth->SetBounds(FWidthLeft, FWidthTop, FormWidth->Width(), FormWidth->Height());
      FormWidth->Show();
    }
    FormWidth->BringToFront();
    FrameWindow()->activateWindow();
  }
}

void TFormEditor::ButShapeMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
  ChooseDrawingTool(ButShape, &TFormEditor::FShapeTool);
  // The corner pops the shapes up under the pointer.
  if (X > FToolCorner && Y > FToolCorner && FormShape && !FormShape->Visible()) {
    const QPoint at = QCursor::pos();
    FormShape->SetBounds(at.x(), at.y(), FormShape->Width(), FormShape->Height());
    FormShape->Show();
  }
}
