/*
 * Tests copying between canvases: CopyRect, Draw and StretchDraw, and the functions BitBlt,
 * StretchBlt, PatBlt and MaskedStretchBlt. Most tests fill a source with Numbered, where a pixel's
 * colour encodes its position, so that a colour found in the destination tells which source pixel
 * landed there. The cases cover mirroring, overlap, scaling, transparency, raster operations,
 * clipping, palettes and masks. Tests share only these helpers and no bitmaps.
 */
#include "tests/platform/CanvasTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The colour Numbered gives pixel (x, y).
TColor Id(int x, int y) { return RGB(10 + x * 20, 10 + y * 20, 99); }

// A pf24bit bitmap whose every pixel has its own colour.
void Numbered(TBitmap& bmp, int w, int h)
{
  // Colours stay distinct up to coordinate 12, as 10 + 12 * 20 = 250 still fits a byte; larger
  // pictures would break the scheme. Blue is 99 throughout, so none equals the white background.
  MakeWhite(bmp, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bmp.Canvas()->SetPixel(x, y, Id(x, y));
}

// The rectangle that mirrors a w x h picture onto itself.
TRect FlipRect(int mode, int w, int h)
{
  // Bit 1 of the mode mirrors horizontally and bit 2 vertically. The far edge is exclusive, so a
  // mirrored span starts at the last pixel and ends at -1: for w = 5, from 4 to -1 is a width of
  // -5 covering pixels 4 down to 0.
  switch (mode) {
  case 1: return Rect(w - 1, 0, -1, h);
  case 2: return Rect(0, h - 1, w, -1);
  case 3: return Rect(w - 1, h - 1, -1, -1);
  default: return Rect(0, 0, w, h);
  }
}

void ExpectMirror(const TBitmap& out, int mode, int w, int h)
{
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Uses the same mode bits as FlipRect. With w = 5, x = 0 must show source column 4, and
      // column 2 stays where it is.
      const int sx = (mode & 1) ? w - 1 - x : x;
      const int sy = (mode & 2) ? h - 1 - y : y;
      EXPECT_EQ(out.PixelColor(x, y), Id(sx, sy)) << "mode " << mode << " at " << x << "," << y;
    }
}

} // namespace

TEST(CanvasBlt, CopyRectMirrorsOntoAnotherCanvas)
{
  for (int mode = 0; mode < 4; ++mode) {
    TBitmap src, dst;
    Numbered(src, 5, 3);
    MakeWhite(dst, 5, 3);
    dst.Canvas()->CopyRect(FlipRect(mode, 5, 3), src.Canvas(), Rect(0, 0, 5, 3));
    ExpectMirror(dst, mode, 5, 3);
  }
}

TEST(CanvasBlt, CopyRectMirrorsInPlace)
{
  for (int mode = 0; mode < 4; ++mode) {
    TBitmap bmp;
    Numbered(bmp, 4, 5);
    // Source and destination are the same pixels. Copying directly would put column 3 into column
    // 0 and later read column 0 back into column 3, losing the original, so the source has to be
    // read before it is written.
    bmp.Canvas()->CopyRect(FlipRect(mode, 4, 5), bmp.Canvas(), Rect(0, 0, 4, 5));
    ExpectMirror(bmp, mode, 4, 5);
  }
}

TEST(CanvasBlt, CopyOntoItselfOverlappingReadsTheSourceFirst)
{
  TBitmap bmp;
  Numbered(bmp, 6, 6);
  // Shifted one pixel down and right. A plain forward copy would overwrite (1, 1) before reading
  // it for (2, 2) and smear the first pixel along the diagonal.
  ASSERT_TRUE(BitBlt(bmp.Canvas(), 1, 1, 5, 5, bmp.Canvas(), 0, 0, SRCCOPY));
  for (int y = 1; y < 6; ++y)
    for (int x = 1; x < 6; ++x)
      EXPECT_EQ(bmp.PixelColor(x, y), Id(x - 1, y - 1));
  // Row 0 and column 0 lie outside the destination and keep their colours.
  EXPECT_EQ(bmp.PixelColor(0, 0), Id(0, 0));
}

TEST(CanvasBlt, StretchDrawIsNearestNeighbour)
{
  TBitmap src;
  Numbered(src, 2, 2);
  TBitmap dst;
  MakeWhite(dst, 7, 5);
  dst.Canvas()->StretchDraw(Rect(1, 1, 7, 5), &src); // 3x horizontally, 2x vertically
  // Subtracting 1 removes the offset of the target rectangle: x of 1 to 3 gives source column 0,
  // and 4 to 6 gives column 1.
  for (int y = 1; y < 5; ++y)
    for (int x = 1; x < 7; ++x)
      EXPECT_EQ(dst.PixelColor(x, y), Id((x - 1) / 3, (y - 1) / 2)) << x << "," << y;
  EXPECT_EQ(dst.PixelColor(0, 0), clWhite);

  TBitmap wide;
  Numbered(wide, 4, 1);
  TBitmap half;
  MakeWhite(half, 2, 1);
  half.Canvas()->StretchDraw(Rect(0, 0, 2, 1), &wide);
  // Halving four pixels to two puts the centre of target pixel 0 at 0.5 * 2 = 1 and of pixel 1 at
  // 1.5 * 2 = 3, so columns 1 and 3 are taken, not 0 and 2.
  EXPECT_EQ(half.PixelColor(0, 0), Id(1, 0)) << "the source pixel under the centre";
  EXPECT_EQ(half.PixelColor(1, 0), Id(3, 0));
}

TEST(CanvasBlt, DrawOfATransparentBitmapSkipsItsTransparentColour)
{
  TBitmap sprite;
  MakeWhite(sprite, 3, 2);
  sprite.Canvas()->Brush()->SetColor(clFuchsia);
  sprite.Canvas()->FillRect(Rect(0, 0, 3, 2));
  sprite.Canvas()->SetPixel(1, 0, clRed);
  sprite.SetTransparent(true); // automatic: the bottom-left colour, fuchsia

  TBitmap dst;
  Numbered(dst, 5, 4);
  dst.Canvas()->Draw(1, 1, &sprite);
  // Sprite pixel (1, 0) drawn at offset (1, 1) lands on (2, 1), the only place where the
  // background may change.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(dst.PixelColor(x, y), x == 2 && y == 1 ? clRed : Id(x, y)) << x << "," << y;

  sprite.SetTransparent(false);
  dst.Canvas()->Draw(1, 1, &sprite);
  EXPECT_EQ(dst.PixelColor(1, 1), clFuchsia);

  // A palette sprite onto a true-colour picture, and a fixed transparent colour.
  sprite.SetTransparent(true);
  sprite.SetTransparentColor(clRed);
  // Red and fuchsia are both in the fixed palette, so the conversion keeps them exact and the
  // transparent colour still matches. Now red is skipped and fuchsia is drawn, the reverse of
  // before.
  sprite.SetPixelFormat(pf8bit);
  Numbered(dst, 5, 4);
  dst.Canvas()->Draw(0, 0, &sprite);
  EXPECT_EQ(dst.PixelColor(0, 0), clFuchsia);
  EXPECT_EQ(dst.PixelColor(1, 0), Id(1, 0));
}

TEST(CanvasBlt, RasterOperationsCombineSourceDestinationAndBrush)
{
  // The channels mix their bits differently, so that the operations give different results. For
  // example, the red channel of SRCAND is 0xF0 & 0xAA = 0xA0.
  const TColor s = RGB(0xF0, 0x0F, 0x33), d = RGB(0xAA, 0x55, 0x0F), p = RGB(0x3C, 0xC3, 0xFF);
  struct Case {
    uint32_t rop;
    TColor expected;
  };
  // Inverting a TColor also sets bits above the 24 colour bits, hence the masks with 0xFFFFFF.
  const Case cases[] = {
      {SRCCOPY, s},
      {SRCAND, s & d},
      {SRCPAINT, s | d},
      {SRCINVERT, s ^ d},
      {NOTSRCCOPY, ~s & 0xFFFFFF},
      {DSTINVERT, ~d & 0xFFFFFF},
      {BLACKNESS, clBlack},
      {WHITENESS, clWhite},
      {MERGECOPY, s & p},
      {PATINVERT, p ^ d},
      {SRCERASE, s & ~d & 0xFFFFFF},
      {MERGEPAINT, (~s | d) & 0xFFFFFF},
  };
  // The destination is an operand and gets overwritten, so each operation starts with new bitmaps.
  for (const Case& c : cases) {
    TBitmap src, dst;
    MakeWhite(src, 1, 1);
    src.Canvas()->SetPixel(0, 0, s);
    MakeWhite(dst, 1, 1);
    dst.Canvas()->SetPixel(0, 0, d);
    dst.Canvas()->Brush()->SetColor(p);
    ASSERT_TRUE(BitBlt(dst.Canvas(), 0, 0, 1, 1, src.Canvas(), 0, 0, c.rop)) << std::hex << c.rop;
    EXPECT_EQ(dst.PixelColor(0, 0), c.expected) << std::hex << c.rop;
  }
  TBitmap dst;
  MakeWhite(dst, 2, 1);
  EXPECT_TRUE(PatBlt(dst.Canvas(), 0, 0, 1, 1, BLACKNESS));
  EXPECT_EQ(dst.PixelColor(0, 0), clBlack);
  EXPECT_EQ(dst.PixelColor(1, 0), clWhite);
  // PatBlt has only the brush and the destination to work with, so an operation that reads a
  // source is refused.
  EXPECT_FALSE(PatBlt(dst.Canvas(), 0, 0, 1, 1, SRCCOPY)) << "needs a source";
  EXPECT_FALSE(BitBlt(dst.Canvas(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, dst.Canvas(), 0, 0, SRCCOPY));
}

TEST(CanvasBlt, BlitsClipAtEveryEdge)
{
  TBitmap src, dst;
  Numbered(src, 3, 3);
  MakeWhite(dst, 3, 3);
  // Target (0, 0) receives source (1, 1). Target (2, 2) would need source (3, 3), which does not
  // exist, so it stays white.
  ASSERT_TRUE(BitBlt(dst.Canvas(), -1, -1, 3, 3, src.Canvas(), 0, 0, SRCCOPY));
  EXPECT_EQ(dst.PixelColor(0, 0), Id(1, 1));
  EXPECT_EQ(dst.PixelColor(1, 1), Id(2, 2));
  EXPECT_EQ(dst.PixelColor(2, 2), clWhite);
  MakeWhite(dst, 3, 3);
  // Target (x, y) reads source (x + 2, y - 1), so only (0, 1) has a source pixel; the others are
  // left alone, not filled.
  ASSERT_TRUE(BitBlt(dst.Canvas(), 0, 0, 3, 3, src.Canvas(), 2, -1, SRCCOPY)); // source mostly outside
  EXPECT_EQ(dst.PixelColor(0, 1), Id(2, 0));
  EXPECT_EQ(dst.PixelColor(0, 0), clWhite);
  EXPECT_EQ(dst.PixelColor(1, 1), clWhite);
  // The width must be clipped before any loop over it, and scaling must not overflow: 2000000000 *
  // 3 is beyond a 32-bit int. An empty target, as in the next call, counts as success.
  EXPECT_TRUE(StretchBlt(dst.Canvas(), 0, 0, 2000000000, 3, src.Canvas(), 0, 0, 3, 3, SRCCOPY));
  EXPECT_TRUE(StretchBlt(dst.Canvas(), 5, 5, 0, 3, src.Canvas(), 0, 0, 3, 3, SRCCOPY));
}

TEST(CanvasBlt, StretchOntoEightBitsTakesNearestEntriesAndKeepsTheTable)
{
  TBitmap src;
  MakeWhite(src, 2, 1);
  src.Canvas()->SetPixel(0, 0, RGB(250, 5, 5));
  src.Canvas()->SetPixel(1, 0, RGB(12, 12, 12));
  TBitmap dst;
  dst.SetPixelFormat(pf8bit);
  dst.SetSize(4, 2);
  std::vector<TRGBQuad> table(256);
  // Entry 3 is red, as quads start with blue. Entries not set here are black, yet (12, 12, 12) is
  // nearer to entry 7, being 2 away per channel instead of 12.
  table[3] = {0, 0, 255, 0};
  table[7] = {10, 10, 10, 0};
  table[0] = {255, 255, 255, 0};
  dst.SetColorTable(table);
  // Read after the table is set, so it holds whatever index the row has just before the blit.
  const uint8_t untouched = dst.ScanLine(1)[0];
  // Starting at 3 with width -4 covers columns 3 down to 0: the reddish source pixel fills 3 and
  // 2, the dark one 1 and 0.
  ASSERT_TRUE(StretchBlt(dst.Canvas(), 3, 0, -4, 1, src.Canvas(), 0, 0, 2, 1, SRCCOPY)); // mirrored, doubled
  EXPECT_EQ(dst.ColorTable(), table);
  const uint8_t* row = dst.ScanLine(0);
  EXPECT_EQ((std::vector<int>{row[0], row[1], row[2], row[3]}), (std::vector<int>{7, 7, 3, 3}));
  EXPECT_EQ(dst.ScanLine(1)[0], untouched);
}

TEST(CanvasBlt, PaletteToPaletteWithTheSameTableCopiesIndices)
{
  TBitmap a, b;
  a.SetPixelFormat(pf8bit);
  a.SetSize(2, 1);
  // With identical entries a nearest-colour search would give both pixels the same index. Only
  // copying the indices themselves can keep 200 and 17 apart.
  std::vector<TRGBQuad> table(256, TRGBQuad{1, 2, 3, 0}); // all entries alike
  a.SetColorTable(table);
  a.ScanLine(0)[0] = 200;
  a.ScanLine(0)[1] = 17;
  b.SetPixelFormat(pf8bit);
  b.SetSize(2, 1);
  b.SetColorTable(table);
  ASSERT_TRUE(BitBlt(b.Canvas(), 0, 0, 2, 1, a.Canvas(), 0, 0, SRCCOPY));
  EXPECT_EQ(b.ScanLine(0)[0], 200);
  EXPECT_EQ(b.ScanLine(0)[1], 17);
}

TEST(CanvasBlt, MaskedCopyKeepsTheDestinationWhereTheMaskIsSet)
{
  TBitmap src, dst, mask;
  Numbered(src, 3, 2);
  MakeWhite(dst, 6, 4);
  mask.SetPixelFormat(pf1bit);
  mask.SetSize(3, 2);
  // The highest bit is the leftmost pixel. Assigning the whole byte also clears the other mask
  // pixels of this three-pixel row, which start out white.
  mask.ScanLine(0)[0] = 0x40; // (1, 0)
  mask.ScanLine(1)[0] = 0x80; // (0, 1)
  ASSERT_TRUE(MaskedStretchBlt(dst.Canvas(), 0, 0, 3, 2, src.Canvas(), 0, 0, 3, 2, &mask, 0, 0));
  EXPECT_EQ(dst.PixelColor(0, 0), Id(0, 0));
  EXPECT_EQ(dst.PixelColor(1, 0), clWhite);
  EXPECT_EQ(dst.PixelColor(0, 1), clWhite);
  EXPECT_EQ(dst.PixelColor(2, 1), Id(2, 1));
  // Stretched, the mask follows its source pixels.
  MakeWhite(dst, 6, 4);
  // Each source pixel now covers 2 x 2 target pixels, and so does its mask bit: (1, 0) protects
  // columns 2 to 3 of rows 0 to 1, and (0, 1) protects columns 0 to 1 of rows 2 to 3.
  ASSERT_TRUE(MaskedStretchBlt(dst.Canvas(), 0, 0, 6, 4, src.Canvas(), 0, 0, 3, 2, &mask, 0, 0));
  EXPECT_EQ(dst.PixelColor(2, 0), clWhite);
  EXPECT_EQ(dst.PixelColor(3, 1), clWhite);
  EXPECT_EQ(dst.PixelColor(4, 1), Id(2, 0));
  EXPECT_EQ(dst.PixelColor(1, 3), clWhite);
  // Target (2, 3) halves to source (1, 1), whose mask bit is clear, so it is copied.
  EXPECT_EQ(dst.PixelColor(2, 3), Id(1, 1));
}
