/*
 * Checks flood fills by their effect on pixels: where the paint goes, where it stops, and that a
 * refused fill changes nothing. Ring prepares most of the bitmaps, a closed black outline on white
 * with a red brush left selected, and the tests then fill from a seed point. The last test builds
 * a maze of corridors instead, to make the connected area very long.
 */
#include "tests/platform/CanvasTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A black ring (ellipse outline) on white.
void Ring(TBitmap& bmp, TPixelFormat format = pf24bit)
{
  MakeWhite(bmp, 11, 11, format);
  TCanvas& c = *bmp.Canvas();
  c.Pen()->SetColor(clBlack);
  // With a clear brush the ellipse leaves its inside white, so there is a surface left to fill.
  c.Brush()->SetStyle(bsClear);
  c.Ellipse(1, 1, 10, 10);
  // FloodFill paints with the current brush, so red shows how far a fill got.
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(clRed);
}

} // namespace

TEST(FloodFill, FillsTheInsideOfARingAndNotItsOutside)
{
  for (TFillStyle style : {fsSurface, fsBorder}) {
    TBitmap bmp;
    Ring(bmp);
    const std::string ring = InkMap(bmp, clBlack);
    // The colour argument depends on the style: fsSurface names the colour to replace, fsBorder
    // the colour to stop at.
    bmp.Canvas()->FloodFill(5, 5, style == fsSurface ? clWhite : clBlack, style);
    EXPECT_EQ(InkMap(bmp, clBlack), ring) << "the ring stays";
    EXPECT_EQ(bmp.PixelColor(5, 5), clRed);
    EXPECT_EQ(bmp.PixelColor(2, 5), clRed);
    EXPECT_EQ(bmp.PixelColor(0, 0), clWhite);
    EXPECT_EQ(bmp.PixelColor(1, 1), clWhite) << "outside, next to the ring";
    EXPECT_EQ(bmp.PixelColor(10, 10), clWhite);
    // Every red pixel is inside: no white pixel touches a red one.
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 11; ++x)
        if (bmp.PixelColor(x, y) == clRed) {
          for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            EXPECT_NE(bmp.PixelColor(x + dx, y + dy), clWhite) << x << "," << y;
        }
  }
}

TEST(FloodFill, SeedOfAnotherColourFillsNothing)
{
  TBitmap bmp;
  Ring(bmp);
  const std::vector<uint8_t> before = Bytes(bmp);
  int changes = 0;
  // Attached after Ring has drawn, so the count holds changes from the fills alone.
  bmp.OnChange = [&](TObject*) { ++changes; };
  bmp.Canvas()->FloodFill(5, 5, clBlue, fsSurface);
  bmp.Canvas()->FloodFill(1, 5, clBlack, fsBorder); // the seed is the border
  // A seed outside the bitmap is refused quietly, without an exception.
  bmp.Canvas()->FloodFill(-1, 5, clWhite, fsSurface);
  EXPECT_EQ(Bytes(bmp), before);
  EXPECT_EQ(changes, 0);
}

TEST(FloodFill, FillColourEqualToTheSurfaceEnds)
{
  TBitmap bmp;
  Ring(bmp);
  // White painted on white still matches the surface, so a fill that knows finished pixels by
  // their colour alone would never end.
  bmp.Canvas()->Brush()->SetColor(clWhite);
  const std::vector<uint8_t> before = Bytes(bmp);
  bmp.Canvas()->FloodFill(5, 5, clWhite, fsSurface);
  EXPECT_EQ(Bytes(bmp), before);
}

TEST(FloodFill, FillsPaletteBitmapsByColour)
{
  TBitmap bmp;
  Ring(bmp, pf8bit);
  // Pixels are palette indexes here, yet the seed is given and the result read as colours.
  bmp.Canvas()->FloodFill(5, 5, clWhite, fsSurface);
  EXPECT_EQ(bmp.PixelColor(5, 5), clRed);
  EXPECT_EQ(bmp.PixelColor(0, 0), clWhite);
}

TEST(FloodFill, LargeWindingAreaNeedsNoRecursion)
{
  // A comb: long thin corridors joined at alternate ends, one path through all.
  TBitmap bmp;
  MakeWhite(bmp, 401, 400);
  TCanvas& c = *bmp.Canvas();
  c.Brush()->SetColor(clBlack);
  // Walls stand at odd x. Wall 1 covers rows 0 to 398 and leaves a gap at row 399; wall 3 covers
  // rows 1 to 399 and leaves one at row 0. The path runs down column 0, up column 2 and so on,
  // some 80,000 pixels, which would be the depth of a recursive fill.
  for (int x = 1; x < 400; x += 2)
    c.FillRect(x % 4 == 1 ? Rect(x, 0, x + 1, 399) : Rect(x, 1, x + 1, 400));
  c.Brush()->SetColor(clRed);
  c.FloodFill(0, 0, clWhite, fsSurface);
  // Column 400 is the far end of the path, so red here means that all the corridors were passed.
  EXPECT_EQ(bmp.PixelColor(400, 0), clRed);
  EXPECT_EQ(bmp.PixelColor(200, 200), clRed);
  EXPECT_EQ(bmp.PixelColor(1, 0), clBlack);
}
