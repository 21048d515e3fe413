#pragma once

// Another X client for the tests on a virtual X server: it holds keys the
// program must not get, and types and moves the pointer as a user would,
// through the XTest extension.
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>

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

private:
  xcb_connection_t* FConnection;
  xcb_window_t FRoot = 0;
  xcb_key_symbols_t* FSymbols = nullptr;
};
