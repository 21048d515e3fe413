/*
 * Checks the pixels the filters produce, mostly on small pictures. Some tests work out the
 * expected pixel from a formula, some compare with a plain form in Reference, and others with a
 * second routine that must give the same result. The filters change the bitmap in place, so the
 * tests copy the picture or its bytes first. Pixels read back are in memory order, blue, green,
 * red.
 */
#include "filters/pixels/ArtisticFilters.h"
#include "filters/pixels/Convolve.h"
#include "filters/pixels/EdgeFilters.h"
#include "filters/pixels/FractalFilter.h"
#include "filters/pixels/RuntimeRandom.h"
#include "filters/pixels/TileFilters.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/filters/ReferenceArtistic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(TileFilters, PixelateBlockOneMovesThePictureUpAndLeft)
{
  auto bmp = RandomPicture(6, 5, 1);
  const auto before = CopyOf(*bmp);
  FilterPixelate(*bmp, 1);
  // Each pixel comes from one column right and one row down, held at the last column and row: (0,
  // 0) takes (1, 1), and (5, 4) keeps its own.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      ASSERT_EQ(PixelAt(*bmp, x, y), PixelAt(*before, x == 5 ? 5 : x + 1, y == 4 ? 4 : y + 1)) << x << "," << y;
}

TEST(TileFilters, GlassTileTwoByTwoDoublesEvenRowsAndColumns)
{
  auto bmp = RandomPicture(7, 6, 2);
  const auto before = CopyOf(*bmp);
  FilterGlassTile(*bmp, 2, 2);
  // Integer division rounds down to the even neighbour, so column 5 shows column 4, while the last
  // column, 6, shows itself.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x)
      ASSERT_EQ(PixelAt(*bmp, x, y), PixelAt(*before, x / 2 * 2, y / 2 * 2)) << x << "," << y;
}

TEST(TileFilters, PlasmaOverBlackMovesThePictureUpByTheScale)
{
  const auto black = SolidPicture(12, 20, 0, 0, 0);
  // Scale 3 moves the picture by 5 rows just as scale 5 does, so 5 is the least shift seen here.
  for (auto [scale, s] : {std::pair{3, 5}, {5, 5}, {7, 7}}) {
    auto bmp = RandomPicture(12, 20, 3);
    const auto before = CopyOf(*bmp);
    FilterPlasma(*bmp, *black, scale, 0);
    // A row whose source would lie below the picture keeps its own pixels. With a shift of 7, row
    // 12 takes row 19 and row 13 stays.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 12; ++x)
        ASSERT_EQ(PixelAt(*bmp, x, y), PixelAt(*before, x, y + s < 20 ? y + s : y)) << scale;
  }
}

TEST(TileFilters, PlasmaLeavesPixelsOutsideASmallerSecondPicture)
{
  auto bmp = RandomPicture(12, 20, 4);
  const auto before = CopyOf(*bmp);
  // The second picture covers columns 0 to 3 and rows 0 to 2. Of the points checked, (1, 1) is
  // inside and takes row 1 + 5 = 6, (5, 1) is to its right and (1, 3) is below it.
  FilterPlasma(*bmp, *SolidPicture(4, 3, 0, 0, 0), 5, 10);
  EXPECT_EQ(PixelAt(*bmp, 1, 1), PixelAt(*before, 1, 6));
  EXPECT_EQ(PixelAt(*bmp, 5, 1), PixelAt(*before, 5, 1));
  EXPECT_EQ(PixelAt(*bmp, 1, 3), PixelAt(*before, 1, 3));
}

TEST(TileFilters, TileWithTilesUnderFivePixelsChangesNothing)
{
  auto bmp = RandomPicture(24, 30, 5);
  const auto before = PixelBytes(*bmp);
  // The rows would be 30 / 5 = 6 a tile, so one side under five is enough to stop the filter.
  FilterTile(*bmp, 5); // 24 / 5 = 4 columns a tile
  EXPECT_EQ(PixelBytes(*bmp), before);
  FilterTile(*bmp, 2); // 12 x 15 tiles, 2 x 2 of them
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 12; ++x) {
      // This proves that the tiles repeat, not what a tile shows.
      ASSERT_EQ(PixelAt(*bmp, x + 12, y), PixelAt(*bmp, x, y));
      ASSERT_EQ(PixelAt(*bmp, x, y + 15), PixelAt(*bmp, x, y));
    }
}

TEST(TileFilters, TextureOfSizeOneInTileModeGivesOneColour)
{
  auto bmp = RandomPicture(9, 7, 6);
  // Read before the filter runs. The colour is passed on in reverse below because SolidPicture
  // takes red first.
  const Bgr first = PixelAt(*bmp, 0, 0);
  FilterTexture(*bmp, 1, 1);
  EXPECT_EQ(PixelBytes(*bmp), PixelBytes(*SolidPicture(9, 7, first[2], first[1], first[0])));
}

TEST(TileFilters, TextureOverlapRepeatsOnTwoThirdsOfTheSide)
{
  auto bmp = RandomPicture(30, 24, 7);
  // Two thirds of 9 is 6, so column 6 must equal column 0. The result is compared with itself, not
  // with the source.
  FilterTexture(*bmp, 0, 9); // step 6
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(PixelAt(*bmp, x, y), PixelAt(*bmp, x % 6, y % 6));
}

TEST(FractalFilter, OneIterationMapsEveryPixelThroughZSquaredPlusC)
{
  const int w = 40, h = 30;
  for (auto [x, y] : {std::pair{0, 0}, {10, 20}, {39, 29}, {25, 3}}) {
    // Columns span -1 to 0.5 and rows -1 to 1. For x = 10 of 40, cx is 10 * 0.0375 - 1 = -0.625.
    const double cx = x * (1.5 / w) - 1, cy = y * (2.0 / h) - 1;
    double zx = cx, zy = cy;
    // z starts at c and not at 0, so a single step already gives c squared plus c. The results are
    // compared exactly, and reordering the arithmetic could change the last bit.
    FractalIterate(zx, zy, 1);
    EXPECT_EQ(zx, cx + cx * cx - cy * cy);
    EXPECT_EQ(zy, cy + 2 * cx * cy);
    double sx, sy;
    EXPECT_TRUE(FractalMapPoint(x, y, sx, sy, w, h, 1));
    EXPECT_GE(sx, 0);
    EXPECT_LT(sx, w);
    EXPECT_GE(sy, 0);
    EXPECT_LT(sy, h);
  }
  // A picture of one colour per column, the same in every row, shows the
  // column of the mapped position (blended with its right neighbour).
  auto bmp = SolidPicture(w, h, 0, 0, 0);
  // The largest value is 5 * 39 = 195, which fits a byte.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      SetPixel(*bmp, x, y, static_cast<uint8_t>(5 * x), 0, 0);
  FilterFractal(*bmp, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double sx, sy;
      FractalMapPoint(x, y, sx, sy, w, h, 1);
      // The limit is 38.9, so ix is at most 38 and its right neighbour, column 39, exists.
      sx = std::clamp(sx, 0.0, w - 1.1);
      const int ix = static_cast<int>(sx);
      // Neighbouring columns differ by 5, so the blend is a straight line: sx = 10.5 gives 0.5 * 5
      // + 50 = 52.5, cut to 52.
      const int expected = static_cast<int>((sx - ix) * 5 + 5 * ix);
      ASSERT_EQ(PixelAt(*bmp, x, y)[2], expected) << x << "," << y;
    }
}

TEST(FractalFilter, BlendOfEqualPixelsOrAtTheCornerIsTheFirst)
{
  const TPixel3 a{1, 2, 3}, b{101, 102, 103};
  EXPECT_EQ(BilinearBlend4(a, a, a, a, 5.0, -5.0), a); // equal pixels: the fractions are not looked at
  EXPECT_EQ(BilinearBlend4(a, b, b, b, 0.0, 0.0), a);
  // Only the fraction 0.5 counts: 1 + 0.5 * 100 = 51. The 0.25 then blends two equal results.
  EXPECT_EQ(BilinearBlend4(a, b, a, b, 0.5, 0.25), (TPixel3{51, 52, 53}));
}

TEST(TileFilters, IllusionOnOnePixelChangesNothing)
{
  auto bmp = RandomPicture(1, 1, 8);
  const auto before = PixelBytes(*bmp);
  for (int n : {1, 30})
    FilterIllusion(*bmp, n);
  EXPECT_EQ(PixelBytes(*bmp), before);
}

TEST(TileFilters, IllusionWithOneSectorBlendsTowardTheRight)
{
  auto bmp = RandomPicture(20, 10, 9);
  const auto before = CopyOf(*bmp);
  FilterIllusion(*bmp, 1);
  // D = 11, Q = 5: the corner pixel (0, 0) lies at r = sqrt(100 + 25) / 11.
  const double r = std::sqrt(10.0 * 10 + 5.0 * 5) / 11;
  for (int ch = 0; ch < 3; ++ch) {
    const int old = PixelAt(*before, 0, 0)[ch], src = PixelAt(*before, 5, 0)[ch];
    // r is about 1.016, slightly over 1, so the blend overshoots its source and needs the clamp.
    // From 0 toward 255 it would reach 259.
    EXPECT_EQ(PixelAt(*bmp, 0, 0)[ch], std::clamp(old + static_cast<int>((src - old) * r), 0, 255));
  }
}

TEST(TileFilters, TileReflectionKeepsHugeBendsInsideThePicture)
{
  // Tiny tiles and the strongest curvature put tan near its poles.
  for (int angle : {0, 90})
    for (int size : {2, 200})
      for (int curve : {0, 40}) {
        auto bmp = RandomPicture(33, 17, 10);
        FilterTileReflection(*bmp, angle, size, curve);
        // Only the width is checked, as the point is that the call gets through with such bends.
        ASSERT_EQ(bmp->Width(), 33);
      }
  auto flat = SolidPicture(16, 16, 10, 20, 30);
  // On a picture of one colour, any pixel taken from inside it gives the same result.
  FilterTileReflection(*flat, 45, 20, 20);
  EXPECT_EQ(PixelBytes(*flat), PixelBytes(*SolidPicture(16, 16, 10, 20, 30)));
}

TEST(ArtisticFilters, ThresholdEnds)
{
  auto bmp = RandomPicture(9, 8, 11);
  SetPixel(*bmp, 0, 0, 0, 0, 0);
  SetPixel(*bmp, 1, 0, 255, 255, 255);
  SetPixel(*bmp, 2, 0, 0, 0, 3); // luminance 0
  // Copied after the three pixels are set and before the first threshold, so both runs see the
  // same input.
  auto white = CopyOf(*bmp);
  // A pixel must be strictly above the threshold to turn white: 255 is not above 255, and below, 0
  // is not above 0.
  FilterThreshold(*bmp, 255);
  EXPECT_EQ(PixelBytes(*bmp), PixelBytes(*SolidPicture(9, 8, 0, 0, 0)));
  FilterThreshold(*white, 0);
  EXPECT_EQ(PixelAt(*white, 0, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(PixelAt(*white, 2, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(PixelAt(*white, 1, 0), (Bgr{255, 255, 255}));
}

TEST(ArtisticFilters, GridLinesLieInRowsAndColumnsOneAndEight)
{
  auto bmp = SolidPicture(30, 20, 100, 100, 100);
  Filter3DGrid(*bmp, 10, 50);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      // The position within a 10 by 10 cell. Rows and columns 0 and 9 of a cell keep the plain
      // 100.
      const int cx = x % 10, cy = y % 10;
      const bool inner = cx != 0 && cx != 9 && cy != 0 && cy != 9;
      int expected = 100;
      if (cy == 1 && cx != 0 && cx != 9)
        expected = 50;
      else if (cy == 8 && cx != 0 && cx != 9)
        expected = 150;
      else if (cx == 1 && inner)
        expected = 150;
      else if (cx == 8 && inner)
        expected = 50;
      // Row 1 and column 8 are darker by the depth, row 8 and column 1 lighter. Rows win where
      // lines cross, so (8, 8) is 150 and (1, 1) is 50.
      ASSERT_EQ(PixelAt(*bmp, x, y)[0], expected) << x << "," << y;
    }
  // Steps under 3 and a depth of 0 leave the picture as it was.
  for (auto [step, depth] : {std::pair{0, 50}, {1, 50}, {2, 50}, {10, 0}}) {
    auto pic = RandomPicture(23, 21, 12);
    const auto before = PixelBytes(*pic);
    Filter3DGrid(*pic, step, depth);
    EXPECT_EQ(PixelBytes(*pic), before) << step << "," << depth;
  }
}

TEST(ArtisticFilters, VideoTypeOneDoublesOneChannelPerRow)
{
  auto bmp = RandomPicture(5, 7, 13);
  const auto before = CopyOf(*bmp);
  FilterVideo(*bmp, 1, 0);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 5; ++x) {
      // Row 0 doubles red, row 1 green, row 2 blue, and row 3 starts again with red.
      const int channel = 2 - y % 3; // memory order: red is byte 2
      for (int ch = 0; ch < 3; ++ch) {
        const int old = PixelAt(*before, x, y)[ch];
        // Doubling stops at 255, so 200 becomes 255 and not 400. The other two channels keep their
        // values.
        ASSERT_EQ(PixelAt(*bmp, x, y)[ch], ch == channel ? std::min(2 * old, 255) : old);
      }
    }
}

TEST(ArtisticFilters, OilPaintRadiusZeroChangesNothing)
{
  auto bmp = RandomPicture(9, 8, 14);
  const auto before = PixelBytes(*bmp);
  FilterOilPaint(*bmp, 255, 0);
  EXPECT_EQ(PixelBytes(*bmp), before);
}

TEST(ArtisticFilters, OilPaintAndTheLargeEdgeFilterEqualTheirPlainForms)
{
  // Several sizes are narrower than the filter's reach, such as 1x7 with radius 5, so the edge
  // handling is compared as well.
  const std::pair<int, int> sizes[] = {{1, 1}, {2, 2}, {1, 7}, {7, 1}, {6, 6}, {17, 9}, {37, 23}};
  uint32_t seed = 20;
  for (auto [w, h] : sizes) {
    // The levels 0, -1 and 300 fall outside 1 to 255, and both forms must treat them alike.
    for (int levels : {1, 255, 0, -1, 300})
      for (int radius : {1, 2, 5}) {
        // The seed rises for each combination, so each has its own picture and a failure can be
        // repeated.
        auto fast = PatchPicture(w, h, ++seed);
        auto plain = CopyOf(*fast);
        FilterOilPaint(*fast, levels, static_cast<uint8_t>(radius));
        Reference::FilterOilPaint(*plain, levels, static_cast<uint8_t>(radius));
        ASSERT_EQ(PixelBytes(*fast), PixelBytes(*plain)) << w << "x" << h << " " << levels << " " << radius;
      }
    for (int n : {0, 1, 3, 10, 50}) {
      auto fast = RandomPicture(w, h, ++seed);
      auto plain = CopyOf(*fast);
      FilterDetectEdgeLaplace(*fast, n);
      Reference::FilterDetectEdgeLaplace(*plain, n);
      ASSERT_EQ(PixelBytes(*fast), PixelBytes(*plain)) << w << "x" << h << " n " << n;
    }
  }
}

TEST(EdgeFilters, TypeZeroPicksTheKernelSizeFromTheAmount)
{
  // n is the amount divided by 10, kept within 1 to 10: 19 gives 1, 35 gives 3 and 255 gives 10.
  for (auto [amount, n] : {std::pair{0, 1}, {19, 1}, {35, 3}, {100, 10}, {255, 10}}) {
    auto edge = RandomPicture(30, 25, 30);
    auto laplace = CopyOf(*edge);
    FilterDetectEdge(*edge, 0, amount);
    FilterDetectEdgeLaplace(*laplace, n);
    EXPECT_EQ(PixelBytes(*edge), PixelBytes(*laplace)) << amount;
  }
  auto edge = RandomPicture(12, 10, 31);
  auto convolved = CopyOf(*edge);
  FilterDetectEdge(*edge, 2, 7);
  // Type 2 is a plain 3x3 convolution with the amount passed along. The kernel adds up to 39 - 8 *
  // 5 = -1.
  ConvolveKernel3x3(*convolved, 7, {-5, -5, -5, -5, 39, -5, -5, -5, -5});
  EXPECT_EQ(PixelBytes(*edge), PixelBytes(*convolved));
}

TEST(ArtisticFilters, RainDropsStopWhenADropFindsNoPlace)
{
  // On one pixel the first drop takes the only place; the second makes its
  // 10000 attempts (a diameter and two draws each) and ends the placing.
  SeedRandom(77);
  auto bmp = RandomPicture(1, 1, 15);
  const auto before = PixelBytes(*bmp);
  FilterRainDrops(*bmp, 255, 2);
  // The next number drawn shows how many the filter has used. The loop below skips 3 for the first
  // drop, 1 for the second one's diameter and 20000 for its attempts, 20004 in all.
  const int next = ShortRandom();
  SeedRandom(77);
  for (int i = 0; i < 3 + 1 + 2 * 10000; ++i)
    ShortRandom();
  EXPECT_EQ(next, ShortRandom());
  EXPECT_EQ(PixelBytes(*bmp), before);

  // A 5x5 picture holds one large drop; asking for more keeps it.
  for (int size : {2, 50}) {
    auto one = RandomPicture(5, 5, 16), many = CopyOf(*one);
    SeedRandom(5);
    FilterRainDrops(*one, 1, size);
    // The same seed again, so that both runs try the same first drop.
    SeedRandom(5);
    FilterRainDrops(*many, 255, size);
    // Drops of size 2 may leave room for more on 5x5, so the results can differ and that size is
    // only run.
    if (size == 50) {
      EXPECT_EQ(PixelBytes(*many), PixelBytes(*one));
    }
  }
}
