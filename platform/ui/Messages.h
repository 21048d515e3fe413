#pragma once

#include <QEvent>

#include <cstdint>

class QWidget;

// Window messages as the class library's handlers know them. A form is
// addressed by its Handle(); a message reaches its Dispatch(TMessage&).
using UINT = unsigned;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HWND = QWidget*;

constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// A message travelling as a Qt event. Private messages (WM_USER+n and
// WM_APP+n, up to 0xFFFF) keep their number as the event type; any other
// number travels under one shared type registered for the purpose.
class TMessageEvent : public QEvent {
public:
  explicit TMessageEvent(const TMessage& message);
  TMessage Message;
};

QEvent::Type MessageEventType(UINT msg);
// The message an event carries, or nullptr when it is not a message event.
TMessageEvent* AsMessageEvent(QEvent* event);

// Queues the message behind the events already posted (first in, first
// out) and returns at once; safe from any thread. False when there is no window.
bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Handles the message now and returns its Result. From a worker thread the
// call runs on the GUI thread and waits, as TThread::Synchronize does.
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
