#pragma once

#include <functional>

class Exception;

// How an exception that leaves an event handler reaches the user: every
// call of a handler that the user started (a click, a key, a menu command, a
// timer, a posted message) goes through SafeCall, which reports the exception
// (EAbort stays silent) and lets the program go on. Handlers that code starts
// (a setter that fires OnChange) are called directly: their exceptions reach
// the code that started them.

// Where a report goes. The application installs its exception box at start;
// without a reporter the report goes to standard error. Threads and timers of
// the core report through here, so they never depend on the forms layer.
using TExceptionReporter = std::function<void(const Exception&)>;
void SetExceptionReporter(TExceptionReporter reporter);

// Reports the exception being handled in a catch block (EAbort stays silent).
void HandleCurrentException();

// Runs a handler; an exception that leaves it is reported and swallowed.
template <class F>
void SafeCall(F&& handler)
{
  try {
    handler();
  } catch (...) {
    HandleCurrentException();
  }
}
