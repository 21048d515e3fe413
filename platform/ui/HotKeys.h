#pragma once

#include "platform/ui/Messages.h"

// System-wide hot keys for a window: while it holds one, a press of the
// combination posts WM_HOTKEY to it with the hot key's id in wParam.
constexpr UINT WM_HOTKEY = 786;
// Modifier bits of a combination.
constexpr UINT MOD_ALT = 1;
constexpr UINT MOD_CONTROL = 2;
constexpr UINT MOD_SHIFT = 4;

// Holds the combination (modifiers, the upper-case letter vk) for window
// under id. False when the combination is taken (by another application,
// or by this one under another window or id) or the display has no hot keys.
bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk);
// Lets window's id go; false when it held none.
bool UnregisterHotKey(HWND window, int id);
