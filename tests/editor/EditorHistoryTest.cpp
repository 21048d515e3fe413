/*
 * Exercises the editor's undo history with tiny one-value pictures, so a single byte tells which
 * state an image holds. The undo queue keeps the current state at its front with older ones behind
 * it, and the redo queue keeps the next state to restore at its front. Draw changes the image
 * first and pushes afterwards, so each snapshot records the result of a change. Undo and Redo
 * write into the caller's image, while the tests check the queues separately.
 */
#include "editor/EditorHistory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 2 x 2 picture filled with one value, standing for one state of the picture.
std::unique_ptr<TBitmap> Picture(uint8_t value)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(2, 2);
  // Two pixels of three bytes each give the 6 bytes filled in a row.
  for (int y = 0; y < 2; ++y)
    std::fill_n(bitmap->ScanLine(y), 6, value);
  return bitmap;
}

uint8_t State(const TBitmap& bitmap) { return bitmap.ScanLine(0)[0]; }

void Draw(TBitmap& image, TEditorHistory& history, uint8_t value)
{
  for (int y = 0; y < image.Height(); ++y)
    std::fill_n(image.ScanLine(y), 6, value);
  history.Push(image);
}

} // namespace

TEST(EditorHistory, AChangeAfterAnUndoMakesTheUndoneStateUnreachable)
{
  auto image = Picture(0);
  TEditorHistory history;
  // The untouched picture has to be pushed too, or undoing the first change would have no state to
  // return to.
  history.Push(*image);
  Draw(*image, history, 'A');
  Draw(*image, history, 'B');
  ASSERT_TRUE(history.Undo(*image));
  EXPECT_EQ(State(*image), 'A');
  Draw(*image, history, 'C');
  EXPECT_FALSE(history.CanRedo());
  // The undo from C lands on A, because B left the history when C was drawn.
  ASSERT_TRUE(history.Undo(*image));
  EXPECT_EQ(State(*image), 'A');
  ASSERT_TRUE(history.Redo(*image));
  EXPECT_EQ(State(*image), 'C');
  EXPECT_FALSE(history.Redo(*image));
  EXPECT_EQ(State(*image), 'C');
}

TEST(EditorHistory, UndoingEveryChangeReturnsToTheOpenedPictureAndRedoBringsThemBack)
{
  auto image = Picture(7);
  TEditorHistory history;
  history.Push(*image);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanClear());
  for (uint8_t v : {1, 2, 3})
    Draw(*image, history, v);
  for (uint8_t expected : {2, 1, 7}) {
    ASSERT_TRUE(history.CanUndo());
    ASSERT_TRUE(history.Undo(*image));
    EXPECT_EQ(State(*image), expected);
  }
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.Undo(*image));
  EXPECT_EQ(State(*image), 7);
  // The opened picture alone cannot be cleared, but here the three undone states still wait for
  // redo.
  EXPECT_TRUE(history.CanClear());
  for (uint8_t expected : {1, 2, 3}) {
    ASSERT_TRUE(history.Redo(*image));
    EXPECT_EQ(State(*image), expected);
  }
  EXPECT_FALSE(history.CanRedo());
}

TEST(EditorHistory, UndoAndRedoMoveTheSnapshotsThemselves)
{
  auto image = Picture(0);
  TEditorHistory history;
  history.Push(*image);
  Draw(*image, history, 1);
  // Raw addresses are taken before the undo, so the comparisons below prove that ownership passes
  // between the queues without copying pixels.
  const TBitmap* current = history.UndoStack().front().get();
  const TBitmap* older = history.UndoStack()[1].get();
  history.Undo(*image);
  EXPECT_EQ(history.RedoStack().front().get(), current);
  EXPECT_EQ(history.UndoStack().front().get(), older);
  history.Redo(*image);
  EXPECT_EQ(history.UndoStack().front().get(), current);
  EXPECT_TRUE(history.RedoStack().empty());
  // The picture itself is never one of the snapshots.
  EXPECT_NE(history.UndoStack().front().get(), image.get());
}

TEST(EditorHistory, DropOldestTakesTheBackOfEachQueueAndEvenALoneCurrentState)
{
  auto image = Picture(0);
  TEditorHistory history;
  // The blank picture is not pushed here, so 1 is the oldest state.
  for (uint8_t v : {1, 2, 3, 4})
    Draw(*image, history, v);
  history.Undo(*image);
  history.Undo(*image); // undo: 2 1, redo: 3 4
  // Drops 1 and 4, the states farthest from the current one in each direction.
  history.DropOldest();
  ASSERT_EQ(history.UndoStack().size(), 1u);
  ASSERT_EQ(history.RedoStack().size(), 1u);
  EXPECT_EQ(State(*history.UndoStack().front()), 2);
  EXPECT_EQ(State(*history.RedoStack().front()), 3);
  history.DropOldest();
  EXPECT_TRUE(history.UndoStack().empty());
  EXPECT_TRUE(history.RedoStack().empty());
  EXPECT_FALSE(history.CanUndo());
  history.DropOldest(); // nothing left: nothing happens
  EXPECT_EQ(State(*image), 2);
}

TEST(EditorHistory, ClearEmptiesBothQueues)
{
  auto image = Picture(0);
  TEditorHistory history;
  for (uint8_t v : {1, 2, 3})
    Draw(*image, history, v);
  history.Undo(*image);
  history.Clear();
  EXPECT_TRUE(history.UndoStack().empty());
  EXPECT_TRUE(history.RedoStack().empty());
  EXPECT_FALSE(history.CanClear());
  // Clearing forgets the snapshots but leaves the image at the state the undo gave it.
  EXPECT_EQ(State(*image), 2);
}
