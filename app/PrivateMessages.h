#pragma once

#include "platform/ui/Messages.h"

// The program's own window messages. The numbers are part of how the
// windows talk to each other; keep them.
constexpr UINT WM_PROCESSCOMMANDLINE = WM_APP + 1000;  // main window: open what the command line names
constexpr UINT WM_STARTWIZARD = WM_APP + 1001;         // main window: run the new-project wizard
constexpr UINT WM_INCLUDEFRAMES = WM_APP + 1002;       // main window: add the frames of FMorphGifFile
constexpr UINT WM_ADDFROMAVIEDITOR = WM_APP + 1004;    // main window: add FConverterFrameFile
constexpr UINT WM_SHOWPALET = WM_APP + 1102;           // paint editor: reopen its tool windows
constexpr UINT WM_SHOWSELECTFILL = WM_APP + 1103;
constexpr UINT WM_SHOWFILTERS = WM_APP + 1104;
constexpr UINT WM_SHOWWIDTH = WM_APP + 1105;
constexpr UINT WM_DELETEWAYPOINT = WM_APP + 1201;      // text-along-path dialog; wParam = the waypoint's tag
constexpr UINT WM_PREPAREALPHAPREVIEW = WM_APP + 1301; // fade dialog
