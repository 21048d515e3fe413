#pragma once

// A dialog's border shows only the close box, never minimise or maximise.
// The form asks for that with its window flags (the Motif hints every
// window manager reads); Openbox draws both boxes on every dialog whatever
// those hints say and leaves them off only for its toolbar type, so on
// Openbox the dialog's window is typed a toolbar first and a dialog second.
// Call it for the native window before it is first shown; it does nothing
// off X or under other window managers.
void KeepDialogBoxesOff(unsigned long window);
