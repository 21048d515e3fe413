#pragma once

// Another X client for the tests on a virtual X server: it holds keys the
// program must not get, and types and moves the pointer as a user would,
// through the XTest extension.
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

class OtherClient {
public:
  OtherClient() : FConnection(xcb_connect(nullptr, nullptr))
  {
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    FSymbols = xcb_key_symbols_alloc(FConnection);
  }
  ~OtherClient()
  {
    xcb_key_symbols_free(FSymbols);
    xcb_disconnect(FConnection);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  xcb_keycode_t Code(xcb_keysym_t symbol) const
  {
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(FSymbols, symbol);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    return code;
  }

  // Grabs Alt+R (Alt on Mod1, as the server's default map has it).
  bool GrabAltR()
  {
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(FConnection, 0, FRoot, XCB_MOD_MASK_1, Code(XK_r),
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(FConnection, cookie);
    std::free(error);
    return error == nullptr;
  }
  void UngrabAltR()
  {
    xcb_ungrab_key(FConnection, Code(XK_r), FRoot, XCB_MOD_MASK_1);
    Sync();
  }

  void Key(xcb_keysym_t symbol, bool press)
  {
    xcb_test_fake_input(FConnection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, Code(symbol), XCB_CURRENT_TIME, XCB_NONE,
                        0, 0, 0);
  }
  void Tap(xcb_keysym_t symbol)
  {
    Key(symbol, true);
    Key(symbol, false);
    Sync();
  }
  void TypeAltR()
  {
    Key(XK_Alt_L, true);
    Key(XK_r, true);
    Key(XK_r, false);
    Key(XK_Alt_L, false);
    Sync();
  }
  // A key with a modifier held (XK_Control_L, XK_Alt_L), as a user types
  // Ctrl+M or Alt+F4.
  void Chord(xcb_keysym_t modifier, xcb_keysym_t symbol)
  {
    Key(modifier, true);
    Key(symbol, true);
    Key(symbol, false);
    Key(modifier, false);
    Sync();
  }
  void MovePointer(int x, int y)
  {
    xcb_test_fake_input(FConnection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, FRoot, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    Sync();
  }
  // A left click where the pointer is, as the user's button.
  void Click()
  {
    xcb_test_fake_input(FConnection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(FConnection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
  }
  // Where the window's top-left corner is on the screen, as the server has it.
  bool ScreenPlace(xcb_window_t window, int& x, int& y)
  {
    xcb_translate_coordinates_reply_t* reply =
        xcb_translate_coordinates_reply(FConnection, xcb_translate_coordinates(FConnection, window, FRoot, 0, 0), nullptr);
    if (!reply)
      return false;
    x = reply->dst_x;
    y = reply->dst_y;
    std::free(reply);
    return true;
  }
  void Sync() { std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr)); }

  // Types printable ASCII text, with Shift where the server's map wants it.
  void Type(const char* text)
  {
    for (const char* p = text; *p; ++p) {
      const auto symbol = static_cast<xcb_keysym_t>(static_cast<unsigned char>(*p));
      const xcb_keycode_t code = Code(symbol);
      const bool shift = code != 0 && xcb_key_symbols_get_keysym(FSymbols, code, 0) != symbol;
      if (shift)
        Key(XK_Shift_L, true);
      Key(symbol, true);
      Key(symbol, false);
      if (shift)
        Key(XK_Shift_L, false);
      Sync();
    }
  }
  // Asks the window manager to close the window, as its close button or a
  // pager does (_NET_CLOSE_WINDOW); the manager then sends WM_DELETE_WINDOW.
  void CloseThroughWindowManager(xcb_window_t window)
  {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom("_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2; // from a pager: the user's own request
    xcb_send_event(FConnection, 0, FRoot,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    Sync();
  }
  // Whether a window manager runs (it names itself on the root window).
  bool WindowManagerRuns()
  {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        FConnection, xcb_get_property(FConnection, 0, FRoot, Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    const bool runs = reply && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    return runs;
  }
  // How many pixels of the window's area hold exactly rgb (0xRRGGBB); -1
  // when the window cannot be read.
  int CountPixels(xcb_window_t window, int x, int y, int width, int height, uint32_t rgb)
  {
    return CountPixelsWhere(window, x, y, width, height, [rgb](uint32_t pixel) { return pixel == rgb; });
  }
  // How many pixels of the window's area have a colour (0xRRGGBB) that
  // passes the test; -1 when the window cannot be read.
  template <class Test> int CountPixelsWhere(xcb_window_t window, int x, int y, int width, int height, Test test)
  {
    std::vector<uint32_t> pixels;
    if (!Pixels(window, x, y, width, height, pixels))
      return -1;
    int count = 0;
    for (uint32_t pixel : pixels)
      count += test(pixel) ? 1 : 0;
    return count;
  }
  // The colours (0xRRGGBB) of the window's area, row by row.
  bool Pixels(xcb_window_t window, int x, int y, int width, int height, std::vector<uint32_t>& out)
  {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        FConnection,
        xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
        nullptr);
    if (!reply)
      return false;
    const uint8_t* data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    out.clear();
    // A 24-bit visual keeps a pixel in 32 bits, blue first.
    for (int i = 0; i + 3 < length; i += 4)
      out.push_back(static_cast<uint32_t>(data[i + 2]) << 16 | static_cast<uint32_t>(data[i + 1]) << 8 | data[i]);
    std::free(reply);
    return true;
  }
  // Whether the window is mapped and shows (false once it is hidden or gone).
  bool Viewable(xcb_window_t window)
  {
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, window), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
  }
  bool Size(xcb_window_t window, int& width, int& height)
  {
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, window), nullptr);
    if (!reply)
      return false;
    width = reply->width;
    height = reply->height;
    std::free(reply);
    return true;
  }

private:
  xcb_atom_t Atom(const char* name)
  {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        FConnection, xcb_intern_atom(FConnection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  xcb_connection_t* FConnection;
  xcb_window_t FRoot = 0;
  xcb_key_symbols_t* FSymbols = nullptr;
};
