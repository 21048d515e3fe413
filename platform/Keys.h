#pragma once

// Keys as the class library's key events carry them. The controls half of
// the platform layer declares the same names (ControlsKeys.h and
// ControlsEvents.h); this file is the subset the forms need and goes away
// when the two halves meet.

#include <Qt>

#include <cstdint>
#include <functional>

class TObject;

using WORD = uint16_t;

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// Modifier keys and mouse buttons held during an event (a set).
class TShiftState {
public:
  TShiftState() = default;
  bool Contains(TShiftStateItem item) const { return (FBits & Bit(item)) != 0; }
  TShiftState& operator<<(TShiftStateItem item)
  {
    FBits = static_cast<uint16_t>(FBits | Bit(item));
    return *this;
  }
  TShiftState& operator>>(TShiftStateItem item)
  {
    FBits = static_cast<uint16_t>(FBits & ~Bit(item));
    return *this;
  }
  bool Empty() const { return FBits == 0; }
  friend bool operator==(const TShiftState&, const TShiftState&) = default;

private:
  static uint16_t Bit(TShiftStateItem item) { return static_cast<uint16_t>(1u << item); }
  uint16_t FBits = 0;
};

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

// Virtual-key codes (letters and digits are their upper-case ASCII codes).
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_PAUSE = 0x13;
constexpr WORD VK_CAPITAL = 0x14;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_NUMPAD0 = 0x60;
constexpr WORD VK_MULTIPLY = 0x6A;
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SUBTRACT = 0x6D;
constexpr WORD VK_DECIMAL = 0x6E;
constexpr WORD VK_DIVIDE = 0x6F;
constexpr WORD VK_F1 = 0x70;

// The virtual key of a Qt key (0 when it has none).
WORD VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Setting Key to 0 swallows the key.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;
