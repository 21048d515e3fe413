#include "platform/X11Display.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace {

QNativeInterface::QX11Application* X11()
{
  auto* app = qGuiApp;
  return app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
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
