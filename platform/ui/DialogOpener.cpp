#include "platform/ui/DialogOpener.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// The window the last closed dialog handed the focus back to, until the
// window manager has given the focus to some window.
QPointer<QWidget>& Returning()
{
  static QPointer<QWidget> window;
  return window;
}

void ForgetReturningOnceFocused()
{
  static bool connected = false;
  if (connected || !qApp)
    return;
  connected = true;
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* focused) {
    if (focused)
      Returning() = nullptr;
  });
}

} // namespace

QWidget* DialogOpener(QWidget* fallback)
{
  if (QWidget* modal = QApplication::activeModalWidget())
    return modal;
  if (QWidget* active = QApplication::activeWindow())
    return active;
  if (QWidget* returning = Returning(); returning && returning->isVisible())
    return returning;
  return fallback ? fallback->window() : nullptr;
}

void ReturnFocusTo(QWidget* opener)
{
  if (!opener || !opener->isVisible())
    return;
  ForgetReturningOnceFocused();
  QWidget* window = opener->window();
  window->raise();
  window->activateWindow();
  if (QApplication::activeWindow() != window)
    Returning() = window;
}
