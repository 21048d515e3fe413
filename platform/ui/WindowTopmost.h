#pragma once

class TForm;

// A window's place in the topmost band (the system's HWND_TOPMOST and
// HWND_NOTOPMOST), changed without moving, resizing or activating it. The
// state is the window's own stay-on-top flag, so it can be read back.
void SetWindowTopmost(TForm& form, bool topmost);
bool WindowTopmost(const TForm& form);
