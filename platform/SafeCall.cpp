/*
 * Sorts the exception in flight by type, wraps foreign ones in Exception and passes the result to
 * the installed reporter or the log.
 */
#include "platform/SafeCall.h"

#include "platform/Exceptions.h"

#include <QDebug>

#include <exception>
#include <mutex>

namespace {
std::mutex g_reporterMutex;
TExceptionReporter g_reporter;

void Report(const Exception& e)
{
  TExceptionReporter reporter;
  {
    // Copied under the lock and called outside it, so a reporter may itself call
    // SetExceptionReporter without deadlock.
    std::lock_guard lock(g_reporterMutex);
    reporter = g_reporter;
  }
  if (reporter)
    reporter(e);
  else
    qWarning().noquote() << "Unhandled exception:" << e.Message();
}
} // namespace

void SetExceptionReporter(TExceptionReporter reporter)
{
  std::lock_guard lock(g_reporterMutex);
  g_reporter = std::move(reporter);
}

void HandleCurrentException()
{
  try {
    // Rethrows the current exception to learn its type; outside a catch block this would terminate
    // the program.
    throw;
  } catch (const EAbort&) {
    return;
  } catch (const Exception& e) {
    Report(e);
  } catch (const std::exception& e) {
    Report(Exception(QString::fromLocal8Bit(e.what())));
  } catch (...) {
    Report(Exception(QStringLiteral("Unknown exception")));
  }
}
