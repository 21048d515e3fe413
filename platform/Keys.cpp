/*
 * Translates Qt's modifiers, mouse buttons and key codes into the shift state and virtual-key
 * codes that key events carry. The key lookup tries ranges first, then keypad operators, then
 * single keys, and gives 0 when none of them matches.
 */
#include "platform/Keys.h"

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
  TShiftState s;
  if (modifiers & Qt::ShiftModifier)
    s << ssShift;
  if (modifiers & Qt::AltModifier)
    s << ssAlt;
  if (modifiers & Qt::ControlModifier)
    s << ssCtrl;
  if (buttons & Qt::LeftButton)
    s << ssLeft;
  if (buttons & Qt::RightButton)
    s << ssRight;
  if (buttons & Qt::MiddleButton)
    s << ssMiddle;
  return s;
}

WORD VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers)
{
  const bool keypad = modifiers & Qt::KeypadModifier;
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return static_cast<WORD>(key);
  // Keypad digits get their own codes: 5 becomes 0x60 + 5 = 0x65 there, but stays 0x35 on the main
  // row.
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return static_cast<WORD>(keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
  // These characters have a virtual key only on the keypad; elsewhere they end in 0. Other keypad
  // keys, such as Enter, go on to the switch below.
  if (keypad) {
    switch (key) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Slash: return VK_DIVIDE;
    case Qt::Key_Period: return VK_DECIMAL;
    default: break;
    }
  }
  switch (key) {
  case Qt::Key_Backspace: return VK_BACK;
  case Qt::Key_Tab:
  // Qt reports Shift+Tab as Key_Backtab; the Shift part travels in the shift state.
  case Qt::Key_Backtab: return VK_TAB;
  case Qt::Key_Return:
  case Qt::Key_Enter: return VK_RETURN;
  case Qt::Key_Shift: return VK_SHIFT;
  case Qt::Key_Control: return VK_CONTROL;
  case Qt::Key_Alt: return VK_MENU;
  case Qt::Key_Pause: return VK_PAUSE;
  case Qt::Key_CapsLock: return VK_CAPITAL;
  case Qt::Key_Escape: return VK_ESCAPE;
  case Qt::Key_Space: return VK_SPACE;
  case Qt::Key_PageUp: return VK_PRIOR;
  case Qt::Key_PageDown: return VK_NEXT;
  case Qt::Key_End: return VK_END;
  case Qt::Key_Home: return VK_HOME;
  case Qt::Key_Left: return VK_LEFT;
  case Qt::Key_Up: return VK_UP;
  case Qt::Key_Right: return VK_RIGHT;
  case Qt::Key_Down: return VK_DOWN;
  case Qt::Key_Insert: return VK_INSERT;
  case Qt::Key_Delete: return VK_DELETE;
  default: return 0;
  }
}
