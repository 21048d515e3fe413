#pragma once

class TAVIForm;

// A close of the main window (the close box, Alt+F4, the exit command, a
// signal) that came while it had to wait: while a command's loop lets
// messages through (FFramesInBatch above 0) or a dialog is open. The loops
// stop at their next frame, open dialogs are cancelled, and the close comes
// again, with its questions, once nothing runs, so nothing a loop uses is
// freed under it.
bool CloseRequested(const TAVIForm& form);

// Called first by the close query: true (and the close noted and asked
// again later) when the close must wait; false when it may go on now.
bool PostponeClose(TAVIForm& form);
