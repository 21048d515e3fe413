/*
 * Turns view positions and drag corners into picture pixels, and draws or restores those pixels
 * through the bitmap's canvas. DrawShapeOn takes its geometry from ShapeBox and RoundRectCorner,
 * while an eraser stroke passes EraserSquare's result to RestorePixels. No state is kept between
 * calls except what stays set on the canvas.
 */
#include "editor/EditorDrawing.h"

#include "platform/Bitmap.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"

#include <algorithm>

// At zoom 4, view position 17 gives pixel 4; a zoom of 0 or less returns the position unchanged
// instead of dividing by it.
int ViewToImage(int view, int zoom) { return zoom > 0 ? view / zoom : view; }

int RoundRectCorner(int x1, int y1, int x2, int y2) { return std::min((x2 - x1) / 5, (y2 - y1) / 5); }

TRect ShapeBox(int kind, int x1, int y1, int x2, int y2)
{
  // The pointer's y2 is ignored: a drag from (10, 20) to (40, 25) gives a bottom of 20 + 40 - 10 =
  // 50.
  if (kind == kShapeSquare || kind == kShapeCircle)
    return {x1, y1, x2, y1 + x2 - x1};
  return {x1, y1, x2, y2};
}

namespace {

// Puts the brush style back however the drawing ends.
class TBrushStyleKeeper {
public:
  explicit TBrushStyleKeeper(TBrush& brush) : FBrush(brush), FStyle(brush.Style()) {}
  ~TBrushStyleKeeper() { FBrush.SetStyle(FStyle); }
  TBrushStyleKeeper(const TBrushStyleKeeper&) = delete;
  TBrushStyleKeeper& operator=(const TBrushStyleKeeper&) = delete;

private:
  TBrush& FBrush;
  TBrushStyle FStyle;
};

} // namespace

void DrawShapeOn(TCanvas& canvas, int kind, int x1, int y1, int x2, int y2, TPenMode mode, int width, TColor color)
{
  // Must come before bsClear is set, since the constructor records the style to put back.
  TBrushStyleKeeper keeper(*canvas.Brush());
  canvas.Brush()->SetStyle(bsClear);
  canvas.Pen()->SetStyle(psSolid);
  canvas.Pen()->SetMode(mode);
  canvas.Pen()->SetWidth(width);
  canvas.Pen()->SetColor(color);
  const TRect box = ShapeBox(kind, x1, y1, x2, y2);
  switch (kind) {
  case kShapeLine:
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
    break;
  case kShapeRectangle:
  case kShapeSquare: canvas.Rectangle(box); break;
  case kShapeEllipse:
  case kShapeCircle: canvas.Ellipse(box); break;
  case kShapeRoundRect: {
    const int c = RoundRectCorner(x1, y1, x2, y2);
    canvas.RoundRect(box.Left, box.Top, box.Right, box.Bottom, c, c);
    break;
  }
  default: break;
  }
}

// Right and bottom are exclusive: width 3 at x = 10 covers columns 7 to 12.
TRect EraserSquare(int x, int y, int width) { return {x - width, y - width, x + width, y + width}; }

void RestorePixels(TBitmap& to, TBitmap& from, const TRect& r)
{
  if (r.Width() <= 0 || r.Height() <= 0 || to.Empty() || from.Empty())
    return;
  // The block transfer leaves alone whatever lies outside either picture.
  BitBlt(to.Canvas(), r.Left, r.Top, r.Width(), r.Height(), from.Canvas(), r.Left, r.Top, SRCCOPY);
}

int ToolCursor(const TToolChoice& tool)
{
  if (tool.Pick)
    return 1;
  if (tool.Pen)
    return 3;
  if (tool.Fill)
    return 7;
  if (tool.Eraser)
    return 4;
  if (tool.Select)
    return 5;
  if (tool.Shape)
    return 2;
  return 0;
}
