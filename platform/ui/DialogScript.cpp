/*
 * Answers dialogs from a queue instead of showing them, and logs what was asked. A DialogScript
 * object switches this on for its lifetime, and Queue fills the answers. Take then logs each
 * dialog and hands out the front answer if its kind fits. All objects share one ScriptState, so
 * nested scripts work on the same queue, log and errors. Problems go through Fail, which records
 * them and calls the failure handler or prints a warning.
 */
#include "platform/ui/DialogScript.h"

#include <QDebug>
#include <QGuiApplication>

namespace {

// The number of living DialogScript objects is kept in active; failure and allowHeadless are set
// through static functions and outlast the scripts.
struct ScriptState {
  int active = 0;
  std::deque<DialogAnswer> answers;
  std::vector<DialogRecord> log;
  QStringList errors;
  std::function<void(const QString&)> failure;
  bool allowHeadless = false;
  std::function<void(const DialogRecord&)> asked;
};

ScriptState& State()
{
  static ScriptState state;
  return state;
}

bool HeadlessDisplay()
{
  // These Qt platforms show no window to a user, so a dialog opened there would wait for an answer
  // nobody can give.
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

const char* KindName(DialogKind kind)
{
  switch (kind) {
  case DialogKind::MessageBox: return "message box";
  case DialogKind::OpenFile: return "open dialog";
  case DialogKind::SaveFile: return "save dialog";
  case DialogKind::Color: return "colour dialog";
  case DialogKind::Font: return "font dialog";
  case DialogKind::Folder: return "folder dialog";
  }
  return "dialog";
}

} // namespace

// Each factory sets the kind and the fields that belong to it; Take compares the kind with those
// the dialog accepts.
DialogAnswer DialogAnswer::Button(int result)
{
  DialogAnswer a(Kind::Button);
  a.FButton = result;
  return a;
}

DialogAnswer DialogAnswer::Files(QStringList names, int filterIndex)
{
  DialogAnswer a(Kind::Files);
  a.FNames = std::move(names);
  a.FFilterIndex = filterIndex;
  return a;
}

DialogAnswer DialogAnswer::Color(TColor color)
{
  DialogAnswer a(Kind::Color);
  a.FColor = color;
  return a;
}

DialogAnswer DialogAnswer::Font(const QFont& font, TColor color)
{
  DialogAnswer a(Kind::Font);
  a.FFont = font;
  a.FColor = color;
  return a;
}

DialogAnswer DialogAnswer::Folder(const QString& path)
{
  DialogAnswer a(Kind::Folder);
  a.FPath = path;
  return a;
}

DialogAnswer DialogAnswer::Cancel() { return DialogAnswer(Kind::Cancel); }

DialogScript::DialogScript()
{
  ScriptState& s = State();
  // Only the outermost script starts afresh; an inner one keeps the answers and the log of the one
  // around it. They are cleared here and not at the end, so the log and errors stay in the shared
  // state after a script is gone.
  if (s.active == 0) {
    s.answers.clear();
    s.log.clear();
    s.errors.clear();
  }
  ++s.active;
}

DialogScript::~DialogScript()
{
  ScriptState& s = State();
  --s.active;
  if (s.active == 0)
    s.asked = nullptr;
  // Leftover answers count as a failure only when the outermost script ends. A test that expects
  // some to remain calls DiscardAnswers first.
  if (s.active == 0 && !s.answers.empty())
    Fail(QStringLiteral("%1 scripted dialog answer(s) were never used").arg(s.answers.size()));
}

void DialogScript::DiscardAnswers() { State().answers.clear(); }

DialogScript& DialogScript::OnAsk(std::function<void(const DialogRecord&)> observer)
{
  State().asked = std::move(observer);
  return *this;
}

DialogScript& DialogScript::Queue(DialogAnswer answer)
{
  State().answers.push_back(std::move(answer));
  return *this;
}

const std::vector<DialogRecord>& DialogScript::Log() const { return State().log; }
const QStringList& DialogScript::Errors() const { return State().errors; }
size_t DialogScript::PendingAnswers() const { return State().answers.size(); }

bool DialogScript::Active() { return State().active > 0; }

void DialogScript::SetFailureHandler(std::function<void(const QString&)> handler)
{
  State().failure = std::move(handler);
}

void DialogScript::AllowHeadlessWindows(bool allow) { State().allowHeadless = allow; }

bool DialogScript::Scripted()
{
  const ScriptState& s = State();
  // On a headless display dialogs are scripted even without a DialogScript, unless
  // AllowHeadlessWindows permitted real ones; Take then fails for lack of an answer instead of
  // blocking.
  return s.active > 0 || (HeadlessDisplay() && !s.allowHeadless);
}

void DialogScript::Fail(const QString& message)
{
  ScriptState& s = State();
  s.errors.push_back(message);
  if (s.failure)
    s.failure(message);
  else
    qWarning().noquote() << "Dialog script:" << message;
}

std::optional<DialogAnswer> DialogScript::Take(DialogRecord& record, std::initializer_list<DialogAnswer::Kind> accepted)
{
  ScriptState& s = State();
  // Logged before anything can fail, so unanswered dialogs appear in the log too.
  s.log.push_back(record);
  // The observer runs before the queue is examined, so it can still queue the answer for this very
  // dialog.
  if (s.asked)
    s.asked(record);
  const QString what = QStringLiteral("%1 \"%2\" %3")
                           .arg(QLatin1String(KindName(record.Kind)), record.Caption, record.Text.left(200));
  if (s.answers.empty()) {
    Fail(QStringLiteral("no scripted answer for the %1").arg(what));
    return std::nullopt;
  }
  DialogAnswer answer = s.answers.front();
  bool fits = false;
  for (DialogAnswer::Kind kind : accepted)
    fits = fits || kind == answer.AnswerKind();
  // An answer of the wrong kind stays at the front and is tried again on the next dialog. Cancel
  // gets no special treatment: it fits only if the caller lists it.
  if (!fits) {
    Fail(QStringLiteral("the next scripted answer does not fit the %1").arg(what));
    return std::nullopt;
  }
  s.answers.pop_front();
  // The mark is set on the logged copy; the caller's record is not changed.
  s.log.back().Answered = true;
  return answer;
}

DialogRecord* DialogScript::LastRecord()
{
  ScriptState& s = State();
  // The pointer leads into the log vector, so it must not be kept past the next Take or the start
  // of a new outermost script.
  return s.log.empty() ? nullptr : &s.log.back();
}
