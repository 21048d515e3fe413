#pragma once

#include "platform/ui/ControlsKeys.h"
#include "platform/Types.h"

#include <functional>
#include <utility>

// Event handler types of the controls.
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// Setting Key to 0 swallows the key.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;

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
