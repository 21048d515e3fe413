/*
 * Reaches the X server through the connection Qt already holds and answers small questions about
 * its screen, pixel formats and events. Each call asks Qt for the connection again, and without
 * one the functions return null, 0 or false.
 */
#include "platform/X11Display.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

QNativeInterface::QX11Application* X11()
{
  auto* app = qGuiApp;
  return app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

// Waits for the server's reply. The 0 lets the server create an atom that does not exist yet, so
// XCB_ATOM_NONE means the request failed.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
                            nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

} // namespace

xcb_connection_t* XcbConnection()
{
  QNativeInterface::QX11Application* x11 = X11();
  return x11 ? x11->connection() : nullptr;
}

_XDisplay* XDisplay()
{
  QNativeInterface::QX11Application* x11 = X11();
  return x11 ? x11->display() : nullptr;
}

unsigned XcbRootWindow()
{
  xcb_connection_t* connection = XcbConnection();
  if (!connection)
    return 0;
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  return screens.rem > 0 ? screens.data->root : 0;
}

int XcbBitsPerPixel(int depth)
{
  xcb_connection_t* connection = XcbConnection();
  if (!connection)
    return 0;
  for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(xcb_get_setup(connection)); it.rem > 0;
       xcb_format_next(&it))
    if (it.data->depth == depth)
      return it.data->bits_per_pixel;
  return 0;
}

bool XcbIsDeleteWindowRequest(const void* event)
{
  const auto* generic = static_cast<const xcb_generic_event_t*>(event);
  // The high bit marks events sent by another client, as a window manager's messages are, so it is
  // masked off before comparing.
  if (!generic || (generic->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
    return false;
  const auto* message = static_cast<const xcb_client_message_event_t*>(event);
  // Only format 32 makes data32 the valid view of the message's data.
  if (message->format != 32)
    return false;
  xcb_connection_t* connection = XcbConnection();
  if (!connection)
    return false;
  // Asked of the server once; the GUI thread alone handles window events.
  static const xcb_atom_t protocols = InternAtom(connection, "WM_PROTOCOLS");
  static const xcb_atom_t deleteWindow = InternAtom(connection, "WM_DELETE_WINDOW");
  // A failed lookup of WM_PROTOCOLS stays XCB_ATOM_NONE for the rest of the run, and no event then
  // counts as a close request.
  return protocols != XCB_ATOM_NONE && message->type == protocols && message->data.data32[0] == deleteWindow;
}
