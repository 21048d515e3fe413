/*
 * Checks reading and writing of PNG pictures against pixels computed by formula in the shared
 * fixtures. Reading tests load a fixture, assign it to a bitmap and compare format, pixels and
 * transparency for palette, grey, true-colour and alpha files. Writing tests build a small bitmap,
 * assign it to a PNG object, save it to memory and load the bytes into a second object. Most of
 * this runs as parameterized tests, with one case per file or per combination of interlacing and
 * compression level.
 */
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/PngImage.h"
#include "tests/platform/CodecFixtures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstring>

using namespace CodecFixtures;

namespace {

TColor ToColor(Rgb c) { return RGB(c.r, c.g, c.b); }

// Takes a function from x and y to the expected colour. The assertions stop at the first wrong
// pixel, but they leave only this helper: the calling test goes on.
template <class F>
void ExpectPixels(const TBitmap& bitmap, int width, int height, F expected)
{
  ASSERT_EQ(bitmap.Width(), width);
  ASSERT_EQ(bitmap.Height(), height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(bitmap.PixelColor(x, y), ToColor(expected(x, y))) << "at " << x << "," << y;
}

Rgb Grey(int v) { return {v, v, v}; }

// Returns its second argument so that the conversion can stand inside a call to ExpectPixels. The
// bitmap's former contents are replaced.
TBitmap& AsBitmap(const TPNGObject& png, TBitmap& out)
{
  out.Assign(&png);
  return out;
}

} // namespace

// A palette file and the number of table entries its pixels may use.
struct PaletteCase {
  const char* file;
  int count;
};
// GoogleTest finds this by its name and argument type and prints the file name for a failing case
// instead of raw bytes.
void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.file; }

class PngPalette : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PngPalette, KeepsIndicesAndTable)
{
  TPNGObject png;
  LoadBytes(png, Fixture(GetParam().file));
  TBitmap bmp;
  AsBitmap(png, bmp);
  EXPECT_EQ(bmp.PixelFormat(), pf8bit);
  // The table is always filled up to 256 entries, even for a file with two colours; only the first
  // count entries are compared below.
  ASSERT_EQ(bmp.ColorTable().size(), 256u);
  const int count = GetParam().count;
  for (int i = 0; i < count; ++i) {
    const TRGBQuad q = bmp.ColorTable()[static_cast<size_t>(i)];
    const Rgb e = PngPaletteEntry(i);
    ASSERT_EQ(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue), ToColor(e)) << i;
  }
  // At 8 bits a pixel is one byte, so a byte of the row is the palette index itself, whatever the
  // depth in the file.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 11; ++x)
      ASSERT_EQ(bmp.ScanLine(y)[x], PngPaletteIndex(x, y, count)) << x << "," << y;
}

TEST_P(PngPalette, MovingTheBitmapOutGivesWhatACopyGives)
{
  TPNGObject png;
  LoadBytes(png, Fixture(GetParam().file));
  TBitmap copy;
  // The copy has to be taken before the move, which leaves the PNG object empty.
  AsBitmap(png, copy);
  TBitmap moved;
  png.MoveBitmapTo(moved);
  EXPECT_TRUE(png.Empty());
  EXPECT_FALSE(png.HasAlpha());
  ASSERT_EQ(moved.PixelFormat(), copy.PixelFormat());
  EXPECT_EQ(moved.ColorTable(), copy.ColorTable());
  EXPECT_EQ(moved.TransparentColor(), copy.TransparentColor());
  // Whole rows are compared, byte by byte, and each row is fetched through ScanLine, so nothing is
  // assumed about how rows follow one another in memory.
  for (int y = 0; y < copy.Height(); ++y)
    ASSERT_TRUE(std::equal(copy.ScanLine(y), copy.ScanLine(y) + copy.BytesPerLine(), moved.ScanLine(y))) << y;
}

// The first three counts are two to the power of the depth: 2, 4 and 16. The last file stops at
// 200, short of the 256 that 8 bits allow.
INSTANTIATE_TEST_SUITE_P(EveryDepth, PngPalette,
                         ::testing::Values(PaletteCase{"pal1.png", 2}, PaletteCase{"pal2.png", 4},
                                           PaletteCase{"pal4.png", 16}, PaletteCase{"pal8_trns.png", 200}));

TEST(PngImage, PaletteAlphaGivesTheFirstClearEntryAsTransparentColour)
{
  TPNGObject png;
  LoadBytes(png, Fixture("pal8_trns.png"));
  EXPECT_TRUE(png.Transparent());
  EXPECT_EQ(png.TransparentColor(), ToColor(PngPaletteEntry(2)));
  // Transparency held in the palette counts as a transparent colour, not as an alpha channel.
  EXPECT_FALSE(png.HasAlpha());
  TBitmap bmp;
  AsBitmap(png, bmp);
  EXPECT_TRUE(bmp.Transparent());
  EXPECT_EQ(bmp.TransparentMode(), tmFixed);
  EXPECT_EQ(bmp.TransparentColor(), ToColor(PngPaletteEntry(2)));
}

// The depth is the number of bits per grey sample in the file, before it is widened.
struct GreyCase {
  const char* file;
  int width, height, depth;
};
void PrintTo(const GreyCase& c, std::ostream* os) { *os << c.file; }

class PngGreyFile : public ::testing::TestWithParam<GreyCase> {};

TEST_P(PngGreyFile, ExpandsToGreyTrueColour)
{
  const GreyCase c = GetParam();
  TPNGObject png;
  LoadBytes(png, Fixture(c.file));
  TBitmap bmp;
  AsBitmap(png, bmp);
  EXPECT_EQ(bmp.PixelFormat(), pf24bit);
  // The largest sample value: 1 for depth 1, 15 for depth 4, 255 for depth 8. Depth 16 is also
  // taken as 8, because the result has only 8 bits per channel.
  const int max = (1 << std::min(c.depth, 8)) - 1;
  // Scales a sample to the full range: at depth 4 a sample of 5 gives 5 * 255 / 15 = 85.
  ExpectPixels(bmp, c.width, c.height, [&](int x, int y) { return Grey(PngGrey(x, y, c.depth) * 255 / max); });
}

// The interlaced file is 10 by 7, so neither side is a multiple of the 8 by 8 block that Adam7
// works in, and some passes end in a partial block.
INSTANTIATE_TEST_SUITE_P(Depths, PngGreyFile,
                         ::testing::Values(GreyCase{"grey1.png", 11, 5, 1}, GreyCase{"grey4.png", 11, 5, 4},
                                           GreyCase{"grey8_trns.png", 11, 5, 8},
                                           GreyCase{"grey16.png", 11, 5, 16},
                                           GreyCase{"grey4_adam7.png", 10, 7, 4}));

TEST(PngImage, GreyKeyColourIsTheTransparentColour)
{
  TPNGObject png;
  LoadBytes(png, Fixture("grey8_trns.png"));
  EXPECT_TRUE(png.Transparent());
  // The file's key is a single grey level, which comes out as the same value in all three
  // channels.
  EXPECT_EQ(png.TransparentColor(), RGB(17, 17, 17));
}

struct RgbCase {
  const char* file;
  int width, height;
};
void PrintTo(const RgbCase& c, std::ostream* os) { *os << c.file; }

class PngRgbFile : public ::testing::TestWithParam<RgbCase> {};

TEST_P(PngRgbFile, DecodesItsPixels)
{
  TPNGObject png;
  LoadBytes(png, Fixture(GetParam().file));
  TBitmap bmp;
  AsBitmap(png, bmp);
  EXPECT_EQ(bmp.PixelFormat(), pf24bit);
  // This holds for the file with a key colour too: a key alone makes no alpha channel.
  EXPECT_FALSE(png.HasAlpha());
  ExpectPixels(bmp, GetParam().width, GetParam().height, PngRgb);
}

INSTANTIATE_TEST_SUITE_P(Files, PngRgbFile,
                         ::testing::Values(RgbCase{"rgb8_trns.png", 11, 5}, RgbCase{"rgb16.png", 11, 5},
                                           RgbCase{"rgb8_adam7.png", 11, 9}));

TEST(PngImage, RgbKeyColourIsTheTransparentColour)
{
  TPNGObject png;
  LoadBytes(png, Fixture("rgb8_trns.png"));
  EXPECT_EQ(png.TransparentColor(), ToColor(PngRgb(1, 1)));
  EXPECT_EQ(png.InterlaceMethod(), imNone);
  TPNGObject adam7;
  LoadBytes(adam7, Fixture("rgb8_adam7.png"));
  EXPECT_EQ(adam7.InterlaceMethod(), imAdam7);
  // A file without a key reports clNone, so the caller can tell it from any real colour.
  EXPECT_EQ(adam7.TransparentColor(), clNone);
}

// The flag picks the formula for the expected colours, grey or RGB.
struct AlphaCase {
  const char* file;
  bool grey;
};
void PrintTo(const AlphaCase& c, std::ostream* os) { *os << c.file; }

class PngAlphaFile : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(PngAlphaFile, KeepsAlphaAndCompositesOverTheBackground)
{
  const bool grey = GetParam().grey;
  const auto colour = [grey](int x, int y) { return grey ? Grey(PngGrey(x, y, 8)) : PngRgb(x, y); };
  TPNGObject png;
  LoadBytes(png, Fixture(GetParam().file));
  ASSERT_TRUE(png.HasAlpha());
  EXPECT_TRUE(png.Transparent());
  const TBitmap& alpha = png.AlphaBitmap();
  ASSERT_EQ(alpha.PixelFormat(), pf32bit);
  // The alpha bitmap holds the colours as they are in the file, not multiplied by alpha and not
  // mixed with a background.
  ExpectPixels(alpha, 11, 5, colour);
  // Four bytes per pixel, with alpha in the last one.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 11; ++x)
      ASSERT_EQ(alpha.ScanLine(y)[4 * x + 3], PngAlpha(x, y));

  // Builds the expected pixels over a grey background of level bg. The inner function is returned
  // and outlives this call, so it takes bg by value.
  const auto over = [&](int bg) {
    return [&, bg](int x, int y) {
      const Rgb c = colour(x, y);
      const int a = PngAlpha(x, y);
      // Adding 127 rounds to the nearest value. For v = 100 and a = 127 over black, (12700 + 127)
      // / 255 gives 50, where plain division would give 49.
      const auto mix = [&](int v) { return (v * a + bg * (255 - a) + 127) / 255; };
      return Rgb{mix(c.r), mix(c.g), mix(c.b)};
    };
  };
  TBitmap bmp;
  AsBitmap(png, bmp);
  EXPECT_EQ(bmp.PixelFormat(), pf24bit);
  // Until a background is set, the mix is made over white.
  ExpectPixels(bmp, 11, 5, over(255));
  // The alpha is kept in the PNG object, so a new background takes effect at the next assignment
  // without loading again.
  png.SetBackgroundColor(clBlack);
  ExpectPixels(AsBitmap(png, bmp), 11, 5, over(0));
}

INSTANTIATE_TEST_SUITE_P(Files, PngAlphaFile,
                         ::testing::Values(AlphaCase{"greyalpha8.png", true}, AlphaCase{"rgba8.png", false},
                                           AlphaCase{"rgba16.png", false}));

// Writing.

namespace {

void TrueColourPicture(TBitmap& bmp)
{
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(13, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) {
      // Three bytes per pixel, stored blue first.
      uint8_t* p = bmp.ScanLine(y) + 3 * x;
      const Rgb c = PngRgb(x, y);
      p[0] = static_cast<uint8_t>(c.b);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.r);
    }
}

// Indices 0..39 at most, through a table of the format's size.
void PalettePicture(TPixelFormat format, TBitmap& bmp)
{
  // 2, 16 or 256 entries for the three palette formats.
  const int count = 1 << TBitmap::BitsFor(format);
  std::vector<TRGBQuad> table(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Rgb e = PngPaletteEntry(i);
    table[static_cast<size_t>(i)] = {static_cast<uint8_t>(e.b), static_cast<uint8_t>(e.g), static_cast<uint8_t>(e.r), 0};
  }
  // Packs the indices by converting exact table colours.
  TBitmap rgb;
  // Called for its size and format; the loop below overwrites every pixel.
  TrueColourPicture(rgb);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) {
      uint8_t* p = rgb.ScanLine(y) + 3 * x;
      // The limit keeps indices inside the smaller tables: below 2 at 1 bit, below 16 at 4 bits,
      // below 40 at 8 bits.
      const Rgb e = PngPaletteEntry(PngPaletteIndex(x, y, std::min(count, 40)));
      p[0] = static_cast<uint8_t>(e.b);
      p[1] = static_cast<uint8_t>(e.g);
      p[2] = static_cast<uint8_t>(e.r);
    }
  // The table must be in place before the format changes, since the conversion matches pixels
  // against it. Each pixel already has the exact colour of an entry, so no colour is approximated.
  rgb.SetColorTable(table);
  rgb.SetPixelFormat(format);
  bmp.Assign(rgb);
}

struct WriteCase {
  TInterlaceMethod interlace;
  int level;
};
void PrintTo(const WriteCase& c, std::ostream* os)
{
  *os << (c.interlace == imAdam7 ? "Adam7" : "plain") << ", level " << c.level;
}

} // namespace

class PngWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PngWrite, TrueColourRoundTripKeepsPixelsAndKeyColour)
{
  TBitmap source;
  TrueColourPicture(source);
  TPNGObject png;
  png.Assign(&source);
  png.SetInterlaceMethod(GetParam().interlace);
  png.SetCompressionLevel(GetParam().level);
  // The key is the colour of a pixel in the picture, so the comparison below also shows that
  // marking a colour transparent leaves its pixels unchanged.
  png.SetTransparentColor(ToColor(PngRgb(2, 3)));
  const std::vector<uint8_t> bytes = SaveBytes(png);

  TPNGObject back;
  LoadBytes(back, bytes);
  TBitmap bmp;
  ExpectPixels(AsBitmap(back, bmp), 13, 7, PngRgb);
  EXPECT_EQ(back.TransparentColor(), ToColor(PngRgb(2, 3)));
  EXPECT_EQ(back.InterlaceMethod(), GetParam().interlace);
  EXPECT_FALSE(back.HasAlpha());

  // Another reader agrees.
  const QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
  ASSERT_FALSE(image.isNull());
  // QImage gives a pixel as alpha, red, green, blue from the top byte down, so alpha is masked off
  // and red goes highest, the reverse of the order used by RGB.
  EXPECT_EQ(image.pixel(5, 4) & 0xFFFFFF, 0xFFFFFFu & ((PngRgb(5, 4).r << 16) | (PngRgb(5, 4).g << 8) | PngRgb(5, 4).b));
}

TEST_P(PngWrite, PaletteBitmapsBecomePalettePngsWithTheirTransparentIndex)
{
  for (TPixelFormat format : {pf1bit, pf4bit, pf8bit}) {
    SCOPED_TRACE(TBitmap::BitsFor(format));
    TBitmap source;
    PalettePicture(format, source);
    TPNGObject png;
    png.Assign(&source);
    png.SetInterlaceMethod(GetParam().interlace);
    png.SetCompressionLevel(GetParam().level);
    // Entry 1 exists in every table, even the one with two entries.
    const TRGBQuad clear = source.ColorTable()[1];
    png.SetTransparentColor(RGB(clear.rgbRed, clear.rgbGreen, clear.rgbBlue));

    TPNGObject back;
    LoadBytes(back, SaveBytes(png));
    TBitmap bmp;
    AsBitmap(back, bmp);
    // The picture comes back at 8 bits whatever the source had, so the loop compares colours and
    // not row bytes, which are packed differently at 1 and 4 bits.
    EXPECT_EQ(bmp.PixelFormat(), pf8bit);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x)
        ASSERT_EQ(bmp.PixelColor(x, y), source.PixelColor(x, y)) << x << "," << y;
    EXPECT_EQ(back.TransparentColor(), RGB(clear.rgbRed, clear.rgbGreen, clear.rgbBlue));
  }
}

// Levels 0 and 9 are the two ends of the range, no compression and the strongest.
INSTANTIATE_TEST_SUITE_P(Layouts, PngWrite,
                         ::testing::Values(WriteCase{imNone, 0}, WriteCase{imNone, 9}, WriteCase{imAdam7, 6}));

TEST(PngImage, SavingALoadedPictureKeepsAlphaAndPaletteAlpha)
{
  for (const char* file : {"rgba8.png", "pal8_trns.png"}) {
    SCOPED_TRACE(file);
    TPNGObject png;
    LoadBytes(png, Fixture(file));
    TPNGObject back;
    LoadBytes(back, SaveBytes(png));
    EXPECT_EQ(back.HasAlpha(), png.HasAlpha());
    EXPECT_EQ(back.TransparentColor(), png.TransparentColor());
    TBitmap a, b;
    AsBitmap(png, a);
    AsBitmap(back, b);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 11; ++x)
        ASSERT_EQ(a.PixelColor(x, y), b.PixelColor(x, y));
    // The colours above are already mixed with the background, so alpha is compared on its own. A
    // row of 11 pixels at 4 bytes each makes the 44 bytes.
    if (png.HasAlpha()) {
      for (int y = 0; y < 5; ++y)
        ASSERT_EQ(0, std::memcmp(png.AlphaBitmap().ScanLine(y), back.AlphaBitmap().ScanLine(y), 44));
    }
  }
}

TEST(PngImage, HigherCompressionLevelWritesASmallerFile)
{
  TBitmap source;
  TrueColourPicture(source);
  // The 13 by 7 picture is enlarged to 12288 bytes of pixels (64 * 64 * 3), enough for compression
  // to outweigh the fixed parts of the file.
  source.SetSize(64, 64);
  TPNGObject png;
  png.Assign(&source);
  png.SetCompressionLevel(0);
  const size_t stored = SaveBytes(png).size();
  // A level above the range is held to 9, not refused.
  png.SetCompressionLevel(42);
  EXPECT_EQ(png.CompressionLevel(), 9);
  EXPECT_LT(SaveBytes(png).size(), stored);
}

TEST(PngImage, ClearingTheTransparentColourWritesNoTrns)
{
  TPNGObject png;
  LoadBytes(png, Fixture("pal8_trns.png"));
  png.SetTransparentColor(clNone);
  EXPECT_FALSE(png.Transparent());
  const std::vector<uint8_t> bytes = SaveBytes(png);
  // The saved chunks themselves are searched: clearing the colour must also drop the palette alpha
  // that came with the loaded file.
  for (const PngChunk& c : PngChunks(bytes))
    EXPECT_NE(c.type, "tRNS");
}
