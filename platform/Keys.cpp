#include "platform/Keys.h"

#include <QKeyEvent>

WORD VirtualKeyOf(const QKeyEvent& event)
{
  const int key = event.key();
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
    return static_cast<WORD>(VK_NUMPAD0 + (key - Qt::Key_0));
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
    return static_cast<WORD>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
  case Qt::Key_Backspace: return VK_BACK;
  case Qt::Key_Tab:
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
  case Qt::Key_Asterisk: return keypad ? WORD(VK_MULTIPLY) : WORD(0);
  case Qt::Key_Plus: return keypad ? WORD(VK_ADD) : WORD(VK_OEM_PLUS);
  case Qt::Key_Minus: return keypad ? WORD(VK_SUBTRACT) : WORD(VK_OEM_MINUS);
  case Qt::Key_Period: return keypad ? WORD(VK_DECIMAL) : WORD(VK_OEM_PERIOD);
  case Qt::Key_Slash: return keypad ? WORD(VK_DIVIDE) : WORD(0);
  case Qt::Key_Comma: return VK_OEM_COMMA;
  default: return 0;
  }
}

char16_t KeyCharOf(const QKeyEvent& event)
{
  switch (event.key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter: return 13;
  case Qt::Key_Escape: return 27;
  case Qt::Key_Backspace: return 8;
  case Qt::Key_Tab: return 9;
  default: break;
  }
  const QString text = event.text();
  return text.isEmpty() ? char16_t(0) : char16_t(text.at(0).unicode());
}

TShiftState ShiftStateOf(const QKeyEvent& event)
{
  TShiftState state;
  const Qt::KeyboardModifiers m = event.modifiers();
  if (m & Qt::ShiftModifier)
    state = state | ssShift;
  if (m & Qt::ControlModifier)
    state = state | ssCtrl;
  if (m & Qt::AltModifier)
    state = state | ssAlt;
  return state;
}
