// The scroll box: a scrolled client area with range, position and increment
// per scroll bar.
#include "platform/ui/ExtCtrls.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

// ---- TControlScrollBar ---------------------------------------------------

QScrollBar* TControlScrollBar::Bar() const
{
  return FOrientation == Qt::Horizontal ? FOwner->horizontalScrollBar() : FOwner->verticalScrollBar();
}

int TControlScrollBar::Range() const
{
  // A range set explicitly wins; 0 means the extent is measured from the children.
  if (FRange > 0)
    return FRange;
  const QSize extent = FOwner->ChildrenExtent();
  return FOrientation == Qt::Horizontal ? extent.width() : extent.height();
}

void TControlScrollBar::SetRange(int value)
{
  // Negative values become 0, which returns to measuring the children.
  FRange = std::max(0, value);
  FOwner->UpdateRange();
}

int TControlScrollBar::Position() const
{
  return Bar()->value();
}

void TControlScrollBar::SetPosition(int value)
{
  // Brings the bar's maximum up to date before clamping: with a range of 500 and 200 visible, 450
  // becomes 300.
  FOwner->UpdateRange();
  Bar()->setValue(std::clamp(value, 0, Bar()->maximum()));
}

void TControlScrollBar::SetIncrement(int value)
{
  FIncrement = std::max(1, value);
  Bar()->setSingleStep(FIncrement);
}

void TControlScrollBar::SetVisible(bool value)
{
  FVisible = value;
  const Qt::ScrollBarPolicy policy = value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  if (FOrientation == Qt::Horizontal)
    FOwner->setHorizontalScrollBarPolicy(policy);
  else
    FOwner->setVerticalScrollBarPolicy(policy);
  // Whether a bar may show affects the computed view size, so the ranges are worked out again.
  FOwner->UpdateRange();
}

// ---- TScrollBox ----------------------------------------------------------

TScrollBox::TScrollBox(QWidget* parent)
    : TWidgetControl<QScrollArea>(parent), FHorz(this, Qt::Horizontal), FVert(this, Qt::Vertical)
{
  FContent = new TControlClientArea(this, nullptr);
  // UpdateRange sizes the content itself, so the scroll area must not.
  setWidgetResizable(false);
  setWidget(FContent);
  FContent->setAutoFillBackground(false);
  horizontalScrollBar()->setSingleStep(FHorz.Increment());
  verticalScrollBar()->setSingleStep(FVert.Increment());
  UpdateRange();
}

void TScrollBox::ApplyColor()
{
  // Resolved against the application's palette, since the box's own palette is overwritten below.
  const QColor c = ResolveColor(Color(), QApplication::palette());
  if (!c.isValid())
    return;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, c);
  pal.setColor(QPalette::Base, c);
  setPalette(pal);
  viewport()->setAutoFillBackground(true);
  update();
}

QSize TScrollBox::ChildrenExtent() const
{
  QSize extent(0, 0);
  for (QObject* o : FContent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    auto* c = dynamic_cast<TControl*>(o);
    // Hidden and aligned children do not add to the extent.
    if (!w || !c || !c->Visible() || c->Align() != alNone)
      continue;
    // QRect's right() is left + width - 1, hence the + 1: a child at 10, 50 wide, reaches 60.
    extent = extent.expandedTo(QSize(w->geometry().right() + 1, w->geometry().bottom() + 1));
  }
  return extent;
}

// The visible size, computed from the control's own size so that it holds
// before the widget was ever laid out on screen.
QSize TScrollBox::ViewportSize() const
{
  const QSize s = maximumViewportSize();
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int rw = FHorz.Range();
  const int rh = FVert.Range();
  // A bar that is always on is already deducted from maximumViewportSize, so it must not be
  // subtracted again.
  const bool vFixed = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
  const bool hFixed = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
  bool v = !vFixed && FVert.Visible() && rh > s.height();
  bool h = !hFixed && FHorz.Visible() && rw > s.width() - (v ? extent : 0);
  // A horizontal bar takes height and may call for the vertical one: with 200x100 of space, bars
  // of 15 and a 210x95 range, 95 fits in 100 but not in 85, so both show and 185x85 remains.
  if (h && !v)
    v = !vFixed && FVert.Visible() && rh > s.height() - extent;
  return {std::max(0, s.width() - (v ? extent : 0)), std::max(0, s.height() - (h ? extent : 0))};
}

int TScrollBox::ClientWidth() const
{
  return ViewportSize().width();
}

int TScrollBox::ClientHeight() const
{
  return ViewportSize().height();
}

void TScrollBox::UpdateRange()
{
  // Keeps resizing the content or setting the bars from re-entering this method, and covers calls
  // before the content exists.
  if (FUpdating || !FContent)
    return;
  FUpdating = true;
  const QSize view = ViewportSize();
  // The content is never smaller than the view, so the bar maximums below cannot be negative.
  const QSize content(std::max(view.width(), FHorz.Range()), std::max(view.height(), FVert.Range()));
  if (FContent->size() != content)
    FContent->resize(content);
  horizontalScrollBar()->setRange(0, content.width() - view.width());
  horizontalScrollBar()->setPageStep(std::max(1, view.width()));
  verticalScrollBar()->setRange(0, content.height() - view.height());
  verticalScrollBar()->setPageStep(std::max(1, view.height()));
  // Cleared before Realign, so that a range update caused by moving children is not dropped.
  FUpdating = false;
  Realign();
}

void TScrollBox::ScrollInView(TControl* control)
{
  // With zero margins it scrolls no further than needed to show the control; null is ignored.
  if (control)
    ensureWidgetVisible(control->Widget(), 0, 0);
}
