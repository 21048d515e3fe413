/*
 * Translates keys, mouse buttons and modifiers between Qt and virtual-key codes, and short cuts
 * between their packed form, text and QKeySequence. Letters, digits, function keys and the number
 * pad are computed from ranges; the remaining keys are looked up in kNamedKeys. A short cut holds
 * the virtual key in its low byte and the modifier bits in its high byte, so the functions that
 * read one mask with 0xFF first.
 */
#include "platform/ui/ControlsKeys.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

// Keys with their own virtual key and the name short-cut texts use for them.
struct NamedKey {
  WORD vk;
  int qt;
  const char* name;
};

// Searched in both directions and by name, so each code, Qt key and name should appear once; with
// duplicates the first row would win. The array size has to follow the number of rows.
constexpr std::array<NamedKey, 22> kNamedKeys{{
    {VK_BACK, Qt::Key_Backspace, "BkSp"},
    {VK_TAB, Qt::Key_Tab, "Tab"},
    {VK_ESCAPE, Qt::Key_Escape, "Esc"},
    {VK_RETURN, Qt::Key_Return, "Enter"},
    {VK_SPACE, Qt::Key_Space, "Space"},
    {VK_PRIOR, Qt::Key_PageUp, "PgUp"},
    {VK_NEXT, Qt::Key_PageDown, "PgDn"},
    {VK_END, Qt::Key_End, "End"},
    {VK_HOME, Qt::Key_Home, "Home"},
    {VK_LEFT, Qt::Key_Left, "Left"},
    {VK_UP, Qt::Key_Up, "Up"},
    {VK_RIGHT, Qt::Key_Right, "Right"},
    {VK_DOWN, Qt::Key_Down, "Down"},
    {VK_INSERT, Qt::Key_Insert, "Ins"},
    {VK_DELETE, Qt::Key_Delete, "Del"},
    {VK_SHIFT, Qt::Key_Shift, "Shift"},
    {VK_CONTROL, Qt::Key_Control, "Ctrl"},
    {VK_MENU, Qt::Key_Alt, "Alt"},
    {VK_PAUSE, Qt::Key_Pause, "Pause"},
    {VK_CAPITAL, Qt::Key_CapsLock, "CapsLock"},
    {VK_NUMLOCK, Qt::Key_NumLock, "NumLock"},
    {VK_SNAPSHOT, Qt::Key_Print, "PrtSc"},
}};

} // namespace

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
  // ssDouble is not set here, as neither argument tells of a double click.
  return s;
}

TMouseButton MouseButtonFromQt(Qt::MouseButton button)
{
  switch (button) {
  case Qt::RightButton:
    return mbRight;
  case Qt::MiddleButton:
    return mbMiddle;
  // Every button other than right and middle, NoButton included, is reported as the left one.
  default:
    return mbLeft;
  }
}

WORD VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
    return static_cast<WORD>('A' + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    const int digit = qtKey - Qt::Key_0;
    // The keypad modifier tells the two sets of digits apart: Key_5 gives '5' (0x35) from the main
    // keys and VK_NUMPAD0 + 5 (0x65) from the number pad.
    return static_cast<WORD>((modifiers & Qt::KeypadModifier) ? VK_NUMPAD0 + digit : '0' + digit);
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return static_cast<WORD>(VK_F1 + (qtKey - Qt::Key_F1));
  // Qt has a second key code for Enter on the number pad and one for Tab with Shift held. The
  // table has just Key_Return and Key_Tab, so these two are handled before it.
  if (qtKey == Qt::Key_Enter)
    return VK_RETURN;
  if (qtKey == Qt::Key_Backtab)
    return VK_TAB;
  // Operators have a virtual key only on the number pad; the same characters typed on the main
  // keys reach the end and give 0.
  if (modifiers & Qt::KeypadModifier) {
    switch (qtKey) {
    case Qt::Key_Asterisk:
      return VK_MULTIPLY;
    case Qt::Key_Plus:
      return VK_ADD;
    case Qt::Key_Minus:
      return VK_SUBTRACT;
    case Qt::Key_Slash:
      return VK_DIVIDE;
    case Qt::Key_Period:
      return VK_DECIMAL;
    default:
      break;
    }
  }
  for (const NamedKey& k : kNamedKeys)
    if (k.qt == qtKey)
      return k.vk;
  return 0;
}

// The number pad origin is lost on the way: 0x65 gives Key_5, which VirtualKeyFromQt turns into
// '5' unless it is passed the keypad modifier.
int QtKeyFromVirtualKey(WORD key)
{
  if (key >= 'A' && key <= 'Z')
    return Qt::Key_A + (key - 'A');
  if (key >= '0' && key <= '9')
    return Qt::Key_0 + (key - '0');
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
    return Qt::Key_0 + (key - VK_NUMPAD0);
  if (key >= VK_F1 && key < VK_F1 + 24)
    return Qt::Key_F1 + (key - VK_F1);
  switch (key) {
  case VK_MULTIPLY:
    return Qt::Key_Asterisk;
  case VK_ADD:
    return Qt::Key_Plus;
  case VK_SUBTRACT:
    return Qt::Key_Minus;
  case VK_DIVIDE:
    return Qt::Key_Slash;
  case VK_DECIMAL:
    return Qt::Key_Period;
  default:
    break;
  }
  for (const NamedKey& k : kNamedKeys)
    if (k.vk == key)
      return k.qt;
  return 0;
}

TShortCut ShortCut(WORD key, TShiftState shift)
{
  // The high byte belongs to the modifier bits, so a key that reaches into it is refused. 'S' with
  // ssCtrl gives 0x53 | 0x4000 = 0x4053.
  if (key & 0xFF00)
    return scNone;
  TShortCut result = key;
  if (shift.Contains(ssShift))
    result |= scShift;
  if (shift.Contains(ssCtrl))
    result |= scCtrl;
  if (shift.Contains(ssAlt))
    result |= scAlt;
  return result;
}

namespace {

QString KeyName(WORD key)
{
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
    return QString(QChar(key));
  if (key >= VK_F1 && key < VK_F1 + 24)
    return QStringLiteral("F%1").arg(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
    return QStringLiteral("Num %1").arg(key - VK_NUMPAD0);
  for (const NamedKey& k : kNamedKeys)
    if (k.vk == key)
      return QString::fromLatin1(k.name);
  return {};
}

WORD KeyFromName(const QString& name)
{
  if (name.size() == 1) {
    const QChar c = name.at(0).toUpper();
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
      return c.unicode();
  }
  // A lone "F" has already been returned as the letter. "F5" gives VK_F1 + 5 - 1 = 0x74; a number
  // outside 1 to 24 falls through to the names.
  if (name.size() >= 2 && name.at(0).toUpper() == QLatin1Char('F')) {
    bool ok = false;
    const int n = name.mid(1).toInt(&ok);
    if (ok && n >= 1 && n <= 24)
      return static_cast<WORD>(VK_F1 + n - 1);
  }
  for (const NamedKey& k : kNamedKeys)
    if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
      return k.vk;
  return 0;
}

} // namespace

TShortCut TextToShortCut(const QString& text)
{
  static const std::array<std::pair<const char*, TShortCut>, 3> modifiers{
      {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}}};
  QString rest = text.trimmed();
  TShortCut shift = 0;
  // Runs until a pass strips nothing, so the prefixes may come in any order. "Alt+Shift+X" loses
  // "Alt+" in the first pass and "Shift+" in the second; the third finds nothing and leaves "X".
  for (bool found = true; found;) {
    found = false;
    for (const auto& [prefix, bit] : modifiers) {
      const QLatin1String p(prefix);
      // A text that is just a prefix, such as "Ctrl+", is kept whole and then matches no key name.
      if (rest.startsWith(p, Qt::CaseInsensitive) && rest.size() > p.size()) {
        shift |= bit;
        rest = rest.mid(p.size());
        found = true;
      }
    }
  }
  const WORD key = KeyFromName(rest);
  // Modifiers without a known key are dropped, so the result is scNone and not a bare scCtrl.
  return key ? static_cast<TShortCut>(key | shift) : scNone;
}

QString ShortCutToText(TShortCut shortCut)
{
  const QString name = KeyName(static_cast<WORD>(shortCut & 0xFF));
  if (name.isEmpty())
    return {};
  QString text;
  // The order is fixed whatever the user typed: "alt+ctrl+p" is read as 0xC050 and written back as
  // "Ctrl+Alt+P".
  if (shortCut & scShift)
    text += QStringLiteral("Shift+");
  if (shortCut & scCtrl)
    text += QStringLiteral("Ctrl+");
  if (shortCut & scAlt)
    text += QStringLiteral("Alt+");
  return text + name;
}

QKeySequence ShortCutToKeySequence(TShortCut shortCut)
{
  const int key = QtKeyFromVirtualKey(static_cast<WORD>(shortCut & 0xFF));
  if (!key)
    return {};
  // Qt keeps the modifiers in bits above the key code, so they can be combined with OR.
  int combined = key;
  if (shortCut & scShift)
    combined |= Qt::SHIFT;
  if (shortCut & scCtrl)
    combined |= Qt::CTRL;
  if (shortCut & scAlt)
    combined |= Qt::ALT;
  return QKeySequence(combined);
}
