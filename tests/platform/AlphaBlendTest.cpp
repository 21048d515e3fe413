/*
 * Checks AlphaBlend and its per-byte formula BlendByte on small solid bitmaps. The formula is
 * pinned first with single values, then whole bitmaps are blended and one or a few pixels read
 * back. Further cases cover offsets and clipping, requests that must be refused without drawing,
 * and a bitmap that is source and destination at once. Solid builds the bitmaps and At the blend
 * function with one opacity for the whole picture.
 */
#include "platform/AlphaBlend.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<TBitmap> Solid(int w, int h, TColor colour, TPixelFormat format = pf32bit)
{
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(format);
  bmp->SetSize(w, h);
  bmp->Canvas()->Brush()->SetColor(colour);
  bmp->Canvas()->FillRect(TRect(0, 0, w, h));
  return bmp;
}

// The last field is 0, so no alpha is taken from the source pixels and the given opacity, 0 to
// 255, applies to all of them.
BLENDFUNCTION At(int alpha) { return BLENDFUNCTION{AC_SRC_OVER, 0, static_cast<uint8_t>(alpha), 0}; }

} // namespace

TEST(AlphaBlend, EachByteFollowsTheRoundedFormula)
{
  struct Case {
    uint8_t s, d, a, expected;
  };
  // Expected is (s * a + d * (255 - a)) / 255, rounded to the nearest: 200 and 100 at 128 give
  // 38300 / 255 = 150.2, so 150. The last two cases sit on either side of a half: 128 / 255 gives
  // 1 and 127 / 255 gives 0.
  const Case cases[] = {{255, 0, 0, 0},     {255, 0, 63, 63},   {255, 0, 126, 126}, {255, 0, 189, 189},
                        {255, 0, 252, 252}, {255, 0, 255, 255}, {0, 255, 192, 63},  {200, 100, 128, 150},
                        {10, 20, 1, 20},    {1, 0, 128, 1},     {1, 0, 127, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(BlendByte(c.s, c.d, c.a), c.expected) << int(c.s) << " " << int(c.d) << " " << int(c.a);
}

TEST(AlphaBlend, WhiteOverBlackGivesTheOpacityAsGrey)
{
  for (const TPixelFormat format : {pf32bit, pf24bit}) {
    for (const int alpha : {0, 63, 126, 189, 252, 255}) {
      auto dest = Solid(4, 3, clBlack, format);
      auto src = Solid(4, 3, clWhite, format);
      ASSERT_TRUE(AlphaBlend(*dest, 0, 0, 4, 3, *src, 0, 0, 4, 3, At(alpha)));
      // White over black leaves the opacity itself in each channel, and the factor 0x010101
      // repeats it three times: 63 becomes 0x3F3F3F.
      EXPECT_EQ(dest->PixelColor(3, 2), TColor(alpha * 0x010101)) << alpha;
    }
  }
}

TEST(AlphaBlend, OffsetsAndClippingTakeTheMatchingSourcePixels)
{
  auto dest = Solid(6, 6, clBlack);
  auto src = Solid(6, 6, clBlack);
  src->Canvas()->Brush()->SetColor(clWhite);
  src->Canvas()->FillRect(TRect(2, 3, 3, 4)); // one white pixel at (2, 3)
  // Source (2, 3) lands on destination (1, 1); a rectangle past both edges is clipped.
  ASSERT_TRUE(AlphaBlend(*dest, -1, -2, 8, 8, *src, 0, 0, 8, 8, At(255)));
  EXPECT_EQ(dest->PixelColor(1, 1), clWhite);
  EXPECT_EQ(dest->PixelColor(2, 3), clBlack);
  EXPECT_EQ(dest->PixelColor(5, 5), clBlack);
}

TEST(AlphaBlend, RefusesWhatItCannotServeAndDrawsNothing)
{
  auto dest = Solid(4, 4, clBlack);
  auto src = Solid(4, 4, clWhite);
  auto src24 = Solid(4, 4, clWhite, pf24bit);
  auto dest8 = Solid(4, 4, clBlack, pf8bit);
  EXPECT_FALSE(AlphaBlend(*dest, 0, 0, 4, 4, *src, 0, 0, 2, 2, At(255)));    // scaled
  EXPECT_FALSE(AlphaBlend(*dest, 0, 0, 4, 4, *src24, 0, 0, 4, 4, At(255)));  // mixed formats
  EXPECT_FALSE(AlphaBlend(*dest8, 0, 0, 4, 4, *dest8, 0, 0, 4, 4, At(255))); // palette
  EXPECT_FALSE(AlphaBlend(*dest, 0, 0, 4, 4, *src, 0, 0, 4, 4, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
  EXPECT_FALSE(AlphaBlend(*dest, 0, 0, -4, 4, *src, 0, 0, -4, 4, At(255)));
  // Checked after all the refusals, so one that drew white before returning false would show here.
  EXPECT_EQ(dest->PixelColor(0, 0), clBlack);
}

TEST(AlphaBlend, ABitmapBlendedOntoItselfReadsItsSourceFirst)
{
  auto bmp = Solid(4, 1, clBlack);
  bmp->Canvas()->Brush()->SetColor(clWhite);
  bmp->Canvas()->FillRect(TRect(0, 0, 1, 1));
  // Shifting right by one at full opacity copies the unchanged row.
  ASSERT_TRUE(AlphaBlend(*bmp, 1, 0, 3, 1, *bmp, 0, 0, 3, 1, At(255)));
  EXPECT_EQ(bmp->PixelColor(1, 0), clWhite);
  EXPECT_EQ(bmp->PixelColor(2, 0), clBlack);
}
