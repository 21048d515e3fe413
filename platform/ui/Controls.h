#pragma once

#include "platform/CanvasTools.h"
#include "platform/ui/ControlsColor.h"
#include "platform/ui/ControlsCursor.h"
#include "platform/ui/ControlsEvents.h"
#include "platform/ui/SizeConstraints.h"
#include "platform/Types.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class TControl;
class TPopupMenu;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A widget that holds a control's children apart from the control itself
// (the scrolled area of a scroll box). Children placed in it measure their
// Left and Top from the owner's visible client origin.
class TControlClientArea : public QWidget {
public:
  TControlClientArea(TControl* owner, QWidget* parent) : QWidget(parent), FOwner(owner) {}
  TControl* Owner() const { return FOwner; }

private:
  TControl* FOwner;
};

// The class library's control over a Qt widget. Every control class derives
// from a Qt widget (through TWidgetControl) and from TControl; Qt's parent
// ownership frees the controls with their parent.
class TControl : public TObject {
public:
  explicit TControl(QWidget* self);
  ~TControl() override;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  const char* ClassName() const override { return "TControl"; }

  QWidget* Widget() const { return FWidget; }
  // Order of creation; aligned controls are placed in this order.
  uint64_t CreationIndex() const { return FCreationIndex; }
  QString Name() const;
  void SetName(const QString& name);

  // Position and size in the parent's client coordinates.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int value);
  void SetTop(int value);
  void SetWidth(int value);
  void SetHeight(int value);
  void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const;
  void SetBoundsRect(const TRect& r);
  virtual int ClientWidth() const;
  virtual int ClientHeight() const;
  void SetClientWidth(int value);
  void SetClientHeight(int value);
  TRect ClientRect() const;
  TPoint ClientToScreen(const TPoint& p) const;
  TPoint ScreenToClient(const TPoint& p) const;
  TSizeConstraints* Constraints();

  // Controls aligned to their parent's edges are placed in their order of
  // creation: alTop ones stack downward from the top, alBottom ones upward
  // from the bottom, then alLeft, alRight, and alClient takes the rest.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  // Places the aligned children again (done by itself on size changes).
  void Realign();
  // The area aligned children share, in the control's own coordinates.
  virtual QRect AlignArea() { return FWidget->contentsRect(); }

  // The control's own Visible flag; Showing is true when it is on screen.
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Showing() const { return FWidget->isVisible(); }
  bool Enabled() const;
  virtual void SetEnabled(bool value);

  // The tool tip is the hint's text before any "|".
  QString Hint() const { return FHint; }
  void SetHint(const QString& value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // The control's font; changes apply at once (children follow unless they
  // have a font of their own).
  TFont* Font();
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t value) { FTag = value; }
  TPopupMenu* PopupMenu() const;
  void SetPopupMenu(TPopupMenu* menu);
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool value) { FDoubleBuffered = value; }

  // The nearest control that holds this one (nullptr under a form or a
  // plain widget); SetParent moves the control into another one.
  TControl* Parent() const;
  QWidget* ParentWidget() const { return FWidget->parentWidget(); }
  void SetParent(TControl* parent);
  void SetParent(QWidget* parent);
  void SetParent(std::nullptr_t) { SetParent(static_cast<QWidget*>(nullptr)); }
  // A control class is both a widget and a control.
  template <class T>
    requires(std::is_base_of_v<QWidget, T> && std::is_base_of_v<TControl, T>)
  void SetParent(T* parent)
  {
    SetParent(static_cast<QWidget*>(parent));
  }
  // Where children of this control live (the scrolled area of a scroll box).
  virtual QWidget* ClientWidget() { return FWidget; }

  void SetFocus();
  bool Focused() const;
  bool CanFocus() const;
  virtual void Invalidate();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void Update();
  void BringToFront();
  void SendToBack();

  // Runs OnClick, as a click of the user does.
  virtual void Click();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // The container a new control goes into when created with this parent.
  static QWidget* ContainerFor(QWidget* parent);
  // Places the aligned children of a widget (any widget: a form, a panel).
  static void RealignChildrenOf(QWidget* container);

  // Input hooks; TWidgetControl calls them from the widget's event handlers.
  void HandleMousePress(QMouseEvent* e, QWidget* source);
  void HandleMouseRelease(QMouseEvent* e, QWidget* source);
  void HandleMouseMove(QMouseEvent* e, QWidget* source);
  void HandleDoubleClick(QMouseEvent* e, QWidget* source);
  // True when a handler swallowed the key; a handler that changed the
  // character leaves the changed key event in replacement.
  bool HandleKeyPress(QKeyEvent* e, std::unique_ptr<QKeyEvent>& replacement);
  void HandleKeyRelease(QKeyEvent* e);
  bool HandleContextMenu(QContextMenuEvent* e);
  // A key event an inner widget passed on already went through the
  // handlers; when it travels on to this control it must not run them again.
  void MarkForwardedKey(const QKeyEvent* e) { FForwardedKey = e; }
  bool TakeForwardedKey(const QKeyEvent* e)
  {
    const bool forwarded = e == FForwardedKey;
    if (forwarded)
      FForwardedKey = nullptr;
    return forwarded;
  }
  void HandleResize();
  void HandleFocusIn();
  void HandleFocusOut();

protected:
  // Called once the Qt widget exists (from TWidgetControl's constructor).
  void ControlCreated();
  // The colour a control reports before one is set.
  void InitColor(TColor color) { FColor = color; }
  // Which palette role Color paints; the text role Font.Color paints.
  virtual QPalette::ColorRole BackgroundRole() const { return QPalette::Window; }
  virtual void ApplyColor();
  virtual void ApplyFontColor(TColor color);
  // Controls whose OnClick comes from a button's click signal say false.
  virtual bool ClicksOnMouseUp() const { return true; }
  // Focus leaves the control (a spin edit clamps its value then).
  virtual void DoExit() {}
  // The font changed (a label sizes itself to its text again).
  virtual void FontChanged() {}
  // The size changed (a radio group places its buttons again).
  virtual void Resized() {}
  // Align changed (a splitter turns its cursor).
  virtual void AlignChanged() {}
  // Offsets of the client origin inside the parent (a scrolled area).
  QPoint OriginOffset() const;
  // A child's bounds or visibility changed (a scroll box recomputes its
  // range, a control bar snaps the band to its row).
  virtual void ChildBoundsChanged(TControl* child) { (void)child; }
  // Lets mouse or key events of an inner widget (a list view's viewport)
  // reach this control's handlers.
  void ForwardInputFrom(QWidget* inner, bool mouse, bool keys);

private:
  void BoundsChanged();
  void ApplyFont();
  void NotifyParentOfBounds();
  void ApplyHint();
  QPoint MapToControl(QMouseEvent* e, QWidget* source) const;

  QWidget* FWidget;
  uint64_t FCreationIndex;
  TAlign FAlign = alNone;
  bool FVisible = true;
  QString FHint;
  bool FShowHint = true;
  TCursor FCursor = crDefault;
  TColor FColor = clBtnFace;
  intptr_t FTag = 0;
  bool FDoubleBuffered = false;
  bool FLeftDown = false;
  std::unique_ptr<TFont> FFont;
  TColor FFontColor = clWindowText;
  std::unique_ptr<TSizeConstraints> FConstraints;
  QPointer<QObject> FPopupMenu;
  std::vector<QPointer<QObject>> FForwarders;
  const QKeyEvent* FForwardedKey = nullptr;
};

// A control over the Qt widget class QtBase.
template <class QtBase>
class TWidgetControl : public QtBase, public TControl {
public:
  explicit TWidgetControl(QWidget* parent) : QtBase(ContainerFor(parent)), TControl(this) { ControlCreated(); }

protected:
  void mousePressEvent(QMouseEvent* e) override
  {
    QPointer<QWidget> alive(this);
    HandleMousePress(e, this);
    if (!alive)
      return;
    QtBase::mousePressEvent(e);
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override
  {
    QPointer<QWidget> alive(this);
    QtBase::mouseReleaseEvent(e);
    if (!alive)
      return;
    HandleMouseRelease(e, this);
    e->accept();
  }
  void mouseMoveEvent(QMouseEvent* e) override
  {
    QPointer<QWidget> alive(this);
    HandleMouseMove(e, this);
    if (!alive)
      return;
    QtBase::mouseMoveEvent(e);
    e->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override
  {
    QPointer<QWidget> alive(this);
    HandleDoubleClick(e, this);
    if (!alive)
      return;
    QtBase::mouseDoubleClickEvent(e);
    e->accept();
  }
  void keyPressEvent(QKeyEvent* e) override
  {
    if (TakeForwardedKey(e)) {
      QtBase::keyPressEvent(e);
      return;
    }
    QPointer<QWidget> alive(this);
    std::unique_ptr<QKeyEvent> replacement;
    if (HandleKeyPress(e, replacement)) {
      e->accept();
      return;
    }
    if (!alive)
      return;
    if (replacement) {
      QtBase::keyPressEvent(replacement.get());
      e->setAccepted(replacement->isAccepted());
    } else {
      QtBase::keyPressEvent(e);
    }
  }
  void keyReleaseEvent(QKeyEvent* e) override
  {
    if (TakeForwardedKey(e)) {
      QtBase::keyReleaseEvent(e);
      return;
    }
    QPointer<QWidget> alive(this);
    HandleKeyRelease(e);
    if (alive)
      QtBase::keyReleaseEvent(e);
  }
  void contextMenuEvent(QContextMenuEvent* e) override
  {
    if (!HandleContextMenu(e))
      QtBase::contextMenuEvent(e);
  }
  void resizeEvent(QResizeEvent* e) override
  {
    QtBase::resizeEvent(e);
    HandleResize();
  }
  void focusInEvent(QFocusEvent* e) override
  {
    QtBase::focusInEvent(e);
    HandleFocusIn();
  }
  void focusOutEvent(QFocusEvent* e) override
  {
    QtBase::focusOutEvent(e);
    HandleFocusOut();
  }
};

// "&File" shows as "File" with F as the mnemonic; "&&" is a plain "&".
QString StripAccelChars(const QString& caption);
