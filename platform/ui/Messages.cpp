/*
 * Carries TMessage values through Qt's event system. Posting queues a heap event, while sending
 * delivers a stack event in place and reads back the Result left in it. A receiver uses
 * AsMessageEvent to tell these events from others.
 */
#include "platform/ui/Messages.h"

#include "platform/Thread.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

namespace {

QEvent::Type SharedMessageType()
{
  // Registered once, on first use; a second registration would yield another number.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool KeepsItsNumber(UINT msg) { return msg >= WM_USER && msg <= UINT(QEvent::MaxUser); }

} // namespace

QEvent::Type MessageEventType(UINT msg)
{
  return KeepsItsNumber(msg) ? static_cast<QEvent::Type>(msg) : SharedMessageType();
}

TMessageEvent::TMessageEvent(const TMessage& message) : QEvent(MessageEventType(message.Msg)), Message(message) {}

TMessageEvent* AsMessageEvent(QEvent* event)
{
  const int type = event->type();
  if (type != SharedMessageType() && !(type >= int(WM_USER) && type <= int(QEvent::MaxUser)))
    return nullptr;
  // Other events may use numbers in this range too, so the type alone proves nothing.
  return dynamic_cast<TMessageEvent*>(event);
}

bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (!window)
    return false;
  // Qt owns a posted event and deletes it after delivery.
  QCoreApplication::postEvent(window, new TMessageEvent(TMessage{msg, wParam, lParam, 0}));
  return true;
}

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (!window)
    return 0;
  TMessageEvent event(TMessage{msg, wParam, lParam, 0});
  // Qt allows sendEvent only from the receiver's own thread.
  if (QThread::currentThread() == window->thread())
    QCoreApplication::sendEvent(window, &event);
  else
    TThread::Synchronize(nullptr, [&] { QCoreApplication::sendEvent(window, &event); });
  return event.Message.Result;
}
