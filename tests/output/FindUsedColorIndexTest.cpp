// Which colour-map index a frame's transparent colour has.
#include "output/FindUsedColorIndex.h"
#include "gif/GIFColorMap.h"
#include "gif/GIFImage.h"
#include "gif/GIFSubImage.h"
#include "tests/generators/EffectGifFixture.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// A 4 x 3 frame whose pixels run through the first entries of an 8-entry
// table (pixel i holds index i % 8), entry i coloured FixtureEntryColor(i).
TGIFImage& LoadFixture(TGIFImage& image, const QString& name, int width = 4, int height = 3)
{
  const QString dir = TestTempDir() + "/usedcolour/";
  QDir().mkpath(dir);
  image.LoadFromFile(WriteFixtureGif(dir + name, 0, 0, {{0, 0, width, height, 3, -1, -1}}));
  return image;
}

} // namespace

TEST(UsedColorIndexTest, TheFirstEntryOfTheColourThatAPixelUses)
{
  TGIFImage image;
  TGIFSubImage* frame = LoadFixture(image, "a.gif").Images().GetImage(0);
  EXPECT_EQ(FindUsedColorIndex(frame, FixtureEntryColor(0)), 0);
  EXPECT_EQ(FindUsedColorIndex(frame, FixtureEntryColor(5)), 5);
  // Twelve pixels use every entry of the table.
  EXPECT_EQ(FindUsedColorIndex(frame, FixtureEntryColor(7)), 7);
}

TEST(UsedColorIndexTest, AColourNoPixelUsesOrNotInTheTableHasNone)
{
  TGIFImage image;
  // Two pixels: only entries 0 and 1 are used.
  TGIFSubImage* frame = LoadFixture(image, "b.gif", 2, 1).Images().GetImage(0);
  EXPECT_EQ(FindUsedColorIndex(frame, FixtureEntryColor(1)), 1);
  EXPECT_EQ(FindUsedColorIndex(frame, FixtureEntryColor(6)), -1);
  EXPECT_EQ(FindUsedColorIndex(frame, clFuchsia), -1);
  EXPECT_EQ(FindUsedColorIndex(nullptr, clBlack), -1);
}
