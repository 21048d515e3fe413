/*
 * Checks how TBitmap converts its pixels when SetPixelFormat is called on a bitmap that already
 * has content. Test colours go in as raw pf24bit bytes or palette indices, one or more format
 * changes follow, and the result is read back as colours, raw row bytes or the colour table. The
 * last two tests cover sizes that must be refused and the nearest-entry lookup on an oversized
 * table. The tests share helpers but no state, so they can run in any order.
 */
#include "platform/Bitmap.h"
#include "platform/BitmapPixels.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <climits>

namespace {

// A one-row pf24bit bitmap of the given colours.
void SetColours(TBitmap& bmp, const std::vector<TColor>& colours)
{
  // Callers reuse bitmaps left in another format, so the format is set back first; the loop below
  // writes three bytes per pixel and would be wrong for other layouts. Every old pixel is then
  // overwritten.
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(static_cast<int>(colours.size()), 1);
  uint8_t* row = bmp.ScanLine(0);
  for (size_t x = 0; x < colours.size(); ++x) {
    // A pf24bit pixel lies in memory as blue, green, red, the reverse of the argument order of
    // RGB.
    row[3 * x] = GetBValue(colours[x]);
    row[3 * x + 1] = GetGValue(colours[x]);
    row[3 * x + 2] = GetRValue(colours[x]);
  }
}

std::vector<TRGBQuad> QuadsOf(const std::vector<PALETTEENTRY>& entries)
{
  // PALETTEENTRY starts with red and TRGBQuad with blue, so fields are matched by name. The fourth
  // byte is set to 0 instead of copying the entry's flags, as the tables are compared whole.
  std::vector<TRGBQuad> quads;
  for (const PALETTEENTRY& e : entries)
    quads.push_back({e.peBlue, e.peGreen, e.peRed, 0});
  return quads;
}

std::vector<int> Bytes(const TBitmap& bmp, int count)
{
  // The count must not exceed BytesPerLine, since nothing here checks it. Widening to int makes a
  // failed comparison print numbers.
  const uint8_t* row = bmp.ScanLine(0);
  return std::vector<int>(row, row + count);
}

} // namespace

TEST(BitmapConvert, PaletteFormatsBecomeTrueColourThroughTheirTable)
{
  struct Case {
    TPixelFormat format;
    uint8_t firstByte; // pixel 0 is index 1, pixel 1 index 0
  };
  // Leftmost pixels sit in the highest bits: 0x80 sets only the top bit, 0x10 puts 1 in the high
  // nibble and 0 in the low one. In pf8bit the byte 0x01 is pixel 0 alone and pixel 1 is the next
  // byte.
  for (const Case& c : {Case{pf1bit, 0x80}, Case{pf4bit, 0x10}, Case{pf8bit, 0x01}}) {
    for (TPixelFormat to : {pf15bit, pf16bit, pf24bit, pf32bit}) {
      TBitmap bmp;
      bmp.SetPixelFormat(c.format);
      bmp.SetSize(2, 1);
      std::vector<TRGBQuad> table(size_t{1} << TBitmap::BitsFor(c.format));
      table[0] = {0, 0, 255, 0}; // red
      table[1] = {255, 0, 0, 0}; // blue
      bmp.SetColorTable(table);
      // A new bitmap is white, not index 0, so the row is cleared; otherwise pixel 1 in pf8bit
      // would not be index 0.
      std::fill_n(bmp.ScanLine(0), bmp.BytesPerLine(), 0);
      bmp.ScanLine(0)[0] = c.firstByte;
      bmp.SetPixelFormat(to);
      EXPECT_TRUE(bmp.ColorTable().empty());
      EXPECT_EQ(bmp.PixelColor(0, 0), clBlue) << c.format << "->" << to;
      EXPECT_EQ(bmp.PixelColor(1, 0), clRed) << c.format << "->" << to;
    }
  }
}

TEST(BitmapConvert, TrueColourGoesToTheFixedPalettesByNearestColour)
{
  TBitmap bmp;
  SetColours(bmp, {RGB(0x70, 0, 0), RGB(0xF0, 0xF0, 0x10), RGB(0xC8, 0xC8, 0xC8), RGB(0x70, 0x70, 0x70)});
  bmp.SetPixelFormat(pf4bit);
  EXPECT_EQ(bmp.ColorTable(), QuadsOf(VgaPaletteEntries()));
  // Two pixels share a byte, the left one in the high nibble: indices 1 and 11 give 0x1B, 7 and 8
  // give 0x87.
  EXPECT_EQ(Bytes(bmp, 2), (std::vector<int>{0x1B, 0x87})); // maroon, yellow, silver, grey

  SetColours(bmp, {RGB(51, 102, 153), RGB(250, 5, 5), RGB(0xA6, 0xCA, 0xF0), RGB(255, 255, 255)});
  bmp.SetPixelFormat(pf8bit);
  EXPECT_EQ(bmp.ColorTable(), QuadsOf(Fixed256PaletteEntries()));
  EXPECT_EQ(bmp.PixelColor(0, 0), RGB(51, 102, 153)) << "a cube colour is kept";
  EXPECT_EQ(bmp.PixelColor(1, 0), clRed);
  EXPECT_EQ(bmp.PixelColor(2, 0), RGB(0xA6, 0xCA, 0xF0)) << "a stock colour is kept";
  EXPECT_EQ(bmp.PixelColor(3, 0), clWhite);
}

TEST(BitmapConvert, NoDitherAFlatAreaStaysFlat)
{
  TBitmap bmp;
  SetColours(bmp, std::vector<TColor>(16, RGB(100, 120, 140)));
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit}) {
    // A fresh copy for each format keeps the source true-colour; converting one bitmap repeatedly
    // would start from already reduced colours.
    TBitmap copy;
    copy.Assign(bmp);
    copy.SetPixelFormat(f);
    const TColor first = copy.PixelColor(0, 0);
    for (int x = 1; x < 16; ++x)
      ASSERT_EQ(copy.PixelColor(x, 0), first) << f;
  }
}

TEST(BitmapConvert, HighColourFormatsBothWays)
{
  TBitmap bmp;
  SetColours(bmp, {clRed, clLime, clBlue});
  bmp.SetPixelFormat(pf16bit);
  // Each pixel is a 16-bit word stored low byte first. Red is 31 << 11 = 0xF800, hence 0x00, 0xF8;
  // in pf15bit below it is 31 << 10 = 0x7C00.
  EXPECT_EQ(Bytes(bmp, 6), (std::vector<int>{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}));
  bmp.SetPixelFormat(pf15bit);
  EXPECT_EQ(Bytes(bmp, 6), (std::vector<int>{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}));
  bmp.SetPixelFormat(pf32bit);
  EXPECT_EQ(Bytes(bmp, 12), (std::vector<int>{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}));

  // Colours a 5- or 6-bit channel can hold come back unchanged.
  const TColor exact = RGB(82, 81, 255); // 5-bit 10, 6-bit 20, 5-bit 31
  for (TPixelFormat f : {pf15bit, pf16bit, pf32bit}) {
    SetColours(bmp, {exact});
    bmp.SetPixelFormat(f);
    bmp.SetPixelFormat(pf24bit);
    // Green 81 is 6-bit 20 and survives pf16bit, but pf15bit has only five bits for green, where
    // it becomes 10 and expands to 82.
    EXPECT_EQ(bmp.PixelColor(0, 0), f == pf15bit ? RGB(82, 82, 255) : exact) << f;
  }

  // pf32bit drops its fourth byte on the way to pf24bit.
  bmp.SetPixelFormat(pf32bit);
  // The last pass of the loop left the exact colour in place, so only the fourth byte is altered
  // here.
  bmp.ScanLine(0)[3] = 0x77;
  bmp.SetPixelFormat(pf24bit);
  EXPECT_EQ(Bytes(bmp, 3), (std::vector<int>{255, 81, 82}));
}

TEST(BitmapConvert, AFailedResizeLeavesTheBitmapWhole)
{
  TBitmap bmp;
  SetColours(bmp, {clRed, clBlue});
  EXPECT_THROW(bmp.SetSize(-1, 1), EInvalidGraphicOperation);
  EXPECT_THROW(bmp.SetSize(INT_MAX, 1), EOutOfResources) << "a row longer than an int can index";
  EXPECT_EQ(bmp.Width(), 2);
  EXPECT_EQ(bmp.PixelColor(1, 0), clBlue);
  EXPECT_THROW(bmp.SetWidth(INT_MAX), EOutOfResources);
  // Converting walks the stored rows, so it also shows that size and pixel storage still agree
  // after the failures.
  bmp.SetPixelFormat(pf8bit);
  EXPECT_EQ(bmp.PixelColor(1, 0), clBlue);
}

TEST(BitmapConvert, NearestIndexNeverPicksAnEntryAByteCannotHold)
{
  // Entry 299 matches white exactly but is above 255, so it must lose to entry 7. Cutting 299 down
  // to a byte would give 43, a black entry.
  std::vector<TRGBQuad> table(300, TRGBQuad{0, 0, 0, 0});
  table[299] = {255, 255, 255, 0};
  table[7] = {200, 200, 200, 0};
  BitmapPixels::NearestIndex nearest(table);
  EXPECT_EQ(nearest(255, 255, 255), 7);
}
