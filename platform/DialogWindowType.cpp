/*
 * Retypes a window as toolbar first and dialog second when the window manager calls itself
 * Openbox. The manager's name is found by following a property on the root window to the manager's
 * own window and reading the name there. These lookups wait for the server's replies, while the
 * final property change is only queued and then flushed. Without a connection, a window or that
 * exact name, the window's type stays as it was.
 */
#include "platform/DialogWindowType.h"

#include "platform/X11Display.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb hands its replies over as malloc memory, so they must go back through free.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
  std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The running window manager's name, as it announces itself on the root
// window (empty when it does not).
QByteArray WindowManagerName(xcb_connection_t* connection)
{
  const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  std::unique_ptr<xcb_get_property_reply_t, FreeReply> holder(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, XcbRootWindow(), check, XCB_ATOM_WINDOW, 0, 1), nullptr));
  // One window id takes four bytes; anything shorter cannot be read by the cast below.
  if (!holder || xcb_get_property_value_length(holder.get()) < 4)
    return {};
  const xcb_window_t wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(holder.get()));
  const xcb_atom_t name = Atom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
  // The length is given in 32-bit units, so at most 256 bytes of the name come back.
  std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, wm, name, utf8, 0, 64), nullptr));
  if (!reply)
    return {};
  return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                    xcb_get_property_value_length(reply.get()));
}

} // namespace

void KeepDialogBoxesOff(unsigned long window)
{
  xcb_connection_t* connection = XcbConnection();
  if (!connection || !window || WindowManagerName(connection) != "Openbox")
    return;
  // The order is the preference: a window manager takes the first type it knows.
  const xcb_atom_t types[2] = {Atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                               Atom(connection, "_NET_WM_WINDOW_TYPE_DIALOG")};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                      Atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2, types);
  xcb_flush(connection);
}
