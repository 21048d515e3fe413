/*
 * Wraps a Qt widget as a control with its own bounds, alignment, colours, font, parent and event
 * handlers. Geometry setters meet in SetBounds, which moves the widget and lets BoundsChanged
 * realign the siblings and children and then tell the parent. Input comes in through the Handle
 * methods, which translate Qt's values and run the user's handlers inside SafeCall. A handler may
 * delete the control, so methods that touch it again afterwards first check a QPointer to the
 * widget.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/Menus.h"
#include "platform/SafeCall.h"

#include <QApplication>
#include <QToolTip>

#include <algorithm>
#include <atomic>

namespace {

// Gives controls distinct, rising numbers starting at 1. RealignChildrenOf sorts by them, so they
// decide which of two alTop controls lies higher.
std::atomic<uint64_t> gCreationCounter{0};

} // namespace

// ---- TControl ------------------------------------------------------------

TControl::TControl(QWidget* self) : FWidget(self), FCreationIndex(++gCreationCounter) {}

// In a TWidgetControl this runs before the Qt base is destroyed, so inner widgets may still exist
// and send events. Their forwarders hold a plain pointer to this control and have to go first. A
// forwarder already deleted with its inner widget reads as null here, and deleting null does
// nothing.
TControl::~TControl()
{
  for (QPointer<QObject>& f : FForwarders)
    delete f.data();
}

void TControl::ControlCreated()
{
  ApplyHint();
  // A child added to a window already on screen would stay hidden in Qt.
  if (FWidget->parentWidget() && FWidget->parentWidget()->isVisible())
    FWidget->show();
}

QString TControl::Name() const { return FWidget->objectName(); }
void TControl::SetName(const QString& name) { FWidget->setObjectName(name); }

// Inside a client area the widget's position counts from the area, which itself moves when
// scrolled. With the area at y = -30 and the widget at y = 50, Top gives 20. SetBounds subtracts
// the same offset, so reading and writing agree.
QPoint TControl::OriginOffset() const
{
  if (auto* area = dynamic_cast<TControlClientArea*>(FWidget->parentWidget()))
    return area->pos();
  return {};
}

int TControl::Left() const { return FWidget->x() + OriginOffset().x(); }
int TControl::Top() const { return FWidget->y() + OriginOffset().y(); }
int TControl::Width() const { return FWidget->width(); }
int TControl::Height() const { return FWidget->height(); }
void TControl::SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
void TControl::SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
void TControl::SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
void TControl::SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }

void TControl::SetBounds(int left, int top, int width, int height)
{
  const QPoint origin = OriginOffset();
  // Negative sizes become 0. If the widget is visible and its size changes, Qt sends the resize
  // event from within this call, so HandleResize runs before BoundsChanged. Overrides of Resized
  // must therefore stand being called twice for one change.
  FWidget->setGeometry(left - origin.x(), top - origin.y(), std::max(0, width), std::max(0, height));
  BoundsChanged();
}

TRect TControl::BoundsRect() const
{
  return Bounds(Left(), Top(), Width(), Height());
}

void TControl::SetBoundsRect(const TRect& r)
{
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

int TControl::ClientWidth() const { return FWidget->contentsRect().width(); }
int TControl::ClientHeight() const { return FWidget->contentsRect().height(); }

void TControl::SetClientWidth(int value)
{
  // Keeps the frame's share of the width: at Width 200 and ClientWidth 196, asking for 100 sets a
  // width of 104.
  SetWidth(value + Width() - ClientWidth());
}

void TControl::SetClientHeight(int value)
{
  SetHeight(value + Height() - ClientHeight());
}

TRect TControl::ClientRect() const
{
  return Rect(0, 0, ClientWidth(), ClientHeight());
}

TPoint TControl::ClientToScreen(const TPoint& p) const
{
  const QPoint g = FWidget->mapToGlobal(QPoint(p.x, p.y));
  return {g.x(), g.y()};
}

TPoint TControl::ScreenToClient(const TPoint& p) const
{
  const QPoint l = FWidget->mapFromGlobal(QPoint(p.x, p.y));
  return {l.x(), l.y()};
}

TSizeConstraints* TControl::Constraints()
{
  // Created on first use. The callback reads FConstraints, so it may run only after the assignment
  // has finished.
  if (!FConstraints)
    FConstraints = std::make_unique<TSizeConstraints>([this] {
      FConstraints->ApplyTo(FWidget);
      BoundsChanged();
    });
  return FConstraints.get();
}

void TControl::BoundsChanged()
{
  // Aligned controls keep the size they were given across the edge they
  // stick to; the parent places them again.
  if (FAlign != alNone)
    RealignChildrenOf(FWidget->parentWidget());
  // Runs even if the parent has just realigned this control, because a hidden widget gets no
  // resize event until it is shown.
  Realign();
  Resized();
  NotifyParentOfBounds();
}

void TControl::NotifyParentOfBounds()
{
  // A client area is not a TControl, so its owner is told instead. A parent that is neither, such
  // as a plain form, hears nothing from here.
  QWidget* parent = FWidget->parentWidget();
  if (auto* area = dynamic_cast<TControlClientArea*>(parent))
    area->Owner()->ChildBoundsChanged(this);
  else if (auto* c = dynamic_cast<TControl*>(parent))
    c->ChildBoundsChanged(this);
}

void TControl::SetAlign(TAlign value)
{
  if (FAlign == value)
    return;
  FAlign = value;
  // The hook runs before the parent places the control again, so it sees the new Align with the
  // old geometry. On a change to alNone the control keeps its place and the remaining aligned
  // siblings share the area.
  AlignChanged();
  RealignChildrenOf(FWidget->parentWidget());
}

void TControl::Realign()
{
  RealignChildrenOf(ClientWidget());
}

void TControl::SetVisible(bool value)
{
  FVisible = value;
  // Showing a widget without a parent would open it as a window of its own. The flag is kept
  // instead, and SetParent shows the control once it has a container.
  if (FWidget->parentWidget())
    FWidget->setVisible(value);
  if (FAlign != alNone)
    RealignChildrenOf(FWidget->parentWidget());
  NotifyParentOfBounds();
}

bool TControl::Enabled() const
{
  // Tells whether this control was itself disabled. A control that is grey merely because its
  // parent is disabled still reports true, unlike CanFocus, which asks for the effective state.
  return !FWidget->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool value)
{
  FWidget->setEnabled(value);
}

void TControl::SetHint(const QString& value)
{
  FHint = value;
  ApplyHint();
}

void TControl::SetShowHint(bool value)
{
  FShowHint = value;
  ApplyHint();
}

void TControl::ApplyHint()
{
  // The hint "Open|Opens a file" gives the tip "Open"; an empty tip shows nothing.
  FWidget->setToolTip(FShowHint ? FHint.section(QLatin1Char('|'), 0, 0) : QString());
}

void TControl::SetCursor(TCursor value)
{
  FCursor = value;
  SetWidgetCursor(FWidget, value);
}

void TControl::SetColor(TColor value)
{
  FColor = value;
  ApplyColor();
}

void TControl::ApplyColor()
{
  QPalette pal = FWidget->palette();
  // Resolved against the application's palette, since the widget's own may already carry a colour
  // set earlier. An invalid result leaves the widget as it is.
  const QColor c = ResolveColor(FColor, QApplication::palette());
  if (!c.isValid())
    return;
  pal.setColor(BackgroundRole(), c);
  FWidget->setPalette(pal);
  // A child widget does not fill its background with the Window role by default, so the colour
  // would not show without this.
  if (BackgroundRole() == QPalette::Window)
    FWidget->setAutoFillBackground(true);
  FWidget->update();
}

void TControl::ApplyFontColor(TColor color)
{
  const QColor c = ResolveColor(color, QApplication::palette());
  if (!c.isValid())
    return;
  QPalette pal = FWidget->palette();
  // The Disabled group is left out, so a disabled control keeps its greyed text.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    pal.setColor(QPalette::Active, role, c), pal.setColor(QPalette::Inactive, role, c);
  FWidget->setPalette(pal);
  FWidget->update();
}

TFont* TControl::Font()
{
  if (!FFont) {
    FFont = std::make_unique<TFont>();
    FontFromQt(*FFont, FWidget->font());
    // Connected after the font is filled from the widget, so that filling it does not run
    // ApplyFont.
    FFont->OnChange = [this](TObject*) { ApplyFont(); };
  }
  return FFont.get();
}

void TControl::ApplyFont()
{
  FWidget->setFont(FontToQt(*FFont));
  // The default text colour stays with the palette until a colour is set.
  if (FFont->Color() != FFontColor) {
    FFontColor = FFont->Color();
    ApplyFontColor(FFontColor);
  }
  FontChanged();
}

TPopupMenu* TControl::PopupMenu() const
{
  // FPopupMenu is set from a TPopupMenu in SetPopupMenu alone, which makes the cast valid. It
  // turns null when the menu is destroyed.
  return static_cast<TPopupMenu*>(FPopupMenu.data());
}

void TControl::SetPopupMenu(TPopupMenu* menu)
{
  FPopupMenu = menu;
}

TControl* TControl::Parent() const
{
  for (QWidget* w = FWidget->parentWidget(); w; w = w->parentWidget()) {
    if (auto* c = dynamic_cast<TControl*>(w))
      return c;
    if (auto* area = dynamic_cast<TControlClientArea*>(w))
      return area->Owner();
    // The window itself is still tested above before the search ends, so the walk does not cross
    // into the window's owner.
    if (w->isWindow())
      break;
  }
  return nullptr;
}

void TControl::SetParent(TControl* parent)
{
  SetParent(parent ? parent->Widget() : nullptr);
}

void TControl::SetParent(QWidget* parent)
{
  QWidget* container = ContainerFor(parent);
  QWidget* old = FWidget->parentWidget();
  if (container == old)
    return;
  // Qt's setParent hides the widget and moves it to the new parent's origin, so geometry and
  // visibility are restored afterwards.
  const QRect geometry = FWidget->geometry();
  FWidget->setParent(container);
  FWidget->setGeometry(geometry);
  if (container && FVisible)
    FWidget->show();
  // Closes the gap left among the old siblings; BoundsChanged then places the control in its new
  // container.
  if (old && FAlign != alNone)
    RealignChildrenOf(old);
  BoundsChanged();
}

QWidget* TControl::ContainerFor(QWidget* parent)
{
  // Redirects to the part that holds the children, such as a scrolled area. A null parent passes
  // through as null.
  if (auto* c = dynamic_cast<TControl*>(parent))
    return c->ClientWidget();
  return parent;
}

void TControl::SetFocus()
{
  FWidget->setFocus(Qt::OtherFocusReason);
}

bool TControl::Focused() const
{
  return FWidget->hasFocus();
}

bool TControl::CanFocus() const
{
  return FWidget->isEnabled() && FWidget->isVisible() && FWidget->focusPolicy() != Qt::NoFocus;
}

void TControl::Invalidate()
{
  FWidget->update();
}

void TControl::Repaint()
{
  // Paints before returning, while update merely queues a paint.
  FWidget->repaint();
}

void TControl::Update()
{
  FWidget->update();
}

void TControl::BringToFront()
{
  FWidget->raise();
}

void TControl::SendToBack()
{
  FWidget->lower();
}

void TControl::Click()
{
  // Not wrapped in SafeCall here; HandleMouseRelease wraps its call, and direct callers receive
  // what the handler throws.
  if (OnClick)
    OnClick(this);
}

// ---- input ---------------------------------------------------------------

QPoint TControl::MapToControl(QMouseEvent* e, QWidget* source) const
{
  const QPoint p = e->position().toPoint();
  // The event counts from source, which must be FWidget or lie inside it for mapTo to work.
  return source == FWidget ? p : source->mapTo(FWidget, p);
}

void TControl::HandleMousePress(QMouseEvent* e, QWidget* source)
{
  if (e->button() == Qt::LeftButton)
    FLeftDown = true;
  if (!OnMouseDown)
    return;
  const QPoint p = MapToControl(e, source);
  SafeCall([&] {
    OnMouseDown(this, MouseButtonFromQt(e->button()), ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
  });
}

void TControl::HandleMouseRelease(QMouseEvent* e, QWidget* source)
{
  // Mapped before Click, whose handler may delete the widget.
  const QPoint p = MapToControl(e, source);
  QPointer<QWidget> alive(FWidget);
  if (e->button() == Qt::LeftButton) {
    const bool wasDown = FLeftDown;
    FLeftDown = false;
    // A click needs the left button pressed and released on the control. Releasing at x = -5 gives
    // no click, but OnMouseUp still runs.
    if (wasDown && ClicksOnMouseUp() && FWidget->rect().contains(p))
      SafeCall([&] { Click(); });
  }
  if (!alive || !OnMouseUp)
    return;
  SafeCall([&] {
    OnMouseUp(this, MouseButtonFromQt(e->button()), ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
  });
}

void TControl::HandleMouseMove(QMouseEvent* e, QWidget* source)
{
  if (!OnMouseMove)
    return;
  const QPoint p = MapToControl(e, source);
  SafeCall([&] { OnMouseMove(this, ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TControl::HandleDoubleClick(QMouseEvent* e, QWidget* source)
{
  QPointer<QWidget> alive(FWidget);
  if (OnMouseDown) {
    const QPoint p = MapToControl(e, source);
    TShiftState shift = ShiftStateFromQt(e->modifiers(), e->buttons());
    // Lets an OnMouseDown handler tell the second press from a first one.
    shift << ssDouble;
    SafeCall([&] { OnMouseDown(this, MouseButtonFromQt(e->button()), shift, p.x(), p.y()); });
  }
  if (alive && e->button() == Qt::LeftButton && OnDblClick)
    SafeCall([&] { OnDblClick(this); });
}

namespace {

// The character a key press gives a KeyPress handler (0 for none).
char16_t KeyChar(const QKeyEvent* e)
{
  // These keys are decided by key code, so both Enter keys give 13 whatever text the event
  // carries.
  switch (e->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return 13;
  case Qt::Key_Escape:
    return 27;
  case Qt::Key_Backspace:
    return 8;
  case Qt::Key_Tab:
    return 9;
  default:
    break;
  }
  const QString text = e->text();
  return text.isEmpty() ? 0 : text.at(0).unicode();
}

int QtKeyForChar(char16_t c)
{
  switch (c) {
  case 13:
    return Qt::Key_Return;
  case 27:
    return Qt::Key_Escape;
  case 8:
    return Qt::Key_Backspace;
  case 9:
    return Qt::Key_Tab;
  default:
    break;
  }
  const QChar ch(c);
  // Qt's codes for ASCII letters are those of the capitals: 'a' (97) becomes 65, Qt::Key_A. Other
  // characters travel in the event's text.
  if (ch.unicode() < 128)
    return ch.toUpper().unicode();
  return Qt::Key_unknown;
}

} // namespace

// OnKeyDown runs first, then OnKeyPress with the character. Either one swallows the key by setting
// it to 0, and so does a handler that throws or deletes the control. A key without a virtual code
// skips OnKeyDown but can still reach OnKeyPress.
bool TControl::HandleKeyPress(QKeyEvent* e, std::unique_ptr<QKeyEvent>& replacement)
{
  QPointer<QWidget> alive(FWidget);
  if (OnKeyDown) {
    WORD key = VirtualKeyFromQt(e->key(), e->modifiers());
    if (key) {
      bool failed = false;
      SafeCall([&] {
        // Set before the call and cleared after it, so it stays true when the handler is left by
        // an exception.
        failed = true;
        OnKeyDown(this, key, ShiftStateFromQt(e->modifiers()));
        failed = false;
      });
      if (!alive || key == 0 || failed)
        return true;
    }
  }
  if (!OnKeyPress)
    return false;
  const char16_t original = KeyChar(e);
  if (!original)
    return false;
  char16_t key = original;
  bool failed = false;
  SafeCall([&] {
    failed = true;
    OnKeyPress(this, key);
    failed = false;
  });
  if (!alive || key == 0 || failed)
    return true;
  // If the handler turns ',' into '.', the widget gets a new event with key 46 and text "." in
  // place of the original.
  if (key != original) {
    replacement = std::make_unique<QKeyEvent>(e->type(), QtKeyForChar(key), e->modifiers(), QString(QChar(key)),
                                              e->isAutoRepeat(), e->count());
  }
  return false;
}

void TControl::HandleKeyRelease(QKeyEvent* e)
{
  if (!OnKeyUp)
    return;
  WORD key = VirtualKeyFromQt(e->key(), e->modifiers());
  if (key)
    SafeCall([&] { OnKeyUp(this, key, ShiftStateFromQt(e->modifiers())); });
}

bool TControl::HandleContextMenu(QContextMenuEvent* e)
{
  TPopupMenu* menu = PopupMenu();
  // False hands the event back to the Qt base class or the inner widget.
  if (!menu || !menu->AutoPopup())
    return false;
  menu->SetPopupComponent(this);
  const QPoint g = e->globalPos();
  SafeCall([&] { menu->Popup(g.x(), g.y()); });
  e->accept();
  return true;
}

void TControl::HandleResize()
{
  Realign();
  Resized();
  if (OnResize)
    SafeCall([&] { OnResize(this); });
}

void TControl::HandleFocusIn()
{
  if (OnEnter)
    SafeCall([&] { OnEnter(this); });
}

void TControl::HandleFocusOut()
{
  QPointer<QWidget> alive(FWidget);
  // DoExit comes first so that OnExit sees the value it has settled, such as a clamped number.
  SafeCall([&] { DoExit(); });
  if (alive && OnExit)
    SafeCall([&] { OnExit(this); });
}

QString StripAccelChars(const QString& caption)
{
  QString out;
  out.reserve(caption.size());
  for (int i = 0; i < caption.size(); ++i) {
    if (caption.at(i) == QLatin1Char('&')) {
      if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
        out += QLatin1Char('&');
      // Steps onto the character after the mark, which is copied unless it is a second "&". "Save
      // && E&xit" becomes "Save & Exit", and a lone "&" at the end is dropped.
      ++i;
      if (i < caption.size() && caption.at(i) != QLatin1Char('&'))
        out += caption.at(i);
      continue;
    }
    out += caption.at(i);
  }
  return out;
}
