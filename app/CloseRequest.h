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

// The check a long write or optimisation makes once a frame or stage: lets
// pending messages through (a close among them) and tells whether the
// window is to close, the work then to stop there.
bool CloseRequestedAfterMessages(TAVIForm& form);

// For a loop that builds the project the user asked for (adding pictures,
// opening a project), at its check between two pictures: false when no
// close is asked for, or when the user answered Cancel to the save question
// the close asks; the loop then goes on where it was. True when the loop is
// to stop for the close: the question has had its answer then (Yes saved
// the project), and the close query that follows the loop does not ask it
// again. changed: the loop has changed the project already.
bool LoopStopsForClose(TAVIForm& form, bool changed);

// True once, when the save question of the close under way was answered
// by a loop that stopped for it.
bool TakeCloseAnswer(TAVIForm& form);

// Held by a loop outside the main window's own commands (a tool's build, an
// export) that reads what the close frees: the close waits for it, as for
// the main window's loops. The loop stops at its next frame once
// CloseRequested is true.
class TCloseWaits {
public:
  explicit TCloseWaits(TAVIForm* form);
  ~TCloseWaits();
  TCloseWaits(const TCloseWaits&) = delete;
  TCloseWaits& operator=(const TCloseWaits&) = delete;

private:
  TAVIForm* FForm;
};
