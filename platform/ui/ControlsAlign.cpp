// Placing aligned controls, and passing input of inner widgets to controls.
#include "platform/ui/Controls.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <set>

namespace {

// Watches a widget that holds aligned controls and places them again when
// its size changes or a child leaves.
class TAlignWatcher : public QObject {
public:
  // The container owns the watcher, so both go together.
  explicit TAlignWatcher(QWidget* container) : QObject(container) { container->installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    // Qt has already stored the new size, or taken the child off the list, when these events
    // arrive. False lets the container handle them too.
    if (event->type() == QEvent::Resize || event->type() == QEvent::ChildRemoved)
      TControl::RealignChildrenOf(static_cast<QWidget*>(watched));
    return false;
  }
};

void EnsureWatcher(QWidget* container)
{
  // Keeps it to one watcher per container, however often the children are realigned.
  for (QObject* o : container->children())
    if (dynamic_cast<TAlignWatcher*>(o))
      return;
  new TAlignWatcher(container);
}

// Containers being aligned now; a resize caused by the placing itself must
// not start another pass over the same container.
std::set<QWidget*>& Busy()
{
  // Entries are per container, so a nested container can still be aligned while its parent is
  // busy.
  static std::set<QWidget*> busy;
  return busy;
}

QRect AreaOf(QWidget* container)
{
  if (auto* c = dynamic_cast<TControl*>(container))
    return c->AlignArea();
  if (dynamic_cast<TControlClientArea*>(container)) {
    // A scrolled area aligns its children to the visible part.
    const QWidget* viewport = container->parentWidget();
    // The area itself may be larger than what is visible, so the viewport's size is used, starting
    // at the area's origin.
    return viewport ? QRect(QPoint(0, 0), viewport->size()) : container->rect();
  }
  return container->contentsRect();
}

void Place(TControl* c, const QRect& r)
{
  QWidget* w = c->Widget();
  // When the bars need more room than there is, the rest turns negative and is cut to 0.
  const QRect clamped(r.topLeft(), QSize(std::max(0, r.width()), std::max(0, r.height())));
  if (w->geometry() != clamped)
    w->setGeometry(clamped);
  // A hidden widget gets its resize event only when shown: place its own
  // children now so that the layout can be read at once.
  c->Realign();
}

} // namespace

// Collects the aligned children, then lets each pass cut its strip from the remaining area. In 200
// x 100, an alTop of height 20, an alBottom of 10 and an alLeft of 50 leave alClient x 50, y 20,
// 150 x 70.
void TControl::RealignChildrenOf(QWidget* container)
{
  if (!container || Busy().count(container))
    return;
  std::vector<TControl*> aligned;
  for (QObject* o : container->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    // Dialogs can be children of the container too but are windows of their own.
    if (!w || w->isWindow())
      continue;
    auto* c = dynamic_cast<TControl*>(w);
    // Tests the control's own flag, so a layout can be made before the form is on screen.
    if (c && c->Align() != alNone && c->Visible())
      aligned.push_back(c);
  }
  if (aligned.empty())
    return;
  EnsureWatcher(container);
  // The order of children() changes when a widget is raised or lowered; the creation index does
  // not.
  std::stable_sort(aligned.begin(), aligned.end(),
                   [](const TControl* a, const TControl* b) { return a->CreationIndex() < b->CreationIndex(); });

  Busy().insert(container);
  QRect area = AreaOf(container);
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : aligned) {
      if (c->Align() != pass)
        continue;
      QWidget* w = c->Widget();
      switch (pass) {
      case alTop:
        Place(c, QRect(area.left(), area.top(), area.width(), w->height()));
        // The height is read again after placing, because size limits may have changed what was
        // asked for.
        area.setTop(area.top() + w->height());
        break;
      case alBottom:
        // QRect::bottom is top + height - 1, hence the + 1: with bottom 99 and height 10 the strip
        // starts at 90 and the area then ends at 89.
        Place(c, QRect(area.left(), area.bottom() + 1 - w->height(), area.width(), w->height()));
        area.setBottom(area.bottom() - w->height());
        break;
      case alLeft:
        Place(c, QRect(area.left(), area.top(), w->width(), area.height()));
        area.setLeft(area.left() + w->width());
        break;
      case alRight:
        Place(c, QRect(area.right() + 1 - w->width(), area.top(), w->width(), area.height()));
        area.setRight(area.right() - w->width());
        break;
      default:
        Place(c, area);
        break;
      }
    }
  }
  Busy().erase(container);
}

// ---- input of inner widgets ----------------------------------------------

namespace {

// Filters an inner widget's events and passes them to the control's handlers. It is a child of the
// inner widget, and the control's destructor deletes it if it still exists.
class TInputForwarder : public QObject {
public:
  TInputForwarder(TControl* control, QWidget* inner, bool mouse, bool keys)
      : QObject(inner), FControl(control), FInner(inner), FMouse(mouse), FKeys(keys)
  {
    inner->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    // Press, release, double click and move have consecutive QEvent values, so one range covers
    // the four.
    if (!FMouse && event->type() >= QEvent::MouseButtonPress && event->type() <= QEvent::MouseMove)
      return false;
    if (!FMouse && event->type() == QEvent::ContextMenu)
      return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
      FControl->HandleMousePress(static_cast<QMouseEvent*>(event), FInner);
      return false;
    case QEvent::MouseButtonRelease: {
      // The inner widget handles the release first (a selection changes
      // before the control's OnClick and OnMouseUp run).
      if (FInRelease)
        return false;
      // sendEvent comes through this filter again; the flag lets that second pass reach the inner
      // widget. True is returned later because the release has then been delivered.
      FInRelease = true;
      QPointer<QObject> alive(this);
      QCoreApplication::sendEvent(FInner, event);
      if (!alive)
        return true;
      FInRelease = false;
      FControl->HandleMouseRelease(static_cast<QMouseEvent*>(event), FInner);
      return true;
    }
    case QEvent::MouseMove:
      FControl->HandleMouseMove(static_cast<QMouseEvent*>(event), FInner);
      return false;
    case QEvent::MouseButtonDblClick:
      FControl->HandleDoubleClick(static_cast<QMouseEvent*>(event), FInner);
      return false;
    case QEvent::ContextMenu:
      // True keeps the inner widget from also handling the request once the control's menu has
      // been shown.
      return FControl->HandleContextMenu(static_cast<QContextMenuEvent*>(event));
    case QEvent::KeyPress: {
      if (!FKeys || FInKey)
        return false;
      std::unique_ptr<QKeyEvent> replacement;
      QPointer<QObject> alive(this);
      if (FControl->HandleKeyPress(static_cast<QKeyEvent*>(event), replacement))
        return true;
      if (!alive)
        return true;
      if (!replacement) {
        // If the inner widget ignores the key, Qt offers the same event to its parents. The mark
        // makes the control's keyPressEvent skip its handlers, which have already run.
        FControl->MarkForwardedKey(static_cast<QKeyEvent*>(event));
        return false;
      }
      // The changed key passes this filter again and must not reach the handlers a second time.
      // The original is then stopped by returning true.
      FInKey = true;
      FControl->MarkForwardedKey(replacement.get());
      QCoreApplication::sendEvent(FInner, replacement.get());
      if (alive)
        FInKey = false;
      return true;
    }
    case QEvent::KeyRelease:
      if (FKeys) {
        FControl->HandleKeyRelease(static_cast<QKeyEvent*>(event));
        FControl->MarkForwardedKey(static_cast<QKeyEvent*>(event));
      }
      return false;
    default:
      return false;
    }
  }

private:
  TControl* FControl;
  QWidget* FInner;
  bool FMouse;
  bool FKeys;
  bool FInRelease = false;
  bool FInKey = false;
};

} // namespace

void TControl::ForwardInputFrom(QWidget* inner, bool mouse, bool keys)
{
  // Held through a QPointer, since the inner widget owns the forwarder and may be destroyed before
  // the control.
  FForwarders.emplace_back(new TInputForwarder(this, inner, mouse, keys));
}
