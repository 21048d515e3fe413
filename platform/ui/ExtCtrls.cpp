/*
 * Paints and runs simple containers and decorations: bevelled panels, lines, figures, a draggable
 * splitter and a group of radio buttons. The 3-D edges come from one frame routine that shrinks
 * the rectangle it is given, so that frames nest and the caller is left with the free inside.
 * Property setters store a value and ask for a repaint, and those that change a panel's insets
 * also realign its children. A splitter drag fixes its target and limits on the press, resizes on
 * each move and reports on the release. In the radio group the item list drives the buttons, and a
 * user's click and a selection from code both end in the same index and click event.
 */
#include "platform/ui/ExtCtrls.h"

#include "platform/Canvas.h"
#include "platform/SafeCall.h"
#include "platform/ui/StdCtrls.h"

#include <QPainter>

// Draws one ring per pixel of width and shrinks r by a pixel on each side after each, stopping
// early when nothing is left. A 10 x 10 rectangle with width 2 comes back as 6 x 6 at offset 2, 2.
// The second colour is drawn last and so owns the top-right and bottom-left corners.
void DrawFrame3D(QPainter& painter, QRect& r, const QColor& topLeft, const QColor& bottomRight, int width)
{
  for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
    painter.setPen(topLeft);
    painter.drawLine(r.left(), r.bottom(), r.left(), r.top());
    painter.drawLine(r.left(), r.top(), r.right(), r.top());
    painter.setPen(bottomRight);
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    r.adjust(1, 1, -1, -1);
  }
}

namespace {

void DrawBevel(QPainter& p, QRect& r, TPanelBevel bevel, int width, const QPalette& pal)
{
  if (bevel == bvNone)
    return;
  // Takes the same room as a drawn bevel but paints nothing.
  if (bevel == bvSpace) {
    r.adjust(width, width, -width, -width);
    return;
  }
  const QColor light = pal.color(QPalette::Light);
  const QColor dark = pal.color(QPalette::Dark);
  if (bevel == bvRaised)
    DrawFrame3D(p, r, light, dark, width);
  else
    DrawFrame3D(p, r, dark, light, width);
}

} // namespace

// ---- TPanel --------------------------------------------------------------

TPanel::TPanel(QWidget* parent) : TWidgetControl<QWidget>(parent) {}

void TPanel::SetCaption(const QString& value)
{
  FCaption = value;
  update();
}

void TPanel::SetBevelOuter(TPanelBevel value)
{
  FBevelOuter = value;
  // Bevels and border decide AlignArea, so the aligned children must be placed again as well as
  // the panel repainted.
  Realign();
  update();
}

void TPanel::SetBevelInner(TPanelBevel value)
{
  FBevelInner = value;
  Realign();
  update();
}

void TPanel::SetBevelWidth(int value)
{
  // Never below 1; a panel without a bevel is made with bvNone instead.
  FBevelWidth = std::max(1, value);
  Realign();
  update();
}

void TPanel::SetBorderWidth(int value)
{
  FBorderWidth = std::max(0, value);
  Realign();
  update();
}

void TPanel::SetAlignment(TAlignment value)
{
  FAlignment = value;
  update();
}

// Adds up the same insets that paintEvent uses, so that aligned children do not cover the bevels.
// With both bevels on, a bevel width of 2 and a border of 3, each side loses 2 + 3 + 2 = 7 pixels.
QRect TPanel::AlignArea()
{
  int inset = FBorderWidth;
  if (FBevelOuter != bvNone)
    inset += FBevelWidth;
  if (FBevelInner != bvNone)
    inset += FBevelWidth;
  return rect().adjusted(inset, inset, -inset, -inset);
}

void TPanel::SetShowCaption(bool value)
{
  FShowCaption = value;
  update();
}

void TPanel::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  QRect r = rect();
  // Each step shrinks r from the outside in: outer bevel, border, inner bevel. The caption is then
  // laid out in what remains.
  DrawBevel(p, r, FBevelOuter, FBevelWidth, palette());
  r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
  DrawBevel(p, r, FBevelInner, FBevelWidth, palette());
  if (FCaption.isEmpty() || !FShowCaption)
    return;
  const Qt::Alignment h = FAlignment == taCenter ? Qt::AlignHCenter
                          : FAlignment == taRightJustify ? Qt::AlignRight
                                                         : Qt::AlignLeft;
  p.setPen(palette().color(QPalette::WindowText));
  p.setFont(font());
  p.drawText(r, static_cast<int>(h | Qt::AlignVCenter | Qt::TextSingleLine), StripAccelChars(FCaption));
}

// ---- TFrame --------------------------------------------------------------

TFrame::TFrame(QWidget* parent) : TWidgetControl<QWidget>(parent) {}

// ---- TBevel --------------------------------------------------------------

TBevel::TBevel(QWidget* parent) : TWidgetControl<QWidget>(parent)
{
  // The mouse goes to whatever lies beneath, so a bevel laid over other controls does not block
  // them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::SetShape(TBevelShape value)
{
  FShape = value;
  update();
}

void TBevel::SetStyle(TBevelStyle value)
{
  FStyle = value;
  update();
}

void TBevel::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Dark);
  // A line shape is two adjacent one-pixel lines in these colours: dark then light looks engraved,
  // light then dark looks raised.
  const QColor first = FStyle == bsLowered ? dark : light;
  const QColor second = FStyle == bsLowered ? light : dark;
  QRect r = rect();
  switch (FShape) {
  case bsBox:
    DrawFrame3D(p, r, first, second, 1);
    break;
  case bsFrame: {
    // Two outlines one pixel apart, the first colour drawn last so that it wins where they cross.
    // QPainter::drawRect covers one pixel more than the size it is given, hence the further
    // adjustments: in a control 20 wide, the outer outline covers columns 0 to 18 and the inner
    // one 1 to 19.
    QRect outer = r.adjusted(0, 0, -1, -1);
    QRect inner = r.adjusted(1, 1, 0, 0);
    p.setPen(second);
    p.drawRect(inner.adjusted(0, 0, -1, -1));
    p.setPen(first);
    p.drawRect(outer.adjusted(0, 0, -1, -1));
    break;
  }
  case bsTopLine:
    p.setPen(first);
    p.drawLine(0, 0, width() - 1, 0);
    p.setPen(second);
    p.drawLine(0, 1, width() - 1, 1);
    break;
  case bsBottomLine:
    p.setPen(first);
    p.drawLine(0, height() - 2, width() - 1, height() - 2);
    p.setPen(second);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    break;
  case bsLeftLine:
    p.setPen(first);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(second);
    p.drawLine(1, 0, 1, height() - 1);
    break;
  case bsRightLine:
    p.setPen(first);
    p.drawLine(width() - 2, 0, width() - 2, height() - 1);
    p.setPen(second);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    break;
  case bsSpacer:
    break;
  }
}

// ---- TShape --------------------------------------------------------------

TShape::TShape(QWidget* parent) : TWidgetControl<QWidget>(parent)
{
  // Pen() and Brush() hand out the objects themselves, so changes made through them reach the
  // control only by these handlers. Replacing OnChange would stop the repaint.
  FPen.OnChange = [this](TObject*) { update(); };
  FBrush.OnChange = [this](TObject*) { update(); };
}

void TShape::SetShape(TShapeType value)
{
  FShape = value;
  update();
}

void TShape::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  TCanvas canvas(&painter);
  canvas.SetPen(&FPen);
  canvas.SetBrush(&FBrush);
  // The outline is centred on the box: inset it by half the pen so that a
  // wide pen stays inside the control.
  const int pw = std::max(1, FPen.Width());
  // With a 5-pixel pen in a control 100 wide, x is 2 and w is 96, so the box runs from 2 to 98. A
  // 1-pixel pen gives the full 0 to 100.
  int x = pw / 2;
  int y = pw / 2;
  int w = width() - pw + 1;
  int h = height() - pw + 1;
  // The shorter side also sets the corner size of the rounded figures. For a square in a 100 x 60
  // control with a 1-pixel pen it is 60, and x moves to 20 to centre it.
  const int side = std::min(w, h);
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    x += (w - side) / 2;
    y += (h - side) / 2;
    w = h = side;
  }
  switch (FShape) {
  case stRectangle:
  case stSquare:
    canvas.Rectangle(x, y, x + w, y + h);
    break;
  case stRoundRect:
  case stRoundSquare:
    canvas.RoundRect(x, y, x + w, y + h, side / 4, side / 4);
    break;
  case stEllipse:
  case stCircle:
    canvas.Ellipse(x, y, x + w, y + h);
    break;
  }
}

// ---- TSplitter -----------------------------------------------------------

TSplitter::TSplitter(QWidget* parent) : TWidgetControl<QWidget>(parent)
{
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
}

void TSplitter::AlignChanged()
{
  SetCursor(Horizontal() ? crHSplit : crVSplit);
}

void TSplitter::SetBeveled(bool value)
{
  FBeveled = value;
  update();
}

// Tells the direction of the drag, not of the bar: a left- or right-aligned splitter stands
// upright and moves along x.
bool TSplitter::Horizontal() const
{
  return Align() == alLeft || Align() == alRight;
}

// The target is a visible sibling with the same alignment that touches the bar exactly; a gap of
// one pixel rules it out. QRect::right() is the last pixel inside, so a control at 0 with width
// 100 ends at 99 and matches a bar at 100.
TControl* TSplitter::FindTarget() const
{
  QWidget* container = ParentWidget();
  if (!container)
    return nullptr;
  const QRect me = geometry();
  for (QObject* o : container->children()) {
    auto* c = dynamic_cast<TControl*>(o);
    if (!c || c == this || !c->Visible() || c->Align() != Align())
      continue;
    const QRect g = c->Widget()->geometry();
    switch (Align()) {
    case alLeft:
      if (g.right() + 1 == me.left())
        return c;
      break;
    case alRight:
      if (g.left() == me.right() + 1)
        return c;
      break;
    case alTop:
      if (g.bottom() + 1 == me.top())
        return c;
      break;
    case alBottom:
      if (g.top() == me.bottom() + 1)
        return c;
      break;
    default:
      break;
    }
  }
  return nullptr;
}

void TSplitter::paintEvent(QPaintEvent*)
{
  if (!FBeveled)
    return;
  QPainter p(this);
  QRect r = rect();
  DrawFrame3D(p, r, palette().color(QPalette::Light), palette().color(QPalette::Dark), 1);
}

void TSplitter::mousePressEvent(QMouseEvent* e)
{
  TWidgetControl<QWidget>::mousePressEvent(e);
  if (e->button() != Qt::LeftButton)
    return;
  // A non-null target marks a drag in progress for the move and release handlers.
  FTarget = FindTarget();
  if (!FTarget)
    return;
  FMoved = false;
  // Global coordinates, because the bar itself moves as its target is resized and local ones would
  // shift with it.
  FStart = e->globalPosition().toPoint();
  FStartSize = Horizontal() ? FTarget->Width() : FTarget->Height();
  // The control that takes the rest keeps at least MinSize.
  int room = 0;
  bool hasClient = false;
  for (QObject* o : ParentWidget()->children()) {
    auto* c = dynamic_cast<TControl*>(o);
    if (c && c->Visible() && c->Align() == alClient) {
      hasClient = true;
      // With a target of 100, a client of 250 and a MinSize of 30, there is room for 220 more and
      // the limit becomes 320.
      room = std::max(0, (Horizontal() ? c->Width() : c->Height()) - FMinSize);
    }
  }
  // Without a client control the target may grow until it and the bar fill the parent.
  if (!hasClient) {
    const QSize parentSize = ParentWidget()->size();
    room = std::max(0, (Horizontal() ? parentSize.width() - Width() : parentSize.height() - Height()) - FStartSize);
  }
  FMaxSize = FStartSize + room;
}

void TSplitter::mouseMoveEvent(QMouseEvent* e)
{
  TWidgetControl<QWidget>::mouseMoveEvent(e);
  if (!FTarget || !(e->buttons() & Qt::LeftButton))
    return;
  const QPoint delta = e->globalPosition().toPoint() - FStart;
  // Measured from the press rather than from the last move, so the bar meets the pointer again
  // after being held at a limit. Right- and bottom-aligned targets grow as the pointer moves back,
  // hence the change of sign.
  int d = Horizontal() ? delta.x() : delta.y();
  if (Align() == alRight || Align() == alBottom)
    d = -d;
  // std::clamp needs its lower bound not to exceed the upper, so MinSize gives way when the limit
  // is smaller.
  const int size = std::clamp(FStartSize + d, std::min(FMinSize, FMaxSize), FMaxSize);
  if (Horizontal())
    FTarget->SetWidth(size);
  else
    FTarget->SetHeight(size);
  FMoved = true;
}

void TSplitter::mouseReleaseEvent(QMouseEvent* e)
{
  QPointer<QWidget> alive(this);
  TWidgetControl<QWidget>::mouseReleaseEvent(e);
  if (!alive || e->button() != Qt::LeftButton || !FTarget)
    return;
  // Ends the drag before the handler runs, so moves delivered meanwhile resize nothing. A press
  // and release without a move does not call OnMoved.
  FTarget = nullptr;
  if (FMoved && OnMoved)
    SafeCall([this] { OnMoved(this); });
}

// ---- TRadioGroup ---------------------------------------------------------

TRadioGroup::TRadioGroup(QWidget* parent) : TWidgetControl<QGroupBox>(parent)
{
  FItems.Changed = [this] { RebuildButtons(); };
}

// Buttons are added and removed only at the end, so the index each one captured stays its
// position. The selection is kept by position too, not by text; if that position is gone it
// becomes -1 without a click event.
void TRadioGroup::RebuildButtons()
{
  const int n = FItems.Count();
  while (static_cast<int>(FButtons.size()) > n) {
    delete FButtons.back();
    FButtons.pop_back();
  }
  while (static_cast<int>(FButtons.size()) < n) {
    auto* b = new QRadioButton(this);
    const int index = static_cast<int>(FButtons.size());
    // clicked, unlike toggled, is not emitted when code checks a button, so CheckButton does not
    // come back here. The index is stored before Click so that the handler reads the new one.
    QObject::connect(b, &QAbstractButton::clicked, this, [this, index](bool checked) {
      if (!checked || index == FItemIndex)
        return;
      FItemIndex = index;
      SafeCall([this] { TControl::Click(); });
    });
    // Qt leaves a child hidden when it is created after its parent was shown.
    if (isVisible())
      b->show();
    FButtons.push_back(b);
  }
  for (int i = 0; i < n; ++i)
    FButtons[static_cast<size_t>(i)]->setText(FItems.Strings(i));
  if (FItemIndex >= n)
    FItemIndex = -1;
  CheckButton(FItemIndex);
  ArrangeButtons();
}

void TRadioGroup::ArrangeButtons()
{
  const int n = static_cast<int>(FButtons.size());
  if (n == 0)
    return;
  // Rounded up, and filled column by column: 5 items in 2 columns give 3 per column, so items 3
  // and 4 start the second. The early return for no buttons keeps this from being 0 as a divisor
  // below.
  const int perColumn = (n + FColumns - 1) / FColumns;
  const int buttonWidth = std::max(0, (width() - 10) / FColumns);
  const int textHeight = fontMetrics().height();
  const int free = std::max(0, height() - textHeight - 5);
  const int buttonHeight = free / perColumn;
  // Half of the pixels left over by the division go above the first row.
  const int topMargin = textHeight + 1 + (free % perColumn) / 2;
  for (int i = 0; i < n; ++i)
    FButtons[static_cast<size_t>(i)]->setGeometry((i / perColumn) * buttonWidth + 8,
                                                  (i % perColumn) * buttonHeight + topMargin, buttonWidth,
                                                  buttonHeight);
}

void TRadioGroup::CheckButton(int index)
{
  for (int i = 0; i < static_cast<int>(FButtons.size()); ++i)
    if (FButtons[static_cast<size_t>(i)]->isChecked() != (i == index))
      SetRadioChecked(FButtons[static_cast<size_t>(i)], i == index);
}

void TRadioGroup::SetItemIndexSilently(int value)
{
  // Values out of range are pulled in: with 3 buttons, 9 selects index 2. -1 unchecks them all.
  FItemIndex = std::clamp(value, -1, static_cast<int>(FButtons.size()) - 1);
  CheckButton(FItemIndex);
}

void TRadioGroup::SetItemIndex(int value)
{
  const int old = FItemIndex;
  SetItemIndexSilently(value);
  // Compared after the clamping, so no click is reported when the index ends up the same or the
  // selection is cleared.
  if (FItemIndex != old && FItemIndex >= 0)
    TControl::Click();
}

void TRadioGroup::SetColumns(int value)
{
  // At least 1, since ArrangeButtons divides by it.
  FColumns = std::clamp(value, 1, 16);
  ArrangeButtons();
}

QRadioButton* TRadioGroup::Buttons(int index) const
{
  return index >= 0 && index < static_cast<int>(FButtons.size()) ? FButtons[static_cast<size_t>(index)] : nullptr;
}
