/*
 * Checks the two random sequences against known numbers, then uses them to pin down how
 * FilterNoise draws. Short and long draws share one seed per thread, so a test that seeds, runs
 * the filter, seeds again and draws by hand can foretell the changed pixels. Such a replay works
 * only if it makes the same kind of draw in the same order as the filter.
 */
#include "filters/pixels/RuntimeRandom.h"
#include "filters/pixels/StylizeFilters.h"
#include "tests/filters/FilterTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

TEST(RuntimeRandom, SeedOneGivesTheKnownShortAndLongDraws)
{
  SeedRandom(1);
  EXPECT_EQ(ShortRandom(), 346);
  EXPECT_EQ(ShortRandom(), 130);
  EXPECT_EQ(ShortRandom(), 10982);
  SeedRandom(1);
  EXPECT_EQ(LongRandom(), 346);
  // From seed 1 the state becomes (346 << 32) + 20022; the next high half is 346 * 20021 + 20022 *
  // 346 = 13854878.
  EXPECT_EQ(LongRandom(), 13854878);
}

TEST(RuntimeRandom, ShortDrawsStepOnlyTheLowHalf)
{
  // A long draw after short ones continues from their seed with the high half still 0.
  SeedRandom(7);
  ShortRandom();
  const int afterShort = LongRandom();
  SeedRandom(7);
  uint32_t low = 7u * 22695477u + 1u;
  const uint64_t state = static_cast<uint64_t>(low) * ((346ull << 32) + 20021ull) + 1ull;
  EXPECT_EQ(afterShort, static_cast<int>((state >> 32) & 0x7fffffff));
}

TEST(RuntimeRandom, EachThreadHasItsOwnSequence)
{
  SeedRandom(1);
  int other = -1;
  std::thread worker([&other] {
    SeedRandom(99);
    other = ShortRandom();
  });
  // The join comes before other is read. The 346 after it shows that seeding 99 in the worker left
  // this thread's seed 1 alone.
  worker.join();
  EXPECT_EQ(ShortRandom(), 346);
  SeedRandom(99);
  EXPECT_EQ(ShortRandom(), other);
}

// How many short and long draws the filter took, told by where the
// sequences stand afterwards.
struct DrawCount {
  int shortDraws = -1, longDraws = -1;
};

// Runs the filter twice from one seed, notes the next short and the next long draw, then looks for
// the smallest n up to 999 whose replay gives the same value. A count stays -1 if none fits. As
// run may change the same picture twice, its number of draws must not depend on the pixels.
template <class F> DrawCount CountDraws(F run)
{
  SeedRandom(12345);
  run();
  const int nextShort = ShortRandom();
  SeedRandom(12345);
  run();
  const int nextLong = LongRandom();
  DrawCount count;
  for (int n = 0; n < 1000 && count.shortDraws < 0; ++n) {
    SeedRandom(12345);
    for (int i = 0; i < n; ++i)
      ShortRandom();
    if (ShortRandom() == nextShort)
      count.shortDraws = n;
  }
  for (int n = 0; n < 1000 && count.longDraws < 0; ++n) {
    SeedRandom(12345);
    for (int i = 0; i < n; ++i)
      LongRandom();
    if (LongRandom() == nextLong)
      count.longDraws = n;
  }
  return count;
}

TEST(FilterNoise, DisplacementByOneChangesNothingAndDrawsTwicePerPixel)
{
  auto picture = RandomPicture(10, 10, 3);
  const auto before = PixelBytes(*picture);
  // A remainder by 1 leaves only offset 0, yet 10 * 10 pixels still take two draws each.
  const DrawCount count = CountDraws([&] { FilterNoise(*picture, 0, 1); });
  EXPECT_EQ(PixelBytes(*picture), before);
  EXPECT_EQ(count.shortDraws, 200);
}

TEST(FilterNoise, ColourNoiseOfAmountZeroDrawsNothing)
{
  for (int type : {1, 2}) {
    auto picture = RandomPicture(10, 10, 3);
    const auto before = PixelBytes(*picture);
    const DrawCount count = CountDraws([&] { FilterNoise(*picture, type, 0); });
    EXPECT_EQ(PixelBytes(*picture), before) << type;
    EXPECT_EQ(count.shortDraws, 0) << type;
    EXPECT_EQ(count.longDraws, 0) << type;
  }
}

TEST(FilterNoise, ColourNoiseDrawsThreeTimesPerPixelAndMonoOnce)
{
  auto picture = RandomPicture(4, 5, 3);
  EXPECT_EQ(CountDraws([&] { FilterNoise(*picture, 1, 50); }).longDraws, 60);
  EXPECT_EQ(CountDraws([&] { FilterNoise(*picture, 2, 50); }).longDraws, 20);
}

TEST(FilterNoise, ColourNoiseAddsTheDrawsRedFirst)
{
  auto picture = SolidPicture(1, 1, 100, 100, 100);
  SeedRandom(5);
  FilterNoise(*picture, 1, 40);
  SeedRandom(5);
  // Each remainder is 0 to 39, so the noise runs from -20 to 19.
  const int r = LongRandom() % 40, g = LongRandom() % 40, b = LongRandom() % 40;
  EXPECT_EQ(PixelAt(*picture, 0, 0), (Bgr{uint8_t(100 + b - 20), uint8_t(100 + g - 20), uint8_t(100 + r - 20)}));
}

TEST(FilterNoise, MonoNoiseMovesAllChannelsAlike)
{
  auto picture = SolidPicture(1, 1, 10, 100, 250);
  SeedRandom(5);
  FilterNoise(*picture, 2, 200);
  SeedRandom(5);
  const int g = LongRandom() % 200 - 100;
  auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  EXPECT_EQ(PixelAt(*picture, 0, 0), (Bgr{clamp(250 + g), clamp(100 + g), clamp(10 + g)}));
}

TEST(FilterNoise, DisplacementTakesPixelsFromInsideThePicture)
{
  auto picture = RandomPicture(9, 7, 8);
  auto copy = CopyOf(*picture);
  SeedRandom(3);
  FilterNoise(*picture, 0, 5);
  SeedRandom(3);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      // Both draws are made even when an offset is then dropped, or later pixels would fall out of
      // step. Column 0 and row 0 are no targets: x = 1 with dx = -1 falls back to 0.
      int dx = ShortRandom() % 5 - 2;
      if (x + dx < 1 || x + dx > 8)
        dx = 0;
      int dy = ShortRandom() % 5 - 2;
      if (y + dy < 1 || y + dy > 6)
        dy = 0;
      ASSERT_EQ(PixelAt(*picture, x, y), PixelAt(*copy, x + dx, y + dy)) << x << "," << y;
    }
}
