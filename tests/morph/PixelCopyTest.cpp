#include "morph/render/PixelCopy.h"
#include "morph/render/Region.h"
#include "tests/morph/WipePictures.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TBitmap> Row(std::initializer_list<uint8_t> values)
{
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(static_cast<int>(values.size()), 1);
  int x = 0;
  for (uint8_t v : values)
    SetPixelAt(*bmp, x++, 0, {v, v, v});
  return bmp;
}

std::vector<uint8_t> Blues(const TBitmap& bmp)
{
  std::vector<uint8_t> out;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      out.push_back(PixelAt(bmp, x, y).b);
  return out;
}

TEST(StretchBlackOnWhite, ShrinkingAndsTheSourcePixelsThatFallOnADestinationPixel)
{
  const auto src = Row({0xF0, 0x3C, 0xFF, 0x0F, 0x77, 0xEE});
  auto dest = Row({1, 1, 1});
  StretchBltBlackOnWhite(*dest, 0, 0, 3, 1, *src, 0, 0, 6, 1);
  EXPECT_EQ(Blues(*dest), (std::vector<uint8_t>{0xF0 & 0x3C, 0xFF & 0x0F, 0x77 & 0xEE}));
  // 5 to 2: source pixels 0..1 fall on pixel 0 and 2..4 on pixel 1 ((2s + 1) * 2 / 10).
  auto two = Row({1, 1});
  StretchBltBlackOnWhite(*two, 0, 0, 2, 1, *src, 0, 0, 5, 1);
  EXPECT_EQ(Blues(*two), (std::vector<uint8_t>{0xF0 & 0x3C, 0xFF & 0x0F & 0x77}));
}

TEST(StretchBlackOnWhite, ShrinkingRowsAndsThemToo)
{
  auto src = std::make_unique<TBitmap>();
  src->SetSize(1, 4);
  const uint8_t column[] = {0xF1, 0x1F, 0xCC, 0x3C};
  for (int y = 0; y < 4; ++y)
    SetPixelAt(*src, 0, y, {column[y], 0xFF, 0x0F});
  auto dest = Row({1});
  StretchBltBlackOnWhite(*dest, 0, 0, 1, 1, *src, 0, 0, 1, 4);
  EXPECT_EQ(PixelAt(*dest, 0, 0), (Bgr{0xF1 & 0x1F & 0xCC & 0x3C, 0xFF, 0x0F}));
}

TEST(StretchBlackOnWhite, EnlargingAndSameSizeTakeTheNearestPixel)
{
  const auto src = Row({10, 20, 30});
  auto dest = Row({0, 0, 0, 0, 0, 0});
  StretchBltBlackOnWhite(*dest, 0, 0, 6, 1, *src, 0, 0, 3, 1);
  EXPECT_EQ(Blues(*dest), (std::vector<uint8_t>{10, 10, 20, 20, 30, 30}));
  auto same = Row({0, 0, 0});
  StretchBltBlackOnWhite(*same, 0, 0, 3, 1, *src, 0, 0, 3, 1);
  EXPECT_EQ(Blues(*same), (std::vector<uint8_t>{10, 20, 30}));
}

TEST(StretchBlackOnWhite, DrawsNothingOutsideTheTargetOrForEmptyExtents)
{
  const auto src = Row({10, 20, 30, 40});
  auto dest = Row({1, 2, 3});
  StretchBltBlackOnWhite(*dest, 2, 0, 4, 1, *src, 0, 0, 4, 1);
  EXPECT_EQ(Blues(*dest), (std::vector<uint8_t>{1, 2, 10}));
  StretchBltBlackOnWhite(*dest, -3, 0, 4, 1, *src, 0, 0, 4, 1);
  EXPECT_EQ(Blues(*dest), (std::vector<uint8_t>{40, 2, 10}));
  for (int w : {0, -2})
    StretchBltBlackOnWhite(*dest, 0, 0, w, 1, *src, 0, 0, 4, 1);
  StretchBltBlackOnWhite(*dest, 0, 0, 3, 1, *src, 0, 0, 0, 1);
  EXPECT_EQ(Blues(*dest), (std::vector<uint8_t>{40, 2, 10}));
}

TEST(CopyRect, ClipsToBothBitmaps)
{
  const auto src = Row({10, 20, 30, 40});
  auto dest = Row({1, 2, 3});
  CopyRect(*dest, -1, 0, 3, 1, *src, 2, 0); // 30 would land at -1
  EXPECT_EQ(Blues(*dest), (std::vector<uint8_t>{40, 2, 3}));
  CopyRect(*dest, 0, 0, 5, 1, *src, -2, 0); // source columns -2, -1 do not exist
  EXPECT_EQ(Blues(*dest), (std::vector<uint8_t>{40, 2, 10}));
}

TEST(CopyThroughRegion, CopiesOnlyThePixelsTheRegionHolds)
{
  const auto src = TaggedPicture(6, 4, kPTag);
  auto dest = TaggedPicture(6, 4, kBackTag);
  const auto before = Part(*dest, 0, 0, 6, 4);
  CopyThroughRegion(*dest, *src, TRegion{});
  EXPECT_TRUE(SamePixels(*dest, *before)); // an empty region copies nothing

  const TRegion region = CombineRgn(CreateRectRgn(-3, 1, 2, 3), CreateRectRgn(4, -5, 9, 2), RGN_OR);
  CopyThroughRegion(*dest, *src, region);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(PixelAt(*dest, x, y).b, region.Contains(x, y) ? kPTag : kBackTag) << x << "," << y;
}

} // namespace
