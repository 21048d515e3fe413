#pragma once

#include <QKeySequence>
#include <QString>
#include <Qt>

#include <cstdint>

using WORD = uint16_t;

// Mouse buttons and the shift state that mouse and key events report.
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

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
TMouseButton MouseButtonFromQt(Qt::MouseButton button);

// Virtual-key codes as the key events report them (letters and digits are
// their upper-case ASCII codes).
constexpr WORD VK_LBUTTON = 0x01;
constexpr WORD VK_RBUTTON = 0x02;
constexpr WORD VK_MBUTTON = 0x04;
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
constexpr WORD VK_SNAPSHOT = 0x2C;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_NUMPAD0 = 0x60;
constexpr WORD VK_MULTIPLY = 0x6A;
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SUBTRACT = 0x6D;
constexpr WORD VK_DECIMAL = 0x6E;
constexpr WORD VK_DIVIDE = 0x6F;
constexpr WORD VK_F1 = 0x70;
constexpr WORD VK_F12 = 0x7B;
constexpr WORD VK_NUMLOCK = 0x90;
constexpr WORD VK_SCROLL = 0x91;

// The virtual key of a Qt key (0 when it has none).
WORD VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The Qt key of a virtual key (0 when it has none).
int QtKeyFromVirtualKey(WORD key);

// Keyboard short cuts: a virtual key with the scShift, scCtrl and scAlt bits.
using TShortCut = WORD;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(WORD key, TShiftState shift);
// "Ctrl+S", "Ctrl+Alt+P", "Shift+F5", "Del"...; 0 for text that names no key.
TShortCut TextToShortCut(const QString& text);
QString ShortCutToText(TShortCut shortCut);
QKeySequence ShortCutToKeySequence(TShortCut shortCut);
