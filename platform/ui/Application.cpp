#include "platform/ui/Application.h"

#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Screen.h"

#include <QIcon>

#include <utility>


TApplication* Application = nullptr;

namespace {
int g_eventDepth = 0;
std::vector<std::pair<int, std::function<void()>>> g_endOfDelivery;
} // namespace


QIcon ApplicationIcon() { return QIcon(QStringLiteral(":/velto/velto.svg")); }

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
  Application = this;
  Screen = new TScreen;
  SetExceptionReporter([this](const Exception& e) { ShowException(e); });
  FTitle = applicationName();
  // Tool bars and menus take their pictures from the freedesktop icon theme;
  // a desktop without one (or a bare X server) gets the one the program
  // installs with it.
  QIcon::setFallbackThemeName(QStringLiteral("breeze"));
  // Every window, dialogs and message boxes included, shows the program's
  // own icon unless it sets another.
  setWindowIcon(ApplicationIcon());
  // Only Terminate (or closing the main form) ends the program.
  setQuitOnLastWindowClosed(false);
  connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    if (active == FWasActive)
      return;
    FWasActive = active;
    const TNotifyEvent& handler = active ? OnActivate : OnDeactivate;
    if (handler)
      SafeCall([&] { handler(this); });
  });
}

TApplication::~TApplication()
{
  DestroyForms();
  delete Screen;
  Screen = nullptr;
  Application = nullptr;
  SetExceptionReporter(nullptr);
}

void TApplication::AddForm(TForm* form)
{
  if (!FMainForm)
    FMainForm = form;
  FForms.emplace_back(form);
}

void TApplication::DestroyForms()
{
  while (!FForms.empty()) {
    QPointer<TForm> form = FForms.back();
    FForms.pop_back();
    delete form.data();
  }
  FMainForm = nullptr;
}

int TApplication::Run()
{
  if (FTerminated) {
    FTerminated = false;
    return std::exchange(FExitCode, 0);
  }
  if (FMainForm)
    FMainForm->Show();
  FRunning = true;
  const int code = exec();
  FRunning = false;
  // Ready to run again (tests run the loop more than once).
  FTerminated = false;
  const int set = std::exchange(FExitCode, 0);
  return code != 0 ? code : set;
}

void TApplication::Terminate()
{
  FTerminated = true;
  // Outside the loop Qt would remember the request and end the next loop of
  // any kind at once; Run checks the flag instead.
  if (FRunning)
    exit(0);
}

void TApplication::ProcessMessages() { processEvents(QEventLoop::AllEvents); }

QString ExceptionBoxText(const QString& message)
{
  QString text = message;
  if (!text.isEmpty() && text.back() > QChar(u'.'))
    text += u'.';
  return text;
}

void TApplication::ShowException(const Exception& E)
{
  MessageBoxService(ExceptionBoxText(E.Message()), FTitle, MB_OK | MB_ICONERROR);
}

void TApplication::HandleException(TObject*) { HandleCurrentException(); }

int TApplication::MessageBox(const QString& text, const QString& caption, unsigned flags)
{
  return MessageBoxService(text, caption, flags);
}

void TApplication::AtEndOfDelivery(std::function<void()> action)
{
  if (g_eventDepth > 0)
    g_endOfDelivery.emplace_back(g_eventDepth, std::move(action));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
  // Events of other threads do not count towards the GUI thread's depth.
  const bool gui = receiver->thread() == thread();
  if (gui)
    ++g_eventDepth;
  bool result = false;
  try {
    TKeyPreviewScope preview(receiver, event);
    result = preview.Swallowed() || QApplication::notify(receiver, event);
  } catch (...) {
    HandleCurrentException();
  }
  if (gui) {
    while (!g_endOfDelivery.empty() && g_endOfDelivery.back().first >= g_eventDepth) {
      std::function<void()> action = std::move(g_endOfDelivery.back().second);
      g_endOfDelivery.pop_back();
      SafeCall(action);
    }
    --g_eventDepth;
  }
  return result;
}
