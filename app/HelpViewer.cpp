// The help file and its viewer process.
#include "app/HelpViewer.h"

#include "app/ViewerPrograms.h"
#include "platform/Edition.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int OpenPidFd(long long pid)
{
#ifdef SYS_pidfd_open
  // Called by number, so no C library wrapper is needed. A failed call gives -1, the same value as
  // the branch without the call, and callers need to test only for a negative handle.
  return static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
  (void)pid;
  return -1;
#endif
}

bool SignalPidFd(int fd, int signal)
{
#ifdef SYS_pidfd_send_signal
  return syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0) == 0;
#else
  (void)fd;
  (void)signal;
  return false;
#endif
}

} // namespace

QString HelpFilePath(const QString& programFolder)
{
  return programFolder + (IsEnglishEdition() ? QStringLiteral("help/help-en.html") : QStringLiteral("help/help.html"));
}

QString HelpViewerProgram()
{
  QString program;
  GetAssociatedProgram(program, QStringLiteral("\\.htm"));
  if (program.isEmpty())
    program = QStandardPaths::findExecutable(QStringLiteral("x-www-browser"));
  return program;
}

std::unique_ptr<THelpViewerProcess> THelpViewerProcess::Start(const QString& program, const QString& file)
{
  // QProcess would look a bare name up along PATH; demanding an absolute path keeps the choice
  // with the caller.
  if (program.isEmpty() || !QFileInfo(program).isAbsolute())
    return nullptr;
  qint64 pid = 0;
  // A pid of 0 or below must not be kept: kill would take it for a process group instead of one
  // process.
  if (!QProcess::startDetached(program, {file}, QString(), &pid) || pid <= 0)
    return nullptr;
  return std::unique_ptr<THelpViewerProcess>(new THelpViewerProcess(pid, OpenPidFd(pid)));
}

THelpViewerProcess::~THelpViewerProcess()
{
  // Closing the handle leaves the viewer itself running.
  if (FPidFd >= 0)
    ::close(FPidFd);
}

bool THelpViewerProcess::Running() const
{
  if (FPidFd < 0)
    return ::kill(static_cast<pid_t>(FPid), 0) == 0;
  // The handle becomes readable when the process has ended.
  pollfd entry{FPidFd, POLLIN, 0};
  // The timeout of 0 makes poll return at once: 0 means no event yet, so the process still runs,
  // while 1 means it has ended.
  return ::poll(&entry, 1, 0) == 0;
}

void THelpViewerProcess::Terminate()
{
  if (!Running())
    return;
  if (FPidFd >= 0)
    SignalPidFd(FPidFd, SIGTERM);
  else
    ::kill(static_cast<pid_t>(FPid), SIGTERM);
}
