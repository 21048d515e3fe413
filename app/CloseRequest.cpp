#include "app/CloseRequest.h"

#include "app/AVIForm.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QTimer>

namespace {

// Kept on the window itself, so that it goes with it.
const char* const kRequested = "veltoCloseRequested";
const char* const kRetry = "veltoCloseRetry";
const char* const kAnswered = "veltoCloseAnswered";

bool MustWait(const TAVIForm& form)
{
  // A dialog open on top (a question, a file dialog, an options dialog) or
  // a loop that lets messages through: both are on the stack below us.
  return form.FFramesInBatch > 0 || QApplication::activeModalWidget() != nullptr;
}

void Retry(TAVIForm& form, QTimer& timer)
{
  if (!CloseRequested(form)) {
    timer.stop();
    return;
  }
  // A dialog on top is closed as its close box would close it (Cancel),
  // and a question given its cancel answer (No where it has no Cancel), so
  // that the command that opened it ends.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    CancelForClose(*modal);
    return;
  }
  if (form.FFramesInBatch > 0)
    return;
  timer.stop();
  form.Close();
}

} // namespace

bool CloseRequested(const TAVIForm& form) { return form.property(kRequested).toBool(); }

bool CloseRequestedAfterMessages(TAVIForm& form)
{
  if (Application)
    Application->ProcessMessages();
  return CloseRequested(form);
}

namespace {

QTimer* RetryTimer(TAVIForm& form)
{
  return form.findChild<QTimer*>(QLatin1String(kRetry), Qt::FindDirectChildrenOnly);
}

} // namespace

bool PostponeClose(TAVIForm& form)
{
  auto* timer = RetryTimer(form);
  if (!MustWait(form)) {
    form.setProperty(kRequested, false);
    if (timer)
      timer->stop();
    return false;
  }
  // Asked again once the loop or the dialog is over; nothing is released
  // and nothing is asked now.
  form.setProperty(kRequested, true);
  if (!timer) {
    timer = new QTimer(&form);
    timer->setObjectName(QLatin1String(kRetry));
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, &form, [&form, timer] { Retry(form, *timer); });
  }
  timer->start();
  return true;
}

bool LoopStopsForClose(TAVIForm& form, bool changed)
{
  if (!CloseRequested(form))
    return false;
  if (!changed && !form.ActionSaveProject->Enabled()) {
    // Nothing to save: the close goes on once the loop is out of the way.
    form.setProperty(kAnswered, true);
    return true;
  }
  // The question is asked here, while the loop waits, so that Cancel takes
  // nothing away of what the user asked for. The request is taken back
  // meanwhile, or the retry would cancel the question itself; a new close
  // while it is open comes in as a new request.
  form.setProperty(kRequested, false);
  if (QTimer* timer = RetryTimer(form))
    timer->stop();
  const int answer = Application->MessageBox(Txt("MainSaveChangesQuestion"), Txt("MainSaveChangesCaption"),
                                             MB_YESNOCANCEL);
  if (answer == IDCANCEL)
    return false;
  if (answer == IDYES) {
    // What the loop added counts as a change, whatever the command's state.
    form.ActionSaveProject->SetEnabled(true);
    form.ActionSaveProjectExecute(nullptr);
    // Still enabled: nothing was saved, and the close does not happen.
    if (form.ActionSaveProject->Enabled())
      return false;
  }
  form.setProperty(kAnswered, true);
  // Done as soon as the loop is out of the way.
  PostponeClose(form);
  return true;
}

bool TakeCloseAnswer(TAVIForm& form)
{
  const bool answered = form.property(kAnswered).toBool();
  form.setProperty(kAnswered, false);
  return answered;
}

TCloseWaits::TCloseWaits(TAVIForm* form) : FForm(form)
{
  if (FForm)
    ++FForm->FFramesInBatch;
}

TCloseWaits::~TCloseWaits()
{
  if (FForm)
    --FForm->FFramesInBatch;
}
