/*
 * Puts progress bar, status bar, track bar and tabbed pages on top of Qt widgets, mostly by
 * clamping values and deciding when a handler may run. The track bar blocks Qt's signal during
 * code changes and calls Changed itself, while the page control raises FCodeChange around them so
 * that its currentChanged handler stays quiet. Tab sheets share that counter when they add, remove
 * or move themselves. Status panels hold only data and ask their bar to repaint, and PanelRect
 * gives both painting and text cutting the same geometry.
 */
#include "platform/ui/ComCtrls.h"

#include "platform/Exceptions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/SafeCall.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>

// ---- TProgressBar --------------------------------------------------------

TProgressBar::TProgressBar(QWidget* parent) : TWidgetControl<QProgressBar>(parent)
{
  setRange(0, 100);
  // QProgressBar has a value of -1 until one is set, so this makes Position start at 0.
  setValue(0);
  setTextVisible(false);
}

void TProgressBar::SetPosition(int value)
{
  // Qt ignores a value outside the range; clamping moves the bar to the nearer end instead.
  setValue(std::clamp(value, minimum(), maximum()));
}

void TProgressBar::StepBy(int delta)
{
  SetPosition(value() + delta);
}

void TProgressBar::StepIt()
{
  int next = value() + FStep;
  // The overshoot is carried over: with 0..100 and a step of 10, 95 goes to 105 and so to 5.
  // Landing exactly on the maximum does not wrap, so a full bar is seen before the next step takes
  // it to 10.
  if (next > maximum())
    next = minimum() + (next - maximum());
  SetPosition(next);
}

void TProgressBar::SetOrientation(TProgressBarOrientation value)
{
  FOrientation = value;
  setOrientation(value == pbHorizontal ? Qt::Horizontal : Qt::Vertical);
}

void TProgressBar::SetBarColor(TColor value)
{
  FBarColor = value;
  const QColor c = ResolveColor(value, QApplication::palette());
  QPalette pal = palette();
  // A colour that does not resolve falls back to the application's highlight, which also undoes a
  // colour set earlier.
  pal.setColor(QPalette::Highlight, c.isValid() ? c : QApplication::palette().color(QPalette::Highlight));
  setPalette(pal);
}

void TProgressBar::ApplyColor()
{
  const QColor c = ResolveColor(Color(), QApplication::palette());
  if (!c.isValid())
    return;
  QPalette pal = palette();
  pal.setColor(QPalette::Base, c);
  pal.setColor(QPalette::Window, c);
  setPalette(pal);
}

// ---- TStatusBar ----------------------------------------------------------

void TStatusPanel::SetText(const QString& value)
{
  FText = value;
  FOwner->update();
}

void TStatusPanel::SetWidth(int value)
{
  FWidth = std::max(0, value);
  FOwner->update();
}

void TStatusPanel::SetAlignment(TAlignment value)
{
  FAlignment = value;
  FOwner->update();
}

void TStatusPanel::SetBevel(TStatusPanelBevel value)
{
  FBevel = value;
  FOwner->update();
}

int TStatusPanel::Index() const
{
  return FOwner->Panels()->IndexOf(this);
}

TStatusPanel* TStatusPanels::Items(int index) const
{
  if (index < 0 || index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FPanels[static_cast<size_t>(index)].get();
}

TStatusPanel* TStatusPanels::Add()
{
  // Panels are held by pointer, so the returned one stays valid while the list grows, until Delete
  // or Clear destroys it.
  FPanels.push_back(std::make_unique<TStatusPanel>(FOwner));
  FOwner->update();
  return FPanels.back().get();
}

void TStatusPanels::Delete(int index)
{
  // Called only for its range check: it throws EListError before erase could be given a bad
  // iterator.
  Items(index);
  FPanels.erase(FPanels.begin() + index);
  FOwner->update();
}

void TStatusPanels::Clear()
{
  FPanels.clear();
  FOwner->update();
}

int TStatusPanels::IndexOf(const TStatusPanel* panel) const
{
  for (int i = 0; i < Count(); ++i)
    if (FPanels[static_cast<size_t>(i)].get() == panel)
      return i;
  return -1;
}

TStatusBar::TStatusBar(QWidget* parent) : TWidgetControl<QWidget>(parent), FPanels(this)
{
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

void TStatusBar::SetSimplePanel(bool value)
{
  FSimplePanel = value;
  update();
}

void TStatusBar::SetSimpleText(const QString& value)
{
  FSimpleText = value;
  update();
}

// Adds up the widths to the left of the panel. With three panels of 50 in a bar 200 wide, index 2
// runs from 100 to 200; in a bar 120 wide it keeps its own width and ends at 150, beyond the edge.
// An index that matches no panel gives a default rectangle.
TRect TStatusBar::PanelRect(int index) const
{
  int left = 0;
  for (int i = 0; i < FPanels.Count(); ++i) {
    const int w = FPanels.Items(i)->Width();
    const bool last = i == FPanels.Count() - 1;
    if (i == index)
      return Rect(left, 0, last ? std::max(left + w, width()) : left + w, height());
    left += w;
  }
  return {};
}

namespace {
// What a panel keeps for other than its text, as drawn below: the gap to
// the next panel, the bevel (or the pixel it would take) and 2 pixels of
// margin, each side.
constexpr int kPanelFrame = 2 + 2 * 1 + 2 * 2;
} // namespace

int TStatusBar::PanelWidthFor(const QString& text) const
{
  // 2 pixels more each side, so that the text never touches the bevel.
  return fontMetrics().horizontalAdvance(text) + kPanelFrame + 2 * 2;
}

QString TStatusBar::ShownText(int index) const
{
  return fontMetrics().elidedText(FPanels.Items(index)->Text(), Qt::ElideMiddle, PanelRect(index).Width() - kPanelFrame);
}

void TStatusBar::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  p.setFont(font());
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Dark);
  const QColor text = palette().color(QPalette::WindowText);
  // Simple text replaces the panels completely; they keep their contents and come back when the
  // mode is switched off.
  if (FSimplePanel) {
    p.setPen(text);
    p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, FSimpleText);
    return;
  }
  for (int i = 0; i < FPanels.Count(); ++i) {
    const TStatusPanel* panel = FPanels.Items(i);
    const TRect r = PanelRect(i);
    QRect box(r.Left, 2, r.Width() - 2, height() - 2);
    // A panel without a bevel gives up the same pixel on each side, because kPanelFrame counts it
    // in every case.
    if (panel->Bevel() == pbLowered)
      DrawFrame3D(p, box, dark, light, 1);
    else if (panel->Bevel() == pbRaised)
      DrawFrame3D(p, box, light, dark, 1);
    else
      box.adjust(1, 1, -1, -1);
    const Qt::Alignment h = panel->Alignment() == taCenter ? Qt::AlignHCenter
                            : panel->Alignment() == taRightJustify ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    p.setPen(text);
    p.drawText(box.adjusted(2, 0, -2, 0), static_cast<int>(h | Qt::AlignVCenter | Qt::TextSingleLine), ShownText(i));
  }
}

// ---- TTrackBar -----------------------------------------------------------

TTrackBar::TTrackBar(QWidget* parent) : TWidgetControl<QSlider>(parent)
{
  setOrientation(Qt::Horizontal);
  setRange(0, 10);
  setPageStep(2);
  ApplyTicks();
  // Connected after the range is set, so building the slider runs no Changed. From here on the
  // signal serves the user's moves, as the setters block it.
  QObject::connect(this, &QSlider::valueChanged, this, [this] { SafeCall([this] { Changed(); }); });
}

void TTrackBar::Changed()
{
  if (OnChange)
    OnChange(this);
}

// Code changes run OnChange themselves, outside Qt's signal.
void TTrackBar::SetMin(int value)
{
  // Moving a limit can push the position along: at 3 in 0..10, a minimum of 5 moves it to 5.
  // Comparing with the old value then reports one change, or none if the position held. Qt also
  // raises the maximum when the new minimum exceeds it.
  const int old = this->value();
  {
    const QSignalBlocker block(this);
    setMinimum(value);
  }
  ApplyTicks();
  if (this->value() != old)
    Changed();
}

void TTrackBar::SetMax(int value)
{
  const int old = this->value();
  {
    const QSignalBlocker block(this);
    setMaximum(value);
  }
  ApplyTicks();
  if (this->value() != old)
    Changed();
}

void TTrackBar::SetPosition(int value)
{
  const int old = this->value();
  SetPositionSilently(value);
  // Compared after clamping, so asking for 15 when already at a maximum of 10 runs no OnChange.
  if (this->value() != old)
    Changed();
}

void TTrackBar::SetPositionSilently(int value)
{
  const QSignalBlocker block(this);
  setValue(std::clamp(value, minimum(), maximum()));
}

void TTrackBar::SetFrequency(int value)
{
  // An interval of 0 would make Qt choose the tick spacing from its step sizes.
  FFrequency = std::max(1, value);
  ApplyTicks();
}

void TTrackBar::SetTickStyle(TTickStyle value)
{
  FTickStyle = value;
  ApplyTicks();
}

void TTrackBar::SetTickMarks(TTickMark value)
{
  FTickMarks = value;
  ApplyTicks();
}

void TTrackBar::SetOrientation(TTrackBarOrientation value)
{
  setOrientation(value == trHorizontal ? Qt::Horizontal : Qt::Vertical);
}

void TTrackBar::ApplyTicks()
{
  if (FTickStyle == tsNone) {
    setTickPosition(QSlider::NoTicks);
    return;
  }
  setTickInterval(FFrequency);
  // Qt gives TicksAbove and TicksLeft the same value, likewise TicksBelow and TicksRight, so a
  // vertical slider needs no case of its own.
  setTickPosition(FTickMarks == tmBoth ? QSlider::TicksBothSides
                  : FTickMarks == tmTopLeft ? QSlider::TicksAbove
                                            : QSlider::TicksBelow);
}

// ---- TTabSheet / TPageControl --------------------------------------------

TTabSheet::TTabSheet(TPageControl* pageControl) : TWidgetControl<QWidget>(nullptr)
{
  SetPageControl(pageControl);
}

void TTabSheet::SetPageControl(TPageControl* pageControl)
{
  if (FPageControl == pageControl)
    return;
  if (FPageControl) {
    // Removing or adding a tab can change the current page, and Qt signals that at once; the
    // raised counter keeps OnChange from running.
    ++FPageControl->FCodeChange;
    FPageControl->removeTab(FPageControl->indexOf(this));
    --FPageControl->FCodeChange;
  }
  FPageControl = pageControl;
  if (pageControl) {
    ++pageControl->FCodeChange;
    // addTab also makes the page control the owner of the sheet's widget. Caption and visibility
    // are kept in the sheet, so they can be set before it has a page control and follow it to
    // another.
    pageControl->addTab(this, FCaption);
    pageControl->setTabVisible(pageControl->indexOf(this), FTabVisible);
    --pageControl->FCodeChange;
  } else {
    // removeTab leaves the widget a child of the old control, which would still delete it; after
    // this the sheet has no parent to do so.
    setParent(nullptr);
  }
}

void TTabSheet::SetCaption(const QString& value)
{
  FCaption = value;
  if (FPageControl)
    FPageControl->setTabText(FPageControl->indexOf(this), value);
}

int TTabSheet::PageIndex() const
{
  return FPageControl ? FPageControl->indexOf(const_cast<TTabSheet*>(this)) : -1;
}

void TTabSheet::SetPageIndex(int value)
{
  if (!FPageControl)
    return;
  const int from = PageIndex();
  // Out-of-range targets go to the nearest end: with three pages, 9 becomes 2.
  const int to = std::clamp(value, 0, FPageControl->count() - 1);
  ++FPageControl->FCodeChange;
  // QTabWidget follows moves made in its tab bar, so the page travels with its tab.
  FPageControl->tabBar()->moveTab(from, to);
  --FPageControl->FCodeChange;
}

void TTabSheet::SetTabVisible(bool value)
{
  FTabVisible = value;
  if (FPageControl)
    FPageControl->setTabVisible(PageIndex(), value);
}

void TTabSheet::showEvent(QShowEvent* e)
{
  TWidgetControl<QWidget>::showEvent(e);
  // Spontaneous events come from the window system, such as minimising and restoring the window,
  // and do not count as the page being shown.
  if (!e->spontaneous() && OnShow)
    SafeCall([this] { OnShow(this); });
}

void TTabSheet::hideEvent(QHideEvent* e)
{
  TWidgetControl<QWidget>::hideEvent(e);
  if (!e->spontaneous() && OnHide)
    SafeCall([this] { OnHide(this); });
}

TPageControl::TPageControl(QWidget* parent) : TWidgetControl<QTabWidget>(parent)
{
  QObject::connect(this, &QTabWidget::currentChanged, this, [this] {
    if (!FCodeChange && OnChange)
      SafeCall([this] { OnChange(this); });
  });
}

TTabSheet* TPageControl::Pages(int index) const
{
  if (index < 0 || index >= count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  // Gives null for a page that was added as a plain widget and not as a TTabSheet.
  return dynamic_cast<TTabSheet*>(widget(index));
}

TTabSheet* TPageControl::ActivePage() const
{
  return dynamic_cast<TTabSheet*>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet* page)
{
  // A null page or one belonging to another control leaves the current page as it is.
  if (!page || indexOf(page) < 0)
    return;
  // A counter and not a flag, because showing the page can run its OnShow, which may switch pages
  // again; the inner change must not lift the outer one's silence.
  ++FCodeChange;
  setCurrentWidget(page);
  --FCodeChange;
}

void TPageControl::SetActivePageIndex(int value)
{
  if (value < 0 || value >= count())
    return;
  ++FCodeChange;
  setCurrentIndex(value);
  --FCodeChange;
}
