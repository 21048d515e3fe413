/*
 * Pins down the stylizing filters and the two 3 x 3 convolutions, mostly on pictures small enough
 * to work out by hand. A test builds a solid, grey or seeded picture, lets the filter change it in
 * place and compares single pixels or all bytes; where the old pixels are still needed, a copy is
 * taken first. PixelAt gives blue, green, red, while SolidPicture and SetPixel take red, green,
 * blue, so the expected triples read reversed.
 */
#include "filters/pixels/StylizeFilters.h"
#include "filters/pixels/ConvolutionFilters.h"
#include "filters/pixels/Convolve.h"
#include "tests/filters/FilterTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One pixel row of the five grey levels of the split-light check.
std::unique_ptr<TBitmap> GreyRamp(const std::vector<int>& levels)
{
  // The picture is as wide as the list is long. Each level must lie in 0 to 255 to survive the
  // cast below.
  auto bmp = SolidPicture(static_cast<int>(levels.size()), 1, 0, 0, 0);
  for (size_t i = 0; i < levels.size(); ++i) {
    const auto v = static_cast<uint8_t>(levels[i]);
    SetPixel(*bmp, static_cast<int>(i), 0, v, v, v);
  }
  return bmp;
}

} // namespace

TEST(FilterSplitLight, OnePassLiftsTheMidTonesAndKeeps255Below255)
{
  auto ramp = GreyRamp({0, 64, 128, 200, 255});
  FilterSplitLight(*ramp, 1);
  const int expected[] = {0, 97, 180, 240, 254};
  for (int x = 0; x < 5; ++x)
    EXPECT_EQ(PixelAt(*ramp, x, 0), (Bgr{uint8_t(expected[x]), uint8_t(expected[x]), uint8_t(expected[x])})) << x;
}

TEST(FilterSplitLight, PassesRepeatTheCurve)
{
  // One pass takes 64 to 97, so two passes over 64 must give what one pass gives for 97.
  auto twice = GreyRamp({64});
  FilterSplitLight(*twice, 2);
  auto once = GreyRamp({97});
  FilterSplitLight(*once, 1);
  EXPECT_EQ(PixelAt(*twice, 0, 0), PixelAt(*once, 0, 0));
  auto none = GreyRamp({64});
  FilterSplitLight(*none, 0);
  EXPECT_EQ(PixelAt(*none, 0, 0), (Bgr{64, 64, 64}));
}

TEST(ConvolveInt3x3, OnePixelIsConvolvedAgainstItself)
{
  auto pixel = SolidPicture(1, 1, 160, 160, 160);
  FilterSoften(*pixel, 0, 0);
  // All nine samples are the pixel itself, so the result is 160 times the weight sum over the
  // divisor; 150 fits a ratio of 15/16.
  EXPECT_EQ(PixelAt(*pixel, 0, 0), (Bgr{150, 150, 150}));
}

TEST(ConvolveInt3x3, EdgesRepeatTheirPixelsAndResultsClamp)
{
  // A left half of 0 and a right half of 90 through 0 1 0 / 1 1 1 / 0 1 0 over 5.
  auto bmp = SolidPicture(4, 2, 0, 0, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x)
      SetPixel(*bmp, x, y, 90, 90, 90);
  ConvolveInt3x3({0, 1, 0, 1, 1, 1, 0, 1, 0}, 5, *bmp);
  // The sums for the lower row are 0, 90 / 5 = 18, 4 * 90 / 5 = 72 and 5 * 90 / 5 = 90. Below the
  // picture row 1 repeats, which gives column 2 its fourth 90.
  const uint8_t row[] = {0, 18, 72, 90};
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(PixelAt(*bmp, x, 1)[0], row[x]) << x;
  auto bright = SolidPicture(2, 2, 200, 10, 0);
  // 2 * 200 - 200 is 200 again. The clamp must come after the whole sum: cutting the 400 to 255 on
  // the way would give 55.
  ConvolveInt3x3({0, 0, 0, 0, 2, 0, 0, 0, -1}, 1, *bright);
  EXPECT_EQ(PixelAt(*bright, 0, 0), (Bgr{0, 10, 200}));
  ConvolveInt3x3({0, 0, 0, 0, -1, 0, 0, 0, 0}, 1, *bright);
  EXPECT_EQ(PixelAt(*bright, 1, 1), (Bgr{0, 0, 0}));
}

TEST(ConvolveInt3x3, DivisionTruncatesTowardZero)
{
  // -1 * 7 / 2 is -3 (not -4) and clamps to 0; 7 * 3 / 2 is 10.
  auto bmp = SolidPicture(1, 1, 7, 7, 7);
  ConvolveInt3x3({0, 0, 0, 0, 3, 0, 0, 0, 0}, 2, *bmp);
  EXPECT_EQ(PixelAt(*bmp, 0, 0)[0], 10);
  // These zero weights would blacken the pixel if they were applied, so the 10 that stays shows
  // that nothing was written.
  ConvolveInt3x3({0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, *bmp); // divisor 0: nothing
  EXPECT_EQ(PixelAt(*bmp, 0, 0)[0], 10);
}

TEST(ConvolveKernel3x3, KeepsTheBorderAndSkipsPicturesUnderThreePixels)
{
  auto small = RandomPicture(2, 5, 1);
  const auto before = PixelBytes(*small);
  // Two columns leave no pixel with a neighbour on both sides. Nine ones and an offset of 50 would
  // show if a pixel were written all the same.
  ConvolveKernel3x3(*small, 50, {1, 1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(PixelBytes(*small), before);

  auto bmp = RandomPicture(4, 4, 2);
  auto copy = CopyOf(*bmp);
  // The weights add up to 0, which cannot serve as a divisor. The four inner pixels must still
  // come out black and the twelve border pixels unchanged.
  ConvolveKernel3x3(*bmp, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool border = x == 0 || y == 0 || x == 3 || y == 3;
      EXPECT_EQ(PixelAt(*bmp, x, y), (border ? PixelAt(*copy, x, y) : Bgr{})) << x << "," << y;
    }
}

TEST(ConvolveKernel3x3, RightWeightsApplyToTheRightNeighbour)
{
  auto bmp = SolidPicture(3, 3, 0, 0, 0);
  SetPixel(*bmp, 2, 1, 100, 100, 100);
  // Index 5 is the right weight of the middle row. Only (1, 1) is an inner pixel here; a mirrored
  // kernel would read the black (0, 1) and give 0.
  ConvolveKernel3x3(*bmp, 0, {0, 0, 0, 0, 0, 2, 0, 0, 0}); // divisor 2
  EXPECT_EQ(PixelAt(*bmp, 1, 1), (Bgr{100, 100, 100}));
}

TEST(FilterEmboss, FloatTypesMakeFlatInsidesTheAmountsGrey)
{
  for (int type = 2; type <= 5; ++type) {
    auto flat = SolidPicture(5, 5, 30, 90, 200);
    // On a single colour the weighted sum comes to 0 in each channel, so only the offset of 128 is
    // left. The border is not computed and keeps the old colour.
    FilterEmboss(*flat, type, 128);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        const bool inner = x >= 1 && x <= 3 && y >= 1 && y <= 3;
        EXPECT_EQ(PixelAt(*flat, x, y), (inner ? Bgr{128, 128, 128} : Bgr{200, 90, 30})) << type << ":" << x << y;
      }
  }
}

TEST(FilterSoften, FloatTypesBrightenByTheAmount)
{
  auto flat = SolidPicture(3, 3, 100, 100, 100);
  FilterSoften(*flat, 5, 20); // the triangle weights sum to 1
  EXPECT_EQ(PixelAt(*flat, 1, 1), (Bgr{120, 120, 120}));
  auto box = SolidPicture(3, 3, 100, 100, 100);
  FilterSoften(*box, 4, 0); // 0.111 is not 1/9: 9 * 0.111 * 100 / 0.999 stays 100 or just below
  EXPECT_LE(PixelAt(*box, 1, 1)[0], 100);
  EXPECT_GE(PixelAt(*box, 1, 1)[0], 99);
}

TEST(KernelFilters, TypesOutsideTheTablesChangeNothing)
{
  const auto original = RandomPicture(6, 5, 4);
  const auto before = PixelBytes(*original);
  // The number beside each filter is the first type past its table.
  const std::pair<void (*)(TBitmap&, int, int), int> filters[] = {
      {FilterSoften, 6}, {FilterEmboss, 6}, {FilterSharpness, 4}};
  for (const auto& [filter, firstBad] : filters)
    for (int type : {-1, firstBad, 100}) {
      auto bmp = CopyOf(*original);
      filter(*bmp, type, 50);
      EXPECT_EQ(PixelBytes(*bmp), before) << type;
    }
}

TEST(FilterTrace, PassesOneChangesNothingTenEqualsThreeTwoDiffers)
{
  const auto original = PatchPicture(23, 17, 9);
  auto run = [&](int passes) {
    auto bmp = CopyOf(*original);
    FilterTrace(*bmp, passes);
    return PixelBytes(*bmp);
  };
  EXPECT_EQ(run(1), PixelBytes(*original));
  EXPECT_EQ(run(0), PixelBytes(*original));
  // On this picture the passes after the third add nothing.
  EXPECT_EQ(run(10), run(3));
  EXPECT_NE(run(2), run(3));
  EXPECT_NE(run(2), PixelBytes(*original));
}

TEST(FilterTrace, FirstBorderTakesTheReferenceAndBlackensItsLeftPixel)
{
  // Columns white | red | white: the first difference takes red as the
  // reference and blackens the white pixel; the red pixel then facing white
  // blackens that white neighbour. The last row is only compared from above.
  auto bmp = SolidPicture(3, 2, 255, 255, 255);
  for (int y = 0; y < 2; ++y)
    SetPixel(*bmp, 1, y, 255, 0, 0);
  FilterTrace(*bmp, 2);
  EXPECT_EQ(PixelAt(*bmp, 0, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(PixelAt(*bmp, 1, 0), (Bgr{0, 0, 255}));
  EXPECT_EQ(PixelAt(*bmp, 2, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(PixelAt(*bmp, 0, 1), (Bgr{255, 255, 255}));
  EXPECT_EQ(PixelAt(*bmp, 2, 1), (Bgr{255, 255, 255}));
}

TEST(FilterSolorized, InvertsOnlyAboveTheThreshold)
{
  auto bmp = SolidPicture(3, 1, 0, 0, 0);
  SetPixel(*bmp, 1, 0, 10, 20, 30);    // mean 20
  SetPixel(*bmp, 2, 0, 255, 255, 255); // mean 255
  auto none = CopyOf(*bmp);
  // The comparison is strict: a mean of 255 is not above 255, so even white stays. With 19 below,
  // the mean of 20 is just above and the pixel is inverted.
  FilterSolorized(*none, 255);
  EXPECT_EQ(PixelBytes(*none), PixelBytes(*bmp));
  FilterSolorized(*bmp, 19);
  EXPECT_EQ(PixelAt(*bmp, 0, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(PixelAt(*bmp, 1, 0), (Bgr{225, 235, 245}));
  EXPECT_EQ(PixelAt(*bmp, 2, 0), (Bgr{0, 0, 0}));
}

TEST(FilterPosterized, Step255LeavesOnlyTheEnds)
{
  auto bmp = GreyRamp({254, 255, 0, 128});
  // Each level drops to the nearest multiple of the step at or below it: 254 and 128 fall to 0
  // while 255 stays. With step 10, 7 gives 0 and 100 stays.
  FilterPosterized(*bmp, 255);
  const uint8_t expected[] = {0, 255, 0, 0};
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(PixelAt(*bmp, x, 0)[1], expected[x]);
  auto ramp = GreyRamp({7, 100});
  FilterPosterized(*ramp, 10);
  EXPECT_EQ(PixelAt(*ramp, 0, 0)[0], 0);
  EXPECT_EQ(PixelAt(*ramp, 1, 0)[0], 100);
  // Steps of 1 and less must leave the picture as it is; an integer remainder by 0 would be
  // undefined.
  for (int step : {1, 0, -3}) {
    auto same = GreyRamp({7, 100, 255});
    FilterPosterized(*same, step);
    EXPECT_EQ(PixelBytes(*same), PixelBytes(*GreyRamp({7, 100, 255}))) << step;
  }
}

TEST(FilterWind, FourChangesNothingSixEqualsSeven)
{
  const auto original = RandomPicture(31, 20, 5);
  auto run = [&](int strength) {
    auto bmp = CopyOf(*original);
    FilterWind(*bmp, strength);
    return PixelBytes(*bmp);
  };
  EXPECT_EQ(run(4), PixelBytes(*original));
  EXPECT_EQ(run(6), run(7));
  EXPECT_NE(run(7), PixelBytes(*original));
}

TEST(FilterWind, RowsOfStepOneKeepTheirPixels)
{
  // Strength 5: D = 5, H = 2; rows 0 (f = -1) and 2 (f = 1) keep their pixels;
  // row 1 (f = D = 5, e = 3) holds the colour of columns 0, 1, 4, 5, 7 ...
  const auto original = RandomPicture(9, 3, 6);
  auto bmp = CopyOf(*original);
  FilterWind(*bmp, 5);
  for (int x = 0; x < 9; ++x) {
    EXPECT_EQ(PixelAt(*bmp, x, 0), PixelAt(*original, x, 0));
    EXPECT_EQ(PixelAt(*bmp, x, 2), PixelAt(*original, x, 2));
  }
  // Each pixel takes its colour from its own column or one to its left, never from the right:
  // columns 2 and 3 repeat column 1, column 6 repeats 5 and column 8 repeats 7.
  const int source[] = {0, 1, 1, 1, 4, 5, 5, 7, 7};
  for (int x = 0; x < 9; ++x)
    EXPECT_EQ(PixelAt(*bmp, x, 1), PixelAt(*original, source[x], 1)) << x;
}
