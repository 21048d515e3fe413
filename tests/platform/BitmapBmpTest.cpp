/*
 * Checks that TBitmap writes correct BMP files, reads the variants of the format and rejects
 * broken ones. Files for reading are built byte by byte: a BmpSpec describes headers, masks,
 * colours and pixels, and MakeBmp lays them out. Round trips start from FillRandom and go through
 * the bitmap's own save and load. The failure tests take small valid files, patch or cut them at
 * fixed offsets, and require EInvalidGraphic with the target bitmap left as it was. Random
 * generators have fixed seeds, so a failure repeats.
 */
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include "tests/common/TestSupport.h"
#include "tests/common/GraphicTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

namespace {

// Writes the low 16 bits with the low byte first, as BMP fields are stored. The vector must
// already reach to at + 1; nothing is appended.
void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
  for (int i = 0; i < 4; ++i)
    v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}
uint32_t Get32(const std::vector<uint8_t>& v, size_t at)
{
  // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 does
  // not fit a signed int. The casts on sizes and heights in the tests rely on getting all 32 bits
  // back.
  return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (static_cast<uint32_t>(v[at + 3]) << 24);
}

// A hand-made BMP file: headers, masks, colour table and the pixel bytes as given.
struct BmpSpec {
  // Picks the layout: 12 is the core header with 16-bit sizes and 3-byte colours, 40 the usual
  // one, and 108 and 124 are the longer ones that hold the masks themselves.
  uint32_t headerSize = 40;
  int32_t width = 1;
  // A negative height means that the rows are stored from the top down.
  int32_t height = 1;
  uint16_t bits = 24;
  uint32_t compression = 0;
  // 0 stands for the full table of the bit depth, so a shorter table needs its length here.
  uint32_t clrUsed = 0;
  uint32_t sizeImage = 0;
  std::vector<uint32_t> masks;         // red, green, blue(, alpha)
  std::vector<std::vector<uint8_t>> table; // B,G,R per entry
  std::vector<uint8_t> pixels;
};

std::vector<uint8_t> MakeBmp(const BmpSpec& s)
{
  const bool core = s.headerSize == 12;
  const size_t entry = core ? 3 : 4;
  // With a 40-byte header and bit fields, three masks of 4 bytes follow the header and push the
  // colour table and pixels back by 12. Longer headers have them inside, so nothing is added.
  const bool masksAfter = s.headerSize == 40 && s.compression == 3;
  const size_t offBits = 14 + s.headerSize + (masksAfter ? 12 : 0) + s.table.size() * entry;
  // Everything starts as zero, so fields not set below, such as the resolution, read as 0.
  std::vector<uint8_t> v(offBits + s.pixels.size(), 0);
  v[0] = 'B';
  v[1] = 'M';
  Put32(v, 2, static_cast<uint32_t>(v.size()));
  Put32(v, 10, static_cast<uint32_t>(offBits));
  Put32(v, 14, s.headerSize);
  if (core) {
    Put16(v, 18, static_cast<uint32_t>(s.width));
    Put16(v, 20, static_cast<uint32_t>(s.height));
    Put16(v, 22, 1);
    Put16(v, 24, s.bits);
  } else {
    Put32(v, 18, static_cast<uint32_t>(s.width));
    Put32(v, 22, static_cast<uint32_t>(s.height));
    Put16(v, 26, 1);
    Put16(v, 28, s.bits);
    Put32(v, 30, s.compression);
    Put32(v, 34, s.sizeImage);
    Put32(v, 46, s.clrUsed);
    // Offset 14 + 40 = 54 is right for both layouts, because the longer headers keep their red
    // mask directly after the first 40 bytes. After a 40-byte header there is room for three
    // masks; a fourth needs a longer header.
    for (size_t i = 0; i < s.masks.size(); ++i) // inside a longer header or just after a 40-byte one
      Put32(v, 14 + 40 + 4 * i, s.masks[i]);
  }
  size_t at = 14 + s.headerSize + (masksAfter ? 12 : 0);
  // The position advances by the header's entry size, not by the length of the given entry, so
  // entries should have 3 bytes for the core header and 4 otherwise.
  for (const auto& e : s.table) {
    std::copy(e.begin(), e.end(), v.begin() + static_cast<std::ptrdiff_t>(at));
    at += entry;
  }
  std::copy(s.pixels.begin(), s.pixels.end(), v.begin() + static_cast<std::ptrdiff_t>(offBits));
  return v;
}

// Gives the first bytes of a row, not pixels, as ints that compare with plain number lists. The
// caller must not ask for more bytes than the row has.
std::vector<int> Row(const TBitmap& bmp, int y, int bytes)
{
  const uint8_t* r = bmp.ScanLine(y);
  return std::vector<int>(r, r + bytes);
}

int Nibble(const TBitmap& bmp, int x, int y)
{
  // Two pixels share a byte, the left one in the high half: x = 2 is the high half of byte 1 and x
  // = 3 the low half.
  const uint8_t b = bmp.ScanLine(y)[x / 2];
  return (x & 1) ? b & 0x0F : b >> 4;
}

// Entry i holds blue 10i, green 10i + 1 and red 10i + 2, so swapped channels or a wrong index show
// up in the colour. From i = 26 on the values wrap at 256.
std::vector<std::vector<uint8_t>> GreyTable(int n)
{
  std::vector<std::vector<uint8_t>> t;
  for (int i = 0; i < n; ++i)
    t.push_back({static_cast<uint8_t>(i * 10), static_cast<uint8_t>(i * 10 + 1), static_cast<uint8_t>(i * 10 + 2), 0});
  return t;
}

// A bitmap of the format with random pixels (row padding left zero) and, for
// the palette formats, a random full colour table.
void FillRandom(TBitmap& bmp, TPixelFormat format, int width, int height, std::mt19937& rng)
{
  bmp.SetPixelFormat(format);
  bmp.SetSize(width, height);
  const int64_t usedBits = static_cast<int64_t>(width) * TBitmap::BitsFor(format);
  // Rounded up to whole bytes: 13 pixels of 1 bit use 2 bytes.
  const size_t used = static_cast<size_t>((usedBits + 7) / 8);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bmp.ScanLine(y);
    for (size_t i = 0; i < used; ++i)
      row[i] = static_cast<uint8_t>(rng());
    // Clears the bits behind the last pixel. For 13 pixels of 1 bit, 5 bits of the last byte are
    // used and the mask is 0xF8. With this padding at zero the tests can compare whole rows, not
    // just the pixels.
    if (usedBits % 8)
      row[used - 1] &= static_cast<uint8_t>(0xFF << (8 - usedBits % 8));
  }
  if (TBitmap::BitsFor(format) <= 8) {
    std::vector<TRGBQuad> table(size_t{1} << TBitmap::BitsFor(format));
    for (TRGBQuad& q : table)
      q = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 0};
    bmp.SetColorTable(table);
  }
}

} // namespace

class BmpRoundTrip : public ::testing::TestWithParam<TPixelFormat> {};

TEST_P(BmpRoundTrip, PixelsAndColourTableSurviveWriteAndRead)
{
  std::mt19937 rng(1234);
  // Width 1 leaves most of a row as padding, 13 ends inside a byte at 1 and 4 bits, and 32 fills
  // rows of whole 4-byte groups in every format.
  for (int width : {1, 13, 32}) {
    TBitmap bmp;
    FillRandom(bmp, GetParam(), width, 5, rng);
    const std::vector<uint8_t> file = SaveBytes(bmp);
    TBitmap back;
    LoadBytes(back, file);
    // Format and size are asserted before the rows are compared, since Row reads as many bytes as
    // the original has and would run past a smaller bitmap.
    ASSERT_EQ(back.PixelFormat(), bmp.PixelFormat()) << width;
    ASSERT_EQ(back.Width(), width);
    ASSERT_EQ(back.Height(), 5);
    EXPECT_EQ(back.ColorTable(), bmp.ColorTable());
    for (int y = 0; y < 5; ++y)
      EXPECT_EQ(Row(back, y, bmp.BytesPerLine()), Row(bmp, y, bmp.BytesPerLine())) << "width " << width << " row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, BmpRoundTrip,
                         ::testing::Values(pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit));

TEST(BmpWrite, HeaderFieldsMatchTheFormatAndRowsGoBottomUp)
{
  struct Case {
    TPixelFormat format;
    int bits;
    uint32_t compression;
    uint32_t offBits;
  };
  // 5-5-5 is what a 16-bit BMP means without further notice, so pf15bit needs no compression
  // value. 5-6-5 has to be written as bit fields, with 12 bytes of masks before the pixels. The
  // palette formats write a full table of 2, 16 or 256 entries.
  const Case cases[] = {{pf1bit, 1, 0, 14 + 40 + 2 * 4},  {pf4bit, 4, 0, 14 + 40 + 16 * 4},
                        {pf8bit, 8, 0, 14 + 40 + 256 * 4}, {pf15bit, 16, 0, 54},
                        {pf16bit, 16, 3, 54 + 12},          {pf24bit, 24, 0, 54},
                        {pf32bit, 32, 0, 54}};
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    TBitmap bmp;
    FillRandom(bmp, c.format, 7, 3, rng);
    const std::vector<uint8_t> f = SaveBytes(bmp);
    // Rows count with their padding: 7 pixels of 24 bits are 21 bytes and take 24, so three rows
    // make 72.
    const uint32_t image = static_cast<uint32_t>(bmp.BytesPerLine()) * 3;
    ASSERT_EQ(f.size(), c.offBits + image) << c.bits;
    EXPECT_EQ(Get32(f, 2), f.size()) << "bfSize";
    EXPECT_EQ(Get32(f, 10), c.offBits) << "bfOffBits";
    EXPECT_EQ(Get32(f, 14), 40u);
    EXPECT_EQ(static_cast<int32_t>(Get32(f, 22)), 3) << "positive height: bottom-up";
    EXPECT_EQ(f[28], c.bits);
    EXPECT_EQ(Get32(f, 30), c.compression);
    EXPECT_EQ(Get32(f, 34), image) << "biSizeImage";
    if (c.compression == 3) {
      EXPECT_EQ(Get32(f, 54), 0xF800u);
      EXPECT_EQ(Get32(f, 58), 0x07E0u);
      EXPECT_EQ(Get32(f, 62), 0x001Fu);
    }
    // Row 2 is the lowest of the three and must come first in the file, as the positive height
    // promises.
    const uint8_t* bottom = bmp.ScanLine(2);
    EXPECT_TRUE(std::equal(bottom, bottom + bmp.BytesPerLine(), f.begin() + c.offBits)) << "first file row is the bottom";
  }
}

TEST(BmpWrite, EmptyBitmapWritesNothingAndShortTableIsPadded)
{
  TBitmap empty;
  EXPECT_TRUE(SaveBytes(empty).empty());

  TBitmap bmp;
  bmp.SetPixelFormat(pf8bit);
  bmp.SetSize(2, 1);
  bmp.SetColorTable({{1, 2, 3, 0}, {4, 5, 6, 0}});
  TBitmap back;
  LoadBytes(back, SaveBytes(bmp));
  // The file has no mark for the two colours that were set: the table comes back with 256 entries,
  // the missing ones black.
  ASSERT_EQ(back.ColorTable().size(), 256u);
  EXPECT_EQ(back.ColorTable()[1], (TRGBQuad{4, 5, 6, 0}));
  EXPECT_EQ(back.ColorTable()[2], (TRGBQuad{0, 0, 0, 0}));
}

TEST(BmpWrite, FileRoundTripAndMissingFile)
{
  TBitmap bmp;
  std::mt19937 rng(3);
  FillRandom(bmp, pf24bit, 4, 4, rng);
  const QString path = TestTempDir() + QStringLiteral("/round.bmp");
  bmp.SaveToFile(path);
  TBitmap back;
  back.LoadFromFile(path);
  EXPECT_EQ(Row(back, 3, 12), Row(bmp, 3, 12));
  EXPECT_THROW(back.LoadFromFile(TestTempDir() + QStringLiteral("/no-such.bmp")), EFOpenError);
}

TEST(BmpRead, Rle8RunsDeltaAbsoluteAndEndMarks)
{
  BmpSpec s;
  s.width = 4;
  s.height = 3;
  s.bits = 8;
  s.compression = 1;
  // States the ten entries of the short table.
  s.clrUsed = 10;
  s.table = GreyTable(10);
  s.pixels = {0x02, 0x01,                   // two pixels of 1
              0x00, 0x02, 0x01, 0x01,       // move right 1, up 1 row
              0x01, 0x09,                   // one pixel of 9 at x=3
              0x00, 0x00,                   // end of line
              0x00, 0x03, 0x05, 0x06, 0x07, 0x00, // three literal pixels, padded
              0x01, 0x08,                   // one pixel of 8
              0x00, 0x01};                  // end of bitmap
  TBitmap bmp;
  LoadBytes(bmp, MakeBmp(s));
  ASSERT_EQ(bmp.PixelFormat(), pf8bit);
  // The delta moves from (2, 0) to (3, 1) counted from the bottom. The pixels it passes over, two
  // at the end of this row and three at the start of the next, are not in the data and read as
  // index 0.
  EXPECT_EQ(Row(bmp, 2, 4), (std::vector<int>{1, 1, 0, 0})); // the file's first row is the bottom
  EXPECT_EQ(Row(bmp, 1, 4), (std::vector<int>{0, 0, 0, 9}));
  EXPECT_EQ(Row(bmp, 0, 4), (std::vector<int>{5, 6, 7, 8}));
  ASSERT_EQ(bmp.ColorTable().size(), 256u) << "a short table is padded";
  EXPECT_EQ(bmp.ColorTable()[9], (TRGBQuad{90, 91, 92, 0}));
  EXPECT_EQ(bmp.ColorTable()[10], (TRGBQuad{0, 0, 0, 0}));
}

TEST(BmpRead, Rle4RunsAlternateNibblesAndLiteralsArePadded)
{
  BmpSpec s;
  s.width = 5;
  s.height = 2;
  s.bits = 4;
  s.compression = 2;
  // clrUsed stays 0, which at 4 bits announces all 16 entries given here.
  s.table = GreyTable(16);
  s.pixels = {0x05, 0x12,                   // 1,2,1,2,1
              0x00, 0x00,                   // end of line
              0x00, 0x03, 0x34, 0x50,       // literal 3,4,5 (two bytes, already even)
              0x02, 0x77,                   // 7,7
              0x00, 0x01};
  TBitmap bmp;
  LoadBytes(bmp, MakeBmp(s));
  ASSERT_EQ(bmp.PixelFormat(), pf4bit);
  std::vector<int> top, bottom;
  for (int x = 0; x < 5; ++x) {
    top.push_back(Nibble(bmp, x, 0));
    bottom.push_back(Nibble(bmp, x, 1));
  }
  EXPECT_EQ(bottom, (std::vector<int>{1, 2, 1, 2, 1}));
  EXPECT_EQ(top, (std::vector<int>{3, 4, 5, 7, 7}));
  // The pixel has index 5, whose entry is blue 50, green 51, red 52.
  EXPECT_EQ(bmp.PixelColor(2, 0), RGB(52, 51, 50));
}

TEST(BmpRead, TopDownV4HeaderStartsWithTheTopRow)
{
  BmpSpec s;
  s.headerSize = 108;
  s.width = 1;
  s.height = -2;
  // Each row is one 24-bit pixel and a padding byte. The negative height makes the first row the
  // top one.
  s.pixels = {0x00, 0x00, 0xFF, 0, // top: red
              0xFF, 0x00, 0x00, 0}; // bottom: blue
  TBitmap bmp;
  LoadBytes(bmp, MakeBmp(s));
  EXPECT_EQ(bmp.Height(), 2);
  EXPECT_EQ(bmp.PixelColor(0, 0), clRed);
  EXPECT_EQ(bmp.PixelColor(0, 1), clBlue);
}

TEST(BmpRead, SixteenBitFieldsPickTheFormat)
{
  struct Case {
    uint32_t r, g, b;
    TPixelFormat expected;
    TColor colour; // of the test pixel
  };
  const Case cases[] = {
      {0xF800, 0x07E0, 0x001F, pf16bit, RGB(255, 255, 255)},
      {0x7C00, 0x03E0, 0x001F, pf15bit, RGB(255, 255, 255)},
      {0x0F00, 0x00F0, 0x000F, pf24bit, RGB(255, 136, 0)}, // 4-4-4: 0xF, 0x8, 0x0
  };
  for (const Case& c : cases) {
    BmpSpec s;
    s.width = 1;
    s.bits = 16;
    s.compression = 3;
    s.masks = {c.r, c.g, c.b};
    // The first two cases set all mask bits and must give pure white, so a 5-bit field of 31 has
    // to reach 255 and not 248. The third uses unequal fields to tell the channels apart.
    const uint32_t px = c.expected == pf24bit ? 0x0F80 : (c.r | c.g | c.b);
    s.pixels = {static_cast<uint8_t>(px), static_cast<uint8_t>(px >> 8), 0, 0};
    TBitmap bmp;
    LoadBytes(bmp, MakeBmp(s));
    EXPECT_EQ(bmp.PixelFormat(), c.expected) << std::hex << c.r;
    EXPECT_EQ(bmp.PixelColor(0, 0), c.colour) << std::hex << c.r;
  }
}

TEST(BmpRead, ThirtyTwoBitFieldsKeepAlphaInTheFourthByte)
{
  BmpSpec s;
  s.headerSize = 124;
  s.width = 1;
  s.bits = 32;
  s.compression = 3;
  s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}; // R,G,B,A in memory
  s.pixels = {0x10, 0x20, 0x30, 0x40};
  TBitmap bmp;
  LoadBytes(bmp, MakeBmp(s));
  ASSERT_EQ(bmp.PixelFormat(), pf32bit);
  // The file has red first, while the bitmap keeps blue first, so the outer colours change places
  // and alpha stays in the fourth byte.
  EXPECT_EQ(Row(bmp, 0, 4), (std::vector<int>{0x30, 0x20, 0x10, 0x40}));

  s.headerSize = 40; // the usual masks after a 40-byte header: copied as they are
  // These masks describe the bitmap's own byte order. No mask names the fourth byte here, yet its
  // 0x40 must survive.
  s.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
  LoadBytes(bmp, MakeBmp(s));
  ASSERT_EQ(bmp.PixelFormat(), pf32bit);
  EXPECT_EQ(Row(bmp, 0, 4), (std::vector<int>{0x10, 0x20, 0x30, 0x40}));
}

TEST(BmpRead, CoreHeaderWithTripleColourTable)
{
  BmpSpec s;
  s.headerSize = 12;
  s.width = 3;
  s.height = 2;
  s.bits = 1;
  // Entries of a core header have 3 bytes and no filler. Index 0 is green, index 1 red.
  s.table = {{0x00, 0x80, 0x00}, {0x00, 0x00, 0xFF}};
  // The leftmost pixel is the highest bit: 0xA0 is 1010 0000, so 1 0 1, and 0x40 is 0100 0000, so
  // 0 1 0. Each row is padded to 4 bytes.
  s.pixels = {0xA0, 0, 0, 0,  // bottom: 1 0 1
              0x40, 0, 0, 0}; // top: 0 1 0
  TBitmap bmp;
  LoadBytes(bmp, MakeBmp(s));
  ASSERT_EQ(bmp.PixelFormat(), pf1bit);
  EXPECT_EQ(bmp.ColorTable(), (std::vector<TRGBQuad>{{0x00, 0x80, 0x00, 0}, {0x00, 0x00, 0xFF, 0}}));
  EXPECT_EQ(bmp.PixelColor(0, 1), clRed);
  EXPECT_EQ(bmp.PixelColor(1, 1), RGB(0, 0x80, 0));
  EXPECT_EQ(bmp.PixelColor(1, 0), clRed);
}

TEST(BmpRead, IndicesBeyondAShortTableReadAsBlack)
{
  BmpSpec s;
  s.width = 2;
  s.bits = 4;
  s.clrUsed = 3;
  s.table = {{255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}};
  s.pixels = {0x2F, 0, 0, 0}; // index 2 (white) and index 15 (past the table)
  TBitmap bmp;
  LoadBytes(bmp, MakeBmp(s));
  EXPECT_EQ(bmp.PixelColor(0, 0), clWhite);
  EXPECT_EQ(bmp.PixelColor(1, 0), clBlack);
  // The conversion looks every index up in the table as well and must treat index 15 the same way
  // as PixelColor does.
  bmp.SetPixelFormat(pf24bit);
  EXPECT_EQ(bmp.PixelColor(1, 0), clBlack);
}

namespace {
// Four pixels of 8 bits fill a row without padding, so the pixels are exactly the last 8 bytes.
// The failure test counts on that and on the full table of 256 colours.
BmpSpec Valid8()
{
  BmpSpec s;
  s.width = 4;
  s.height = 2;
  s.bits = 8;
  s.table = GreyTable(256);
  s.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  return s;
}
// Four pixels of 1, end of line, four pixels of 2, end of bitmap. Some cases replace these codes
// and rely on the size being 4 by 2.
BmpSpec ValidRle8()
{
  BmpSpec s = Valid8();
  s.compression = 1;
  s.pixels = {0x04, 0x01, 0x00, 0x00, 0x04, 0x02, 0x00, 0x01};
  return s;
}
// Works on its own copy, so the valid file can be used again. It replaces four bytes even where
// the field has two: a patch of the bit count at 28 also clears the low half of the compression at
// 30, which is why one case below sets the compression again afterwards.
std::vector<uint8_t> With(std::vector<uint8_t> v, size_t at, uint32_t value)
{
  Put32(v, at, value);
  return v;
}
} // namespace

TEST(BmpRead, BadInputRaisesEInvalidGraphicAndKeepsTheBitmap)
{
  const std::vector<uint8_t> good = MakeBmp(Valid8());
  const std::vector<uint8_t> rle = MakeBmp(ValidRle8());
  // This is 14 + 40 + 256 * 4 = 1078, so cutting at data + 3 ends inside the first row.
  const size_t data = good.size() - 8; // where the pixels start
  auto rleWith = [](std::vector<uint8_t> pixels) {
    BmpSpec s = ValidRle8();
    s.pixels = std::move(pixels);
    return MakeBmp(s);
  };
  BmpSpec hugeRle = ValidRle8();
  // At 8 bits this is 10^10 pixels from a few bytes of data. Runs can stand for many pixels, so a
  // short file alone does not prove it wrong and the size itself has to be refused.
  hugeRle.width = hugeRle.height = 100000;
  // The picture would need 10000 * 10000 * 3 = 300000000 bytes and the file has 4.
  BmpSpec huge24; // under the size limit, so only the missing data stops it
  huge24.width = huge24.height = 10000;
  huge24.pixels = {0, 0, 0, 0};
  BmpSpec absurd = huge24; // its sizes overflow 32 and nearly 64 bits
  absurd.width = absurd.height = INT_MAX;
  absurd.bits = 32;
  BmpSpec noMasks;
  noMasks.bits = 16;
  noMasks.compression = 3;
  noMasks.masks = {0, 0, 0};
  noMasks.pixels = {0, 0, 0, 0};
  BmpSpec cutMasks = noMasks;
  cutMasks.masks = {0xF800, 0x07E0, 0x001F};
  // Cuts halfway through the 12 bytes of masks: red is complete, green has two of its four bytes.
  const std::vector<uint8_t> masksCut = Truncated(MakeBmp(cutMasks), 14 + 40 + 6);

  // Each entry breaks a file in one respect and names it for the failure message. The RLE codes
  // are judged against a picture of 4 by 2: a run of 5 overruns the row, a second end of line
  // leaves no row to draw in, and a delta of 5 rows leaves the image.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not BM", With(good, 0, 0x4D58)},
      {"file header cut", Truncated(good, 10)},
      {"info header cut", Truncated(good, 30)},
      {"unknown header size", With(good, 14, 64)},
      {"zero width", With(good, 18, 0)},
      {"negative width", With(good, 18, 0xFFFFFFFF)},
      {"zero height", With(good, 22, 0)},
      {"most negative height", With(good, 22, 0x80000000)},
      {"bit count 7", With(good, 28, 7)},
      {"JPEG compression", With(good, 30, 4)},
      {"RLE8 with 24 bits", With(With(rle, 28, 24), 30, 1)},
      {"empty bit-field masks", MakeBmp(noMasks)},
      {"bit-field masks cut", masksCut},
      {"offset past the end", With(good, 10, 100000)},
      {"offset into the header", With(good, 10, 20)},
      {"colour table cut, no pixel offset", Truncated(With(good, 10, 0), 14 + 40 + 100)},
      {"clrUsed absurd with no offset", With(With(good, 10, 0), 46, 0xFFFFFFFF)},
      {"pixels cut", Truncated(good, data + 3)},
      {"pixels absent for a huge picture", MakeBmp(huge24)},
      {"size overflows", MakeBmp(absurd)},
      {"compressed picture too large", MakeBmp(hugeRle)},
      {"run past the row", rleWith({0x05, 0x01, 0x00, 0x01})},
      {"run past the last row", rleWith({0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01})},
      {"literal past the row", rleWith({0x00, 0x05, 1, 2, 3, 4, 5, 0, 0x00, 0x01})},
      {"delta past the image", rleWith({0x00, 0x02, 0x01, 0x05, 0x00, 0x01})},
      {"delta cut", rleWith({0x00, 0x02, 0x01})},
      {"literal cut", rleWith({0x00, 0x06, 1, 2})},
      {"data stops in the first row", rleWith({0x02, 0x01})},
      {"biSizeImage past the data", With(rle, 34, 1000)},
  };
  for (const auto& c : cases) {
    TBitmap bmp;
    // The bitmap gets a size and a marked byte before the load. After the failure size, format and
    // mark must be unchanged, so a reader has to check everything before it touches its target.
    bmp.SetSize(3, 3);
    bmp.ScanLine(1)[4] = 0x5A;
    // The handler for EInvalidGraphic comes first, so the general one sees just the other
    // exceptions. ADD_FAILURE does not end the test, and the remaining cases still run.
    try {
      LoadBytes(bmp, c.bytes);
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const EInvalidGraphic& e) {
      EXPECT_FALSE(e.Message().isEmpty()) << c.name;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.name << ": wrong exception " << e.what();
    }
    EXPECT_EQ(bmp.Width(), 3) << c.name;
    EXPECT_EQ(bmp.PixelFormat(), pf24bit) << c.name;
    EXPECT_EQ(bmp.ScanLine(1)[4], 0x5A) << c.name;
  }
}

// Every cut and many corruptions of valid files either load or raise
// EInvalidGraphic; the sanitizers watch for anything worse.
TEST(BmpRead, CutAndCorruptedFilesNeverMisbehave)
{
  BmpSpec rle4;
  rle4.width = 5;
  rle4.height = 2;
  rle4.bits = 4;
  rle4.compression = 2;
  rle4.table = GreyTable(16);
  rle4.pixels = {0x05, 0x12, 0x00, 0x00, 0x00, 0x03, 0x34, 0x50, 0x02, 0x77, 0x00, 0x01};
  // A 16-bit, top-down picture with four masks inside a 124-byte header. Three pixels take 6
  // bytes, padded to 8, so two rows need the 16 bytes given.
  BmpSpec fields;
  fields.headerSize = 124;
  fields.width = 3;
  fields.height = -2;
  fields.bits = 16;
  fields.compression = 3;
  fields.masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
  fields.pixels.assign(16, 0xAB);
  const std::vector<std::vector<uint8_t>> files = {MakeBmp(Valid8()), MakeBmp(ValidRle8()), MakeBmp(rle4),
                                                   MakeBmp(fields)};
  std::mt19937 rng(99);
  // Swallows EInvalidGraphic and nothing else. Another exception escapes and fails the test, and a
  // load that succeeds on damaged data is accepted.
  auto tryLoad = [](const std::vector<uint8_t>& bytes) {
    TBitmap bmp;
    try {
      LoadBytes(bmp, bytes);
    } catch (const EInvalidGraphic&) {
    }
  };
  for (const auto& file : files) {
    // Tries every length from the empty file to one byte short of the whole.
    for (size_t n = 0; n < file.size(); ++n)
      tryLoad(Truncated(file, n));
    for (int i = 0; i < 500; ++i) {
      std::vector<uint8_t> bad = file;
      // Overwrites one to three bytes at random places; the same place or value may come up again,
      // so a few of the files can remain valid.
      const int flips = 1 + static_cast<int>(rng() % 3);
      for (int k = 0; k < flips; ++k)
        bad[rng() % bad.size()] = static_cast<uint8_t>(rng());
      EXPECT_NO_THROW(tryLoad(bad));
    }
  }
}

TEST(BmpRead, ReadsFromTheStreamPositionOfAnEmbeddedFile)
{
  TBitmap bmp;
  std::mt19937 rng(5);
  FillRandom(bmp, pf8bit, 3, 2, rng);
  TMemoryStream ms;
  // Four bytes before and after the picture stand for a surrounding file. The offset in the BMP
  // header counts from the start of the picture, not of the stream, so a reader that ignores its
  // starting position would take the pixels 4 bytes too early.
  const char prefix[] = "HEAD";
  ms.WriteBuffer(prefix, 4);
  bmp.SaveToStream(ms);
  ms.WriteBuffer(prefix, 4);
  ms.SetPosition(4);
  TBitmap back;
  back.LoadFromStream(ms);
  EXPECT_EQ(Row(back, 0, 3), Row(bmp, 0, 3));
  EXPECT_EQ(back.ColorTable(), bmp.ColorTable());
}
