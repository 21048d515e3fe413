/*
 * Polls for a new modal window with a timer, which keeps ticking inside the modal loop. The
 * application object owns the timer and the watch holds a guarded pointer, so either may go first.
 */
#include "platform/ui/ModalDriver.h"

#include "platform/ui/Form.h"

#include <QApplication>

TModalWatch& TModalWatch::operator=(TModalWatch&& other) noexcept
{
  if (this != &other) {
    // Ends the watch held so far.
    delete FTimer.data();
    FTimer = other.FTimer;
    other.FTimer = nullptr;
  }
  return *this;
}

TModalWatch::~TModalWatch() { delete FTimer.data(); }

TModalWatch WhenModalShown(std::function<void(QWidget*)> action)
{
  QPointer<QWidget> before = QApplication::activeModalWidget();
  auto* timer = new QTimer(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, before, action = std::move(action)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == before || !modal->isVisible())
      return;
    // Deletion waits for an event loop; without the stop, a loop run by the action could fire it
    // again.
    timer->stop();
    // Gone before the action runs, so the action may end the watch's scope.
    timer->deleteLater();
    action(modal);
  });
  timer->start();
  return TModalWatch(timer);
}

TModalWatch WhenFormShownModal(std::function<void(TForm*)> action)
{
  return WhenModalShown([action = std::move(action)](QWidget* window) { action(GetParentForm(window)); });
}
