#pragma once

#include <cstdint>
#include <functional>

class QKeyEvent;
class TObject;

using WORD = uint16_t;

// Virtual-key codes as the class library's key events carry them. Letters
// and digits are their upper-case ASCII codes ('A', '0').
enum : WORD {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_NUMPAD0 = 0x60,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_F24 = 0x87,
  VK_OEM_PLUS = 0xBB,
  VK_OEM_COMMA = 0xBC,
  VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE,
};

// Modifier keys and mouse buttons held during an event (a set, as bits).
enum TShiftFlag : unsigned {
  ssShift = 0x01,
  ssAlt = 0x02,
  ssCtrl = 0x04,
  ssLeft = 0x08,
  ssRight = 0x10,
  ssMiddle = 0x20,
  ssDouble = 0x40,
};

struct TShiftState {
  unsigned Bits = 0;
  constexpr TShiftState() = default;
  constexpr TShiftState(TShiftFlag flag) : Bits(flag) {}
  constexpr bool Contains(TShiftFlag flag) const { return (Bits & flag) != 0; }
  constexpr bool Empty() const { return Bits == 0; }
  constexpr TShiftState operator|(TShiftState other) const
  {
    TShiftState s;
    s.Bits = Bits | other.Bits;
    return s;
  }
  friend constexpr bool operator==(TShiftState, TShiftState) = default;
};
constexpr TShiftState operator|(TShiftFlag a, TShiftFlag b) { return TShiftState(a) | TShiftState(b); }

// Handlers may change Key; setting it to 0 swallows the key.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;

// The virtual-key code of a Qt key event (0 for keys without one).
WORD VirtualKeyOf(const QKeyEvent& event);
// The character a key event types (Enter is 13, Escape 27), or 0.
char16_t KeyCharOf(const QKeyEvent& event);
// Shift, Ctrl and Alt of a key event.
TShiftState ShiftStateOf(const QKeyEvent& event);
