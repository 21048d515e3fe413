/*
 * Checks the editor's drawing helpers without opening an editor window. The geometry helpers are
 * compared with worked numbers, while shapes and restored pixels are drawn into small bitmaps and
 * compared pixel by pixel. The last test covers which cursor a set of tool flags leads to when
 * several are on at once.
 */
#include "editor/EditorDrawing.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Makes a bitmap of one colour. The 24-bit format fixes three bytes per pixel, which the ScanLine
// arithmetic in the restoring test relies on.
std::unique_ptr<TBitmap> Plain(int width, int height, TColor color = clWhite)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(color);
  bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
  return bitmap;
}

} // namespace

TEST(EditorDrawing, AViewPositionFallsOnThePixelOfItsBlock)
{
  struct Case {
    int View;
    int Zoom;
    int Pixel;
  };
  // The division drops the remainder towards zero: 38 / 3 gives 12 and 39 / 3 gives 13. For
  // negative positions, -1 at zoom 7 still lands on pixel 0, and only from -7 on does the result
  // become -1.
  for (const Case& c : {Case{0, 1, 0}, Case{36, 3, 12}, Case{38, 3, 12}, Case{39, 3, 13}, Case{-1, 7, 0},
                        Case{-8, 7, -1}, Case{69, 10, 6}})
    EXPECT_EQ(ViewToImage(c.View, c.Zoom), c.Pixel) << c.View << " at zoom " << c.Zoom;
}

TEST(EditorDrawing, TheRoundedCornerIsAFifthOfTheSmallerSide)
{
  // The sides are 100 and 40, so 40 / 5 = 8. In the next line they are 10 and 90, which gives 2,
  // and an empty box gives 0.
  EXPECT_EQ(RoundRectCorner(0, 0, 100, 40), 8);
  EXPECT_EQ(RoundRectCorner(10, 10, 20, 100), 2);
  EXPECT_EQ(RoundRectCorner(5, 5, 5, 5), 0);
}

TEST(EditorDrawing, SquareAndCircleTakeTheirSizeFromTheHorizontalExtent)
{
  // The drag is 30 wide and 10 high; the width wins, so the bottom moves from 20 to 10 + 30 = 40.
  // The other kinds keep the box as dragged.
  for (int kind : {kShapeSquare, kShapeCircle})
    EXPECT_EQ(ShapeBox(kind, 10, 10, 40, 20), Rect(10, 10, 40, 40));
  for (int kind : {kShapeLine, kShapeRectangle, kShapeEllipse, kShapeRoundRect})
    EXPECT_EQ(ShapeBox(kind, 10, 10, 40, 20), Rect(10, 10, 40, 20));
}

TEST(EditorDrawing, EachShapeIsTheCanvasFigureInItsBox)
{
  // The square (10, 10, 40, 40) and the circle inside it for a drag to
  // (40, 20); the rounded rectangle with its 8 x 8 corner for 100 x 40.
  struct Case {
    int Kind;
    TRect Drag;
    std::function<void(TCanvas&)> Expected;
  };
  const Case cases[] = {
      {kShapeLine, Rect(3, 4, 50, 30),
       [](TCanvas& c) {
         c.MoveTo(3, 4);
         c.LineTo(50, 30);
       }},
      {kShapeRectangle, Rect(10, 10, 40, 20), [](TCanvas& c) { c.Rectangle(10, 10, 40, 20); }},
      {kShapeEllipse, Rect(10, 10, 40, 20), [](TCanvas& c) { c.Ellipse(10, 10, 40, 20); }},
      {kShapeRoundRect, Rect(5, 5, 105, 45), [](TCanvas& c) { c.RoundRect(5, 5, 105, 45, 8, 8); }},
      {kShapeSquare, Rect(10, 10, 40, 20), [](TCanvas& c) { c.Rectangle(10, 10, 40, 40); }},
      {kShapeCircle, Rect(10, 10, 40, 20), [](TCanvas& c) { c.Ellipse(10, 10, 40, 40); }},
  };
  for (const Case& c : cases) {
    auto drawn = Plain(120, 60);
    // Set to solid on purpose: shapes are drawn with a clear brush, so the check after the call
    // would notice a style that was not put back.
    drawn->Canvas()->Brush()->SetStyle(bsSolid);
    DrawShapeOn(*drawn->Canvas(), c.Kind, c.Drag.Left, c.Drag.Top, c.Drag.Right, c.Drag.Bottom, pmCopy, 3, clRed);
    EXPECT_EQ(drawn->Canvas()->Brush()->Style(), bsSolid) << "the brush style comes back";

    // The reference picture is drawn with plain canvas calls and the same pen, so a wrong box,
    // width, colour or filled interior shows up as a pixel difference.
    auto expected = Plain(120, 60);
    TCanvas& canvas = *expected->Canvas();
    canvas.Brush()->SetStyle(bsClear);
    canvas.Pen()->SetWidth(3);
    canvas.Pen()->SetColor(clRed);
    c.Expected(canvas);
    EXPECT_TRUE(SamePixels(*drawn, *expected)) << "kind " << c.Kind;
  }
}

TEST(EditorDrawing, AShapeDrawnTwiceWithNotXorLeavesNoPixelBehind)
{
  // Walks the kinds by number, so it relies on the shape constants being consecutive from
  // kShapeLine to kShapeCircle.
  for (int kind = kShapeLine; kind <= kShapeCircle; ++kind)
    for (int width : {1, 5, 20}) {
      auto picture = PatternBitmap(40, 30, 77);
      auto before = PatternBitmap(40, 30, 77);
      // Not-xor undoes itself: a picture bit of 1 under a pen bit of 0 becomes 0, and the second
      // pass turns it back into 1. The drag runs up and to the left and ends above the picture at
      // -8, so reversed and clipped shapes are covered too.
      for (int pass = 0; pass < 2; ++pass)
        DrawShapeOn(*picture->Canvas(), kind, 30, 25, 3, -8, pmNotXor, width, clRed);
      EXPECT_TRUE(SamePixels(*picture, *before)) << "kind " << kind << ", width " << width;
    }
}

TEST(EditorDrawing, TheEraserSquareReachesThePenWidthOnEachSide)
{
  // 10 - 3 = 7 and 10 + 3 = 13, so the side is twice the pen width. Near the corner the square is
  // not clipped and may go negative; RestorePixels has to cope with such areas.
  EXPECT_EQ(EraserSquare(10, 10, 3), Rect(7, 7, 13, 13));
  EXPECT_EQ(EraserSquare(0, 0, 20), Rect(-20, -20, 20, 20));
}

TEST(EditorDrawing, RestoringCopiesOnlyWhatLiesInsideBothPictures)
{
  struct Case {
    int Width;
    int Height;
    TRect Area;
  };
  // Inside, across every edge, wholly outside, and a 1 x 1 picture.
  const Case cases[] = {{10, 8, Rect(2, 2, 5, 6)},    {10, 8, Rect(-20, -20, 20, 20)}, {10, 8, Rect(8, 6, 30, 30)},
                        {10, 8, Rect(-40, 2, -1, 5)}, {10, 8, Rect(12, 12, 40, 40)},   {1, 1, Rect(-20, -20, 20, 20)},
                        {1, 1, Rect(0, 0, 1, 1)},     {1, 1, Rect(1, 1, 2, 2)}};
  for (const Case& c : cases) {
    // The pattern stores x, y and the seed 5 in the three bytes of a pixel, so a restored pixel
    // shows which place it was copied from.
    auto original = PatternBitmap(c.Width, c.Height, 5);
    // Black leaves every byte at 0, so a third byte of 5 marks a restored pixel and 0 an untouched
    // one.
    auto image = Plain(c.Width, c.Height, clBlack);
    RestorePixels(*image, *original, c.Area);
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x) {
        // Right and bottom are exclusive: the area (2, 2, 5, 6) restores columns 2 to 4 and rows 2
        // to 5.
        const bool inside = x >= c.Area.Left && x < c.Area.Right && y >= c.Area.Top && y < c.Area.Bottom;
        const uint8_t* p = image->ScanLine(y) + 3 * x;
        EXPECT_EQ(p[2], inside ? 5 : 0) << x << "," << y;
        if (inside) {
          EXPECT_EQ(p[0], x);
          EXPECT_EQ(p[1], y);
        }
      }
  }
}

TEST(EditorDrawing, TheCursorFollowsTheToolTable)
{
  // Starts from a fresh TToolChoice for each check, so flags set by one lambda cannot leak into
  // the next. The lambda that sets nothing shows that the default choice gives cursor 0.
  auto choose = [](auto set) {
    TToolChoice tool;
    set(tool);
    return ToolCursor(tool);
  };
  EXPECT_EQ(choose([](TToolChoice& t) { t.Pen = true; }), 3);
  EXPECT_EQ(choose([](TToolChoice& t) { t.Fill = true; }), 7);
  EXPECT_EQ(choose([](TToolChoice& t) { t.Eraser = true; }), 4);
  EXPECT_EQ(choose([](TToolChoice& t) { t.Select = true; }), 5);
  EXPECT_EQ(choose([](TToolChoice& t) { t.Shape = true; }), 2);
  EXPECT_EQ(choose([](TToolChoice&) {}), 0);
  // The picker wins; the fill tool keeps the select flag while a selection exists.
  EXPECT_EQ(choose([](TToolChoice& t) { t.Select = t.Pick = true; }), 1);
  EXPECT_EQ(choose([](TToolChoice& t) { t.Pen = t.Pick = true; }), 1);
  EXPECT_EQ(choose([](TToolChoice& t) { t.Fill = t.Select = true; }), 7);
}
