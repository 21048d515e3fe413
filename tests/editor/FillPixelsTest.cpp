// The widget-free parts of the colours and fills: the similar-colour
// replacement, the colour the view shows under the picker and the palette
// picture.
#include "editor/PaletteImage.h"
#include "editor/SimilarColor.h"
#include "editor/ViewColor.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A picture of one colour per pixel, given row by row as 0x00BBGGRR.
std::unique_ptr<TBitmap> Picture(int width, int height, const std::vector<TColor>& colours,
                                 TPixelFormat format = pf24bit)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap->Canvas()->SetPixel(x, y, colours[static_cast<size_t>(y * width + x)]);
  return bitmap;
}

std::vector<TColor> Pixels(const TBitmap& bitmap)
{
  std::vector<TColor> out;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      out.push_back(bitmap.PixelColor(x, y) & 0xFFFFFF);
  return out;
}

constexpr TColor kNew = 0x00123456;

bool Replace(TBitmap& b, int left, int top, int width, int height, int sx, int sy, int tolerance)
{
  return ReplaceSimilarColorIn(b, left, top, width, height, sx, sy, tolerance, GetRValue(kNew), GetGValue(kNew),
                               GetBValue(kNew));
}

} // namespace

TEST(SimilarColorTest, ToleranceZeroReplacesExactlyTheSeedColourAlsoWhereItIsNotConnected)
{
  const TColor a = RGB(10, 20, 30), b = RGB(11, 20, 30);
  // The two a pixels at the right are cut off from the seed by b pixels.
  auto picture = Picture(4, 2, {a, b, a, a, b, b, b, a});
  ASSERT_TRUE(Replace(*picture, 0, 0, 4, 2, 0, 0, 0));
  EXPECT_EQ(Pixels(*picture), (std::vector<TColor>{kNew, b, kNew, kNew, b, b, b, kNew}));
}

TEST(SimilarColorTest, Tolerance255ReplacesEveryPixelOfTheRectangleAndNothingOutside)
{
  auto picture = Picture(3, 3, {0, 0xFFFFFF, 0x808080, 0x00FF00, 0xFF0000, 0x0000FF, 1, 2, 3});
  ASSERT_TRUE(Replace(*picture, 1, 1, 2, 2, 0, 0, 255));
  EXPECT_EQ(Pixels(*picture), (std::vector<TColor>{0, 0xFFFFFF, 0x808080, 0x00FF00, kNew, kNew, 1, kNew, kNew}));
}

TEST(SimilarColorTest, EachChannelIsAcceptedWithinTheToleranceBoundsIncludedAndClampedAt255)
{
  struct Case {
    uint8_t Red;
    bool Replaced;
  };
  // Seed red 250, tolerance 10: 240..255 accepted.
  const Case cases[] = {{239, false}, {240, true}, {250, true}, {255, true}};
  for (const Case& c : cases) {
    auto picture = Picture(2, 1, {RGB(250, 100, 100), RGB(c.Red, 100, 100)});
    ASSERT_TRUE(Replace(*picture, 0, 0, 2, 1, 0, 0, 10));
    EXPECT_EQ(picture->PixelColor(1, 0) == kNew, c.Replaced) << int(c.Red);
  }
  // The other channels must match as well; a low seed clamps at 0.
  auto picture = Picture(4, 1, {RGB(5, 100, 200), RGB(0, 90, 210), RGB(0, 89, 200), RGB(15, 100, 211)});
  ASSERT_TRUE(Replace(*picture, 0, 0, 4, 1, 0, 0, 10));
  EXPECT_EQ(Pixels(*picture), (std::vector<TColor>{kNew, kNew, RGB(0, 89, 200), RGB(15, 100, 211)}));
  const TSimilarRange range = SimilarRange(250, 5, 128, 10);
  EXPECT_EQ(range.LowR, 240);
  EXPECT_EQ(range.HighR, 255);
  EXPECT_EQ(range.LowG, 0);
  EXPECT_EQ(range.HighG, 15);
}

TEST(SimilarColorTest, ASeedOutsideTheRectangleOrThePictureChangesNothing)
{
  const TColor a = RGB(1, 2, 3);
  struct Case {
    int Left, Top, Width, Height, SeedX, SeedY;
  };
  const Case cases[] = {
      {0, 0, 3, 3, 3, 0},
      {0, 0, 3, 3, 0, 3},
      {0, 0, 3, 3, -1, 0},
      {0, 0, 3, 3, 0, -1},
      {1, 1, 2, 2, 2, 0},
      {2, 2, 5, 5, 1, 1},
      {-4, 0, 5, 3, 2, 0},
      {0, 0, 0, 3, 0, 0},
      {0, 0, 3, -1, 0, 0},
      {0, 0, 3, 3, 1 << 30, 0},
      {1 << 30, 0, 1 << 30, 3, 0, 0},
      {0, 0, 3, 3, -(1 << 30), 0},
  };
  for (const Case& c : cases) {
    auto picture = Picture(3, 3, std::vector<TColor>(9, a));
    EXPECT_FALSE(Replace(*picture, c.Left, c.Top, c.Width, c.Height, c.SeedX, c.SeedY, 255))
        << c.Left << "," << c.Top << " " << c.Width << "x" << c.Height << " seed " << c.SeedX << "," << c.SeedY;
    EXPECT_EQ(Pixels(*picture), std::vector<TColor>(9, a));
  }
  // A rectangle reaching past the picture is cut to it.
  auto picture = Picture(3, 1, {a, a, a});
  ASSERT_TRUE(Replace(*picture, 1, -5, 10, 10, 0, 5, 0));
  EXPECT_EQ(Pixels(*picture), (std::vector<TColor>{a, kNew, kNew}));
}

TEST(SimilarColorTest, PalettePicturesAreReplacedThroughATrueColourCopy)
{
  for (TPixelFormat format : {pf32bit, pf8bit}) {
    auto picture = Picture(3, 1, {0, 0xFFFFFF, 0}, format);
    ASSERT_TRUE(ReplaceSimilarColorIn(*picture, 0, 0, 3, 1, 0, 0, 0, 255, 255, 255)) << format;
    EXPECT_EQ(Pixels(*picture), std::vector<TColor>(3, 0xFFFFFF)) << format;
  }
}

TEST(ViewColorTest, TheColourShownUnderThePointerIncludesTheInvertedGridLines)
{
  auto picture = Picture(3, 2, {0x000010, 0x000020, 0x000030, 0x000040, 0x000050, 0x000060});
  // Zoom 4 without the grid: the block's pixel.
  EXPECT_EQ(ViewColorAt(*picture, 4, false, 7, 3), 0x000020u);
  // Zoom 4 with the grid: lines at x = 3, 7 and y = 3; none at the view's
  // far edges (x = 11, y = 7); crossings cancel.
  EXPECT_EQ(ViewColorAt(*picture, 4, true, 5, 3), ~0x000020u & 0xFFFFFF);
  EXPECT_EQ(ViewColorAt(*picture, 4, true, 3, 5), ~0x000040u & 0xFFFFFF);
  EXPECT_EQ(ViewColorAt(*picture, 4, true, 7, 3), 0x000020u);
  EXPECT_EQ(ViewColorAt(*picture, 4, true, 11, 5), 0x000060u);
  EXPECT_EQ(ViewColorAt(*picture, 4, true, 10, 7), 0x000060u);
  EXPECT_EQ(ViewColorAt(*picture, 1, true, 0, 0), 0x000010u) << "no grid at zoom 1";
  // Nothing beside the view.
  EXPECT_FALSE(ViewColorAt(*picture, 4, true, 12, 0));
  EXPECT_FALSE(ViewColorAt(*picture, 4, true, 0, 8));
  EXPECT_FALSE(ViewColorAt(*picture, 4, true, -1, 0));
  TBitmap empty;
  EXPECT_FALSE(ViewColorAt(empty, 1, false, 0, 0));
}

TEST(PaletteImageTest, ThePictureHasTheLayoutAndTheRowsGiven)
{
  const std::unique_ptr<TBitmap> palette = MakePaletteBitmap();
  ASSERT_EQ(palette->Width(), 92);
  ASSERT_EQ(palette->Height(), 392);
  EXPECT_EQ(palette->PixelFormat(), pf24bit);
  EXPECT_EQ(palette->PixelColor(0, 0), RGB(244, 243, 210));
  auto row = [&](int r) {
    std::vector<TColor> colours;
    for (int c = 0; c < 9; ++c) {
      // Every pixel of the swatch has its colour; the gaps are background.
      const TColor colour = palette->PixelColor(SwatchLeft(c), SwatchTop(r));
      for (int dy = 0; dy < 9; ++dy)
        for (int dx = 0; dx < 9; ++dx)
          EXPECT_EQ(palette->PixelColor(SwatchLeft(c) + dx, SwatchTop(r) + dy), colour);
      EXPECT_EQ(palette->PixelColor(SwatchLeft(c) + 9, SwatchTop(r)), kPaletteBackground);
      EXPECT_EQ(palette->PixelColor(SwatchLeft(c), SwatchTop(r) + 9), kPaletteBackground);
      // Written as RRGGBB, as a colour is read.
      colours.push_back(GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour));
    }
    return colours;
  };
  using V = std::vector<TColor>;
  EXPECT_EQ(row(0), (V{0x000000, 0x333333, 0x666666, 0x666666, 0x999999, 0x999999, 0xCCCCCC, 0xCCCCCC, 0xFFFFFF}));
  EXPECT_EQ(row(16), (V{0x330000, 0x660000, 0x990000, 0xCC0000, 0xFF0000, 0xFF3333, 0xFF6666, 0xFF9999, 0xFFCCCC}));
  EXPECT_EQ(row(21), (V{0x333300, 0x666600, 0x999900, 0xCCCC00, 0xFFFF00, 0xFFFF33, 0xFFFF66, 0xFFFF99, 0xFFFFCC}));
  EXPECT_EQ(row(34), (V{0xCC3366, 0xCC6666, 0xCC6699, 0xCC9999, 0xCC3399, 0xCC33CC, 0xCC66CC, 0xCC99CC, 0xCCCCCC}));
  // Every swatch of every row is made of the six components and is not the
  // background.
  for (int r = 0; r < kPaletteRows; ++r)
    for (const TColor c : row(r)) {
      for (int shift : {0, 8, 16})
        EXPECT_EQ(((c >> shift) & 0xFF) % 0x33, 0u) << r;
      EXPECT_NE(c, 0xF4F3D2u);
    }
  // The margins: column 0 and 1, row 0, the last column and rows.
  for (int y = 0; y < 392; ++y)
    for (int x : {0, 1, 91})
      EXPECT_EQ(palette->PixelColor(x, y), kPaletteBackground) << x << "," << y;
  for (int x = 0; x < 92; ++x)
    for (int y : {0, 390, 391})
      EXPECT_EQ(palette->PixelColor(x, y), kPaletteBackground) << x << "," << y;
}
