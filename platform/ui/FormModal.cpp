#include "platform/ui/Form.h"

#include "platform/ui/Application.h"
#include "platform/ui/FormWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QWindow>

namespace {
// Set on a button once its form listens to it.
constexpr const char* kHookedProperty = "_velto_modalHook";
} // namespace

bool TForm::CloseModal()
{
  if (!CloseQuery()) {
    FModalResult = mrNone;
    return false;
  }
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) {
    FModalResult = mrNone;
    return false;
  }
  if (action == caFree)
    deleteLater();
  return true;
}

void TForm::SetModalResult(TModalResult value)
{
  FModalResult = value;
  ++FModalResultSets;
  // The loop looks at the result once the running handler has returned.
  if (FModalLoop && value != mrNone)
    FModalLoop->quit();
}

TModalResult TForm::ShowModal()
{
  if (Visible() || Modal())
    throw Exception(QStringLiteral("Cannot make a visible window modal"));
  FModalResult = mrNone;
  FFrame->setWindowModality(Qt::ApplicationModal);
  // The dialog belongs to the window it was opened from (a tool window, not
  // always the main window or the form's owner): the window manager keeps it
  // above that window and does not raise another one with it, and that
  // window gets the focus back when the dialog closes.
  QPointer<QWidget> opener = QApplication::activeWindow();
  if (opener == FFrame)
    opener = nullptr;
  if (opener) {
    FFrame->winId();
    if (QWindow* own = FFrame->windowHandle(); own && opener->windowHandle())
      own->setTransientParent(opener->windowHandle());
  }
  QEventLoop loop;
  FModalLoop = &loop;
  QPointer<TForm> self(this);
  Show();
  for (;;) {
    const bool terminated = Application && Application->Terminated();
    if (terminated) {
      FModalResult = mrCancel;
      break;
    }
    if (FModalResult == mrNone)
      loop.exec(QEventLoop::DialogExec);
    if (!self)
      return mrCancel;
    if (Application && Application->Terminated()) {
      FModalResult = mrCancel;
      break;
    }
    if (FModalResult != mrNone && CloseModal())
      break;
  }
  FModalLoop = nullptr;
  Hide();
  FFrame->setWindowModality(Qt::NonModal);
  if (opener && opener->isVisible()) {
    opener->raise();
    opener->activateWindow();
  }
  return FModalResult;
}

// ---- modal buttons -----------------------------------------------------------

void TForm::HookModalButtons()
{
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    HookButton(button);
}

void TForm::HookButton(QAbstractButton* button)
{
  if (button->property(kHookedProperty).toBool())
    return;
  button->setProperty(kHookedProperty, true);
  // Connected after the button's own OnClick (made in its constructor), so
  // that this runs once the handlers of the click are done.
  QPointer<QAbstractButton> guard(button);
  connect(button, &QAbstractButton::released, this, [this, guard] {
    if (guard)
      ButtonReleased(guard);
  });
  connect(button, &QAbstractButton::clicked, this, [this, guard] {
    if (guard)
      ButtonClicked(guard);
  });
}

void TForm::ButtonReleased(QAbstractButton* button)
{
  const int value = button->property(kModalResultProperty).toInt();
  if (value == mrNone || GetParentForm(button) != this)
    return;
  // QAbstractButton emits released() just before clicked(), so the result
  // is in place when the OnClick handlers run. Without the click (the mouse
  // left the button) the old result comes back once the event is over.
  FProvisional = {button, FModalResult, FModalResultSets, true};
  FModalResult = static_cast<TModalResult>(value);
  QPointer<TForm> self(this);
  QPointer<QAbstractButton> guard(button);
  TApplication::AtEndOfDelivery([self, guard] {
    if (self && self->FProvisional.Pending && self->FProvisional.Button == guard) {
      self->FModalResult = self->FProvisional.Previous;
      self->FProvisional.Pending = false;
    }
  });
}

void TForm::ButtonClicked(QAbstractButton* button)
{
  const int value = button->property(kModalResultProperty).toInt();
  if (value == mrNone || GetParentForm(button) != this)
    return;
  const bool provisional = FProvisional.Pending && FProvisional.Button == button;
  FProvisional.Pending = false;
  // A handler that set ModalResult itself has decided (mrNone keeps the form open).
  if (provisional && FModalResultSets != FProvisional.Sets)
    return;
  SetModalResult(static_cast<TModalResult>(value));
}

QAbstractButton* TForm::DefaultButton() const
{
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    if (button->property(kDefaultButtonProperty).toBool() && ButtonClickable(button))
      return button;
  return nullptr;
}

QAbstractButton* TForm::CancelButton() const
{
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    if (button->property(kCancelButtonProperty).toBool() && ButtonClickable(button))
      return button;
  return nullptr;
}


bool TForm::ButtonClickable(const QAbstractButton* button) const
{
  return button->isEnabled() && button->isVisibleTo(this);
}
