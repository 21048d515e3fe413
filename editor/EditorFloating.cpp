// The paint editor's floating item: a pasted or inserted picture, or the
// typed text, shown over the picture until it is fixed into it or dropped.
// It is dragged with the mouse or moved with the arrow keys by whole picture
// pixels, and its outline blinks while it floats.
#include "editor/FormEditor.h"

#include "editor/FloatingPicture.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/Timer.h"
#include "platform/ui/ControlsKeys.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ToolBars.h"

namespace {

constexpr WORD VK_NUMPAD2 = VK_NUMPAD0 + 2;
constexpr WORD VK_NUMPAD4 = VK_NUMPAD0 + 4;
constexpr WORD VK_NUMPAD6 = VK_NUMPAD0 + 6;
constexpr WORD VK_NUMPAD8 = VK_NUMPAD0 + 8;

} // namespace

void TFormEditor::ConnectFloatingHandlers()
{
  Image1->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Image1MouseDown(Sender, Button, Shift, X, Y);
  };
  Image1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    Image1MouseMove(Sender, Shift, X, Y);
  };
  Image1->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Image1MouseUp(Sender, Button, Shift, X, Y);
  };
  Shape1->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Shape1MouseDown(Sender, Button, Shift, X, Y);
  };
  Shape1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    Shape1MouseMove(Sender, Shift, X, Y);
  };
  Shape1->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Shape1MouseUp(Sender, Button, Shift, X, Y);
  };
  Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };
  ItemFix->OnClick = [this](TObject* Sender) { ItemFixClick(Sender); };
  ItemDelete->OnClick = [this](TObject* Sender) { ItemDeleteClick(Sender); };
  OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
  OnKeyPress = [this](TObject* Sender, char16_t& Key) { FormKeyPress(Sender, Key); };
}

void TFormEditor::PlaceFloat()
{
  const int width = FFloatBitmap ? FFloatBitmap->Width() : 0;
  const int height = FFloatBitmap ? FFloatBitmap->Height() : 0;
  // The children of the scroll box count from its visible origin.
  Image1->SetBounds(FZoom * FFloatLeft - ScrollBox1->HorzScrollBar()->Position(),
                    FZoom * FFloatTop - ScrollBox1->VertScrollBar()->Position(), FZoom * width, FZoom * height);
  if (FTextTool)
    Shape1->SetBoundsRect(Image1->BoundsRect());
}

void TFormEditor::ShowZoomedFloat(TColor outline)
{
  if (!FFloatBitmap)
    return;
  const std::unique_ptr<TBitmap> zoomed = ZoomedPicture(*FFloatBitmap, FZoom);
  Image1->AssignPicture(zoomed.get());
  // The outline goes on the shown copy only, never into the picture.
  if (!zoomed->Empty())
    DrawFloatOutline(*Image1->Canvas(), Image1->Width(), Image1->Height(), FZoom, outline);
  Image1->Refresh();
}

void TFormEditor::ShowFloatingPicture()
{
  // 1. The view scrolls to the picture's origin, where the item appears.
  if (FImage) {
    ScrollBox1->HorzScrollBar()->SetRange(FImage->Width() * FZoom);
    ScrollBox1->VertScrollBar()->SetRange(FImage->Height() * FZoom);
  }
  ScrollBox1->HorzScrollBar()->SetPosition(0);
  ScrollBox1->VertScrollBar()->SetPosition(0);
  // 2. - 4.
  Image1->ClearPicture();
  Image1->SetTransparent(false);
  FFloatLeft = FFloatTop = 0;
  PlaceFloat();
  ShowZoomedFloat(clRed);
  // 5.
  Image1->SetVisible(true);
  Image1->BringToFront();
  Timer1->SetEnabled(true);
  SetKeyPreview(true);
}

void TFormEditor::FixFloating()
{
  // 1.
  Timer1->SetEnabled(false);
  Image1->SetTransparent(false);
  Image1->ClearPicture();
  Image1->SetVisible(false);
  Shape1->SetVisible(false);
  FFloatDragging = false;
  if (FImage && !FImage->Empty()) {
    if (FTextTool) {
      // 2. The text goes into the picture where it stands.
      TCanvas* canvas = FImage->Canvas();
      canvas->Brush()->SetStyle(bsClear);
      canvas->SetFont(FTextToolFont.get());
      canvas->TextOut(FFloatLeft, FFloatTop, FTypedText);
    } else if (FFloatBitmap && !FFloatBitmap->Empty()) {
      // 3. What lies beyond the picture's edges is left out.
      BitBlt(FImage->Canvas(), FFloatLeft, FFloatTop, FFloatBitmap->Width(), FFloatBitmap->Height(),
             FFloatBitmap->Canvas(), 0, 0, SRCCOPY);
    }
  }
  if (FTextTool) {
    FTypedText.clear();
    Shape1->Pen()->SetStyle(psDash);
  } else {
    FFloatBitmap = std::make_unique<TBitmap>();
  }
  // 4. - 5. One snapshot; the undone states are lost.
  PushUndo();
  FFloatLeft = FFloatTop = 0;
  PaintBox1->Repaint();
}

void TFormEditor::Image1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
  if (Button != mbLeft)
    return;
  FScrollX = ScrollBox1->HorzScrollBar()->Position();
  FScrollY = ScrollBox1->VertScrollBar()->Position();
  FGrabX = FZoom * FloorDiv(X, FZoom);
  FGrabY = FZoom * FloorDiv(Y, FZoom);
  FFloatDragging = true;
}

void TFormEditor::Image1MouseMove(TObject*, TShiftState, int X, int Y)
{
  if (Screen)
    Screen->SetCursor(crDrag);
  if (!FFloatDragging)
    return;
  // The picture follows the pointer in steps of one picture pixel.
  Image1->SetBounds(FZoom * FloorDiv(X, FZoom) + Image1->Left() - FGrabX,
                    FZoom * FloorDiv(Y, FZoom) + Image1->Top() - FGrabY, Image1->Width(), Image1->Height());
  if (FTextTool)
    Shape1->SetBoundsRect(Image1->BoundsRect());
}

void TFormEditor::Image1MouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
  if (!FFloatDragging)
    return;
  FFloatDragging = false;
  // Where the picture is shown now, at the scroll positions of now: the
  // view may have scrolled since the press.
  FFloatLeft = FloorDiv(Image1->Left() + ScrollBox1->HorzScrollBar()->Position(), FZoom);
  FFloatTop = FloorDiv(Image1->Top() + ScrollBox1->VertScrollBar()->Position(), FZoom);
}

void TFormEditor::MoveFloat(int dx, int dy)
{
  FFloatLeft += dx;
  FFloatTop += dy;
  PlaceFloat();
}

void TFormEditor::FormKeyDown(TObject*, WORD& Key, TShiftState)
{
  if (!Image1->Visible())
    return;
  switch (Key) {
  case VK_DOWN:
  case VK_NUMPAD2: MoveFloat(0, 1); break;
  case VK_UP:
  case VK_NUMPAD8: MoveFloat(0, -1); break;
  case VK_RIGHT:
  case VK_NUMPAD6: MoveFloat(1, 0); break;
  case VK_LEFT:
  case VK_NUMPAD4: MoveFloat(-1, 0); break;
  case VK_DELETE: CancelFloatingByKey(); break;
  default: return;
  }
  // Taken here: the view does not scroll with the arrows meanwhile.
  Key = 0;
}

void TFormEditor::FormKeyPress(TObject*, char16_t& Key)
{
  if (Key == 13 && Image1->Visible()) {
    FixFloating();
    if (FTextTool) {
      ButText->SetDown(false);
      ButSelectClick(nullptr);
    } else if (FInsertActive) {
      ButInsert->SetDown(false);
      ButSelectClick(nullptr);
    }
    // A pasted picture leaves the tool as it was.
    Key = 0;
    return;
  }
  if (Key == 27 && Image1->Visible()) {
    CancelFloatingByKey();
    Key = 0;
    return;
  }
  if (!FTextTool || !Image1->Visible())
    return;
  if (Key == 8) {
    if (!FTypedText.isEmpty())
      FTypedText.chop(1);
  } else {
    // Tab and the other control characters are typed as they come.
    FTypedText.append(QChar(Key));
  }
  RenderText();
  Key = 0;
}

void TFormEditor::CancelFloatingByKey()
{
  // 1.
  FTypedText.clear();
  Image1->SetTransparent(false);
  Image1->ClearPicture();
  Image1->SetVisible(false);
  Timer1->SetEnabled(false);
  SetKeyPreview(false);
  FFloatDragging = false;
  // 2. A pasted picture leaves the tool as it was.
  if (FTextTool) {
    Shape1->SetVisible(false);
    ButText->SetDown(false);
    ButSelectClick(nullptr);
  } else if (FInsertActive) {
    FInsertActive = false;
    ButInsert->SetDown(false);
    ButSelectClick(nullptr);
  }
}

void TFormEditor::Timer1Timer(TObject*)
{
  if (FTextTool) {
    Shape1->Pen()->SetStyle(Shape1->Pen()->Style() == psDash ? psDashDot : psDash);
    Shape1->Repaint();
    return;
  }
  if (!Image1->Visible() || Image1->PictureEmpty())
    return;
  const TColor now = Image1->Canvas()->Pen()->Color() == clRed ? clWhite : clRed;
  DrawFloatOutline(*Image1->Canvas(), Image1->Width(), Image1->Height(), FZoom, now);
  Image1->Refresh();
}

void TFormEditor::ItemFixClick(TObject*)
{
  if (!Image1->Visible())
    return;
  FixFloating();
  ButInsert->SetDown(false);
  FInsertActive = false;
  SetKeyPreview(false);
  ButSelectClick(nullptr);
}

void TFormEditor::ItemDeleteClick(TObject*)
{
  FTypedText.clear();
  Image1->SetTransparent(false);
  Image1->ClearPicture();
  Image1->SetVisible(false);
  Timer1->SetEnabled(false);
  FInsertActive = false;
  FFloatDragging = false;
  SetKeyPreview(false);
  ButInsert->SetDown(false);
  // The select tool whatever the picture came from.
  ButSelectClick(nullptr);
}
