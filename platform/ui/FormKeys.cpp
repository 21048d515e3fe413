/*
 * Runs a form's key handlers and then lets plain Enter and Escape click its default and cancel
 * buttons. A TKeyPreviewScope, made from an event and its receiver, notes the receiver in
 * FKeyTarget; with key preview on, it also runs the form's handlers ahead of the receiver and
 * marks the event in FPreviewedEvent. When that event later reaches the form's own key methods,
 * the mark keeps the handlers from running twice. The scope's destructor puts both fields back, so
 * deliveries can nest.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Application.h"
#include "platform/ui/FormWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// The keypad modifier is left out of the mask on purpose of use: Enter on the numeric keypad
// carries it and still counts as plain, while Shift+Enter does not.
bool PlainDialogKey(const QKeyEvent* event)
{
  return (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

// The character a key types as the class library reports it (Enter 13,
// Escape 27), or 0.
char16_t KeyCharOf(const QKeyEvent& event)
{
  switch (event.key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter: return 13;
  case Qt::Key_Escape: return 27;
  case Qt::Key_Backspace: return 8;
  case Qt::Key_Tab: return 9;
  default: break;
  }
  const QString text = event.text();
  return text.isEmpty() ? char16_t(0) : char16_t(text.at(0).unicode());
}

WORD VirtualKeyOf(const QKeyEvent& event) { return VirtualKeyFromQt(event.key(), event.modifiers()); }
TShiftState ShiftStateOf(const QKeyEvent& event) { return ShiftStateFromQt(event.modifiers()); }

} // namespace

// ---- keys --------------------------------------------------------------------

bool TForm::OwnKey(const QKeyEvent*) const
{
  // A known target decides alone: a key that a child ignored also arrives here, and must not count
  // as the form's own.
  if (FKeyTarget)
    return FKeyTarget == this || FKeyTarget == FFrame;
  QWidget* focus = QApplication::focusWidget();
  return !focus || focus == this || focus == FFrame;
}

bool TForm::FormKeyDown(QKeyEvent* event)
{
  if (OnKeyDown) {
    WORD key = VirtualKeyOf(*event);
    if (key) {
      // The handler can set key to 0 to swallow it, which skips OnKeyPress as well.
      SafeCall([&] { OnKeyDown(this, key, ShiftStateOf(*event)); });
      if (key == 0)
        return true;
    }
  }
  if (OnKeyPress) {
    char16_t ch = KeyCharOf(*event);
    if (ch) {
      SafeCall([&] { OnKeyPress(this, ch); });
      if (ch == 0)
        return true;
    }
  }
  return false;
}

void TForm::keyPressEvent(QKeyEvent* event)
{
  if (event != FPreviewedEvent && OwnKey(event) && FormKeyDown(event)) {
    event->accept();
    return;
  }
  const int key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && PlainDialogKey(event)) {
    // A focused push button takes Enter, as it becomes the default while focused.
    QAbstractButton* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    // A focused button that belongs to another form, or is disabled or hidden, gives way to the
    // default button.
    if (!button || GetParentForm(button) != this || !ButtonClickable(button))
      button = DefaultButton();
    if (button) {
      button->click();
      event->accept();
      return;
    }
  } else if (key == Qt::Key_Escape && PlainDialogKey(event)) {
    if (QAbstractButton* button = CancelButton()) {
      button->click();
      event->accept();
      return;
    }
  }
  event->ignore();
}

void TForm::keyReleaseEvent(QKeyEvent* event)
{
  if (event != FPreviewedEvent && OwnKey(event) && OnKeyUp) {
    WORD key = VirtualKeyOf(*event);
    if (key) {
      SafeCall([&] { OnKeyUp(this, key, ShiftStateOf(*event)); });
      if (key == 0) {
        event->accept();
        return;
      }
    }
  }
  event->ignore();
}

TKeyPreviewScope::TKeyPreviewScope(QObject* receiver, QEvent* event)
{
  const QEvent::Type type = event->type();
  const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
  if ((!key && type != QEvent::MouseButtonPress) || !receiver->isWidgetType())
    return;
  auto* widget = static_cast<QWidget*>(receiver);
  TForm* form = GetParentForm(widget);
  if (!form)
    return;
  // Hooked before the press is delivered, so the connections exist by the time of the release;
  // repeated calls do nothing.
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    form->HookButton(button);
  if (!key)
    return;
  FForm = form;
  FSavedPreviewed = form->FPreviewedEvent;
  FSavedTarget = form->FKeyTarget;
  form->FKeyTarget = receiver;
  // Here the handlers are left to keyPressEvent and keyReleaseEvent, which run them if OwnKey
  // agrees.
  if (!form->FKeyPreview || receiver == form || receiver == form->FFrame)
    return;
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  form->FPreviewedEvent = event;
  if (type == QEvent::KeyPress) {
    FSwallowed = form->FormKeyDown(keyEvent);
  } else if (form->OnKeyUp) {
    WORD vk = VirtualKeyOf(*keyEvent);
    if (vk) {
      SafeCall([&] { form->OnKeyUp(form, vk, ShiftStateOf(*keyEvent)); });
      FSwallowed = vk == 0;
    }
  }
}

TKeyPreviewScope::~TKeyPreviewScope()
{
  if (FForm) {
    FForm->FPreviewedEvent = FSavedPreviewed;
    FForm->FKeyTarget = FSavedTarget;
  }
}
