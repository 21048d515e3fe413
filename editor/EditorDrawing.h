#pragma once

// What the paint editor's drawing tools do to the picture, free of any
// window so that it can be checked pixel by pixel: the picture pixel under a
// view position, the six shapes, copying pixels back from the opened
// picture, and the pointer's cursor for the chosen tool.

#include "platform/CanvasTools.h"
#include "platform/Types.h"

class TBitmap;
class TCanvas;

// The shape kinds, in the order the shape popup lists them.
constexpr int kShapeLine = 0;
constexpr int kShapeRectangle = 1;
constexpr int kShapeEllipse = 2;
constexpr int kShapeRoundRect = 3;
constexpr int kShapeSquare = 4;
constexpr int kShapeCircle = 5;

// The picture pixel under a view position at a zoom (truncating toward zero,
// so the pixels just left of or above the view count as 0).
int ViewToImage(int view, int zoom);

// The corner ellipse (c by c) of a rounded rectangle: a fifth of its
// smaller side.
int RoundRectCorner(int x1, int y1, int x2, int y2);

// The box a shape is drawn in: the drag's rectangle, except that the square
// and the circle take their height from the horizontal extent.
TRect ShapeBox(int kind, int x1, int y1, int x2, int y2);

// Draws a shape kind from (x1, y1) to (x2, y2) with a clear brush and a
// solid pen of the mode, width and colour given. The canvas's brush style
// is restored afterwards, also when drawing fails; the pen keeps what was
// set. An unknown kind draws nothing.
void DrawShapeOn(TCanvas& canvas, int kind, int x1, int y1, int x2, int y2, TPenMode mode, int width, TColor color);

// The eraser's square around (x, y): from (x - w, y - w), 2w by 2w pixels.
TRect EraserSquare(int x, int y, int width);

// Copies the pixels of r from `from` to the same place of `to`; the parts of
// r outside either picture are left alone.
void RestorePixels(TBitmap& to, TBitmap& from, const TRect& r);

// The chosen tool as the pointer shows it.
struct TToolChoice {
  bool Select = false;
  bool Pen = false;
  bool Shape = false;
  bool Eraser = false;
  bool Fill = false;
  bool Pick = false;
};

// The program cursor (1 to 7) over the picture for the chosen tool, or 0
// for the default cursor. An armed picker shows its own whatever the tool;
// the fill tool comes before the select tool because it keeps the select
// flag while a selection exists.
int ToolCursor(const TToolChoice& tool);
