/*
 * Lays out buttons and other controls on two kinds of bar. A tool bar places its visible children
 * in creation order and does so again when a button is made, restyled or destroyed, or a child's
 * bounds change; a button finds its bar through its parent widget and takes size, flatness and
 * images from it. A control bar lets the user drag its children by a grabber, snaps them to rows,
 * pushes them apart and then fits its height. Both raise a counter during their own moves, since
 * these can come back through ChildBoundsChanged.
 */
#include "platform/ui/ToolBars.h"

#include "platform/ui/ControlsImageList.h"
#include "platform/Exceptions.h"
#include "platform/ui/Menus.h"
#include "platform/SafeCall.h"

#include <QPainter>

#include <algorithm>
#include <limits>
#include <map>

namespace {

constexpr int kDropDownArrowWidth = 13;
constexpr int kSeparatorWidth = 8;

} // namespace

// ---- TToolButton ---------------------------------------------------------

TToolButton::TToolButton(QWidget* parent) : TWidgetControl<QToolButton>(parent)
{
  setAutoRaise(true);
  // A click leaves the keyboard focus in the field the user was working in.
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  QObject::connect(this, &QAbstractButton::clicked, this, [this] { SafeCall([this] { Clicked(); }); });
  if (TToolBar* bar = ToolBar()) {
    setAutoRaise(bar->Flat());
    resize(bar->ButtonWidth(), bar->ButtonHeight());
    // In the constructor's body the object already casts to TToolButton, so the bar finds it among
    // its children and gives it a place.
    bar->ArrangeButtons();
  }
}

TToolButton::~TToolButton()
{
  // Here the button is still a child of the bar and still casts to TToolButton; the flag makes the
  // bar pass over it while closing the gap.
  FDying = true;
  if (TToolBar* bar = ToolBar())
    bar->ArrangeButtons();
}

TToolBar* TToolButton::ToolBar() const
{
  // Gives nullptr for another kind of parent, and also while the bar itself is being destroyed,
  // since QWidget's destructor deletes the children when the TToolBar part is already gone.
  return dynamic_cast<TToolBar*>(parentWidget());
}

void TToolButton::SetStyle(TToolButtonStyle value)
{
  const bool wasSeparator = FStyle == tbsSeparator || FStyle == tbsDivider;
  FStyle = value;
  const bool separator = value == tbsSeparator || value == tbsDivider;
  setAttribute(Qt::WA_TransparentForMouseEvents, separator);
  // The default width is set only on the change into a separator, so a width given later survives
  // a switch between separator and divider. ArrangeButtons keeps a separator's own width.
  if (separator && !wasSeparator)
    resize(kSeparatorWidth, height());
  ApplyStyle();
  if (TToolBar* bar = ToolBar())
    bar->ArrangeButtons();
}

// Runs when the style or the menu changes, as the popup mode depends on both. A menu given to a
// check button or separator is remembered but kept from Qt, and comes into use once the style
// allows it.
void TToolButton::ApplyStyle()
{
  setCheckable(FStyle == tbsCheck);
  QMenu* menu = FDropdownMenu ? FDropdownMenu->QtMenu() : nullptr;
  if (FStyle == tbsDropDown) {
    setMenu(menu);
    setPopupMode(QToolButton::MenuButtonPopup);
  } else if (FStyle == tbsButton && menu) {
    setMenu(menu);
    setPopupMode(QToolButton::InstantPopup);
  } else {
    setMenu(nullptr);
    setPopupMode(QToolButton::DelayedPopup);
  }
  update();
}

void TToolButton::SetCaption(const QString& value)
{
  FCaption = value;
  setText(value);
}

bool TToolButton::Down() const
{
  return FStyle == tbsCheck ? isChecked() : isDown();
}

void TToolButton::SetDown(bool value)
{
  if (FStyle != tbsCheck) {
    setDown(value);
    return;
  }
  setChecked(value);
  // setChecked emits toggled but not clicked, so neither this button nor the neighbours that come
  // up run Clicked.
  if (value && FGrouped)
    for (TToolButton* b : Group())
      if (b != this)
        b->setChecked(false);
}

void TToolButton::SetImageIndex(int value)
{
  FImageIndex = value;
  UpdateImage();
}

void TToolButton::UpdateImage()
{
  TToolBar* bar = ToolBar();
  TImageList* images = bar ? bar->Images() : nullptr;
  // With no bar, no images or a negative index, an empty icon removes the one shown before.
  setIcon(images && FImageIndex >= 0 ? images->Icon(FImageIndex) : QIcon());
  if (images)
    setIconSize(QSize(images->Width(), images->Height()));
}

void TToolButton::SetDropdownMenu(TPopupMenu* menu)
{
  FDropdownMenu = menu;
  ApplyStyle();
}

int TToolButton::Index() const
{
  TToolBar* bar = ToolBar();
  if (!bar)
    return -1;
  const std::vector<TToolButton*> buttons = bar->OrderedButtons();
  const auto it = std::find(buttons.begin(), buttons.end(), this);
  return it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
}

// The run of adjacent grouped check buttons this one belongs to.
std::vector<TToolButton*> TToolButton::Group()
{
  TToolBar* bar = ToolBar();
  if (!bar)
    return {this};
  const std::vector<TToolButton*> buttons = bar->OrderedButtons();
  const auto self = std::find(buttons.begin(), buttons.end(), this);
  if (self == buttons.end())
    return {this};
  // The walk goes out from this button in both directions and stops at the first one that is not a
  // grouped check button. In the order check, separator, check, check, the last two form a group
  // without the first. Hidden buttons still count as neighbours.
  auto inGroup = [](const TToolButton* b) { return b->FGrouped && b->FStyle == tbsCheck; };
  auto first = self;
  while (first != buttons.begin() && inGroup(*(first - 1)))
    --first;
  auto last = self + 1;
  while (last != buttons.end() && inGroup(*last))
    ++last;
  return {first, last};
}

void TToolButton::Clicked()
{
  if (FStyle == tbsCheck && FGrouped) {
    // Qt flipped the state already; a down button of a group stays down.
    if (!isChecked() && !FAllowAllUp)
      setChecked(true);
    // The others come up only when this button ended down. With AllowAllUp, a click on the down
    // button leaves the whole group up.
    if (isChecked())
      for (TToolButton* b : Group())
        if (b != this)
          b->setChecked(false);
  }
  // A handler set on the button takes the place of its action, which runs only when there is none.
  if (OnClick) {
    // A copy: the handler may give the button another handler while it runs.
    const TNotifyEvent handler = OnClick;
    handler(this);
  } else if (TAction* a = LinkedAction())
    a->Execute();
}

void TToolButton::ActionChanged(TAction* action)
{
  SetCaption(action->Caption());
  SetHint(action->Hint());
  SetEnabled(action->Enabled());
  SetVisible(action->Visible());
  // setChecked emits no clicked signal, so taking over the action's state does not execute the
  // action again.
  if (FStyle == tbsCheck)
    setChecked(action->Checked());
  SetImageIndex(action->ImageIndex());
}

void TToolButton::paintEvent(QPaintEvent* e)
{
  if (FStyle == tbsSeparator)
    return;
  if (FStyle == tbsDivider) {
    QPainter p(this);
    // A dark and a light line side by side look like a groove; at the default width of 8 they
    // stand at x 3 and 4.
    const int x = width() / 2 - 1;
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(x, 1, x, height() - 2);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(x + 1, 1, x + 1, height() - 2);
    return;
  }
  TWidgetControl<QToolButton>::paintEvent(e);
}

// ---- TToolBar ------------------------------------------------------------

TToolBar::TToolBar(QWidget* parent) : TWidgetControl<QWidget>(parent)
{
  SetBounds(0, 0, 150, 22);
}

// The list is built anew on each call, so nothing has to be kept in step as buttons come and go.
// The sort is needed because raising or lowering a widget changes the order of children().
std::vector<TToolButton*> TToolBar::OrderedButtons() const
{
  std::vector<TToolButton*> buttons;
  for (QObject* o : children())
    if (auto* b = dynamic_cast<TToolButton*>(o); b && !b->FDying)
      buttons.push_back(b);
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const TToolButton* a, const TToolButton* b) { return a->CreationIndex() < b->CreationIndex(); });
  return buttons;
}

int TToolBar::ButtonCount() const
{
  return static_cast<int>(OrderedButtons().size());
}

TToolButton* TToolBar::Buttons(int index) const
{
  const std::vector<TToolButton*> buttons = OrderedButtons();
  if (index < 0 || index >= static_cast<int>(buttons.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return buttons[static_cast<size_t>(index)];
}

void TToolBar::SetButtonWidth(int value)
{
  FButtonWidth = std::max(1, value);
  ArrangeButtons();
}

void TToolBar::SetButtonHeight(int value)
{
  FButtonHeight = std::max(1, value);
  ArrangeButtons();
}

void TToolBar::SetImages(TImageList* images)
{
  FImages = images;
  for (TToolButton* b : OrderedButtons())
    b->UpdateImage();
}

void TToolBar::SetShowCaptions(bool value)
{
  FShowCaptions = value;
  for (TToolButton* b : OrderedButtons())
    b->setToolButtonStyle(value ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  ArrangeButtons();
}

void TToolBar::SetFlat(bool value)
{
  FFlat = value;
  for (TToolButton* b : OrderedButtons())
    b->setAutoRaise(value);
}

std::vector<TControl*> TToolBar::OrderedControls() const
{
  std::vector<TControl*> controls;
  for (QObject* o : children()) {
    auto* c = dynamic_cast<TControl*>(o);
    if (!c)
      continue;
    if (auto* b = dynamic_cast<TToolButton*>(c); b && b->FDying)
      continue;
    controls.push_back(c);
  }
  std::stable_sort(controls.begin(), controls.end(),
                   [](const TControl* a, const TControl* b) { return a->CreationIndex() < b->CreationIndex(); });
  return controls;
}

void TToolBar::ArrangeButtons()
{
  // setGeometry below can lead back here through ChildBoundsChanged; the nested call must not
  // start a second layout.
  if (FArranging)
    return;
  ++FArranging;
  // Every control the bar holds takes its turn in the row: buttons at the
  // bar's button size, other controls (check boxes, fields on panels) at
  // their own width, centred on the row.
  int x = 0;
  int y = 0;
  for (TControl* c : OrderedControls()) {
    if (!c->Visible())
      continue;
    auto* b = dynamic_cast<TToolButton*>(c);
    int w = c->Width();
    int h = std::min(c->Height(), FButtonHeight);
    if (b) {
      h = FButtonHeight;
      if (b->Style() == tbsDropDown)
        w = FButtonWidth + kDropDownArrowWidth;
      else if (b->Style() != tbsSeparator && b->Style() != tbsDivider)
        w = FButtonWidth;
    }
    // In a bar 50 wide with buttons of 23, the third would run from 46 to 69, so it goes to x 0 on
    // the next row. The test x > 0 lets a control wider than the bar stay first in its row instead
    // of leaving an empty row above it.
    if (FWrapable && x > 0 && x + w > width()) {
      x = 0;
      y += FButtonHeight;
    }
    // A control 16 high in a row of 22 gets 3 pixels above it.
    c->Widget()->setGeometry(x, y + (FButtonHeight - h) / 2, w, h);
    x += w;
  }
  --FArranging;
}

void TToolBar::ChildBoundsChanged(TControl*)
{
  ArrangeButtons();
}

void TToolBar::SetWrapable(bool value)
{
  FWrapable = value;
  ArrangeButtons();
}

void TToolBar::Resized()
{
  // Without wrapping, no position depends on the bar's width.
  if (FWrapable)
    ArrangeButtons();
}

// ---- TControlBar ---------------------------------------------------------

TControlBar::TControlBar(QWidget* parent) : TWidgetControl<QWidget>(parent)
{
  SetBounds(0, 0, 100, 50);
}

void TControlBar::SetRowSize(int value)
{
  // SnapTop and UpdateHeight divide by the row size, so it must not reach 0.
  FRowSize = std::max(1, value);
  UpdateHeight();
  update();
}

void TControlBar::SetAutoSize(bool value)
{
  FAutoSize = value;
  UpdateHeight();
}

// Hidden children take no room. The order is that of children(), so callers sort where left to
// right matters.
std::vector<TControl*> TControlBar::Bands() const
{
  std::vector<TControl*> bands;
  for (QObject* o : children())
    if (auto* c = dynamic_cast<TControl*>(o); c && c->Visible())
      bands.push_back(c);
  return bands;
}

int TControlBar::SnapTop(int top) const
{
  if (!FRowSnap)
    return std::max(0, top);
  // Rounds to the nearest row. With rows of 26, a top of 14 gives 25 / 26 = 0 and snaps to 2,
  // while 15 gives 26 / 26 = 1 and snaps to 28.
  const int row = std::max(0, (top - BandInset + FRowSize / 2) / FRowSize);
  return row * FRowSize + BandInset;
}

void TControlBar::PlaceBand(TControl* band, int left, int top)
{
  // The count tells ChildBoundsChanged and Resized that the bar is moving the band itself, so they
  // do not start a layout in the middle of one.
  ++FPlacing;
  band->Widget()->move(left, top);
  --FPlacing;
  update();
}

void TControlBar::ChildBoundsChanged(TControl* child)
{
  if (FPlacing)
    return;
  const int top = SnapTop(child->Top());
  if (child->Visible() && top != child->Top())
    PlaceBand(child, child->Left(), top);
  // Before the bar shows, bands are only snapped; laid out one by one, they would be pushed by
  // others that have not got their places yet.
  if (isVisible())
    KeepBandsApart();
  UpdateHeight();
  update();
}

void TControlBar::showEvent(QShowEvent* e)
{
  TWidgetControl<QWidget>::showEvent(e);
  KeepBandsApart();
  UpdateHeight();
}

// A narrower window keeps every band inside the bar.
void TControlBar::Resized()
{
  // UpdateHeight changes the bar's size and can lead back here; an unchanged width means the bands
  // are already laid out.
  if (FPlacing || !isVisible() || Width() == FLaidWidth)
    return;
  FLaidWidth = Width();
  KeepBandsApart();
  UpdateHeight();
}

// Row by row: from left to right, each band moves right of the band on its
// left when it would cover it or its grabber (the leftmost keep their
// places); then a band that runs past the bar's right edge moves left, and
// the bands left of it with it, as far as their grabbers allow. A row that
// cannot hold its bands side by side passes its last one (not the band the
// user just dropped) to the row below, so every band stays whole inside the
// bar. Rows are the bands' tops, which the bar snaps to its rows.
void TControlBar::KeepBandsApart(const TControl* dropped)
{
  // The map visits rows from the top down. Adding a row leaves its iterators and references valid,
  // and a passed band lands under a higher key, so the same loop still reaches it.
  std::map<int, std::vector<TControl*>> rows;
  for (TControl* band : Bands())
    rows[band->Top()].push_back(band);
  // New lefts are collected here and applied at the end, so the passes below compare the bands'
  // old places throughout.
  std::map<TControl*, int> lefts;
  const int right = Width();
  for (auto row = rows.begin(); row != rows.end(); ++row) {
    std::vector<TControl*>& bands = row->second;
    std::stable_sort(bands.begin(), bands.end(),
                     [](const TControl* a, const TControl* b) { return a->Left() < b->Left(); });
    // Each further round has one band fewer, so the loop ends at the latest with a single band
    // left.
    for (;;) {
      int laidRight = std::numeric_limits<int>::min() / 2;
      for (TControl* band : bands) {
        int left = std::max(band->Left(), static_cast<int>(GrabberWidth));
        // If the left band ends at 111, one at 113 is under 116 and goes to 122, which clears its
        // whole grabber; one at 116 stays.
        if (left < laidRight + MinBandGap)
          left = laidRight + GrabberWidth;
        lefts[band] = left;
        laidRight = left + band->Width();
      }
      int nextLeft = right + MinBandGap;
      // Now from right to left. In a bar 300 wide, with bands of 100 at 100 and 250, the right one
      // moves to 200; the left one ends at 200, past 195, so it moves to 200 - 11 - 100 = 89.
      for (auto it = bands.rbegin(); it != bands.rend(); ++it) {
        int& left = lefts[*it];
        const int width = (*it)->Width();
        if (it == bands.rbegin())
          left = std::min(left, right - width);
        else if (left + width > nextLeft - MinBandGap)
          left = nextLeft - GrabberWidth - width;
        nextLeft = left;
      }
      // A leftmost band pushed below GrabberWidth means the row is too full. A single band stays,
      // however wide it is.
      if (bands.size() < 2 || lefts[bands.front()] >= GrabberWidth)
        break;
      // The row holds at least two bands here, so there is one to step back to when the last is
      // the dropped one.
      auto passed = std::prev(bands.end());
      if (*passed == dropped)
        --passed;
      rows[row->first + FRowSize].push_back(*passed);
      bands.erase(passed);
    }
    // A band wider than the bar starts at its left.
    for (TControl* band : bands)
      lefts[band] = std::max(lefts[band], static_cast<int>(GrabberWidth));
  }
  for (const auto& [top, bands] : rows)
    for (TControl* band : bands)
      if (lefts[band] != band->Left() || top != band->Top())
        PlaceBand(band, lefts[band], top);
}

void TControlBar::UpdateHeight()
{
  if (!FAutoSize)
    return;
  // With rows of 26, a lowest band at top 28 gives 26 / 26 + 1 = 2 rows and a height of 53. With
  // no visible band the height stays as it is.
  int rows = 0;
  for (TControl* band : Bands())
    rows = std::max(rows, (band->Top() - BandInset) / FRowSize + 1);
  if (rows > 0 && Height() != rows * FRowSize + 1)
    SetHeight(rows * FRowSize + 1);
}

TControl* TControlBar::BandAtGrabber(int x, int y) const
{
  for (TControl* band : Bands()) {
    // For a band at 11, 2 that is 22 high, the grabber covers x 0 to 10 and y 0 to 25.
    const QRect grabber(band->Left() - GrabberWidth, band->Top() - BandInset, GrabberWidth,
                        band->Height() + 2 * BandInset);
    if (grabber.contains(x, y))
      return band;
  }
  return nullptr;
}

// The nearest left at which the band and its grabber lie whole inside the bar.
int TControlBar::InsideLeft(const TControl* band, int left) const
{
  // In a bar 300 wide, a band of 100 asked to go to 250 gets 200. For a band wider than the bar
  // the outer max wins, so its grabber stays in reach and its right end runs over.
  return std::max(static_cast<int>(GrabberWidth), std::min(left, Width() - band->Width()));
}

void TControlBar::MoveBand(TControl* band, int left, int top)
{
  if (!band || band->Widget()->parentWidget() != this)
    return;
  left = InsideLeft(band, left);
  // The lower limit matters with RowSnap off, when SnapTop would let a top of 0 through.
  top = SnapTop(std::max(static_cast<int>(BandInset), top));
  PlaceBand(band, left, top);
  // Bands of the same row that the moved one now covers move to its right.
  std::vector<TControl*> row;
  // Bands that start further left than the moved one's grabber are not pushed here; KeepBandsApart
  // settles those.
  for (TControl* other : Bands())
    if (other != band && other->Top() == top && other->Left() >= left - GrabberWidth)
      row.push_back(other);
  std::sort(row.begin(), row.end(), [](const TControl* a, const TControl* b) { return a->Left() < b->Left(); });
  // Dropped at 50 and 100 wide, the band gives 161 as the next free left: a band at 120 goes
  // there, and the one after it is measured from that band's new end. The first with enough room
  // ends the push, as the row is sorted.
  int next = left + band->Width() + GrabberWidth;
  for (TControl* other : row) {
    if (other->Left() >= next)
      break;
    PlaceBand(other, next, top);
    next = other->Left() + other->Width() + GrabberWidth;
  }
  // Dropped over the end of a band on its left, it moves right of that one.
  KeepBandsApart(band);
  UpdateHeight();
}

void TControlBar::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Dark);
  for (TControl* band : Bands()) {
    // Draws two ridges, each a light line with a dark one on its right: at 8 and 7 pixels left of
    // the band, then at 5 and 4.
    const int x = band->Left() - GrabberWidth + 3;
    const int top = band->Top() + 1;
    const int bottom = band->Top() + band->Height() - 2;
    for (int dx : {0, 3}) {
      p.setPen(light);
      p.drawLine(x + dx, top, x + dx, bottom);
      p.setPen(dark);
      p.drawLine(x + dx + 1, top, x + dx + 1, bottom);
    }
  }
}

void TControlBar::mousePressEvent(QMouseEvent* e)
{
  TWidgetControl<QWidget>::mousePressEvent(e);
  if (e->button() != Qt::LeftButton)
    return;
  const QPoint p = e->position().toPoint();
  // A press beside every grabber gives nullptr, so the moves that follow drag nothing.
  FDragged = BandAtGrabber(p.x(), p.y());
  if (FDragged) {
    FDragStart = p;
    FBandStart = QPoint(FDragged->Left(), FDragged->Top());
  }
}

void TControlBar::mouseMoveEvent(QMouseEvent* e)
{
  TWidgetControl<QWidget>::mouseMoveEvent(e);
  if (!FDragged || !(e->buttons() & Qt::LeftButton))
    return;
  // Measured from the press and not from the last move, so the snapping to rows does not add up
  // along the way.
  const QPoint d = e->position().toPoint() - FDragStart;
  // During the drag only this band moves and may cover others; they give way on release, in
  // MoveBand.
  PlaceBand(FDragged, InsideLeft(FDragged, FBandStart.x() + d.x()),
            SnapTop(std::max(static_cast<int>(BandInset), FBandStart.y() + d.y())));
}

void TControlBar::mouseReleaseEvent(QMouseEvent* e)
{
  // The inherited handler can run code that destroys the bar, so this is checked before a member
  // is read.
  QPointer<QWidget> alive(this);
  TWidgetControl<QWidget>::mouseReleaseEvent(e);
  if (!alive || e->button() != Qt::LeftButton || !FDragged)
    return;
  TControl* band = FDragged;
  FDragged = nullptr;
  // The band already stands where the last move put it; this call pushes the others aside and fits
  // the height.
  MoveBand(band, band->Left(), band->Top());
}
