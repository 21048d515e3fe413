/*
 * Checks the tone and colour filters against values worked out by hand. Many tests send a single
 * pixel through a filter; the auto contrast, halftone and enlarging tests need larger pictures,
 * because there the result depends on other pixels or on the position. Expected triples are blue,
 * green, red, the reverse of SolidPicture's arguments. RandomPicture gives the same picture again
 * for the same size and seed, which some tests use in place of a copy.
 */
#include "filters/pixels/ToneFilters.h"
#include "tests/filters/FilterTestSupport.h"

#include <gtest/gtest.h>

namespace {

Bgr Through(void (*filter)(TBitmap&), uint8_t r, uint8_t g, uint8_t b)
{
  auto bmp = SolidPicture(1, 1, r, g, b);
  filter(*bmp);
  return PixelAt(*bmp, 0, 0);
}

// Reads back only the blue channel, which is enough for filters that treat the three channels
// alike. The template parameter lets a lambda carry the filter's amount.
template <class F> uint8_t GreyThrough(F filter, uint8_t level)
{
  auto bmp = SolidPicture(1, 1, level, level, level);
  filter(*bmp);
  return PixelAt(*bmp, 0, 0)[0];
}

} // namespace

TEST(FilterGreyScale, WeighsTheChannels)
{
  EXPECT_EQ(Through(FilterGreyScale, 255, 0, 0), (Bgr{77, 77, 77}));
  // White must stay 255, so the three weights have to add up to the whole.
  EXPECT_EQ(Through(FilterGreyScale, 255, 255, 255), (Bgr{255, 255, 255}));
  EXPECT_EQ(Through(FilterGreyScale, 0, 0, 255), (Bgr{29, 29, 29}));
}

TEST(FilterMonochromeAndInverse, MeanAndComplement)
{
  EXPECT_EQ(Through(FilterMonochrome, 30, 60, 90), (Bgr{60, 60, 60}));
  // The mean is cut, not rounded up: 4 / 3 gives 1.
  EXPECT_EQ(Through(FilterMonochrome, 1, 1, 2), (Bgr{1, 1, 1}));
  EXPECT_EQ(Through(FilterInverse, 0, 100, 255), (Bgr{0, 155, 255}));
}

TEST(FilterGamma, EightIsTheIdentityAndTheEndsBend)
{
  auto ramp = RandomPicture(16, 16, 11);
  const auto before = PixelBytes(*ramp);
  FilterGamma(*ramp, 8);
  EXPECT_EQ(PixelBytes(*ramp), before);
  // The numbers fit 255 * (level / 255) ^ e with e = 5 at setting 0 and e = 0.2 at 48: 128 gives
  // 8.1 at the first, 64 gives 193.4 at the second, both cut.
  EXPECT_EQ(GreyThrough([](TBitmap& b) { FilterGamma(b, 0); }, 128), 8);
  EXPECT_EQ(GreyThrough([](TBitmap& b) { FilterGamma(b, 48); }, 64), 193);
  EXPECT_EQ(GreyThrough([](TBitmap& b) { FilterGamma(b, 48); }, 128), 222);
}

TEST(FilterContrast, ZeroIsFlatGreyAndHundredChangesNothing)
{
  EXPECT_EQ(GreyThrough([](TBitmap& b) { FilterContrast(b, 0); }, 17), 128);
  EXPECT_EQ(GreyThrough([](TBitmap& b) { FilterContrast(b, 100); }, 17), 17);
  // (200 * (17 - 128)) / 100 + 128 = -94, clamped; (200 * 127) / 100 + 128 = 382, clamped.
  EXPECT_EQ(GreyThrough([](TBitmap& b) { FilterContrast(b, 200); }, 17), 0);
  EXPECT_EQ(GreyThrough([](TBitmap& b) { FilterContrast(b, 200); }, 255), 255);
  EXPECT_EQ(GreyThrough([](TBitmap& b) { FilterContrast(b, 50); }, 1), 65); // -63.5 truncates to -63
}

TEST(FilterSepiaSaturationLightness, Formulas)
{
  auto sepia = SolidPicture(1, 1, 30, 60, 90);
  FilterSepia(*sepia, 35);
  // Blue gets the mean of 60, green 35 more and red twice 35 more. At 128 red would reach 256 and
  // is clamped.
  EXPECT_EQ(PixelAt(*sepia, 0, 0), (Bgr{60, 95, 130}));
  auto strong = SolidPicture(1, 1, 0, 0, 0);
  FilterSepia(*strong, 128);
  EXPECT_EQ(PixelAt(*strong, 0, 0), (Bgr{0, 128, 255}));

  auto grey = SolidPicture(1, 1, 30, 60, 90);
  FilterSaturation(*grey, 0);
  EXPECT_EQ(PixelAt(*grey, 0, 0), (Bgr{60, 60, 60}));
  auto same = SolidPicture(1, 1, 30, 60, 90);
  FilterSaturation(*same, 255);
  EXPECT_EQ(PixelAt(*same, 0, 0), (Bgr{90, 60, 30}));

  EXPECT_EQ(GreyThrough([](TBitmap& b) { FilterLightness(b, 0); }, 40), 40);
  EXPECT_EQ(GreyThrough([](TBitmap& b) { FilterLightness(b, 255); }, 40), 255);
  // The level moves 100 / 255 of the way from 40 to 255: 21500 / 255 = 84, so the result is 124.
  EXPECT_EQ(GreyThrough([](TBitmap& b) { FilterLightness(b, 100); }, 40), 40 + 100 * 215 / 255);
}

TEST(FilterRGB, OffsetsEachChannelAndClamps)
{
  auto bmp = SolidPicture(1, 1, 10, 200, 100);
  FilterRGB(*bmp, -20, 100, 5);
  EXPECT_EQ(PixelAt(*bmp, 0, 0), (Bgr{105, 255, 0}));
}

TEST(FilterAutoContrast, StretchesEachChannelAndKeepsOneColour)
{
  auto bmp = SolidPicture(3, 1, 100, 0, 7);
  SetPixel(*bmp, 1, 0, 125, 255, 7);
  SetPixel(*bmp, 2, 0, 150, 128, 7);
  FilterAutoContrast(*bmp);
  // Red runs from 100 to 150, so 125 becomes 25 * 255 / 50 = 127. Green already fills 0 to 255.
  // Blue has a range of 0, which must not become a divisor, and stays 7.
  EXPECT_EQ(PixelAt(*bmp, 0, 0), (Bgr{7, 0, 0}));
  EXPECT_EQ(PixelAt(*bmp, 1, 0), (Bgr{7, 255, 127}));
  EXPECT_EQ(PixelAt(*bmp, 2, 0), (Bgr{7, 128, 255}));

  auto flat = SolidPicture(4, 3, 12, 34, 56);
  FilterAutoContrast(*flat);
  EXPECT_EQ(PixelBytes(*flat), PixelBytes(*SolidPicture(4, 3, 12, 34, 56)));
}

TEST(FilterHalftone, WhiteIsBlackOnlyWhereTheMatrixHolds63)
{
  auto white = SolidPicture(17, 18, 255, 255, 255);
  FilterHalftone(*white);
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 17; ++x) {
      // The 8 x 8 pattern repeats from the top left corner. This picture takes in columns 0, 8, 16
      // and rows 7, 15, so six pixels are black.
      const uint8_t v = (x % 8 == 0 && y % 8 == 7) ? 0 : 255;
      ASSERT_EQ(PixelAt(*white, x, y), (Bgr{v, v, v})) << x << "," << y;
    }
  auto black = SolidPicture(9, 9, 0, 0, 0);
  FilterHalftone(*black);
  EXPECT_EQ(PixelBytes(*black), PixelBytes(*SolidPicture(9, 9, 0, 0, 0)));
}

TEST(FilterIncrease, PixelationRepeatsTheCentre)
{
  // 4 x 4 with n = 2: the centre 2 x 2 from (1, 1) becomes 2 x 2 blocks.
  auto bmp = RandomPicture(4, 4, 21);
  auto copy = CopyOf(*bmp);
  FilterIncrease(*bmp, 0, 2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(PixelAt(*bmp, x, y), PixelAt(*copy, 1 + x / 2, 1 + y / 2)) << x << "," << y;
  auto same = RandomPicture(5, 3, 22);
  FilterIncrease(*same, 0, 1);
  EXPECT_EQ(PixelBytes(*same), PixelBytes(*RandomPicture(5, 3, 22)));
}

TEST(FilterIncrease, InterpolationKeepsAFlatColourAndEmptyRegionsChangeNothing)
{
  auto flat = SolidPicture(9, 7, 40, 80, 120);
  FilterIncrease(*flat, 1, 3);
  EXPECT_EQ(PixelBytes(*flat), PixelBytes(*SolidPicture(9, 7, 40, 80, 120)));
  // 0 and -2 give no region to enlarge, and 10 is more than either side: 9 / 10 and 7 / 10 are
  // both 0.
  for (int n : {0, -2, 10}) {
    for (int mode : {0, 1}) {
      auto bmp = RandomPicture(9, 7, 23);
      FilterIncrease(*bmp, mode, n);
      EXPECT_EQ(PixelBytes(*bmp), PixelBytes(*RandomPicture(9, 7, 23))) << n << " " << mode;
    }
  }
}
