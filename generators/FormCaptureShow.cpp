// The capture settings dialog: what it shows, the area frame over the screen
// snapshot and the hot-key slots.
#include "generators/FormCapture.h"

#include "app/AVIForm.h"
#include "app/DataFolders.h"
#include "app/DialogLayout.h"
#include "generators/CaptureHotKeys.h"
#include "generators/FormHotKey.h"
#include "platform/Canvas.h"
#include "platform/Edition.h"
#include "platform/ScreenGrab.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ControlsEvents.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <memory>

namespace {

// Fills the capture settings from the main form's capture fields and keeps two views of one
// rectangle in step: the four number boxes and the frame lying over a snapshot of the screen. The
// boxes hold screen coordinates, while the frame's position counts from the visible corner of the
// scroll box, so the scroll position is added or subtracted between them. Typing moves the frame
// through the change handlers; dragging writes the boxes when the button is released. FormShow has
// to run first, because it sizes the paint box that limits both.
constexpr TColor kTakenColour = 0x00FFFF; // yellow

// The screen the snapshot shows.
QSize ScreenSize()
{
  const QSize size = ScreenGrab().ScreenSize();
  // An empty size from the grabber falls back to the size the Screen object reports, so the paint
  // box and the boxes' limits still get usable numbers.
  if (!size.isEmpty())
    return size;
  return QSize(Screen->Width(), Screen->Height());
}

} // namespace

void TFormCapture::FormShow(TObject*)
{
  const TAVIForm& main = *AVIForm;
  // 1. The paint box holds the whole screen.
  const QSize screen = ScreenSize();
  // This size is the reference for the rest of the dialog: the boxes' maxima, the drag limits and
  // the whole-screen button all read it back from the paint box.
  PaintBox1->SetBounds(0, 0, screen.width(), screen.height());
  ScrollBox1->SetDoubleBuffered(true);
  // With both positions at zero, view and screen coordinates are the same, which is why the frame
  // can be placed at the end straight from the boxes' values.
  ScrollBox1->HorzScrollBar()->SetPosition(0);
  ScrollBox1->VertScrollBar()->SetPosition(0);
  // 2.
  XPCheckBox1->SetCheckedSilently(!main.FCaptureManual);
  XPCheckBox2->SetCheckedSilently(main.FCaptureCursor);
  // The same rule as in XPCheckBox1Click, applied here by hand because the check box was set
  // without its click handler.
  CSpinEditMaxFrames->SetEnabled(!main.FCaptureManual);
  CSpinEditTime->SetEnabled(!main.FCaptureManual);
  // 3.
  CSpinEditWidth->SetMaxValue(PaintBox1->Width());
  // The limits come before the values, so that a stored value is judged by this screen's size and
  // not by an earlier limit.
  CSpinEditLeft->SetMaxValue(PaintBox1->Width());
  CSpinEditHeight->SetMaxValue(PaintBox1->Height());
  CSpinEditTop->SetMaxValue(PaintBox1->Height());
  {
    // The change handlers are off while the four values go in, so the frame doesn't pass through
    // half-set rectangles; it is placed once at the end.
    TDetachedHandler left(CSpinEditLeft->OnChange);
    TDetachedHandler top(CSpinEditTop->OnChange);
    TDetachedHandler width(CSpinEditWidth->OnChange);
    TDetachedHandler height(CSpinEditHeight->OnChange);
    CSpinEditLeft->SetValue(main.FCaptureLeft);
    CSpinEditTop->SetValue(main.FCaptureTop);
    CSpinEditWidth->SetValue(main.FCaptureWidth);
    CSpinEditHeight->SetValue(main.FCaptureHeight);
  }
  CSpinEditTime->SetValue(main.FCapturePeriod);
  CSpinEditDuration->SetValue(main.FCaptureFrameDuration);
  CSpinEditMaxFrames->SetValue(main.FCaptureMaxFrames);
  // 4.
  (main.FCaptureOutputKind == 1 ? XPRButton2 : XPRButton1)->SetCheckedSilently(true);
  // 5.
  XPEdit2->SetText(main.FCaptureFolder);
  XPEdit2->SetHint(main.FCaptureFolder);
  XPEdit1->SetText(main.FCaptureBaseName);
  // 6.
  for (int slot = 0; slot < 3; ++slot) {
    HotKeyPanel(slot)->SetCaption(main.HotKeyText(slot));
    TestHotKey(slot);
  }
  // 7. The snapshot, in the screen's own pixel layout.
  FDesktopBitmap = std::make_unique<TBitmap>();
  // The grabbed rectangle has the paint box's size, so one bitmap pixel is one canvas pixel and a
  // box value is also a position in the picture.
  ScreenGrab().Grab(QRect(QPoint(0, 0), screen), *FDesktopBitmap);
  PaintBox1->Repaint();
  // 8.
  Shape1->SetBounds(CSpinEditLeft->Value(), CSpinEditTop->Value(), CSpinEditWidth->Value(), CSpinEditHeight->Value());
}

// Finds out whether a combination is free by registering it for this window and, if that worked,
// releasing it at once. The dialog therefore holds no hot key itself; only the panel's colour
// remains as the result.
void TFormCapture::TestHotKey(int slot)
{
  const TAVIForm& main = *AVIForm;
  const int id = HotKeyIds[slot];
  const bool free = RegisterHotKey(Handle(), id, static_cast<UINT>(main.FHotKeyModifiers[slot]),
                                   static_cast<UINT>(static_cast<unsigned char>(main.FHotKeyKeys[slot])));
  if (free)
    UnregisterHotKey(Handle(), id);
  HotKeyPanel(slot)->SetColor(free ? clWhite : kTakenColour);
}

void TFormCapture::PaintBox1Paint(TObject*)
{
  if (FDesktopBitmap)
    PaintBox1->Canvas()->Draw(0, 0, FDesktopBitmap.get());
}

void TFormCapture::CSpinEditWidthChange(TObject*) { Shape1->SetWidth(CSpinEditWidth->Value()); }

void TFormCapture::CSpinEditHeightChange(TObject*) { Shape1->SetHeight(CSpinEditHeight->Value()); }

void TFormCapture::CSpinEditLeftChange(TObject*)
{
  // With the view scrolled by 300, a typed left of 500 puts the frame at 200 in the scroll box.
  Shape1->SetLeft(CSpinEditLeft->Value() - ScrollBox1->HorzScrollBar()->Position());
}

void TFormCapture::CSpinEditTopChange(TObject*)
{
  Shape1->SetTop(CSpinEditTop->Value() - ScrollBox1->VertScrollBar()->Position());
}

void TFormCapture::CSpinEditKeyPress(TObject*, char16_t& Key) { FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2); }

void TFormCapture::Shape1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
  if (Button != mbLeft)
    return;
  Screen->SetCursor(crDrag);
  // X and Y count from the frame's own corner, so this is the point of the frame that has to stay
  // under the mouse.
  FDragStartX = X;
  FDragStartY = Y;
  FDragging = true;
}

void TFormCapture::Shape1MouseMove(TObject*, TShiftState, int X, int Y)
{
  if (!FDragging)
    return;
  // Each axis on its own: a step that would leave the snapshot on one axis
  // still moves the frame on the other.
  const int left = Shape1->Left() + (X - FDragStartX);
  // The frame moves along with the mouse, so X minus the grab point is just the step still
  // missing: grabbed at 10 and now at 14, it moves by 4. The right edge is tested in screen
  // coordinates, so scroll 300, left 50 and width 640 give 990 against the paint box's width.
  if (left >= 0 && left + ScrollBox1->HorzScrollBar()->Position() + Shape1->Width() <= PaintBox1->Width())
    Shape1->SetLeft(left);
  const int top = Shape1->Top() + (Y - FDragStartY);
  if (top >= 0 && top + ScrollBox1->VertScrollBar()->Position() + Shape1->Height() <= PaintBox1->Height())
    Shape1->SetTop(top);
}

void TFormCapture::Shape1MouseUp(TObject*, TMouseButton Button, TShiftState, int, int)
{
  if (Button != mbLeft || !FDragging)
    return;
  Screen->SetCursor(crDefault);
  const int scrollX = ScrollBox1->HorzScrollBar()->Position();
  const int scrollY = ScrollBox1->VertScrollBar()->Position();
  {
    // Without this the first SetValue would run CSpinEditLeftChange and move the frame while its
    // position is still being read.
    TDetachedHandler left(CSpinEditLeft->OnChange);
    TDetachedHandler top(CSpinEditTop->OnChange);
    CSpinEditLeft->SetValue(Shape1->Left() + scrollX);
    CSpinEditTop->SetValue(Shape1->Top() + scrollY);
  }
  // The frame is placed again from what the boxes now hold, so the two agree even where a box has
  // limited the value it was given.
  Shape1->SetLeft(CSpinEditLeft->Value() - scrollX);
  Shape1->SetTop(CSpinEditTop->Value() - scrollY);
  Shape1->Repaint();
  FDragging = false;
}

void TFormCapture::SpeedButton1Click(TObject*)
{
  {
    TDetachedHandler left(CSpinEditLeft->OnChange);
    TDetachedHandler top(CSpinEditTop->OnChange);
    TDetachedHandler width(CSpinEditWidth->OnChange);
    TDetachedHandler height(CSpinEditHeight->OnChange);
    CSpinEditLeft->SetValue(0);
    CSpinEditTop->SetValue(0);
    CSpinEditWidth->SetValue(PaintBox1->Width());
    CSpinEditHeight->SetValue(PaintBox1->Height());
  }
  // The paint box's own position is used instead of zero, because it shifts as the view scrolls;
  // the frame then covers the picture exactly at any scroll position.
  Shape1->SetBounds(PaintBox1->Left(), PaintBox1->Top(), PaintBox1->Width(), PaintBox1->Height());
}

void TFormCapture::SpeedButton2Click(TObject*)
{
  QString folder = XPEdit2->Text();
  // The edit changes only when a folder was chosen; a cancelled choice leaves the typed text
  // alone.
  if (ChooseDirectory(folder, this))
    XPEdit2->SetText(folder);
  XiButton1->SetFocus();
}

void TFormCapture::XPEdit2MouseMove(TObject*, TShiftState, int, int) { XPEdit2->SetHint(XPEdit2->Text()); }

// Also from the keyboard: the boxes follow the box's state however it changed.
void TFormCapture::XPCheckBox1Click(TObject*)
{
  const bool automatic = XPCheckBox1->Checked();
  CSpinEditTime->SetEnabled(automatic);
  CSpinEditMaxFrames->SetEnabled(automatic);
  if (IsEnglishEdition())
    XiButton1->SetFocus();
}

void TFormCapture::XPRButton1Click(TObject*) { XiButton1->SetFocus(); }

void TFormCapture::ToolButton1Click(TObject*) { EditHotKey(0); }

void TFormCapture::ToolButton2Click(TObject*) { EditHotKey(1); }

void TFormCapture::ToolButton3Click(TObject*) { EditHotKey(2); }

void TFormCapture::EditHotKey(int slot)
{
  // The slot number goes to the main form before the hot-key dialog is made, as nothing else here
  // tells which of the three slots is being edited.
  AVIForm->FHotKeyIndex = slot;
  const auto dialog = std::make_unique<TFormHotKey>(nullptr);
  if (dialog->ShowModal() != mrOk)
    return;
  HotKeyPanel(slot)->SetCaption(AVIForm->HotKeyText(slot));
  // After OK the panel turns white directly, without another TestHotKey; after a cancel both
  // caption and colour stay as they were.
  HotKeyPanel(slot)->SetColor(clWhite);
}
