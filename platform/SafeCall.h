#pragma once

// How an exception that leaves an event handler reaches the user: every
// call of a handler that the user started (a click, a key, a menu command, a
// timer, a posted message) goes through SafeCall, which shows the exception
// in the application's exception box (EAbort stays silent) and lets the
// program go on. Handlers that code starts (a setter that fires OnChange)
// are called directly: their exceptions reach the code that started them.

// Shows the exception being handled in a catch block in the standard box
// (EAbort stays silent). Works before and after the application exists.
void HandleCurrentException();

// Runs a handler; an exception that leaves it is shown and swallowed.
template <class F>
void SafeCall(F&& handler)
{
  try {
    handler();
  } catch (...) {
    HandleCurrentException();
  }
}
