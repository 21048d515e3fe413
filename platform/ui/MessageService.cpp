/*
 * Three public calls turn their arguments into a button list, a default index and an Escape
 * answer, and hand these to ShowBox. ShowBox moves to the GUI thread if need be, then either takes
 * the answer from the dialog script or runs a modal Qt box, and returns the id of the chosen
 * button. While a real box is up, one of its buttons carries a property that marks it as the
 * answer for a closing program. CancelForClose finds that button and clicks it, so the waiting
 * ShowBox returns by its normal path.
 */
#include "platform/ui/MessageService.h"

#include "platform/ui/Application.h"
#include "platform/ui/DialogScript.h"
#include "platform/Texts.h"
#include "platform/Thread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace {

// Id holds an ID... or an mr... number. The two sets agree where they overlap, so ShowBox serves
// both without converting.
struct BoxButton {
  QString Text;
  int Id;
};

QMessageBox::Icon QtIcon(int icon)
{
  switch (icon) {
  case MB_ICONERROR: return QMessageBox::Critical;
  case MB_ICONQUESTION: return QMessageBox::Question;
  case MB_ICONWARNING: return QMessageBox::Warning;
  case MB_ICONINFORMATION: return QMessageBox::Information;
  default: return QMessageBox::NoIcon;
  }
}

// On the button a close of the program presses (CancelForClose).
const char* const kCloseAnswer = "veltoCloseAnswer";

// What a close of the program answers: the box's escape answer, else its
// answer that does least (No, Abort, OK), so that the command that asked
// the question ends without doing what it asked about.
int CloseAnswer(const std::vector<BoxButton>& buttons, int escapeId)
{
  if (escapeId)
    return escapeId;
  // The outer loop runs over the answers, so their order decides and not that of the buttons:
  // Yes/No gives IDNO (7), Abort/Retry/Ignore gives IDABORT (3).
  for (const int id : {IDCANCEL, IDNO, IDABORT, IDOK})
    for (const BoxButton& b : buttons)
      if (b.Id == id)
        return id;
  // Retry with Ignore has none of the four answers, so the last button, Ignore (5), is taken.
  return buttons.empty() ? 0 : buttons.back().Id;
}

// Shows a box, or answers it from the script. escapeId is what Escape and
// the close box give (0: they do nothing).
int ShowBox(const QString& text, const QString& caption, int icon, const std::vector<BoxButton>& buttons,
            size_t defaultIndex, int escapeId)
{
  // A box asked for by a worker thread is shown by the GUI thread, which
  // owns every window; the worker waits for the answer.
  if (!IsGuiThread()) {
    int result = IDCANCEL;
    // The lambda may capture locals by reference because this call waits for it. The inner ShowBox
    // finds itself on the GUI thread and goes past this branch.
    TThread::Synchronize(nullptr, [&] { result = ShowBox(text, caption, icon, buttons, defaultIndex, escapeId); });
    return result;
  }
  if (DialogScript::Scripted()) {
    DialogRecord record;
    record.Kind = DialogKind::MessageBox;
    record.Caption = caption;
    record.Text = text;
    record.Icon = icon;
    for (const BoxButton& b : buttons) {
      record.Buttons << b.Text;
      record.ButtonIds.push_back(b.Id);
    }
    // Kept when the script gives no answer or one that does not fit, even if the box has no Cancel
    // button.
    int result = IDCANCEL;
    const std::optional<DialogAnswer> answer =
        DialogScript::Take(record, {DialogAnswer::Kind::Button, DialogAnswer::Kind::Cancel});
    if (answer && answer->AnswerKind() == DialogAnswer::Kind::Cancel) {
      // A script can cancel only what Escape could: with escapeId 0, as for MB_YESNO, this counts
      // as a script failure.
      if (escapeId)
        result = escapeId;
      else
        DialogScript::Fail(QStringLiteral("the box \"%1\" cannot be cancelled").arg(text));
    } else if (answer) {
      bool known = false;
      for (const BoxButton& b : buttons)
        known = known || b.Id == answer->ButtonResult();
      if (known)
        result = answer->ButtonResult();
      else
        DialogScript::Fail(QStringLiteral("the box \"%1\" has no button %2").arg(text).arg(answer->ButtonResult()));
    }
    // The answer is known only after Take, so the result is added to the record afterwards.
    if (DialogRecord* last = DialogScript::LastRecord())
      last->Result = result;
    return result;
  }

  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setText(text);
  box.setIcon(QtIcon(icon));
  std::vector<std::pair<QAbstractButton*, int>> map;
  // One role for all keeps the buttons in the given order on every desktop.
  for (const BoxButton& b : buttons)
    map.emplace_back(box.addButton(b.Text, QMessageBox::AcceptRole), b.Id);
  // The cast holds because addButton with a text creates a QPushButton.
  if (defaultIndex < map.size())
    box.setDefaultButton(static_cast<QPushButton*>(map[defaultIndex].first));
  const int closeId = CloseAnswer(buttons, escapeId);
  for (const auto& [button, id] : map) {
    // Ids start at 1, so escapeId 0 matches no button. Qt finds no escape button of its own among
    // several with the accept role, and Escape then does nothing.
    if (id == escapeId)
      box.setEscapeButton(button);
    if (id == closeId)
      button->setProperty(kCloseAnswer, true);
  }
  box.exec();
  // The answer comes from the clicked button, since the return value of exec is not meaningful for
  // custom buttons.
  for (const auto& [button, id] : map)
    if (button == box.clickedButton())
      return id;
  // Reached when the box ended without a click on one of its buttons.
  return escapeId ? escapeId : IDCANCEL;
}

BoxButton Button(const char* key, int id) { return BoxButton{Txt(key), id}; }

} // namespace

void CancelForClose(QWidget& window)
{
  if (auto* box = qobject_cast<QMessageBox*>(&window)) {
    for (QAbstractButton* button : box->buttons())
      if (button->property(kCloseAnswer).toBool()) {
        // The click ends exec and ShowBox returns this button's id. Closing would not do for a
        // Yes/No box, which ignores it for want of an escape button.
        button->click();
        return;
      }
  }
  window.close();
}

int MessageBoxService(const QString& text, const QString& caption, unsigned flags)
{
  std::vector<BoxButton> buttons;
  // Holds for the types with a Cancel button; the others set their own value below.
  int escape = IDCANCEL;
  switch (flags & MB_TYPEMASK) {
  case MB_OKCANCEL: buttons = {Button("ButtonOK", IDOK), Button("ButtonCancel", IDCANCEL)}; break;
  case MB_ABORTRETRYIGNORE:
    buttons = {Button("ButtonAbort", IDABORT), Button("ButtonRetry", IDRETRY), Button("ButtonIgnore", IDIGNORE)};
    escape = 0;
    break;
  case MB_YESNOCANCEL:
    buttons = {Button("ButtonYes", IDYES), Button("ButtonNo", IDNO), Button("ButtonCancel", IDCANCEL)};
    break;
  case MB_YESNO:
    buttons = {Button("ButtonYes", IDYES), Button("ButtonNo", IDNO)};
    escape = 0;
    break;
  case MB_RETRYCANCEL: buttons = {Button("ButtonRetry", IDRETRY), Button("ButtonCancel", IDCANCEL)}; break;
  // MB_OK and type values without a case, 6 to 15, get a lone OK button that also answers Escape.
  default:
    buttons = {Button("ButtonOK", IDOK)};
    escape = IDOK;
    break;
  }
  // MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124: type 4, icon 0x20, index 1, so No is the
  // default. MB_DEFBUTTON3 gives index 2, which two buttons do not have, and falls back to the
  // first.
  const size_t defaultIndex = (flags & MB_DEFMASK) >> 8;
  return ShowBox(text, caption, static_cast<int>(flags & MB_ICONMASK), buttons,
                 defaultIndex < buttons.size() ? defaultIndex : 0, escape);
}

void ShowMessage(const QString& text)
{
  // The application object may not exist yet or any more; Qt's application name then serves as
  // title.
  const QString title = Application ? Application->Title() : QApplication::applicationName();
  ShowBox(text, title, 0, {Button("ButtonOK", IDOK)}, 0, IDOK);
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
  QString caption;
  int icon = 0;
  switch (type) {
  case mtWarning:
    caption = Txt("DlgWarning");
    icon = MB_ICONWARNING;
    break;
  case mtError:
    caption = Txt("DlgError");
    icon = MB_ICONERROR;
    break;
  case mtInformation:
    caption = Txt("DlgInformation");
    icon = MB_ICONINFORMATION;
    break;
  case mtConfirmation:
    caption = Txt("DlgConfirm");
    icon = MB_ICONQUESTION;
    break;
  case mtCustom: caption = Application ? Application->Title() : QApplication::applicationName(); break;
  }
  // The order of this table is the order of the buttons in the box, however the caller combined
  // the bits.
  static const struct {
    TMsgDlgButtons Bit;
    const char* Key;
    int Result;
  } kButtons[] = {{mbYes, "ButtonYes", mrYes},       {mbNo, "ButtonNo", mrNo},
                  {mbOK, "ButtonOK", mrOk},          {mbCancel, "ButtonCancel", mrCancel},
                  {mbAbort, "ButtonAbort", mrAbort}, {mbRetry, "ButtonRetry", mrRetry},
                  {mbIgnore, "ButtonIgnore", mrIgnore}, {mbAll, "ButtonAll", mrAll}};
  std::vector<BoxButton> list;
  for (const auto& b : kButtons)
    if (buttons & b.Bit)
      list.push_back(Button(b.Key, b.Result));
  // An empty set, or one with unknown bits only, would leave a box without buttons.
  if (list.empty())
    list.push_back(Button("ButtonOK", mrOk));
  // The class library's choice: OK (else Yes, else Retry) is the default;
  // Cancel (else No, else OK) answers Escape.
  auto indexOf = [&](int result) -> int {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].Id == result)
        return static_cast<int>(i);
    return -1;
  };
  int defaultIndex = indexOf(mrOk);
  if (defaultIndex < 0)
    defaultIndex = indexOf(mrYes);
  if (defaultIndex < 0)
    defaultIndex = indexOf(mrRetry);
  // mrNone is 0, which means "none found yet" in the loop and "Escape does nothing" in ShowBox.
  // mbYes | mbNo gives mrNo here, unlike MB_YESNO, while mbAbortRetryIgnore leaves it at 0.
  int escape = mrNone;
  for (int candidate : {int(mrCancel), int(mrNo), int(mrOk)})
    if (!escape && indexOf(candidate) >= 0)
      escape = candidate;
  // Without OK, Yes or Retry the first button is the default: No for mbNo | mbCancel.
  return ShowBox(text, caption, icon, list, defaultIndex < 0 ? 0 : size_t(defaultIndex), escape);
}
