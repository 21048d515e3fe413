#pragma once

#include "platform/Exceptions.h"
#include "platform/SafeCall.h"
#include "platform/Types.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <new>
#include <vector>

class TForm;

// The program's own icon (a vector picture compiled into the program).
QIcon ApplicationIcon();

// The application object. It is the QApplication itself, so that it can
// catch what escapes an event handler: main() creates one TApplication, and
// the global Application points at it while it lives.
//
// Exceptions and handlers: an exception that leaves an event handler is
// shown in the standard exception box (caption the application title, text
// the exception's message) and the program goes on; EAbort is silent.
// Qt does not let exceptions travel through its own frames safely, so code
// that calls a user handler (OnClick, OnChange, OnTimer...) wraps the call in
// SafeCall; notify() is only the last net for what is not wrapped.
class TApplication : public QApplication, public TObject {
  Q_OBJECT
public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;
  const char* ClassName() const override { return "TApplication"; }

  void Initialize() {}
  QString Title() const { return FTitle; }
  void SetTitle(const QString& title) { FTitle = title; }

  // Creates a form owned by the application. As in the class library, the
  // reference is set before the form's constructor runs, so that code run by
  // the constructor can use it. The first form created is the main form.
  template <class T>
  void CreateForm(T*& reference)
  {
    void* memory = ::operator new(sizeof(T));
    reference = static_cast<T*>(memory);
    try {
      new (memory) T(nullptr);
    } catch (...) {
      reference = nullptr;
      ::operator delete(memory);
      throw;
    }
    AddForm(reference);
  }
  TForm* MainForm() const { return FMainForm; }
  // Deletes the forms the application owns, last created first.
  void DestroyForms();

  // Shows the main form and runs the message loop until Terminate; returns
  // the exit code. Returns at once when Terminate came first.
  int Run();
  void Terminate();
  // The code Run gives back when the loop ends normally (0 by default); a
  // batch run sets it before it closes the main form.
  void SetExitCode(int code) { FExitCode = code; }
  int ExitCode() const { return FExitCode; }
  bool Terminated() const { return FTerminated; }
  // Handles the events waiting now, including Synchronize calls of workers.
  void ProcessMessages();

  // The standard exception box.
  void ShowException(const Exception& E);
  // Shows the exception being handled; call only inside a catch block.
  void HandleException(TObject* Sender = nullptr);

  // A message box through the dialog service (platform/MessageService.h):
  // MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL... | MB_ICONxxx; returns IDxxx.
  int MessageBox(const QString& text, const QString& caption, unsigned flags);

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  bool notify(QObject* receiver, QEvent* event) override;
  // Runs an action when the event being delivered now on the GUI thread has
  // been handled completely (nested loops inside its handlers included);
  // outside any delivery the action is dropped.
  static void AtEndOfDelivery(std::function<void()> action);

private:
  void AddForm(TForm* form);

  QString FTitle;
  TForm* FMainForm = nullptr;
  std::vector<QPointer<TForm>> FForms;
  bool FTerminated = false;
  bool FRunning = false;
  int FExitCode = 0;
  bool FWasActive = false;
};

extern TApplication* Application;

// The text the exception box shows: the message with a final period added
// unless it already ends in one (or in another character sorting before it).
QString ExceptionBoxText(const QString& message);
