/*
 * Runs each call of the shared filter table on tiny, empty and 8-bit pictures and checks that size
 * or format survives, and that the bytes do too where the filter has to leave the picture alone.
 */
#include "tests/filters/FilterTables.h"
#include "tests/filters/FilterTestSupport.h"

#include <gtest/gtest.h>

// Every routine at both ends of its range and beyond, on the smallest
// pictures: the sanitizer build catches any read or write outside them.
TEST(PixelFilters, RunOnTinyPicturesAtEveryRangeEnd)
{
  const std::pair<int, int> sizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 3}};
  for (const FilterCall& call : AllFilterCalls())
    for (auto [w, h] : sizes) {
      // The seed differs for each size, and a fresh picture per call keeps one filter's output
      // from feeding the next.
      auto bmp = RandomPicture(w, h, static_cast<uint32_t>(w * 31 + h));
      call.run(*bmp);
      ASSERT_EQ(bmp->Width(), w) << call.name;
      ASSERT_EQ(bmp->Height(), h) << call.name;
      ASSERT_EQ(bmp->PixelFormat(), pf24bit) << call.name;
    }
}

TEST(PixelFilters, EmptyAndNonTrueColourPicturesAreLeftAlone)
{
  for (const FilterCall& call : AllFilterCalls()) {
    TBitmap empty;
    empty.SetPixelFormat(pf24bit);
    call.run(empty);
    EXPECT_TRUE(empty.Empty()) << call.name;
    TBitmap wide;
    wide.SetPixelFormat(pf24bit);
    // A width without rows also counts as empty.
    wide.SetSize(5, 0);
    call.run(wide);
    EXPECT_TRUE(wide.Empty()) << call.name;

    auto indexed = RandomPicture(4, 3, 2);
    indexed->SetPixelFormat(pf8bit);
    // Taken after the change to 8 bits, so that only the filter can cause a difference.
    const auto before = std::vector<uint8_t>(indexed->Bits(), indexed->Bits() + indexed->BytesPerLine() * 3);
    call.run(*indexed);
    EXPECT_EQ(indexed->PixelFormat(), pf8bit) << call.name;
    EXPECT_EQ(std::vector<uint8_t>(indexed->Bits(), indexed->Bits() + indexed->BytesPerLine() * 3), before)
        << call.name;
  }
}
