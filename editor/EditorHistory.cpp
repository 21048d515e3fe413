#include "editor/EditorHistory.h"

#include <cstring>

namespace {

// Puts the snapshot's pixels into the picture: into its own storage when
// size and format agree (no new memory for a step through the history),
// otherwise as a new copy.
void Restore(TBitmap& image, const TBitmap& snapshot)
{
  if (image.Width() == snapshot.Width() && image.Height() == snapshot.Height() &&
      image.PixelFormat() == snapshot.PixelFormat() && image.ColorTable().empty() && snapshot.ColorTable().empty()) {
    const size_t bytes = static_cast<size_t>(snapshot.BytesPerLine()) * static_cast<size_t>(snapshot.Height());
    if (bytes > 0)
      std::memcpy(image.Bits(), snapshot.Bits(), bytes);
    image.Modify();
    return;
  }
  image.Assign(snapshot);
}

} // namespace

void TEditorHistory::Push(const TBitmap& image)
{
  // Copy first, so that a failed copy leaves the history as it was.
  auto snapshot = std::make_unique<TBitmap>();
  snapshot->Assign(image);
  FRedoStack.clear();
  FUndoStack.push_front(std::move(snapshot));
}

bool TEditorHistory::Undo(TBitmap& image)
{
  if (!CanUndo())
    return false;
  Restore(image, *FUndoStack[1]);
  FRedoStack.push_front(std::move(FUndoStack.front()));
  FUndoStack.pop_front();
  return true;
}

bool TEditorHistory::Redo(TBitmap& image)
{
  if (!CanRedo())
    return false;
  Restore(image, *FRedoStack.front());
  FUndoStack.push_front(std::move(FRedoStack.front()));
  FRedoStack.pop_front();
  return true;
}

void TEditorHistory::Clear()
{
  FUndoStack.clear();
  FRedoStack.clear();
}

void TEditorHistory::DropOldest()
{
  if (!FUndoStack.empty())
    FUndoStack.pop_back();
  if (!FRedoStack.empty())
    FRedoStack.pop_back();
}
