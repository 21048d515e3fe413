#include "editor/EditorSelection.h"

#include <gtest/gtest.h>

namespace {

// A drag on a 20 x 10 picture at zoom 3 (a 60 x 30 view), not scrolled.
TSelectionDrag Drag(int downX, int downY, int zoom = 3, int scrollX = 0, int scrollY = 0)
{
  TSelectionDrag drag;
  drag.DownX = downX;
  drag.DownY = downY;
  drag.Zoom = zoom;
  drag.ScrollX = scrollX;
  drag.ScrollY = scrollY;
  drag.ViewWidth = 20 * zoom;
  drag.ViewHeight = 10 * zoom;
  return drag;
}

// Press, the moves, release: the selection in picture pixels.
TRect Select(const TSelectionDrag& drag, std::initializer_list<std::pair<int, int>> moves, int upX, int upY)
{
  TSelectionOutline outline = OutlineAtPress(drag);
  for (const auto& [x, y] : moves)
    outline = OutlineAfterMove(drag, outline, x, y);
  return SelectionAtRelease(drag, outline, upX, upY, drag.ViewWidth / drag.Zoom, drag.ViewHeight / drag.Zoom);
}

} // namespace

TEST(EditorSelection, ThePressSnapsTheOutlineToItsPixelBlock)
{
  EXPECT_EQ(OutlineAtPress(Drag(10, 8)), (TSelectionOutline{9, 6, 0, 0}));
  // Scrolled: the outline stands where the block shows in the scroll box.
  EXPECT_EQ(OutlineAtPress(Drag(40, 20, 3, 12, 6)), (TSelectionOutline{27, 12, 0, 0}));
}

TEST(EditorSelection, TheOutlineFollowsThePointerByWholeBlocks)
{
  const TSelectionDrag drag = Drag(10, 8);
  const TSelectionOutline start = OutlineAtPress(drag);
  struct Case {
    int X;
    int Y;
    TSelectionOutline Expected;
  };
  const Case cases[] = {
      {20, 15, {9, 6, 9, 6}},  // inside: (20 - 10) div 3 = 3 blocks, (15 - 8) div 3 = 2
      {4, 2, {9, 6, -6, -6}},  // left and up: negative until the release
      {90, 15, {9, 6, 51, 6}}, // past the right edge: to the view's edge
      {20, 50, {9, 6, 9, 24}}, // past the bottom edge
      {-5, 15, {9, 6, 0, 0}},  // left of the view: unchanged
      {90, 50, {9, 6, 0, 0}},  // past both far edges: unchanged
      {20, 0, {9, 6, 0, 0}},   // on the top edge: unchanged
  };
  for (const Case& c : cases)
    EXPECT_EQ(OutlineAfterMove(drag, start, c.X, c.Y), c.Expected) << c.X << "," << c.Y;
}

TEST(EditorSelection, EveryDragEndsAsANormalRectangleInsideThePicture)
{
  struct Case {
    const char* What;
    TRect Expected;
    TRect Got;
  };
  const Case cases[] = {
      {"right and down", Rect(3, 2, 6, 4), Select(Drag(10, 8), {{20, 15}}, 20, 15)},
      {"right to left", Rect(1, 2, 3, 4), Select(Drag(10, 8), {{4, 15}}, 4, 15)},
      {"bottom to top", Rect(3, 0, 6, 2), Select(Drag(10, 8), {{20, 2}}, 20, 2)},
      {"both ways back", Rect(1, 0, 3, 2), Select(Drag(10, 8), {{4, 2}}, 4, 2)},
      {"past the right edge", Rect(3, 2, 20, 4), Select(Drag(10, 8), {{90, 15}}, 90, 15)},
      {"past the bottom edge", Rect(3, 2, 6, 10), Select(Drag(10, 8), {{20, 50}}, 20, 50)},
      {"out on the left", Rect(0, 2, 3, 4), Select(Drag(10, 8), {{20, 15}}, -7, 15)},
      {"out at the top", Rect(3, 0, 6, 2), Select(Drag(10, 8), {{20, 15}}, 20, -7)},
      // Dragged left and up, then released right of and below the press
      // after a move that left the outline as it was: turned round, not negative.
      {"back across the press", Rect(1, 0, 3, 2), Select(Drag(10, 8), {{4, 2}, {90, 50}}, 90, 50)},
      {"a click", Rect(3, 2, 3, 2), Select(Drag(10, 8), {}, 10, 8)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.Got, c.Expected) << c.What;
}

TEST(EditorSelection, AScrolledDragPastTheEdgeStopsAtThePicture)
{
  // The view is scrolled by 12: the outline measured from the scroll box
  // would run 4 pixels past the picture without the cut.
  const TSelectionDrag drag = Drag(40, 8, 3, 12, 0);
  EXPECT_EQ(Select(drag, {{90, 15}}, 90, 15), Rect(13, 2, 20, 4));
}

TEST(EditorSelection, DragsThatLeaveTheViewOnEverySideStayInside)
{
  for (int zoom : {1, 7})
    for (int x : {-100, -1, 0, 1, 50, 20 * zoom, 20 * zoom + 1, 1000})
      for (int y : {-100, 0, 1, 10 * zoom, 500}) {
        const TRect sel = Select(Drag(5, 5, zoom), {{x, y}, {-x, y}, {x, -y}}, x, y);
        EXPECT_GE(sel.Left, 0);
        EXPECT_GE(sel.Top, 0);
        EXPECT_LE(sel.Right, 20);
        EXPECT_LE(sel.Bottom, 10);
        EXPECT_GE(sel.Width(), 0);
        EXPECT_GE(sel.Height(), 0);
      }
}
