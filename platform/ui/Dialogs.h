#pragma once

// Everything that asks the user: message boxes, the file, colour, font and
// folder dialogs, and the script that answers them in tests.
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
