/*
 * Draws shapes through a TCanvas onto tiny bitmaps and checks which pixels took the colour of the
 * pen or the brush. Most tests take their canvas from Prepare, change pen or brush, draw, and then
 * compare InkMap's text picture with the one Rows builds, or probe single pixels. InkMap looks for
 * one exact colour, so outline and fill can be checked separately on the same bitmap. The expected
 * pictures pin down the edge rules: a rectangle leaves out its right and bottom coordinates, a
 * line its end point.
 */
#include "tests/platform/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TCanvas& Prepare(TBitmap& bmp, int w, int h)
{
  MakeWhite(bmp, w, h);
  TCanvas& c = *bmp.Canvas();
  c.Pen()->SetColor(clBlack);
  // MakeWhite leaves a solid white brush, so the style has to be cleared after it. With a solid
  // brush, shapes would also paint their insides and dotted lines their gaps.
  c.Brush()->SetStyle(bsClear);
  return c;
}

// Reverses the text of each row and keeps the order of the rows, so "#..\n" becomes "..#\n". A map
// that isn't empty must end in a newline, as InkMap's does: otherwise find returns npos, end + 1
// wraps to 0 and the loop starts over.
std::string Mirrored(const std::string& map)
{
  std::string out;
  size_t start = 0;
  while (start < map.size()) {
    const size_t end = map.find('\n', start);
    std::string row = map.substr(start, end - start);
    std::reverse(row.begin(), row.end());
    out += row + '\n';
    start = end + 1;
  }
  return out;
}

} // namespace

TEST(CanvasGeometry, RectangleLeavesOutRightAndBottomEdges)
{
  TBitmap bmp;
  TCanvas& c = Prepare(bmp, 6, 6);
  c.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(InkMap(bmp, clBlack), Rows({"####..", "#..#..", "#..#..", "####..", "......", "......"}));
}

TEST(CanvasGeometry, RectangleFillsItsInsideWithTheBrush)
{
  TBitmap bmp;
  TCanvas& c = Prepare(bmp, 5, 5);
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(clRed);
  c.Rectangle(Rect(0, 0, 5, 4));
  // The outline takes the outer ring of columns 0 to 4 and rows 0 to 3, which leaves columns 1 to
  // 3 of rows 1 and 2 to the brush.
  EXPECT_EQ(InkMap(bmp, clRed), Rows({".....", ".###.", ".###.", ".....", "....."}));
  EXPECT_EQ(InkMap(bmp, clBlack), Rows({"#####", "#...#", "#...#", "#####", "....."}));
}

TEST(CanvasGeometry, FigureWithoutPenFillsOnePixelLess)
{
  TBitmap bmp;
  TCanvas& c = Prepare(bmp, 5, 5);
  c.Pen()->SetStyle(psClear);
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(clBlue);
  c.Rectangle(0, 0, 4, 4);
  // The box spans 0 to 3 both ways, but column 3 and row 3 are left out of the fill although the
  // pen draws nothing there. That gives 3 by 3 pixels.
  EXPECT_EQ(InkMap(bmp, clBlue), Rows({"###..", "###..", "###..", ".....", "....."}));
}

TEST(CanvasGeometry, LineToLeavesOutItsEndPointAndMovesThePen)
{
  TBitmap bmp;
  TCanvas& c = Prepare(bmp, 5, 4);
  c.MoveTo(0, 0);
  c.LineTo(4, 0);
  EXPECT_EQ(c.PenPos(), Point(4, 0));
  c.MoveTo(0, 1);
  // The diagonal colours (0,1) and (1,2) and stops before (2,3).
  c.LineTo(2, 3);
  c.MoveTo(4, 3);
  c.LineTo(4, 3); // zero length: nothing
  EXPECT_EQ(InkMap(bmp, clBlack), Rows({"####.", "#....", ".#...", "....."}));
}

TEST(CanvasGeometry, PolylineLeavesOutTheLastPointOnlyAndKeepsPenPos)
{
  TBitmap bmp;
  TCanvas& c = Prepare(bmp, 4, 4);
  c.MoveTo(3, 3);
  // The corner (2,0) is coloured because the second segment starts there; only (2,2), where the
  // whole line ends, stays white.
  c.Polyline({{0, 0}, {2, 0}, {2, 2}});
  EXPECT_EQ(InkMap(bmp, clBlack), Rows({"###.", "..#.", "....", "...."}));
  EXPECT_EQ(c.PenPos(), Point(3, 3));
}

TEST(CanvasGeometry, EllipseStaysInItsBoxTouchesEverySideAndIsSymmetric)
{
  for (const TRect& box : {Rect(0, 0, 7, 7), Rect(0, 0, 10, 6), Rect(1, 1, 4, 9), Rect(0, 0, 2, 2)}) {
    TBitmap bmp;
    TCanvas& c = Prepare(bmp, 12, 12);
    c.Ellipse(box);
    const std::string map = InkMap(bmp, clBlack);
    // Start values outside the 12 by 12 bitmap, so an ellipse that drew nothing fails the four
    // checks below.
    int minX = 99, minY = 99, maxX = -1, maxY = -1;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        if (bmp.PixelColor(x, y) == clBlack) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
    EXPECT_EQ(minX, box.Left) << map;
    EXPECT_EQ(minY, box.Top) << map;
    EXPECT_EQ(maxX, box.Right - 1) << map;
    EXPECT_EQ(maxY, box.Bottom - 1) << map;
    // Mirror the box's columns onto themselves: the same picture.
    TBitmap mirrored;
    TCanvas& m = Prepare(mirrored, 12, 12);
    // Column x mirrors to 11 - x, so the exclusive edges swap to 12 - Right and 12 - Left: columns
    // 1 to 3 of the third box land on 8 to 10. Rounding that favours one side would show as a
    // difference.
    m.Ellipse(12 - box.Right, box.Top, 12 - box.Left, box.Bottom);
    EXPECT_EQ(Mirrored(InkMap(mirrored, clBlack)), map);
  }
}

TEST(CanvasGeometry, EllipseOutlineIsClosedAndOnePixelThin)
{
  TBitmap bmp;
  TCanvas& c = Prepare(bmp, 9, 9);
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(clRed);
  c.Ellipse(0, 0, 9, 9);
  // Every inside pixel touches no outside pixel directly: the outline closes it.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      if (bmp.PixelColor(x, y) != clRed)
        continue;
      // Only the four direct neighbours count; an inside pixel may still meet white diagonally.
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        EXPECT_NE(bmp.PixelColor(x + dx, y + dy), clWhite) << x << "," << y;
    }
  EXPECT_EQ(bmp.PixelColor(4, 4), clRed);
  EXPECT_EQ(bmp.PixelColor(0, 4), clBlack);
  EXPECT_EQ(bmp.PixelColor(1, 4), clRed) << "one pixel of outline at the widest row";
}

TEST(CanvasGeometry, RoundRectCutsItsCorners)
{
  TBitmap bmp;
  TCanvas& c = Prepare(bmp, 12, 12);
  c.RoundRect(0, 0, 10, 10, 6, 6);
  EXPECT_EQ(bmp.PixelColor(0, 0), clWhite);
  EXPECT_EQ(bmp.PixelColor(9, 9), clWhite);
  EXPECT_EQ(bmp.PixelColor(5, 0), clBlack);
  EXPECT_EQ(bmp.PixelColor(0, 5), clBlack);
  EXPECT_EQ(bmp.PixelColor(9, 5), clBlack);
  EXPECT_EQ(bmp.PixelColor(5, 9), clBlack);
  EXPECT_EQ(bmp.PixelColor(10, 5), clWhite);
}

TEST(CanvasGeometry, PolygonIsOutlinedThroughItsPointsAndFilledInside)
{
  TBitmap bmp;
  TCanvas& c = Prepare(bmp, 6, 6);
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(clRed);
  // The first point need not be repeated to close the figure. Unlike Rectangle, the outline runs
  // through the given points themselves, so column 4 and row 4 are coloured too.
  c.Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  EXPECT_EQ(InkMap(bmp, clBlack), Rows({"#####.", "#...#.", "#...#.", "#...#.", "#####.", "......"}));
  EXPECT_EQ(InkMap(bmp, clRed), Rows({"......", ".###..", ".###..", ".###..", "......", "......"}));
}

TEST(CanvasGeometry, WidePenIsCentredOnTheOutline)
{
  TBitmap bmp;
  TCanvas& c = Prepare(bmp, 12, 12);
  c.Pen()->SetWidth(3);
  // The outline runs along 2 and 8, since 9 is exclusive. A pen of 3 adds one pixel on either
  // side, covering 1 to 3 and 7 to 9.
  c.Rectangle(2, 2, 9, 9);
  EXPECT_EQ(bmp.PixelColor(1, 1), clBlack);
  EXPECT_EQ(bmp.PixelColor(3, 3), clBlack);
  EXPECT_EQ(bmp.PixelColor(4, 4), clWhite);
  EXPECT_EQ(bmp.PixelColor(9, 9), clBlack);
  EXPECT_EQ(bmp.PixelColor(10, 10), clWhite);
  c.Pen()->SetStyle(psInsideFrame);
  // Wiping also turns the brush solid white, so (5,5) stays white whether or not the second
  // rectangle is filled. With psInsideFrame the outline grows inwards only, from 2 and from 8.
  MakeWhite(bmp, 12, 12);
  c.Rectangle(2, 2, 9, 9);
  EXPECT_EQ(bmp.PixelColor(1, 1), clWhite);
  EXPECT_EQ(bmp.PixelColor(2, 2), clBlack);
  EXPECT_EQ(bmp.PixelColor(8, 8), clBlack);
  EXPECT_EQ(bmp.PixelColor(5, 5), clWhite);
}

TEST(CanvasGeometry, WideLineCoversItsWidth)
{
  TBitmap bmp;
  TCanvas& c = Prepare(bmp, 12, 7);
  c.Pen()->SetWidth(3);
  c.MoveTo(2, 3);
  c.LineTo(9, 3);
  // Columns 3 to 8 keep away from the line's two ends, whose exact shape is left open here.
  for (int x = 3; x <= 8; ++x)
    for (int y = 2; y <= 4; ++y)
      EXPECT_EQ(bmp.PixelColor(x, y), clBlack) << x << "," << y;
  EXPECT_EQ(bmp.PixelColor(5, 0), clWhite);
  EXPECT_EQ(bmp.PixelColor(5, 6), clWhite);
}

TEST(CanvasGeometry, DottedPenLeavesGapsOfTheBrushOrTransparent)
{
  TBitmap bmp;
  TCanvas& c = Prepare(bmp, 12, 2);
  c.Pen()->SetStyle(psDot);
  // Dots and gaps are three pixels long, beginning with a dot at the start point. A clear brush
  // leaves the gaps untouched, while the solid one below paints them lime.
  c.MoveTo(0, 0);
  c.LineTo(12, 0);
  EXPECT_EQ(InkMap(bmp, clBlack), Rows({"###...###...", "............"}));
  EXPECT_EQ(bmp.PixelColor(4, 0), clWhite);
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(clLime);
  c.MoveTo(0, 1);
  c.LineTo(12, 1);
  EXPECT_EQ(InkMap(bmp, clLime), Rows({"............", "...###...###"}));
}

TEST(CanvasGeometry, FillRectAndFrameRectUseTheBrushOnly)
{
  TBitmap bmp;
  TCanvas& c = Prepare(bmp, 5, 5);
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(clRed);
  c.FillRect(Rect(1, 1, 3, 3));
  c.FillRect(Rect(4, 4, 3, 3)); // reversed: nothing
  EXPECT_EQ(InkMap(bmp, clRed), Rows({".....", ".##..", ".##..", ".....", "....."}));
  c.Brush()->SetColor(clBlue);
  c.FrameRect(Rect(0, 0, 5, 4));
  EXPECT_EQ(InkMap(bmp, clBlue), Rows({"#####", "#...#", "#...#", "#####", "....."}));
  EXPECT_EQ(InkMap(bmp, clBlack), Rows({".....", ".....", ".....", ".....", "....."}));
}

TEST(CanvasGeometry, DrawingOutsideTheBitmapIsClippedAndPixelReadsInvalid)
{
  TBitmap bmp;
  TCanvas& c = Prepare(bmp, 4, 4);
  c.Rectangle(-10, -10, 2, 2);
  // Both ends lie a billion pixels outside. (3,1) is beyond the small rectangle, so only this line
  // can have coloured it.
  c.MoveTo(-1000000000, 1);
  c.LineTo(1000000000, 1);
  c.Ellipse(-100000, -100000, 100000, 100000);
  EXPECT_EQ(bmp.PixelColor(1, 1), clBlack);
  EXPECT_EQ(bmp.PixelColor(3, 1), clBlack);
  EXPECT_EQ(c.Pixel(4, 0), CLR_INVALID);
  EXPECT_EQ(c.Pixel(0, -1), CLR_INVALID);
  c.SetPixel(-1, 0, clRed); // ignored
  c.SetPixel(2, 3, clRed);
  EXPECT_EQ(c.Pixel(2, 3), clRed);
  TBitmap empty;
  EXPECT_EQ(empty.Canvas()->Pixel(0, -1), CLR_INVALID);
  empty.Canvas()->Rectangle(0, 0, 5, 5); // nothing to draw on, no crash
}

TEST(CanvasGeometry, DrawingTellsTheBitmapsListeners)
{
  TBitmap bmp;
  MakeWhite(bmp, 4, 4);
  int changes = 0, canvasChanges = 0;
  // The handlers are set after MakeWhite so that its own fill isn't counted. The rectangle both
  // fills and outlines, yet must be reported just once to each listener.
  bmp.OnChange = [&](TObject*) { ++changes; };
  bmp.Canvas()->OnChange = [&](TObject*) { ++canvasChanges; };
  bmp.Canvas()->Rectangle(0, 0, 2, 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(canvasChanges, 1);
}
