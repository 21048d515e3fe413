/*
 * Polls for Qt's active modal window with a timer, which keeps firing inside a modal window's own
 * event loop, and runs the action on the first new visible one.
 */
#include "platform/ModalDriver.h"

#include "platform/Form.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

void WhenModalShown(std::function<void(QWidget*)> action)
{
  QPointer<QWidget> before = QApplication::activeModalWidget();
  auto* timer = new QTimer(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, before, action = std::move(action)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == before || !modal->isVisible())
      return;
    // Stopped before the action runs, since the action may enter another event loop in which the
    // timer would fire again.
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start();
}

void WhenFormShownModal(std::function<void(TForm*)> action)
{
  WhenModalShown([action = std::move(action)](QWidget* window) { action(GetParentForm(window)); });
}
