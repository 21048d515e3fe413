// Hot keys on an X server: a passive grab of the key on the root window for
// each state of Caps Lock and Num Lock, so the combination works whatever
// the lock keys show. The server refuses a grab another client holds
// (BadAccess); that is how a combination taken elsewhere shows.
#include "platform/HotKeyService.h"
#include "platform/X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <vector>

namespace {

// Modifier state bits that can be part of a combination (Lock is not).
constexpr uint16_t kCombinationMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2 |
                                      XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

// FHeld lists the granted combinations with the state and key codes they were grabbed with. Grab
// adds an entry only when the server accepted all its variants, the event filter matches key
// presses against the entries, and Release looks them up by modifiers and letter.
class TXcbHotKeys final : public THotKeyService, public QAbstractNativeEventFilter {
public:
  TXcbHotKeys(xcb_connection_t* connection, xcb_window_t root)
      : FConnection(connection), FRoot(root), FSymbols(xcb_key_symbols_alloc(connection))
  {
    // Needs FSymbols, and must run before any Grab, because StateOf and LockVariants use the masks
    // it finds.
    ReadModifierMap();
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  ~TXcbHotKeys() override
  {
    // Has to happen while the object is still a TXcbHotKeys: from a base destructor a virtual call
    // would no longer reach Release here. The connection belongs to Qt and is not closed.
    ReleaseAll();
    if (QCoreApplication* app = QCoreApplication::instance())
      app->removeNativeEventFilter(this);
    xcb_key_symbols_free(FSymbols);
  }

  bool Available() const override { return true; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
  {
    if (eventType != "xcb_generic_event_t")
      return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
      return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Presses from the grabs are reported on the root window; those for the program's own windows
    // go on to Qt.
    if (press->event != FRoot)
      return false;
    // Drops Caps Lock, Num Lock and the mouse button bits. Control+Alt with Num Lock on Mod2
    // arrives as 0x1C and is compared as 0x0C.
    const uint16_t state = press->state & kCombinationMask & ~FNumLockMask;
    for (const Held& held : FHeld) {
      if (held.State != state)
        continue;
      for (xcb_keycode_t code : held.Codes)
        if (code == press->detail) {
          Pressed(held.Modifiers, held.Key);
          // True ends the event here, so Qt does not handle it as ordinary input.
          return true;
        }
    }
    return false;
  }

protected:
  bool Grab(int modifiers, char key) override
  {
    Held held{modifiers, key, StateOf(modifiers), KeyCodes(key)};
    if (held.Codes.empty())
      return false;
    // All requests go out before the first answer is awaited. A letter on two key codes with four
    // lock variants makes eight grabs.
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t code : held.Codes)
      for (uint16_t locks : LockVariants())
        cookies.push_back(xcb_grab_key_checked(FConnection, 0, FRoot, held.State | locks, code, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
    bool granted = true;
    // The loop goes on after a refusal so that each error is collected and freed.
    for (xcb_void_cookie_t cookie : cookies)
      if (xcb_generic_error_t* error = xcb_request_check(FConnection, cookie)) {
        granted = false;
        std::free(error);
      }
    if (!granted) {
      // The variants that were granted go back, so nothing is half held.
      Ungrab(held);
      return false;
    }
    FHeld.push_back(std::move(held));
    return true;
  }

  void Release(int modifiers, char key) override
  {
    for (auto it = FHeld.begin(); it != FHeld.end(); ++it)
      if (it->Modifiers == modifiers && it->Key == key) {
        Ungrab(*it);
        FHeld.erase(it);
        return;
      }
  }

private:
  // Modifiers and Key are the caller's values, handed back to Pressed; State is their X form
  // without lock bits.
  struct Held {
    int Modifiers;
    char Key;
    uint16_t State;
    std::vector<xcb_keycode_t> Codes;
  };

  void Ungrab(const Held& held)
  {
    for (xcb_keycode_t code : held.Codes)
      for (uint16_t locks : LockVariants())
        xcb_ungrab_key(FConnection, code, FRoot, held.State | locks);
    // Ungrab requests only wait in xcb's buffer until flushed; until then the server would keep
    // the keys grabbed.
    xcb_flush(FConnection);
  }

  // Which of Mod1 to Mod5 carry Alt and Num Lock on this server.
  void ReadModifierMap()
  {
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(FConnection, xcb_get_modifier_mapping(FConnection), nullptr);
    // Without a reply the defaults stand: Alt on Mod1 and no Num Lock modifier.
    if (!reply)
      return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    uint16_t alt = 0;
    // The table has eight rows of perModifier codes, and rows 3 to 7 are Mod1 to Mod5. With four
    // codes a row, Mod2 is row 4, starts at index 16 and has mask 0x10. Unused places hold 0, and
    // the first modifier found for each key wins.
    for (int modifier = 3; modifier < 8; ++modifier)
      for (int i = 0; i < perModifier; ++i) {
        const xcb_keycode_t code = codes[modifier * perModifier + i];
        if (code == 0)
          continue;
        const xcb_keysym_t symbol = xcb_key_symbols_get_keysym(FSymbols, code, 0);
        if ((symbol == XK_Alt_L || symbol == XK_Alt_R) && alt == 0)
          alt = static_cast<uint16_t>(1u << modifier);
        if (symbol == XK_Num_Lock && FNumLockMask == 0)
          FNumLockMask = static_cast<uint16_t>(1u << modifier);
      }
    std::free(reply);
    if (alt != 0)
      FAltMask = alt;
  }

  uint16_t StateOf(int modifiers) const
  {
    uint16_t state = 0;
    if (modifiers & HotKeyAlt)
      state |= FAltMask;
    if (modifiers & HotKeyControl)
      state |= XCB_MOD_MASK_CONTROL;
    if (modifiers & HotKeyShift)
      state |= XCB_MOD_MASK_SHIFT;
    return state;
  }

  // A grab matches the modifier state exactly, so each lock combination needs its own. With Num
  // Lock on Mod2 these are 0, 0x02, 0x10 and 0x12. Grab and Ungrab must use the same set.
  std::vector<uint16_t> LockVariants() const
  {
    std::vector<uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (FNumLockMask != 0) {
      variants.push_back(FNumLockMask);
      variants.push_back(static_cast<uint16_t>(FNumLockMask | XCB_MOD_MASK_LOCK));
    }
    return variants;
  }

  // The key codes that give the letter (its lower-case key symbol).
  std::vector<xcb_keycode_t> KeyCodes(char key) const
  {
    std::vector<xcb_keycode_t> result;
    // Expects 'A' to 'Z': 'C' gives XK_a + 2, which is XK_c.
    const xcb_keysym_t symbol = static_cast<xcb_keysym_t>(XK_a + (key - 'A'));
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(FSymbols, symbol);
    if (!codes)
      return result;
    // The array ends with XCB_NO_SYMBOL and is the caller's to free. An empty result makes Grab
    // fail.
    for (xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code)
      result.push_back(*code);
    std::free(codes);
    return result;
  }

  xcb_connection_t* FConnection;
  xcb_window_t FRoot;
  xcb_key_symbols_t* FSymbols;
  uint16_t FAltMask = XCB_MOD_MASK_1;
  uint16_t FNumLockMask = 0;
  std::vector<Held> FHeld;
};

} // namespace

std::unique_ptr<THotKeyService> MakeXcbHotKeys()
{
  xcb_connection_t* connection = XcbConnection();
  const xcb_window_t root = XcbRootWindow();
  // The constructor uses all three without checking them.
  if (!connection || root == 0 || !QCoreApplication::instance())
    return nullptr;
  return std::make_unique<TXcbHotKeys>(connection, root);
}
