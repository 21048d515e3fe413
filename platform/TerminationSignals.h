#pragma once

#include <functional>

// SIGTERM, SIGINT and SIGHUP become an orderly close on the GUI thread (the
// callback runs from the event loop), so a session logout or a `kill` closes
// the main window the way its close box does instead of killing the process.
void InstallTerminationHandler(std::function<void()> onTerminate);

// Holds those signals back until InstallTerminationHandler takes them, so a
// close asked for while the program is still starting waits for the event
// loop instead of killing the process. Call it first thing in main().
void HoldTerminationSignals();
