#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

TEST(BitmapCore, Pf24PixelIsBgrThroughScanLine)
{
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(3, 2);
  EXPECT_EQ(bmp.BytesPerLine(), 12); // 9 bytes padded to 4
  bmp.ScanLine(0)[0] = 0x00;
  bmp.ScanLine(0)[1] = 0x00;
  bmp.ScanLine(0)[2] = 0xFF;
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
  uint8_t* row = bmp.ScanLine(0);
  row[0] = row[1] = row[2] = 30;  // dark grey -> black
  row[3] = row[4] = row[5] = 230; // light grey -> white
  bmp.SetPixelFormat(pf1bit);
  EXPECT_EQ(bmp.PixelColor(0, 0), clBlack);
  EXPECT_EQ(bmp.PixelColor(1, 0), clWhite);
  bmp.SetPixelFormat(pf4bit);
  EXPECT_EQ(bmp.PixelColor(1, 0), clWhite);
  EXPECT_EQ(bmp.ColorTable().size(), 16u) << "a table of the wrong size is replaced by the fixed one";
}

TEST(BitmapCore, AssignIsDeepAndAutoTransparentColourIsBottomLeft)
{
  TBitmap a;
  a.SetSize(2, 2);
  a.ScanLine(1)[0] = 0x11; // bottom-left blue
  TBitmap b;
  b.Assign(a);
  a.ScanLine(1)[0] = 0x22;
  EXPECT_EQ(b.TransparentColor(), RGB(0, 0, 0x11));
  b.SetTransparentColor(clRed);
  EXPECT_EQ(b.TransparentColor(), clRed);
}
