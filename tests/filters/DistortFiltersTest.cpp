/*
 * Checks the distortion, marble, watermark and lens flare routines through cases whose outcome is
 * known without repeating their arithmetic: neutral arguments, fixed points, plain shifts and
 * single bytes. A copy of the picture or of its bytes is taken first where the result is compared
 * with the input, because the filters work in place. SetupLensFlare and BrightenTowardsWhite are
 * also called directly, without a picture.
 */
#include "filters/pixels/DistortFilters.h"
#include "filters/pixels/LensFlare.h"
#include "filters/pixels/MarbleFilters.h"
#include "tests/filters/FilterTestSupport.h"

#include <gtest/gtest.h>

TEST(DistortFilters, WarpZeroFillsWithTheCentrePixel)
{
  auto bmp = RandomPicture(9, 6, 3);
  // The centre is (9 / 2, 6 / 2) = (4, 3); it is read before the filter overwrites the picture.
  const Bgr centre = PixelAt(*bmp, 4, 3);
  FilterWarp(*bmp, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x)
      ASSERT_EQ(PixelAt(*bmp, x, y), centre) << x << "," << y;
}

TEST(DistortFilters, TwistKeepsTheLastRowAndColumnAndOneWidePictures)
{
  auto bmp = RandomPicture(8, 6, 4);
  auto before = CopyOf(*bmp);
  FilterTwist(*bmp, 5);
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(PixelAt(*bmp, x, 5), PixelAt(*before, x, 5));
  for (int y = 0; y < 6; ++y)
    EXPECT_EQ(PixelAt(*bmp, 7, y), PixelAt(*before, 7, y));
  EXPECT_NE(PixelBytes(*bmp), PixelBytes(*before));

  auto narrow = RandomPicture(1, 9, 5);
  auto narrowBefore = CopyOf(*narrow);
  FilterTwist(*narrow, 1);
  // The only column is also the last one, which the filter leaves alone.
  EXPECT_EQ(PixelBytes(*narrow), PixelBytes(*narrowBefore));
}

TEST(DistortFilters, SphereAtOneOneSendsEveryOutsideTargetToTheCorner)
{
  auto bmp = RandomPicture(10, 8, 6);
  auto before = CopyOf(*bmp);
  // The arguments are the centre, (1, 1): (9, 7) is 8 and 6 away from it, and 64 + 36 = 100.
  FilterSphere(*bmp, 1, 1);
  // (9, 7) lies 10 px from the centre: q = 100 maps it far outside.
  EXPECT_EQ(PixelAt(*bmp, 9, 7), PixelAt(*before, 0, 0));
  // Offsets 4 and 4 give q = 32, and even this target reads the corner.
  EXPECT_EQ(PixelAt(*bmp, 5, 5), PixelAt(*before, 0, 0));
}

TEST(DistortFilters, DegenerateArgumentsChangeNothing)
{
  auto bmp = RandomPicture(12, 10, 7);
  const auto before = PixelBytes(*bmp);
  FilterTailor(*bmp, 0, 10);
  FilterTailor(*bmp, 12, 0);
  FilterSphere(*bmp, 0, 0);
  FilterTwist(*bmp, 0);
  FilterCylinder(*bmp, 0);
  FilterFishEye(*bmp, 0, 0.1, false);
  FilterFishEye(*bmp, 5, 0.0, true);
  FilterBlurRadial(*bmp, 0);
  // The calls all ran on one picture, so a failure here does not tell which of them changed it.
  EXPECT_EQ(PixelBytes(*bmp), before);
}

TEST(DistortFilters, BlurRadialKeepsTheCentrePixel)
{
  auto bmp = RandomPicture(15, 11, 8);
  const Bgr centre = PixelAt(*bmp, 7, 5);
  auto before = CopyOf(*bmp);
  FilterBlurRadial(*bmp, 90);
  EXPECT_EQ(PixelAt(*bmp, 7, 5), centre);
  EXPECT_NE(PixelBytes(*bmp), PixelBytes(*before));
}

TEST(MarbleFilters, Marble4WithOneTurbulence)
{
  auto bmp = RandomPicture(10, 9, 9);
  const auto before = CopyOf(*bmp);
  // Scale 0.1 moves nothing, so the copy still holds the input of the next call.
  FilterMarble4(*bmp, 1, 0.1);
  EXPECT_EQ(PixelBytes(*bmp), PixelBytes(*before));

  FilterMarble4(*bmp, 1, 3.0);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 10; ++x) {
      // The shift is 3 both ways, so (3, 3) reads (0, 0); a pixel whose source would lie left of
      // or above the picture keeps its own value.
      const Bgr expected = (x < 3 || y < 3) ? PixelAt(*before, x, y) : PixelAt(*before, x - 3, y - 3);
      ASSERT_EQ(PixelAt(*bmp, x, y), expected) << x << "," << y;
    }
}

TEST(MarbleFilters, FreeValuesChangeNothingAndVariantsDiffer)
{
  auto bmp = RandomPicture(20, 20, 10);
  const auto before = PixelBytes(*bmp);
  FilterMarble1(*bmp, 0, 3.0);
  FilterMarble2(*bmp, 5, 0.0);
  EXPECT_EQ(PixelBytes(*bmp), before);
  void (*marbles[])(TBitmap&, int, double) = {FilterMarble1, FilterMarble2, FilterMarble3,
                                              FilterMarble4, FilterMarble5, FilterMarble6};
  std::vector<std::vector<uint8_t>> results;
  for (auto f : marbles) {
    auto b = RandomPicture(20, 20, 10);
    f(*b, 7, 1.3);
    // Each result is compared with the earlier ones, which makes 15 pairs for the six variants.
    for (const auto& r : results)
      EXPECT_NE(PixelBytes(*b), r);
    results.push_back(PixelBytes(*b));
  }
}

TEST(MarbleFilters, Watermark)
{
  auto white = SolidPicture(3, 2, 255, 255, 255);
  auto bmp = SolidPicture(5, 4, 200, 200, 200);
  FilterWatermark(*bmp, *white, 255, false);
  // White is 127 above the neutral grey 128 used below, and 200 - 127 = 73. The 3x2 pattern takes
  // effect even at the far corner (4, 3).
  EXPECT_EQ(PixelAt(*bmp, 4, 3), (Bgr{73, 73, 73}));

  auto grey = SolidPicture(2, 2, 128, 128, 128);
  auto picture = RandomPicture(6, 5, 11);
  const auto before = PixelBytes(*picture);
  FilterWatermark(*picture, *grey, 255, true);
  EXPECT_EQ(PixelBytes(*picture), before);
}

TEST(LensFlare, NeverDarkensAndKeepsWhite)
{
  auto bmp = RandomPicture(40, 30, 12);
  const auto before = PixelBytes(*bmp);
  FilterLensFire(*bmp, 10, 8);
  const auto after = PixelBytes(*bmp);
  for (size_t i = 0; i < before.size(); ++i)
    ASSERT_GE(after[i], before[i]);
  auto white = SolidPicture(40, 30, 255, 255, 255);
  FilterLensFire(*white, 10, 8);
  for (uint8_t v : PixelBytes(*white))
    ASSERT_EQ(v, 255);
}

TEST(LensFlare, BlackFlarePointTurnsRed)
{
  auto bmp = SolidPicture(40, 30, 0, 0, 0);
  FilterLensFire(*bmp, 12, 9);
  const Bgr p = PixelAt(*bmp, 12, 9);
  // The point ends nearly white: red has to reach 255, while green and blue may stop at 254.
  EXPECT_EQ(p[2], 255);
  EXPECT_GE(p[1], 254);
  EXPECT_GE(p[0], 254);
}

TEST(LensFlare, CentredFlarePointMakesTheElementsConcentric)
{
  const LensFlareElements elements = SetupLensFlare(20, 15, 40, 30, 40);
  for (const LensFlareElement& e : elements) {
    EXPECT_EQ(e.CentreX, 20);
    EXPECT_EQ(e.CentreY, 15);
  }
  const LensFlareElements off = SetupLensFlare(0, 0, 40, 30, 40);
  // With the flare at the top left corner, element 13 lies at its mirror image through the centre
  // (20, 15).
  EXPECT_EQ(off[13].CentreX, 40);
  EXPECT_EQ(off[13].CentreY, 30);
}

TEST(LensFlare, BrightenTowardsWhite)
{
  uint8_t pixel[3] = {0, 100, 255}; // blue, green, red
  // The weights are in the order red, green, blue, unlike the pixel, so the 0.5 is for blue. 63.75
  // and 177.5 are cut, not rounded.
  BrightenTowardsWhite(pixel, 0.5, {1.0, 1.0, 0.5});
  EXPECT_EQ(pixel[0], 63);  // 0 + 255 * 0.5 * 0.5
  EXPECT_EQ(pixel[1], 177); // 100 + 155 * 0.5
  EXPECT_EQ(pixel[2], 255);
}
