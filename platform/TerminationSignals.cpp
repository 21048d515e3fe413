/*
 * Turns termination signals into a callback on the event loop, by way of a socket pair. The signal
 * handler writes a byte to end 0; a notifier on end 1 reads it and runs the callback.
 * HoldTerminationSignals blocks the signals first, and InstallTerminationHandler unblocks them
 * last, once the notifier and handler are in place.
 */
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalFds[2] = {-1, -1};

void OnSignal(int)
{
  const char byte = 1;
  // Only async-signal-safe work here: wake the event loop.
  [[maybe_unused]] ssize_t n = ::write(g_signalFds[0], &byte, 1);
}

sigset_t TerminationSignals()
{
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGTERM, SIGINT, SIGHUP})
    sigaddset(&set, sig);
  return set;
}

} // namespace

// Threads started later inherit this mask, while the later unblocking reaches only the thread that
// calls InstallTerminationHandler.
void HoldTerminationSignals()
{
  const sigset_t set = TerminationSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void InstallTerminationHandler(std::function<void()> onTerminate)
{
  const sigset_t held = TerminationSignals();
  if (g_signalFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0) {
    ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr); // the default action, as without a handler
    return;
  }
  // The application object must exist by now, since it owns the notifier.
  auto* notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onTerminate = std::move(onTerminate)] {
    char byte;
    [[maybe_unused]] ssize_t n = ::read(g_signalFds[1], &byte, 1);
    onTerminate();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP})
    ::sigaction(sig, &action, nullptr);
  // A signal held back while the program started arrives now, through the handler.
  ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}
