#pragma once

#include "platform/Bitmap.h"

#include <deque>
#include <memory>

// The paint editor's undo and redo history of whole-picture snapshots.
// The front of the undo queue is the current state, its back the oldest;
// the front of the redo queue is what the next redo brings back. A snapshot
// is copied once, when it is pushed; undo and redo move it between the
// queues as it is, so stepping through the history never copies a snapshot.
class TEditorHistory {
public:
  using Queue = std::deque<std::unique_ptr<TBitmap>>;

  const Queue& UndoStack() const { return FUndoStack; }
  const Queue& RedoStack() const { return FRedoStack; }

  // Records the picture as the current state; every later state is lost.
  void Push(const TBitmap& image);
  // The current state alone cannot be undone.
  bool CanUndo() const { return FUndoStack.size() > 1; }
  bool CanRedo() const { return !FRedoStack.empty(); }
  // There is something to clear beyond the current state.
  bool CanClear() const { return CanUndo() || CanRedo(); }
  // Steps back and copies the state now current into image; false (and
  // nothing changed) when there is none.
  bool Undo(TBitmap& image);
  // Steps forward and copies the state brought back into image; false (and
  // nothing changed) when there is none.
  bool Redo(TBitmap& image);
  // Frees every snapshot of the redo queue: a new change makes the undone
  // states unreachable.
  void DropRedo() { FRedoStack.clear(); }
  // Frees every snapshot of both queues.
  void Clear();
  // Frees the oldest undo snapshot and the farthest redo snapshot, at most
  // one of each; the lone current state goes too.
  void DropOldest();

private:
  Queue FUndoStack;
  Queue FRedoStack;
};
