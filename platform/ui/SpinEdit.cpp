/*
 * Builds a digit box from a line edit and a pair of auto-repeating buttons. Buttons and arrow keys
 * meet in UpClick and DownClick, which read the text as a number, step it and write it back
 * through SetValue and SetText, where OnChange runs if the text differs. Typing reaches the same
 * Change through textEdited, which Qt sends for user edits but not for setText. The text is the
 * only store of the value, so the limits are applied on reading, on setting and on leaving the
 * box.
 */
#include "platform/ui/SpinEdit.h"

#include "platform/SafeCall.h"

#include <QApplication>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

// ---- TCSpinButton --------------------------------------------------------

TCSpinButton::TCSpinButton(QWidget* parent)
    : TWidgetControl<QWidget>(parent), FUp(new QToolButton(this)), FDown(new QToolButton(this))
{
  for (QToolButton* b : {FUp, FDown}) {
    b->setAutoRepeat(true);
    // Keeps the buttons out of the tab order, so the focus stays in the edit box.
    b->setFocusPolicy(Qt::NoFocus);
  }
  FUp->setArrowType(Qt::UpArrow);
  FDown->setArrowType(Qt::DownArrow);
  QObject::connect(FUp, &QToolButton::clicked, this, [this] {
    if (OnUpClick)
      SafeCall([this] { OnUpClick(this); });
  });
  QObject::connect(FDown, &QToolButton::clicked, this, [this] {
    if (OnDownClick)
      SafeCall([this] { OnDownClick(this); });
  });
  SetBounds(0, 0, 15, 20);
}

void TCSpinButton::Resized()
{
  const int half = height() / 2;
  FUp->setGeometry(0, 0, width(), half);
  // The lower button takes the odd pixel: a height of 21 gives 10 above and 11 below.
  FDown->setGeometry(0, half, width(), height() - half);
}

// ---- TCSpinEdit ----------------------------------------------------------

TCSpinEdit::TCSpinEdit(QWidget* parent) : TWidgetControl<QLineEdit>(parent), FButton(new TCSpinButton(this))
{
  InitColor(clWindow);
  setText(QStringLiteral("0"));
  FButton->OnUpClick = [this](TObject*) { UpClick(); };
  FButton->OnDownClick = [this](TObject*) { DownClick(); };
  QObject::connect(this, &QLineEdit::textEdited, this, [this] { SafeCall([this] { Change(); }); });
  SetBounds(0, 0, 121, 22);
}

void TCSpinEdit::Resized()
{
  if (!FButton)
    return;
  const int w = 15;
  FButton->SetBounds(width() - w - 1, 1, w, std::max(0, height() - 2));
  setTextMargins(0, 0, w, 0);
}

int TCSpinEdit::CheckValue(long long value) const
{
  // Clamping in long long lets a value such as 3000000000 meet the limits before it is narrowed to
  // int.
  if (FMaxValue != FMinValue)
    value = std::clamp<long long>(value, FMinValue, FMaxValue);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int TCSpinEdit::Value() const
{
  const QString t = text().trimmed();
  bool ok = false;
  const long long v = t.toLongLong(&ok);
  if (ok)
    return CheckValue(v);
  // A run of digits too long for a number is past any limit.
  static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
  // With limits 0 to 100, thirty nines read as 100, and with a minus in front as 0.
  if (digits.match(t).hasMatch())
    return CheckValue(t.startsWith(QLatin1Char('-')) ? LLONG_MIN : LLONG_MAX);
  return FMinValue;
}

void TCSpinEdit::SetValue(int value)
{
  SetText(QString::number(CheckValue(value)));
}

void TCSpinEdit::SetText(const QString& value)
{
  if (text() == value)
    return;
  setText(value);
  Change();
}

void TCSpinEdit::Change()
{
  if (OnChange)
    OnChange(this);
}

void TCSpinEdit::UpClick()
{
  if (isReadOnly()) {
    QApplication::beep();
    return;
  }
  // The sum is made in long long, so INT_MAX plus 1 stays at INT_MAX instead of overflowing.
  SetValue(static_cast<int>(std::clamp<long long>(static_cast<long long>(Value()) + FIncrement, INT_MIN, INT_MAX)));
}

void TCSpinEdit::DownClick()
{
  if (isReadOnly()) {
    QApplication::beep();
    return;
  }
  SetValue(static_cast<int>(std::clamp<long long>(static_cast<long long>(Value()) - FIncrement, INT_MIN, INT_MAX)));
}

void TCSpinEdit::keyPressEvent(QKeyEvent* e)
{
  // Turns null if the box is destroyed while HandleKeyPress runs; no member may be touched after
  // that.
  QPointer<QWidget> alive(this);
  std::unique_ptr<QKeyEvent> replacement;
  if (HandleKeyPress(e, replacement)) {
    e->accept();
    return;
  }
  if (!alive)
    return;
  QKeyEvent* key = replacement ? replacement.get() : e;
  if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
    SafeCall([&] { key->key() == Qt::Key_Up ? UpClick() : DownClick(); });
    e->accept();
    return;
  }
  // Typed characters other than digits are refused; control keys pass.
  const QString typed = key->text();
  // Backspace and Enter carry unprintable text, so they get through; a minus sign does not.
  const bool refused = std::any_of(typed.begin(), typed.end(), [](QChar c) {
    return c.isPrint() && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
  });
  if (refused && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QApplication::beep();
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(key);
  // The caller looks at the original event, so the substitute's result is copied back to it.
  if (replacement)
    e->setAccepted(key->isAccepted());
}

void TCSpinEdit::focusInEvent(QFocusEvent* e)
{
  TWidgetControl<QLineEdit>::focusInEvent(e);
  // A click places the caret; coming by keyboard or from code selects all.
  if (FAutoSelect && e->reason() != Qt::MouseFocusReason)
    selectAll();
}

// Leaving the box puts an out-of-range number back into the range.
void TCSpinEdit::DoExit()
{
  bool ok = false;
  const long long v = text().trimmed().toLongLong(&ok);
  // With limits 0 to 100, 150 becomes 100 and OnChange runs; text that is no number stays as it
  // is.
  if (ok && CheckValue(v) != v)
    SetValue(CheckValue(v));
}
