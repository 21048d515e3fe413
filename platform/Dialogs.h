#pragma once

// Everything that asks the user: message boxes, the file, colour, font and
// folder dialogs, and the script that answers them in tests.
#include "platform/CommonDialogs.h"
#include "platform/DialogScript.h"
#include "platform/FileDialogs.h"
#include "platform/MessageService.h"
