/*
 * Puts one style of properties and events over Qt's label, edits, buttons and group box. User
 * input arrives through Qt signals and is passed on inside SafeCall, while setters that notify
 * change the widget and then call the handler themselves. The memo's Qt signal fires for both
 * sources, so a counter marks changes made from code and keeps the handler from running twice.
 * TMemoLines edits the memo's document directly and shares that counter.
 */
#include "platform/ui/StdCtrls.h"

#include "platform/SafeCall.h"

#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// ---- TLabel --------------------------------------------------------------

TLabel::TLabel(QWidget* parent) : TWidgetControl<QLabel>(parent)
{
  setTextFormat(Qt::PlainText);
  ApplyAlignment();
}

void TLabel::SetCaption(const QString& value)
{
  FCaption = value;
  // QLabel treats "&" as an accelerator only when it has a buddy, so without one the marks are
  // taken out here. The raw text stays in FCaption for a later change of FocusControl.
  setText(FocusControl() ? value : StripAccelChars(value));
  AdjustSize();
}

void TLabel::SetAutoSize(bool value)
{
  FAutoSize = value;
  AdjustSize();
}

void TLabel::SetWordWrap(bool value)
{
  setWordWrap(value);
  AdjustSize();
}

void TLabel::SetAlignment(TAlignment value)
{
  FAlignment = value;
  ApplyAlignment();
}

void TLabel::SetLayout(TTextLayout value)
{
  FLayout = value;
  ApplyAlignment();
}

void TLabel::ApplyAlignment()
{
  Qt::Alignment a = FAlignment == taCenter ? Qt::AlignHCenter : FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  a |= FLayout == tlCenter ? Qt::AlignVCenter : FLayout == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
  setAlignment(a);
}

void TLabel::SetTransparent(bool value)
{
  FTransparent = value;
  setAutoFillBackground(!value && autoFillBackground());
  ApplyColor();
}

void TLabel::ApplyColor()
{
  if (FTransparent) {
    setAutoFillBackground(false);
    return;
  }
  TControl::ApplyColor();
}

void TLabel::SetFocusControl(TControl* control)
{
  FFocusControl = control;
  // This guarded pointer turns null when the widget is destroyed, and FocusControl then returns
  // null instead of a stale control.
  FFocusWidget = control ? control->Widget() : nullptr;
  setBuddy(FFocusWidget);
  // Must come last, since SetCaption asks FocusControl whether the accelerator marks stay.
  SetCaption(FCaption);
}

void TLabel::AdjustSize()
{
  if (!FAutoSize)
    return;
  // Wrapped text keeps its width and changes only in height; unwrapped text takes both from the
  // size hint.
  if (wordWrap())
    SetBounds(Left(), Top(), Width(), heightForWidth(Width()));
  else {
    const QSize hint = sizeHint();
    // The font height is the lower bound, so an empty caption still takes up one line.
    SetBounds(Left(), Top(), hint.width(), std::max(hint.height(), fontMetrics().height()));
  }
}

// ---- TEdit ---------------------------------------------------------------

TEdit::TEdit(QWidget* parent) : TWidgetControl<QLineEdit>(parent)
{
  InitColor(clWindow);
  QObject::connect(this, &QLineEdit::textEdited, this, [this] { SafeCall([this] { Change(); }); });
}

void TEdit::SetText(const QString& value)
{
  if (text() == value)
    return;
  setText(value);
  // setText does not emit textEdited, so the handler has to be run from here.
  Change();
}

void TEdit::Change()
{
  if (OnChange)
    OnChange(this);
}

void TEdit::SetMaxLength(int value)
{
  FMaxLength = std::max(0, value);
  // 32767 is QLineEdit's own default limit, which stands in for "no limit".
  setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

void TEdit::SetNumbersOnly(bool value)
{
  FNumbersOnly = value;
  // The validator holds back user input only; text set from code is not refused.
  setValidator(value ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this) : nullptr);
}

void TEdit::SetPasswordChar(char16_t value)
{
  FPasswordChar = value;
  // The character only switches masking on or off; the mask that is drawn comes from Qt's style.
  setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal);
}

int TEdit::SelStart() const
{
  // selectionStart is -1 when nothing is selected, so the caret position is used then.
  return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TEdit::SetSelStart(int value)
{
  setCursorPosition(value);
}

void TEdit::SetSelLength(int value)
{
  // The start stays put: with the caret at 3, a length of 4 selects the characters 3 to 6.
  setSelection(SelStart(), value);
}

// ---- TMemo ---------------------------------------------------------------

TMemo::TMemo(QWidget* parent) : TWidgetControl<QPlainTextEdit>(parent), FLines(this)
{
  InitColor(clWindow);
  SetScrollBars(ssNone);
  // textChanged also fires for changes made from code. While FCodeChange is above zero it is
  // ignored, and the method making the change calls Changed once when done.
  QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!FCodeChange && OnChange)
      SafeCall([this] { OnChange(this); });
  });
}

void TMemo::Changed()
{
  if (OnChange)
    OnChange(this);
}

QString TMemo::Text() const
{
  QString text = toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

void TMemo::SetText(const QString& value)
{
  QString text = value;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Compared after the line ends are made alike, so assigning Text its own value runs no OnChange.
  if (text == toPlainText())
    return;
  ++FCodeChange;
  setPlainText(text);
  --FCodeChange;
  Changed();
}

void TMemo::SetScrollBars(TScrollStyle value)
{
  FScrollBars = value;
  const bool h = value == ssHorizontal || value == ssBoth;
  const bool v = value == ssVertical || value == ssBoth;
  setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  ApplyWrap();
}

void TMemo::SetWordWrap(bool value)
{
  FWordWrap = value;
  ApplyWrap();
}

void TMemo::ApplyWrap()
{
  const bool h = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  // A horizontal scroll bar overrides word wrap, but FWordWrap is kept and counts again once the
  // bar is gone.
  setLineWrapMode(FWordWrap && !h ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// Positions count a line end as one character, although Text returns two for it.
int TMemo::SelStart() const
{
  return textCursor().selectionStart();
}

void TMemo::SetSelStart(int value)
{
  QTextCursor c = textCursor();
  // characterCount includes the final paragraph mark, so an empty document has 1 and allows only
  // position 0.
  c.setPosition(std::clamp(value, 0, document()->characterCount() - 1));
  setTextCursor(c);
  ensureCursorVisible();
}

QString TMemo::SelText() const
{
  return textCursor().selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
}

// The document keeps a line end after every line the list added, so the
// empty block after the last line end is no line of its own.
int TMemoLines::Count() const
{
  const QTextDocument* doc = FMemo->document();
  const int blocks = doc->blockCount();
  // An empty memo has one empty block and gives 0; "a\nb\n" has three blocks and gives 2, as does
  // "a\nb" with two.
  return doc->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

QString TMemoLines::Get(int index) const
{
  return FMemo->document()->findBlockByNumber(index).text();
}

void TMemoLines::Put(int index, const QString& value)
{
  QTextCursor c(FMemo->document()->findBlockByNumber(index));
  // The selection stops before the line end, so the following line is not joined to this one.
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  ++FMemo->FCodeChange;
  c.insertText(value);
  --FMemo->FCodeChange;
  FMemo->Changed();
}

void TMemoLines::InsertItem(int index, const QString& value)
{
  QTextDocument* doc = FMemo->document();
  ++FMemo->FCodeChange;
  // The empty block after the last line end counts as the end of the list. With "a\nb\n", index 1
  // inserts before "b", while index 2 is that empty block and appends.
  if (index < doc->blockCount() && !(index == Count() && doc->lastBlock().text().isEmpty() &&
                                     index == doc->blockCount() - 1)) {
    QTextCursor c(doc->findBlockByNumber(index));
    c.insertText(value + QLatin1Char('\n'));
  } else {
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    // Text set without a final line end needs one first: adding "c" to "a\nb" gives "a\nb\nc\n".
    const bool needBreak = !doc->lastBlock().text().isEmpty();
    c.insertText((needBreak ? QStringLiteral("\n") : QString()) + value + QLatin1Char('\n'));
    // An added line scrolls into view, as in a log: the line itself, not
    // the empty one its line break starts (a log one line high showed that).
    c.movePosition(QTextCursor::PreviousBlock);
    FMemo->setTextCursor(c);
    FMemo->ensureCursorVisible();
  }
  --FMemo->FCodeChange;
  FMemo->Changed();
}

void TMemoLines::DeleteItem(int index)
{
  QTextDocument* doc = FMemo->document();
  const QTextBlock block = doc->findBlockByNumber(index);
  QTextCursor c(block);
  const QTextBlock next = block.next();
  // A line with a successor is removed together with its own line end.
  if (next.isValid()) {
    c.setPosition(next.position(), QTextCursor::KeepAnchor);
  } else {
    // The last block has no line end to take along, so the one before it goes instead: deleting
    // "b" from "a\nb" selects positions 1 to 3 and leaves "a".
    if (block.previous().isValid())
      c.setPosition(block.previous().position() + block.previous().length() - 1);
    c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
  }
  ++FMemo->FCodeChange;
  c.removeSelectedText();
  --FMemo->FCodeChange;
  FMemo->Changed();
}

void TMemoLines::ClearItems()
{
  // Clearing an empty memo runs no OnChange.
  if (FMemo->document()->isEmpty())
    return;
  ++FMemo->FCodeChange;
  FMemo->clear();
  --FMemo->FCodeChange;
  FMemo->Changed();
}

// ---- TButton -------------------------------------------------------------

TButton::TButton(QWidget* parent) : TWidgetControl<QPushButton>(parent)
{
  // Switches off Qt's own choice of a button for Enter in dialogs, which would compete with the
  // Default property.
  setAutoDefault(false);
  QObject::connect(this, &QAbstractButton::clicked, this, [this] { SafeCall([this] { Clicked(); }); });
}

void TButton::Clicked()
{
  // The linked action runs only if OnClick is not set. Click from code ends up here too, through
  // Qt's click, which does nothing on a disabled button.
  if (OnClick)
    OnClick(this);
  else if (TAction* a = LinkedAction())
    a->Execute();
}

// Kept as a dynamic property on the widget, like Default and Cancel; while unset it reads as 0,
// and the other two as false.
int TButton::ModalResult() const
{
  return property(kModalResultProperty).toInt();
}

void TButton::SetModalResult(int value)
{
  setProperty(kModalResultProperty, value);
}

bool TButton::Default() const
{
  return property(kDefaultButtonProperty).toBool();
}

void TButton::SetDefault(bool value)
{
  setProperty(kDefaultButtonProperty, value);
}

bool TButton::Cancel() const
{
  return property(kCancelButtonProperty).toBool();
}

void TButton::SetCancel(bool value)
{
  setProperty(kCancelButtonProperty, value);
}

// Overwrites these four on the button, so values set on it directly are lost whenever this runs.
void TButton::ActionChanged(TAction* action)
{
  setText(action->Caption());
  SetHint(action->Hint());
  SetEnabled(action->Enabled());
  SetVisible(action->Visible());
}

// ---- TCheckBox -----------------------------------------------------------

TCheckBox::TCheckBox(QWidget* parent) : TWidgetControl<QCheckBox>(parent)
{
  // Qt has already switched the state when clicked arrives, so the handler sees the new one.
  QObject::connect(this, &QAbstractButton::clicked, this, [this] { SafeCall([this] { TControl::Click(); }); });
}

void TCheckBox::SetChecked(bool value)
{
  // Qt's isChecked is also true for a grayed box, so SetChecked(true) must go on in that case to
  // turn it into a checked one.
  if (isChecked() == value && checkState() != Qt::PartiallyChecked)
    return;
  setChecked(value);
  TControl::Click();
}

void TCheckBox::SetCheckedSilently(bool value)
{
  // setChecked emits toggled but not clicked, and the constructor connects only clicked.
  setChecked(value);
}

TCheckBoxState TCheckBox::State() const
{
  switch (checkState()) {
  case Qt::Checked:
    return cbChecked;
  case Qt::PartiallyChecked:
    return cbGrayed;
  default:
    return cbUnchecked;
  }
}

void TCheckBox::SetState(TCheckBoxState value)
{
  const Qt::CheckState s = value == cbChecked ? Qt::Checked : value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
  if (checkState() == s)
    return;
  // The box stays tristate afterwards, so AllowGrayed is true from then on and clicks can reach
  // the grayed state.
  if (s == Qt::PartiallyChecked)
    setTristate(true);
  setCheckState(s);
  TControl::Click();
}

// ---- TRadioButton --------------------------------------------------------

void SetRadioChecked(QRadioButton* b, bool value)
{
  // Qt refuses to clear the checked button of an exclusive group.
  if (!value && b->autoExclusive()) {
    // Exclusivity is lifted just for the clearing and put back, so the siblings go on excluding
    // each other.
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
  } else {
    b->setChecked(value);
  }
}

TRadioButton::TRadioButton(QWidget* parent) : TWidgetControl<QRadioButton>(parent)
{
  // A click on the button already checked runs nothing.
  QObject::connect(this, &QAbstractButton::pressed, this, [this] { FWasChecked = isChecked(); });
  QObject::connect(this, &QAbstractButton::clicked, this, [this](bool checked) {
    // Qt lets a click clear a radio button that has no siblings.
    if (!checked)
      setChecked(true);
    // The button is checked by now in either case; only the state noted at pressed tells a new
    // choice from a repeated click.
    if (!FWasChecked)
      SafeCall([this] { TControl::Click(); });
  });
}

void TRadioButton::SetChecked(bool value)
{
  if (isChecked() == value)
    return;
  SetRadioChecked(this, value);
  // Clearing a button from code runs no OnClick, nor does a sibling that Qt clears in turn.
  if (value)
    TControl::Click();
}

void TRadioButton::SetCheckedSilently(bool value)
{
  SetRadioChecked(this, value);
}

// ---- TGroupBox -----------------------------------------------------------

TGroupBox::TGroupBox(QWidget* parent) : TWidgetControl<QGroupBox>(parent) {}

// Aligned children get the style's contents area, which leaves out the frame and title. The option
// must be filled first, as the style computes the area from it.
QRect TGroupBox::AlignArea()
{
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
}
