#pragma once

// The X server the program runs on, through Qt's own connection to it, for
// the services Qt has no interface for (hot keys, the cursor image, the
// screen's pixel layout). Null everywhere when the program does not run on
// an X server (offscreen, Wayland). Only the services' sources include this.

#include <memory>

struct xcb_connection_t;
struct _XDisplay;
class THotKeyService;

xcb_connection_t* XcbConnection();
// The Xlib display Qt opened beside the xcb connection (null when none).
_XDisplay* XDisplay();
// The root window of the first screen (0 without a connection).
unsigned XcbRootWindow();
// The bits each pixel of a picture of the depth takes on this server (0
// when the server lists no such depth or there is no server).
int XcbBitsPerPixel(int depth);

// Whether an event of the X server (as Qt's native event hands it over) is
// the window manager's request that a window close: WM_PROTOCOLS carrying
// WM_DELETE_WINDOW, what its close button and Alt+F4 send.
bool XcbIsDeleteWindowRequest(const void* event);

// The hot-key service over the connection, or null without one.
std::unique_ptr<THotKeyService> MakeXcbHotKeys();
