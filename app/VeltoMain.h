#pragma once

#include "platform/Edition.h"

#include <functional>

// The program's entry, shared by both editions' main().
int RunVelto(int argc, char** argv, Edition edition);

// Makes the twelve windows that live from start-up to the end, in their
// order; the first is the main window.
void CreateStartupForms();

// The entry sequence once the application object exists: sets the title,
// makes the windows with createForms, runs the message loop and returns
// the exit code. An exception that reaches it is shown in the exception box
// and the program ends with a non-zero code. The windows are gone when it
// returns.
int RunApplication(const std::function<void()>& createForms);
