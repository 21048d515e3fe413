/*
 * Pins down the basic contract of TBitmap: row layout and padding, row bounds, palette conversion,
 * the white fill of new pixels, and what Assign copies or moves. Tests mostly write through
 * ScanLine and read through PixelColor, or the other way round, so that the raw bytes and the
 * colour view check each other. Each test builds its own bitmaps.
 */
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(BitmapCore, Pf24PixelIsBgrThroughScanLine)
{
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(3, 2);
  EXPECT_EQ(bmp.BytesPerLine(), 12); // 9 bytes padded to 4
  bmp.ScanLine(0)[0] = 0x00;
  bmp.ScanLine(0)[1] = 0x00;
  bmp.ScanLine(0)[2] = 0xFF;
  // A TColor holds red in its low byte, while the row holds it in the third byte of the pixel.
  EXPECT_EQ(bmp.PixelColor(0, 0), 0x0000FF);
  EXPECT_THROW(bmp.ScanLine(2), EInvalidGraphicOperation);
  EXPECT_THROW(bmp.ScanLine(-1), EInvalidGraphicOperation);
}

TEST(BitmapCore, EightBitConvertsToTrueColourThroughItsTable)
{
  TBitmap bmp;
  bmp.SetPixelFormat(pf8bit);
  bmp.SetSize(2, 1);
  std::vector<TRGBQuad> table(256);
  // Quads are blue, green, red, the same order as pf24bit bytes, so the entry's numbers appear
  // unchanged in the row.
  table[7] = {10, 20, 30, 0};
  table[9] = {200, 100, 50, 0};
  bmp.SetColorTable(table);
  bmp.ScanLine(0)[0] = 7;
  bmp.ScanLine(0)[1] = 9;
  bmp.SetPixelFormat(pf24bit);
  const uint8_t* row = bmp.ScanLine(0);
  EXPECT_EQ((std::vector<int>{row[0], row[1], row[2], row[3], row[4], row[5]}),
            (std::vector<int>{10, 20, 30, 200, 100, 50}));
}

TEST(BitmapCore, TrueColourToPaletteFormatsPicksNearest)
{
  TBitmap bmp;
  bmp.SetSize(2, 1);
  // No format is set, so writing three bytes per pixel relies on a new bitmap starting out as
  // pf24bit.
  uint8_t* row = bmp.ScanLine(0);
  row[0] = row[1] = row[2] = 30;  // dark grey -> black
  row[3] = row[4] = row[5] = 230; // light grey -> white
  bmp.SetPixelFormat(pf1bit);
  EXPECT_EQ(bmp.PixelColor(0, 0), clBlack);
  EXPECT_EQ(bmp.PixelColor(1, 0), clWhite);
  // The source is now a palette bitmap with two entries, while pf4bit needs sixteen.
  bmp.SetPixelFormat(pf4bit);
  EXPECT_EQ(bmp.PixelColor(1, 0), clWhite);
  EXPECT_EQ(bmp.ColorTable().size(), 16u) << "a table of the wrong size is replaced by the fixed one";
}

TEST(BitmapCore, AssignIsDeepAndAutoTransparentColourIsBottomLeft)
{
  TBitmap a;
  a.SetSize(2, 2);
  // Clearing the row leaves blue as the only channel in play, so the expected colour is exactly
  // RGB(0, 0, 0x11).
  std::fill_n(a.ScanLine(1), a.BytesPerLine(), 0);
  a.ScanLine(1)[0] = 0x11; // bottom-left blue
  TBitmap b;
  b.Assign(a);
  // Changed after the copy: if the two shared pixels, the automatic colour of b would come out as
  // 0x22.
  a.ScanLine(1)[0] = 0x22;
  EXPECT_EQ(b.TransparentColor(), RGB(0, 0, 0x11));
  b.SetTransparentColor(clRed);
  EXPECT_EQ(b.TransparentColor(), clRed);
}

TEST(BitmapCore, NewSizeIsWhiteInEveryFormat)
{
  for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    SCOPED_TRACE(static_cast<int>(format));
    TBitmap bmp;
    bmp.SetPixelFormat(format);
    // Ten pixels do not fill whole bytes in pf1bit, so the partly used second byte is tested too.
    bmp.SetSize(10, 10);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        ASSERT_EQ(bmp.PixelColor(x, y), clWhite) << x << "," << y;
  }
  // Looks at the bytes themselves as well. The fourth byte of pf32bit is left out of the check.
  for (TPixelFormat format : {pf24bit, pf32bit}) {
    TBitmap bmp;
    bmp.SetPixelFormat(format);
    bmp.SetSize(10, 10);
    const int bytes = format == pf24bit ? 3 : 4;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(bmp.ScanLine(y)[bytes * x + c], 0xFF);
  }
}

// Rows of no bytes have nothing to fill or keep, on the way in and out.
TEST(BitmapCore, ZeroWidthOrHeightSizesAreEmptyAndGrowWhite)
{
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  // One zero dimension at a time, then both; the final growth has no old pixels to keep, so all
  // four must be white.
  bmp.SetSize(0, 5);
  EXPECT_EQ(bmp.BytesPerLine(), 0);
  bmp.SetSize(3, 0);
  bmp.SetSize(0, 0);
  bmp.SetSize(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      EXPECT_EQ(bmp.PixelColor(x, y), clWhite);
}

TEST(BitmapCore, GrowingKeepsTheOldPixelsAndAddsWhite)
{
  for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
    SCOPED_TRACE(static_cast<int>(format));
    TBitmap bmp;
    bmp.SetPixelFormat(format);
    bmp.SetSize(10, 10);
    // Black marks the old pixels, since the ones added by growing are white.
    bmp.Canvas()->Brush()->SetColor(clBlack);
    bmp.Canvas()->FillRect(Rect(0, 0, 10, 10));
    // In pf1bit the old edge falls inside a byte: pixels 8 and 9 stay black while 10 to 15 of the
    // same byte must turn white. Copying whole bytes alone would not do.
    bmp.SetSize(20, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        ASSERT_EQ(bmp.PixelColor(x, y), x < 10 && y < 10 ? clBlack : clWhite) << x << "," << y;
  }
}

TEST(BitmapCore, MovingAssignTakesPixelsTableAndTransparencyAndEmptiesTheSource)
{
  TBitmap a;
  a.SetPixelFormat(pf8bit);
  a.SetSize(3, 2);
  a.ScanLine(1)[2] = 7;
  a.SetTransparentColor(clRed);
  a.SetTransparent(true);
  // Copied before the move, because the move empties the table of a.
  const std::vector<TRGBQuad> table = a.ColorTable();
  TBitmap b;
  // Gives b content of its own, which the move has to replace.
  b.SetSize(5, 5);
  b.Assign(std::move(a));
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  EXPECT_EQ(b.ScanLine(1)[2], 7);
  EXPECT_EQ(b.ColorTable(), table);
  EXPECT_EQ(b.TransparentColor(), clRed);
  EXPECT_TRUE(b.Transparent());
  EXPECT_TRUE(a.Empty());
  EXPECT_TRUE(a.ColorTable().empty());
  TBitmap& same = b;
  // Taking the contents and then emptying the source would wipe b here, so Assign must treat
  // itself as a special case.
  b.Assign(std::move(same)); // to itself: nothing changes
  EXPECT_EQ(b.ScanLine(1)[2], 7);
}
