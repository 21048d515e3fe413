#pragma once

#include <functional>

// SIGTERM, SIGINT and SIGHUP become an orderly close on the GUI thread (the
// callback runs from the event loop), so a session logout or a `kill` closes
// the main window the way its close box does instead of killing the process.
void InstallTerminationHandler(std::function<void()> onTerminate);
