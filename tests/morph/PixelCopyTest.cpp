/*
 * Checks the pixel copying routines on small bitmaps: the black-on-white stretch, the clipped
 * rectangle copy and the copy through a region. Most cases build one-row grey pictures with Row,
 * run a routine and read the result back with Blues, against values worked out by hand. The
 * stretch is then run on random blocks and compared byte for byte with ReferenceBlackOnWhite, a
 * slow version that follows the rule one pixel at a time. Destinations start with known contents,
 * so a pixel that should have been left alone shows up when it changes.
 */
#include "morph/render/PixelCopy.h"
#include "morph/render/Region.h"
#include "tests/morph/WipePictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// A bitmap one pixel high with a grey pixel per value. Blue, green and red are equal, which is why
// Blues can stand for the whole pixel.
std::unique_ptr<TBitmap> Row(std::initializer_list<uint8_t> values)
{
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(static_cast<int>(values.size()), 1);
  int x = 0;
  for (uint8_t v : values)
    SetPixelAt(*bmp, x++, 0, {v, v, v});
  return bmp;
}

// Reads row by row from the top, left to right, so for a Row bitmap the result lines up with the
// list it was made from.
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
  // The values are 0x30, 0x0F and 0x66. The old 1 in each destination pixel must not take part:
  // 0x30 & 1 would be 0.
  EXPECT_EQ(Blues(*dest), (std::vector<uint8_t>{0xF0 & 0x3C, 0xFF & 0x0F, 0x77 & 0xEE}));
  // 5 to 2: source pixels 0..1 fall on pixel 0 and 2..4 on pixel 1 ((2s + 1) * 2 / 10).
  auto two = Row({1, 1});
  // Only five of the six source pixels are in the block. Pixel 1 becomes 0x07; if the sixth value,
  // 0xEE, leaked in, it would be 0x06.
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
  // Blue differs from row to row and ANDs down to 0, while green and red are the same in all four
  // rows and must come through unchanged. This shows that the channels are combined separately.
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
  // The block covers columns 2 to 5 of a bitmap three wide, so only its first pixel, 10, lands. In
  // the next call it covers -3 to 0, and only its last pixel, 40, does.
  StretchBltBlackOnWhite(*dest, 2, 0, 4, 1, *src, 0, 0, 4, 1);
  EXPECT_EQ(Blues(*dest), (std::vector<uint8_t>{1, 2, 10}));
  StretchBltBlackOnWhite(*dest, -3, 0, 4, 1, *src, 0, 0, 4, 1);
  EXPECT_EQ(Blues(*dest), (std::vector<uint8_t>{40, 2, 10}));
  // A negative width draws nothing, just like zero; it does not mirror the picture.
  for (int w : {0, -2})
    StretchBltBlackOnWhite(*dest, 0, 0, w, 1, *src, 0, 0, 4, 1);
  StretchBltBlackOnWhite(*dest, 0, 0, 3, 1, *src, 0, 0, 0, 1);
  EXPECT_EQ(Blues(*dest), (std::vector<uint8_t>{40, 2, 10}));
}

TEST(CopyRect, ClipsToBothBitmaps)
{
  const auto src = Row({10, 20, 30, 40});
  auto dest = Row({1, 2, 3});
  // Source column 3, the 40, lands at 0. Column 4 does not exist, so destination pixel 1 keeps its
  // 2.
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

  // Both rectangles hang over the 6 by 4 picture. Inside it they hold columns 0 to 1 of rows 1 to
  // 2 and columns 4 to 5 of rows 0 to 1, eight pixels in all.
  const TRegion region = CombineRgn(CreateRectRgn(-3, 1, 2, 3), CreateRectRgn(4, -5, 9, 2), RGN_OR);
  CopyThroughRegion(*dest, *src, region);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(PixelAt(*dest, x, y).b, region.Contains(x, y) ? kPTag : kBackTag) << x << "," << y;
}


// The squeeze read pixel by pixel from its rule: the source pixels whose
// centres fall on a destination pixel (or the nearest one when enlarging),
// ANDed, within both bitmaps; a pixel no source pixel falls on stays.
void ReferenceBlackOnWhite(TBitmap& dest, int x, int y, int w, int h, const TBitmap& src, int sx, int sy, int sw, int sh)
{
  // Gives the half-open range of source offsets that feed destination offset d, for a block of sn
  // source pixels drawn n wide. It serves columns and rows alike.
  const auto sources = [](int64_t d, int64_t n, int64_t sn) -> std::pair<int64_t, int64_t> {
    if (n >= sn) {
      // The source pixel under the centre of d. From 3 to 6, d = 3 gives 7 * 3 / 12 = 1.
      const int64_t s = (2 * d + 1) * sn / (2 * n);
      return {s, s + 1};
    }
    int64_t first = -1, last = -1;
    for (int64_t s = 0; s < sn; ++s) {
      // Centre (s + 1/2) * n / sn lands in destination pixel d.
      const int64_t twice = (2 * s + 1) * n;
      // Both sides are multiplied by 2 * sn to stay in whole numbers. From 5 to 2, s = 2 gives 10,
      // which is the lower bound for d = 1, so a centre on a border belongs to the pixel on its
      // right.
      if (twice >= 2 * d * sn && twice < 2 * (d + 1) * sn) {
        if (first < 0)
          first = s;
        last = s + 1;
      }
    }
    return {first < 0 ? 0 : first, first < 0 ? 0 : last};
  };
  TBitmap before;
  before.Assign(dest);
  for (int dy = std::max(0, y); dy < std::min(dest.Height(), y + h); ++dy)
    for (int dx = std::max(0, x); dx < std::min(dest.Width(), x + w); ++dx) {
      const auto [c0, c1] = sources(dx - x, w, sw);
      const auto [r0, r1] = sources(dy - y, h, sh);
      // All ones is the neutral start for AND: the first source pixel comes through as it is.
      Bgr p{0xFF, 0xFF, 0xFF};
      bool any = false;
      // Clipping to the source comes after the mapping, so an overhanging block keeps its scale.
      // With sx = -2, sw = 4 and w = 2, pixel 0 would take columns -2 and -1, finds neither and
      // stays as it was; pixel 1 takes columns 0 and 1.
      for (int64_t r = std::max<int64_t>(sy + r0, 0); r < std::min<int64_t>(sy + r1, src.Height()); ++r)
        for (int64_t c = std::max<int64_t>(sx + c0, 0); c < std::min<int64_t>(sx + c1, src.Width()); ++c) {
          const Bgr q = PixelAt(src, static_cast<int>(c), static_cast<int>(r));
          p = {static_cast<uint8_t>(p.b & q.b), static_cast<uint8_t>(p.g & q.g), static_cast<uint8_t>(p.r & q.r)};
          any = true;
        }
      SetPixelAt(dest, dx, dy, any ? p : PixelAt(before, dx, dy));
    }
}

TEST(StretchBlackOnWhite, EqualsThePixelRuleOnRandomBlocks)
{
  // The fixed seed repeats the same rounds on each run, so a reported round number can be run
  // again.
  std::mt19937 random(7);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int round = 0; round < 600; ++round) {
    // Every third round is wide enough for the blocks of many columns.
    const int most = round % 3 == 0 ? 200 : 40;
    const int srcW = pick(1, most), srcH = pick(1, 6), destW = pick(1, most), destH = pick(1, 6);
    TBitmap src;
    // Three bytes per pixel; the loops that fill the rows and the comparison at the end count on
    // it.
    src.SetPixelFormat(pf24bit);
    src.SetSize(srcW, srcH);
    for (int yy = 0; yy < srcH; ++yy)
      for (int xx = 0; xx < srcW * 3; ++xx)
        src.ScanLine(yy)[xx] = static_cast<uint8_t>(random());
    TBitmap expected;
    expected.SetPixelFormat(pf24bit);
    expected.SetSize(destW, destH);
    for (int yy = 0; yy < destH; ++yy)
      for (int xx = 0; xx < destW * 3; ++xx)
        expected.ScanLine(yy)[xx] = static_cast<uint8_t>(random());
    TBitmap actual;
    // Both results start from the same random background, so pixels outside the block are compared
    // too.
    actual.Assign(expected);
    // The ranges reach past the bitmaps on purpose: x = destW puts the block wholly outside, and
    // negative starts cut off its left or top.
    const int x = pick(-5, destW), y = pick(-2, destH), w = pick(1, most + 10), h = pick(1, 8);
    const int sx = pick(-5, srcW), sy = pick(-2, srcH), sw = pick(1, most + 10), sh = pick(1, 8);
    SCOPED_TRACE(testing::Message() << "round " << round);
    StretchBltBlackOnWhite(actual, x, y, w, h, src, sx, sy, sw, sh);
    ReferenceBlackOnWhite(expected, x, y, w, h, src, sx, sy, sw, sh);
    for (int yy = 0; yy < destH; ++yy)
      ASSERT_EQ(0, std::memcmp(actual.ScanLine(yy), expected.ScanLine(yy), static_cast<size_t>(destW) * 3)) << yy;
  }
}

} // namespace
