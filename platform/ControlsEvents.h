#pragma once

#include "platform/ControlsKeys.h"
#include "platform/Types.h"

#include <exception>
#include <functional>
#include <utility>

// Event handler types of the controls.
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// Setting Key to 0 swallows the key.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;

// Where an exception that leaves a handler started by the user (a click, a
// key, a menu command) goes: the application installs its exception box
// here. Without a handler installed the exception propagates to the event
// loop. Handlers that code starts (a setter that fires OnChange) are not
// guarded: their exceptions reach the code that started them.
using TEventExceptionHandler = std::function<void(std::exception_ptr)>;
void SetEventExceptionHandler(TEventExceptionHandler handler);
void HandleEventException(std::exception_ptr error);

// Runs f; an exception goes to HandleEventException.
template <class F>
void RunGuarded(F&& f)
{
  try {
    f();
  } catch (...) {
    HandleEventException(std::current_exception());
  }
}

// Detaches a handler for a scope and attaches it again at its end, so that
// a control can be set "without running its handler":
//   { TDetachedHandler quiet(SpinEdit1->OnChange); SpinEdit1->SetValue(5); }
template <class F>
class TDetachedHandler {
public:
  explicit TDetachedHandler(F& slot) : FSlot(slot), FSaved(std::exchange(slot, nullptr)) {}
  ~TDetachedHandler() { FSlot = std::move(FSaved); }
  TDetachedHandler(const TDetachedHandler&) = delete;
  TDetachedHandler& operator=(const TDetachedHandler&) = delete;

private:
  F& FSlot;
  F FSaved;
};
