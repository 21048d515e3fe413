// The paint editor's view: the zoom, the wheel and the painting of the
// picture at the zoom.
#include "editor/FormEditor.h"

#include "editor/EditorZoom.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"

#include <QScrollArea>

#include <algorithm>
#include <QWheelEvent>

void TFormEditor::wheelEvent(QWheelEvent* event)
{
  WheelTurned(event);
  event->accept();
}

bool TFormEditor::eventFilter(QObject* watched, QEvent* event)
{
  // Over the view the wheel zooms instead of scrolling.
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    WheelTurned(wheel);
    wheel->accept();
    return true;
  }
  return TForm::eventFilter(watched, event);
}

void TFormEditor::WheelTurned(QWheelEvent* event)
{
  const int delta = event->angleDelta().y();
  if (delta == 0)
    return;
  const QPoint at = event->globalPosition().toPoint();
  TMessage message;
  message.Msg = WM_MOUSEWHEEL;
  message.WParam = static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
  message.LParam =
      static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(at.y())) << 16) | static_cast<uint16_t>(at.x()));
  Dispatch(message);
}

void TFormEditor::WMMouseWheel(TMessage& Message)
{
  // Each message by itself: a remainder is not carried to the next one.
  const int delta = static_cast<int16_t>(static_cast<uint16_t>(Message.WParam >> 16));
  FZoom = ZoomAfterWheel(FZoom, delta, EditorWheelStep);
  ApplyZoom(FZoom);
  UpdateZoomButtons();
  PaintBox1->Repaint();
  TForm::Dispatch(Message);
}

void TFormEditor::ApplyZoom(int z)
{
  // 1.
  ScrollBox1->HorzScrollBar()->SetPosition(0);
  ScrollBox1->VertScrollBar()->SetPosition(0);
  FScrollX = FScrollY = 0;
  const int width = FImage ? FImage->Width() : 0;
  const int height = FImage ? FImage->Height() : 0;
  // 2. - 3.
  ScrollBox1->HorzScrollBar()->SetRange(z * width);
  ScrollBox1->VertScrollBar()->SetRange(z * height);
  ScrollBox1->HorzScrollBar()->SetIncrement(z * FScrollStep);
  ScrollBox1->VertScrollBar()->SetIncrement(z * FScrollStep);
  PaintBox1->SetBounds(0, 0, z * width, z * height);
  // 4. A floating item keeps its picture position at the new zoom.
  if (Image1->Visible()) {
    Image1->ClearPicture();
    if (FTextTool) {
      RenderText();
    } else {
      PlaceFloat();
      ShowZoomedFloat(clRed);
    }
  }
  // 5. The selection outline follows the zoom.
  if (Shape1->Visible() && !FTextTool)
    Shape1->SetBounds(z * FSelLeft, z * FSelTop, z * FSelWidth, z * FSelHeight);
  // 6.
  StatusBar1->Panels()->Items(2)->SetText(QStringLiteral("Zoom: %1").arg(z));
}

void TFormEditor::PaintBox1Paint(TObject*)
{
  if (!FImage || FImage->Empty() || PaintBox1->Width() <= 0 || PaintBox1->Height() <= 0)
    return;
  TCanvas* canvas = PaintBox1->Canvas();
  const int viewWidth = PaintBox1->Width();
  const int viewHeight = PaintBox1->Height();
  // Every picture pixel becomes a block of zoom x zoom view pixels.
  StretchBlt(canvas, 0, 0, viewWidth, viewHeight, FImage->Canvas(), 0, 0, FImage->Width(), FImage->Height(), SRCCOPY);
  if (FZoom > 1 && FGridOn) {
    // The grid inverts the last row and column of every block and never
    // touches the picture.
    canvas->Pen()->SetMode(pmNot);
    canvas->Pen()->SetWidth(1);
    for (int k = 1; k * FZoom < viewHeight; ++k) {
      canvas->MoveTo(0, k * FZoom - 1);
      canvas->LineTo(viewWidth, k * FZoom - 1);
    }
    for (int k = 1; k * FZoom < viewWidth; ++k) {
      canvas->MoveTo(k * FZoom - 1, 0);
      canvas->LineTo(k * FZoom - 1, viewHeight);
    }
    canvas->Pen()->SetMode(pmCopy);
  }
}

void TFormEditor::ButPlusClick(TObject*)
{
  FZoom = std::min(FZoom + 1, kEditorMaxZoom);
  ApplyZoom(FZoom);
  UpdateZoomButtons();
  PaintBox1->Repaint();
}

void TFormEditor::ButMinusClick(TObject*)
{
  FZoom = std::max(FZoom - 1, kEditorMinZoom);
  ApplyZoom(FZoom);
  UpdateZoomButtons();
  PaintBox1->Repaint();
}

void TFormEditor::ButGridClick(TObject*)
{
  FGridOn = !FGridOn;
  PaintBox1->Repaint();
}
