#pragma once

// The select tool's drag, free of any window: the outline while the button
// is down (snapped to the zoom's pixel blocks) and the selection rectangle
// in picture pixels when it is released.

#include "platform/Types.h"

// The outline in the scroll box's coordinates (view minus scroll position).
// Dragged to the left or upwards its width or height is negative until the
// release puts it right.
struct TSelectionOutline {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TSelectionOutline&, const TSelectionOutline&) = default;
};

// What a selection drag knows: where it was pressed (view), the scroll
// positions then, the zoom and the view's size.
struct TSelectionDrag {
  int DownX = 0;
  int DownY = 0;
  int ScrollX = 0;
  int ScrollY = 0;
  int Zoom = 1;
  int ViewWidth = 0;
  int ViewHeight = 0;
};

// The empty outline at the press, on the corner of the pixel block pressed.
TSelectionOutline OutlineAtPress(const TSelectionDrag& drag);

// The outline after a move to view position (X, Y): its left and top stay;
// past the view's right or bottom edge it reaches that edge; a move that
// leaves the view on the left or at the top, or on both far sides, leaves
// it as it was.
TSelectionOutline OutlineAfterMove(const TSelectionDrag& drag, const TSelectionOutline& outline, int X, int Y);

// The selection in picture pixels when the button is released at view
// position (X, Y): a release left of or above the press takes the span from
// the release to the press, one at or beyond the view's left or top edge
// reaches the picture's edge, any other the outline. The result is always a
// normal rectangle (never a negative size) inside a picture of
// imageWidth x imageHeight.
TRect SelectionAtRelease(const TSelectionDrag& drag, const TSelectionOutline& outline, int X, int Y, int imageWidth,
                         int imageHeight);
