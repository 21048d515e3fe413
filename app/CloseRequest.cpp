#include "app/CloseRequest.h"

#include "app/AVIForm.h"

#include <QApplication>
#include <QTimer>

namespace {

// Kept on the window itself, so that it goes with it.
const char* const kRequested = "veltoCloseRequested";
const char* const kRetry = "veltoCloseRetry";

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
  // A dialog on top is closed as its close box would close it (Cancel), so
  // that the command that opened it ends; a question that cannot be
  // cancelled waits for its answer.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->close();
    return;
  }
  if (form.FFramesInBatch > 0)
    return;
  timer.stop();
  form.Close();
}

} // namespace

bool CloseRequested(const TAVIForm& form) { return form.property(kRequested).toBool(); }

bool PostponeClose(TAVIForm& form)
{
  auto* timer = form.findChild<QTimer*>(QLatin1String(kRetry), Qt::FindDirectChildrenOnly);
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
