/*
 * Loads small fixture files into TJPEGImage, or assigns bitmaps to it, and compares the pixels
 * that come out with formulas or fixed colours. Decoding goes through TBitmap::Assign and saving
 * through SaveBytes, whose result is compared, searched for a quantisation table or loaded into a
 * second picture. JPEG is lossy, so colours that went through compression are held to tolerances,
 * while sizes, the equality of grey channels and the bytes of an unchanged picture must match
 * exactly.
 */
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/JpegImage.h"
#include "tests/platform/CodecFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace CodecFixtures;

namespace {

// Largest channel difference between the bitmap and a formula, and the mean.
template <class F>
std::pair<int, double> Difference(const TBitmap& bitmap, F expected)
{
  int worst = 0;
  double sum = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      const Rgb got = PixelAt(bitmap, x, y), want = expected(x, y);
      for (int d : {std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)}) {
        worst = std::max(worst, d);
        sum += d;
      }
    }
  // The mean is per channel, not per pixel: one channel off by 3 in a 1 x 1 bitmap gives a worst
  // of 3 and a mean of 1. Without pixels the division is 0 / 0, and the NaN fails an EXPECT_LE on
  // the mean.
  return {worst, sum / (3.0 * bitmap.Width() * bitmap.Height())};
}

// Hands back the caller's own bitmap, so the call can stand inside Difference or PixelAt while the
// bitmap outlives it.
TBitmap& Decoded(TJPEGImage& jpeg, TBitmap& out)
{
  out.Assign(&jpeg);
  return out;
}

// The first entry of the first quantisation table in the file.
int FirstLuminanceQuant(const std::vector<uint8_t>& jpeg)
{
  size_t start = 0;
  JpegSegmentEnd(jpeg, 0xDB, &start);
  // Two marker bytes, two length bytes and one byte for precision and table number precede the
  // first entry. Reading one byte gives the whole value only for 8-bit entries.
  return jpeg[start + 5];
}

} // namespace

TEST(JpegImage, FlatColourAtQualityHundredDecodesWithinTwo)
{
  TJPEGImage jpeg;
  LoadBytes(jpeg, Fixture("flat16_q100.jpg"));
  TBitmap bmp;
  Decoded(jpeg, bmp);
  EXPECT_EQ(bmp.PixelFormat(), pf24bit);
  ASSERT_EQ(bmp.Width(), 16);
  ASSERT_EQ(bmp.Height(), 16);
  EXPECT_LE(Difference(bmp, [](int, int) { return Rgb{200, 100, 50}; }).first, 2);
  EXPECT_FALSE(jpeg.Grayscale());
}

class JpegGradientFile : public ::testing::TestWithParam<const char*> {};

TEST_P(JpegGradientFile, DecodesCloseToItsPixels)
{
  TJPEGImage jpeg;
  LoadBytes(jpeg, Fixture(GetParam()));
  ASSERT_EQ(jpeg.Width(), 32);
  ASSERT_EQ(jpeg.Height(), 24);
  TBitmap bmp;
  const auto [worst, mean] = Difference(Decoded(jpeg, bmp), JpegGradient);
  EXPECT_LE(worst, 16);
  EXPECT_LE(mean, 3.0);
}

INSTANTIATE_TEST_SUITE_P(BaselineAndProgressive, JpegGradientFile,
                         ::testing::Values("gradient.jpg", "gradient_progressive.jpg"));

TEST(JpegImage, GreyFileGivesGreyPixelsAndReportsGrayscale)
{
  TJPEGImage jpeg;
  LoadBytes(jpeg, Fixture("grey.jpg"));
  EXPECT_TRUE(jpeg.Grayscale());
  TBitmap bmp;
  Decoded(jpeg, bmp);
  EXPECT_EQ(bmp.PixelFormat(), pf24bit);
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      const Rgb p = PixelAt(bmp, x, y);
      // The assertion ends the test at the first coloured pixel instead of reporting every one.
      ASSERT_TRUE(p.r == p.g && p.g == p.b) << x << "," << y;
    }
  EXPECT_LE(Difference(bmp, [](int x, int y) { int v = JpegGreyRamp(x, y); return Rgb{v, v, v}; }).first, 4);
}

class JpegCmyk : public ::testing::TestWithParam<const char*> {};

TEST_P(JpegCmyk, InksBecomeTheirRgbColours)
{
  TJPEGImage jpeg;
  LoadBytes(jpeg, Fixture(GetParam()));
  TBitmap bmp;
  Decoded(jpeg, bmp);
  // Quadrants: cyan, magenta / half black, no ink. Subsampled chroma blurs
  // the borders between them, so only their insides are compared.
  static const Rgb colours[4] = {{0, 255, 255}, {255, 0, 255}, {127, 127, 127}, {255, 255, 255}};
  ASSERT_EQ(bmp.Width(), 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Keeps offsets 2 to 5 in each 8-pixel quadrant, so 4 x 4 pixels of each colour are
      // compared.
      if (x % 8 < 2 || x % 8 > 5 || y % 8 < 2 || y % 8 > 5)
        continue;
      // The lower half adds 2 and the right half adds 1: pixel (12, 3) takes entry 1, magenta.
      const Rgb got = PixelAt(bmp, x, y), want = colours[(y >= 8) * 2 + (x >= 8)];
      ASSERT_NEAR(got.r, want.r, 4) << x << "," << y;
      ASSERT_NEAR(got.g, want.g, 4) << x << "," << y;
      ASSERT_NEAR(got.b, want.b, 4) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(AdobeFiles, JpegCmyk, ::testing::Values("cmyk.jpg", "ycck.jpg"));

TEST(JpegImage, EncodeDecodeRoundTripIsClose)
{
  // Over 40 x 30 pixels red reaches 234, green 232, and blue falls to 83, so the casts to uint8_t
  // below lose nothing.
  const auto smooth = [](int x, int y) { return Rgb{x * 6, y * 8, 200 - x * 3}; };
  TBitmap source;
  source.SetSize(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // Pixels are written as three bytes in blue, green, red order, which relies on a new bitmap
      // being 24-bit, as no format is set here.
      uint8_t* p = source.ScanLine(y) + 3 * x;
      const Rgb c = smooth(x, y);
      p[0] = static_cast<uint8_t>(c.b);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.r);
    }
  TJPEGImage jpeg;
  jpeg.Assign(&source);
  EXPECT_EQ(jpeg.CompressionQuality(), 90);
  const std::vector<uint8_t> bytes = SaveBytes(jpeg);
  EXPECT_EQ(FirstLuminanceQuant(bytes), 3);

  TJPEGImage back;
  LoadBytes(back, bytes);
  TBitmap bmp;
  const auto [worst, mean] = Difference(Decoded(back, bmp), smooth);
  EXPECT_LE(worst, 12);
  EXPECT_LE(mean, 2.0);
}

TEST(JpegImage, QualityChoosesTheQuantisationTables)
{
  TBitmap source;
  source.SetSize(16, 16);
  TJPEGImage jpeg;
  jpeg.Assign(&source);
  // The entries follow the usual scaling of a base value of 16: quality 90 means 20 percent, and
  // (16 * 20 + 50) / 100 is 3. Quality 100 would give 0, which is raised to 1 because a divisor
  // cannot be zero. 1000 is limited to 100.
  for (auto [quality, first] : std::initializer_list<std::pair<int, int>>{{50, 16}, {90, 3}, {100, 1}, {1000, 1}}) {
    jpeg.SetCompressionQuality(quality);
    EXPECT_EQ(FirstLuminanceQuant(SaveBytes(jpeg)), first) << quality;
  }
  EXPECT_EQ(jpeg.CompressionQuality(), 100);
}

TEST(JpegImage, AssignFromPaletteBitmapGivesTrueColour)
{
  TBitmap source;
  source.SetPixelFormat(pf8bit);
  source.SetSize(8, 8);
  std::vector<TRGBQuad> table(256);
  // TRGBQuad lists blue first, so this entry is red 200, green 100, blue 50.
  table[1] = {50, 100, 200, 0};
  source.SetColorTable(table);
  for (int y = 0; y < 8; ++y)
    std::fill(source.ScanLine(y), source.ScanLine(y) + 8, 1);
  TJPEGImage jpeg;
  jpeg.Assign(&source);
  TBitmap bmp;
  Decoded(jpeg, bmp);
  EXPECT_EQ(bmp.PixelFormat(), pf24bit);
  // The colour is still exact here because the picture has not yet been through a save and load;
  // the reloaded copy below gets a tolerance of 3.
  EXPECT_EQ(bmp.PixelColor(3, 3), RGB(200, 100, 50));

  TJPEGImage back;
  LoadBytes(back, SaveBytes(jpeg));
  EXPECT_LE(Difference(Decoded(back, bmp), [](int, int) { return Rgb{200, 100, 50}; }).first, 3);
}

TEST(JpegImage, UnchangedPictureSavesItsOwnBytes)
{
  const std::vector<uint8_t> original = Fixture("gradient_progressive.jpg");
  TJPEGImage jpeg;
  LoadBytes(jpeg, original);
  EXPECT_EQ(SaveBytes(jpeg), original);
  // Changing the quality has to drop the kept file bytes, or the save would ignore the new
  // setting.
  jpeg.SetCompressionQuality(50);
  EXPECT_NE(SaveBytes(jpeg), original) << "a new quality compresses again";
}

TEST(JpegImage, GrayscaleTurnsAColourPictureGrey)
{
  TJPEGImage jpeg;
  LoadBytes(jpeg, Fixture("gradient.jpg"));
  jpeg.SetGrayscale(true);
  TBitmap bmp;
  const Rgb p = PixelAt(Decoded(jpeg, bmp), 20, 10);
  EXPECT_TRUE(p.r == p.g && p.g == p.b);

  TJPEGImage back;
  LoadBytes(back, SaveBytes(jpeg));
  EXPECT_TRUE(back.Grayscale()) << "the saved file has one grey component";
}

TEST(JpegImage, FileCutInsideItsScanDataKeepsWhatWasDecoded)
{
  std::vector<uint8_t> bytes = Fixture("gradient.jpg");
  const size_t scanStart = JpegSegmentEnd(bytes, 0xDA);
  // Cuts after the scan header and half of the compressed data, so all tables stay whole and only
  // picture data is lost.
  bytes.resize(scanStart + (bytes.size() - scanStart) / 2);
  TJPEGImage jpeg;
  ASSERT_NO_THROW(LoadBytes(jpeg, bytes));
  TBitmap bmp;
  Decoded(jpeg, bmp);
  ASSERT_EQ(bmp.Width(), 32);
  // Blocks are stored from the top left, so this pixel is decoded well before the cut.
  const Rgb p = PixelAt(bmp, 1, 1);
  const Rgb want = JpegGradient(1, 1);
  EXPECT_NEAR(p.r, want.r, 16);
  EXPECT_NEAR(p.g, want.g, 16);
  EXPECT_NEAR(p.b, want.b, 16);
}

TEST(JpegImage, SizeCannotBeChanged)
{
  TJPEGImage jpeg;
  LoadBytes(jpeg, Fixture("grey.jpg"));
  EXPECT_THROW(jpeg.SetWidth(3), EInvalidGraphicOperation);
  EXPECT_THROW(jpeg.SetHeight(3), EInvalidGraphicOperation);
}

TEST(JpegImage, EmptyPictureCannotBeSaved)
{
  TJPEGImage jpeg;
  EXPECT_TRUE(jpeg.Empty());
  EXPECT_THROW(SaveBytes(jpeg), EInvalidGraphic);
}
