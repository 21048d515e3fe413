/*
 * Checks the filters that move pixels about, mostly by comparing a result pixel with the source
 * pixel it must have come from. Pictures are either random, with a copy taken before the filter
 * runs in place, or black with white rows whose new positions give the offset of each column. The
 * ripple clock is state shared between tests: a test that replaces it has to put it back.
 */
#include "filters/pixels/DisplaceFilters.h"
#include "tests/filters/FilterTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int64_t FixedClock() { return 1234567; }

// The row of the only white pixel in column x.
int WhiteRow(const TBitmap& bmp, int x)
{
  for (int y = 0; y < bmp.Height(); ++y)
    if (PixelAt(bmp, x, y) == Bgr{255, 255, 255})
      return y;
  // -1 never equals an expected row, so a column that lost its mark fails.
  return -1;
}

std::unique_ptr<TBitmap> BlackWithWhiteRows(int w, int h, std::initializer_list<int> rows)
{
  auto bmp = SolidPicture(w, h, 0, 0, 0);
  for (int y : rows)
    for (int x = 0; x < w; ++x)
      SetPixel(*bmp, x, y, 255, 255, 255);
  return bmp;
}

} // namespace

TEST(DisplaceFilters, WaterWithoutFrequencyOnlyShifts)
{
  for (bool cosine : {false, true}) {
    auto bmp = RandomPicture(9, 5, 21);
    auto before = CopyOf(*bmp);
    FilterWater(*bmp, 2, 0, cosine, true);
    // With frequency 0 the wave stays at sin 0 = 0 or cos 0 = 1, and the shift fits 2 + 2 * wave:
    // 2 or 4. Column 8 with shift 2 reads column 10 % 9 = 1.
    const int shift = cosine ? 4 : 2;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 9; ++x)
        ASSERT_EQ(PixelAt(*bmp, x, y), PixelAt(*before, (x + shift) % 9, y)) << cosine;
  }
  // A vertical wave wider than the picture still wraps into it.
  auto tall = RandomPicture(3, 40, 22);
  auto tallBefore = CopyOf(*tall);
  FilterWater(*tall, 20, 0, true, true);
  EXPECT_EQ(PixelAt(*tall, 0, 7), PixelAt(*tallBefore, 40 % 3, 7));
}

TEST(DisplaceFilters, RippleOffsetsAlongARow)
{
  const struct {
    void (*run)(TBitmap&, int);
    std::vector<int> offsets;
  } cases[] = {{FilterRippleTooth, {0, 1, 2, 3, 0, 1, 2, 3}}, {FilterRippleTriangle, {0, 1, 2, 3, 2, 1, 0, 1}}};
  for (const auto& c : cases) {
    auto bmp = BlackWithWhiteRows(8, 20, {10});
    // At amplitude 3 the white row moves down to row 13 at most, well inside the 20 rows.
    c.run(*bmp, 3);
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(WhiteRow(*bmp, x), 10 + c.offsets[x]) << x;
  }
}

TEST(DisplaceFilters, RipplesNeverMoveRowZeroAndAmplitudeZeroChangesNothing)
{
  for (auto run : {FilterRippleTooth, FilterRippleTriangle, FilterRippleRandom1, FilterRippleRandom2}) {
    auto bmp = RandomPicture(9, 12, 23);
    auto before = CopyOf(*bmp);
    // Amplitude 0 has to come first: it leaves the picture equal to the copy, which then serves
    // for the second run too.
    run(*bmp, 0);
    EXPECT_EQ(PixelBytes(*bmp), PixelBytes(*before));
    run(*bmp, 50);
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(PixelAt(*bmp, x, 0), PixelAt(*before, x, 0));
  }
}

TEST(DisplaceFilters, RippleRandom1UnderAFixedClockMovesRowsTogether)
{
  SetRippleClock(FixedClock);
  auto bmp = BlackWithWhiteRows(30, 30, {5, 12});
  FilterRippleRandom1(*bmp, 3);
  // Takes the fixed clock out again, so later tests do not run on it.
  SetRippleClock(nullptr);
  bool moved = false;
  for (int x = 0; x < 30; ++x) {
    int first = -1, second = -1;
    for (int y = 0; y < 30; ++y)
      if (PixelAt(*bmp, x, y) == Bgr{255, 255, 255})
        (first < 0 ? first : second) = y;
    // Both rows must move by the same offset, whatever its size. A column without white keeps -1
    // and -1, and -13 against -6 fails.
    ASSERT_EQ(second - 12, first - 5) << x;
    moved = moved || first != 5;
  }
  EXPECT_TRUE(moved);
}

TEST(DisplaceFilters, Shadow)
{
  auto bmp = SolidPicture(4, 4, 255, 255, 255);
  SetPixel(*bmp, 2, 2, 0, 0, 0);
  FilterShadowUpLeft(*bmp, 1);
  // The shadow is the black pixel's value plus 1, one step up and to the left.
  EXPECT_EQ(PixelAt(*bmp, 1, 1), (Bgr{1, 1, 1}));
  EXPECT_EQ(PixelAt(*bmp, 2, 2), (Bgr{0, 0, 0}));

  auto wrap = SolidPicture(4, 4, 255, 255, 200);
  SetPixel(*wrap, 1, 1, 255, 255, 10); // red, green 255; blue 10
  FilterShadowDownRight(*wrap, 1);
  // Each channel is the source plus 1 in a byte: 10 becomes 11, 255 wraps to 0.
  EXPECT_EQ(PixelAt(*wrap, 2, 2), (Bgr{11, 0, 0}));
}

TEST(DisplaceFilters, NeutralArgumentsChangeNothing)
{
  auto bmp = RandomPicture(10, 8, 24);
  const auto before = PixelBytes(*bmp);
  FilterPuzzle(*bmp, 1, 1);
  FilterGaussBlur(*bmp, 0);
  FilterAntiAlias(*bmp, 0);
  FilterRibbon(*bmp, 0, 50);
  FilterFigure(*bmp, 0, 0);
  FilterShake(*bmp, 0, 1);   // below one pixel
  FilterShake(*bmp, 1, 100); // beyond half the side
  EXPECT_EQ(PixelBytes(*bmp), before);
}

TEST(DisplaceFilters, FigureHalfWidthMakesEveryRowWhite)
{
  auto bmp = RandomPicture(10, 6, 25);
  // 5 pixels from either side meet in the middle of a 10 pixel row.
  FilterFigure(*bmp, 0, 5);
  for (uint8_t v : PixelBytes(*bmp))
    ASSERT_EQ(v, 255);
}

TEST(DisplaceFilters, RibbonWithoutFrequencyMovesUp)
{
  auto bmp = RandomPicture(6, 40, 26);
  auto before = CopyOf(*bmp);
  FilterRibbon(*bmp, 50, 0);
  const int amp = ((75 * 50 * 40) / 100) / 100; // 15
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 6; ++x)
      ASSERT_EQ(PixelAt(*bmp, x, y), PixelAt(*before, x, y + amp < 40 ? y + amp : y)) << y;
}

TEST(DisplaceFilters, FigureOnOneRowPictures)
{
  for (int type = 0; type <= 6; ++type) {
    auto bmp = RandomPicture(8, 1, 27);
    FilterFigure(*bmp, type, 2);
    // y / (h - 1) counts as 0 on a single row: no NaN reaches a span.
    const Bgr edge = PixelAt(*bmp, 0, 0);
    if (type == 5 || type == 6) {
      EXPECT_EQ(edge, (Bgr{255, 255, 255})) << type;
    }
  }
}

TEST(DisplaceFilters, PuzzleKeepsEveryTileWhole)
{
  auto bmp = RandomPicture(8, 8, 28);
  auto before = CopyOf(*bmp);
  FilterPuzzle(*bmp, 2, 2);
  // Every 4x4 destination tile is a whole source tile.
  for (int ty = 0; ty < 2; ++ty)
    for (int tx = 0; tx < 2; ++tx) {
      // Any source tile will do, so the test does not depend on which arrangement the filter
      // picks.
      bool found = false;
      for (int sy = 0; sy < 2 && !found; ++sy)
        for (int sx = 0; sx < 2 && !found; ++sx) {
          bool same = true;
          for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
              same = same && PixelAt(*bmp, tx * 4 + x, ty * 4 + y) == PixelAt(*before, sx * 4 + x, sy * 4 + y);
          found = same;
        }
      EXPECT_TRUE(found) << tx << "," << ty;
    }
}
