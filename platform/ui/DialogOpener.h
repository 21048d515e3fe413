#pragma once

class QWidget;

// The window a dialog or a message box opens over: the window that asked for
// it, which is not always the window that owns the dialog object (a tool
// window borrowing one of the main window's dialogs). That is the modal
// window on view (every other window is blocked and cannot have asked), else
// the active window, else the window a dialog that has just closed handed
// the focus back to (the window manager may not have given it yet), else the
// window of `fallback`.
QWidget* DialogOpener(QWidget* fallback = nullptr);

// A dialog over `opener` has closed: the opener comes to the front and takes
// the focus, whichever window the window manager would have given it to, and
// a dialog that opens before the focus has arrived opens over it.
void ReturnFocusTo(QWidget* opener);
