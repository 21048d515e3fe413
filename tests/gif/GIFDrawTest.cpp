// Frames and still images drawn on canvases, with and without their masks.
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "tests/gif/GIFTestSupport.h"

#include "platform/Canvas.h"

#include <gtest/gtest.h>

namespace {

// Grey is the colour of the canvases and of no frame below, so a grey pixel in a result is one the
// drawing left alone.
const TColor kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kGrey = RGB(128, 128, 128);

// A 2x2 frame: red, transparent / transparent, blue.
TGIFSubImage* AddMaskedFrame(TGIFImage& image, int left, int top)
{
  TGIFSubImage* frame = AddColorFrame(image, left, top, 2, 2, {kRed, kGreen, kBlue}, {0, 1, 1, 2});
  // Index 1 becomes transparent although the table makes it green: a draw that ignores the mask
  // shows green there.
  AddControl(*frame, 0, 1);
  return frame;
}

TEST(GIFScaleRect, ScalesTheFramesPlaceOnTheScreen)
{
  struct Case {
    int screen, left, width;
    TRect into, expected;
  };
  // Both edges are scaled and rounded on their own, not the width. With a screen of 3 the right
  // edge is 2 * 10 / 3 = 6.67, so 7; a rounded left of 3 plus a rounded width of 3 would give 6.
  const Case cases[] = {
      {20, 5, 10, Rect(0, 0, 40, 40), Rect(10, 10, 30, 30)},
      {20, 5, 10, Rect(100, 50, 120, 70), Rect(105, 55, 115, 65)},
      // 10/3 = 3.33 and 20/3 = 6.67: to the nearest pixel.
      {3, 1, 1, Rect(0, 0, 10, 10), Rect(3, 3, 7, 7)},
      // 3/2 = 1.5: halves away from zero.
      {4, 1, 2, Rect(0, 0, 6, 6), Rect(2, 2, 5, 5)},
  };
  for (const Case& c : cases) {
    TGIFImage image;
    TGIFSubImage* frame = AddColorFrame(image, c.left, c.left, c.width, c.width, {kRed}, {});
    image.SetWidth(c.screen);
    image.SetHeight(c.screen);
    EXPECT_EQ(frame->ScaleRect(c.into), c.expected);
  }
}

TEST(GIFScaleRect, ZeroSizedScreenUsesTheFramesOwnExtent)
{
  // A frame of no image has no screen to scale by, so its own 4 x 2 fills the whole target.
  TGIFSubImage lone(nullptr);
  lone.ColorMap()->Add(kRed);
  lone.SetBoundsRect(Bounds(0, 0, 4, 2));
  EXPECT_EQ(lone.ScaleRect(Rect(0, 0, 8, 8)), Rect(0, 0, 8, 8));

  TGIFImage image;
  TGIFSubImage* frame = AddColorFrame(image, 2, 0, 2, 2, {kRed, kBlue}, {1, 1, 1, 1});
  // Without a screen size the base is the frame's far corner, 2 + 2 = 4 by 0 + 2 = 2. The left
  // edge lands at 2 * 8 / 4 = 4, the right at 4 * 8 / 4 = 8.
  image.Header().SetWidth(0);
  image.Header().SetHeight(0);
  EXPECT_EQ(frame->ScaleRect(Rect(0, 0, 8, 4)), Rect(4, 0, 8, 4));
  const auto surface = SolidBitmap24(8, 4, kGrey);
  frame->Draw(*surface->Canvas(), Rect(0, 0, 8, 4), false, false);
  EXPECT_EQ(surface->PixelColor(3, 0), kGrey);
  EXPECT_EQ(surface->PixelColor(4, 0), kBlue);
  // Tiles step by the frame's extent too.
  frame->Draw(*surface->Canvas(), Rect(0, 0, 8, 4), false, true);
  // A tile is 4 x 2 with the frame in its right half, so columns 2, 3, 6 and 7 are painted, and y
  // = 2 starts the second row of tiles.
  EXPECT_EQ(surface->PixelColor(1, 0), kGrey);
  EXPECT_EQ(surface->PixelColor(2, 0), kBlue);
  EXPECT_EQ(surface->PixelColor(6, 2), kBlue);
}

TEST(GIFFrameDraw, TransparentDrawingKeepsTheDestinationUnderMaskedPixels)
{
  TGIFImage image;
  TGIFSubImage* frame = AddMaskedFrame(image, 0, 0);
  ASSERT_TRUE(frame->HasMask());

  const auto natural = SolidBitmap24(2, 2, kGrey);
  frame->Draw(*natural->Canvas(), Rect(0, 0, 2, 2), true, false);
  EXPECT_EQ(BitmapColors(*natural), (std::vector<TColor>{kRed, kGrey, kGrey, kBlue}));

  const auto stretched = SolidBitmap24(4, 4, kGrey);
  frame->Draw(*stretched->Canvas(), Rect(0, 0, 4, 4), true, false);
  EXPECT_EQ(BitmapColors(*stretched), (std::vector<TColor>{kRed, kRed, kGrey, kGrey,   //
                                                           kRed, kRed, kGrey, kGrey,   //
                                                           kGrey, kGrey, kBlue, kBlue, //
                                                           kGrey, kGrey, kBlue, kBlue}));

  // Not transparent: the transparent index shows its own colour.
  const auto opaque = SolidBitmap24(2, 2, kGrey);
  frame->Draw(*opaque->Canvas(), Rect(0, 0, 2, 2), false, false);
  EXPECT_EQ(BitmapColors(*opaque), (std::vector<TColor>{kRed, kGreen, kGreen, kBlue}));
}

TEST(GIFFrameDraw, TilesRepeatTheScreenFromTheRectanglesCorner)
{
  TGIFImage image;
  TGIFSubImage* frame = AddColorFrame(image, 1, 1, 1, 1, {kBlue}, {0});
  image.SetWidth(3);
  image.SetHeight(3);
  const auto surface = SolidBitmap24(7, 5, kGrey);
  frame->Draw(*surface->Canvas(), Rect(0, 0, 7, 5), false, true);
  // The 7 x 5 target is no multiple of the 3 x 3 screen, so the last tiles are cut: blue falls on
  // x = 1 and 4, y = 1 and 4.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(surface->PixelColor(x, y), x % 3 == 1 && y % 3 == 1 ? kBlue : kGrey) << x << "," << y;
}

TEST(GIFImageDraw, AStillImageDrawsItsFirstFrameWithItsTransparency)
{
  TGIFImage image;
  AddMaskedFrame(image, 1, 1);
  AddColorFrame(image, 0, 0, 1, 1, {kGreen}, {0});
  image.SetWidth(3);
  image.SetHeight(3);
  // With goAnimate off the second frame, green at (0, 0), must not appear: that corner stays grey.
  image.SetDrawOptions(image.DrawOptions() & ~GIFOption(goAnimate));
  const auto surface = SolidBitmap24(3, 3, kGrey);
  surface->Canvas()->Draw(0, 0, &image);
  EXPECT_EQ(BitmapColors(*surface), (std::vector<TColor>{kGrey, kGrey, kGrey, //
                                                         kGrey, kRed, kGrey,  //
                                                         kGrey, kGrey, kBlue}));
}

TEST(GIFFrameRender, DitheringRendersOnTheWebPaletteAndMasksTheTransparentIndex)
{
  const TGIFDrawOptions saved = GIFImageDefaultDrawOptions;
  // The image takes its options from this global when it is built, so the global is put back right
  // after and GetDoDither() still holds.
  GIFImageDefaultDrawOptions = GIFOption(goDither) | GIFOption(goTransparent);
  TGIFImage image;
  GIFImageDefaultDrawOptions = saved;
  ASSERT_TRUE(image.GetDoDither());
  const TColor web = RGB(51, 102, 153), black = RGB(0, 0, 0);
  TGIFSubImage* frame = AddColorFrame(image, 0, 0, 3, 1, {web, black}, {0, 1, 0});
  AddControl(*frame, 0, 1);

  const TBitmap* bitmap = frame->GetBitmap();
  ASSERT_NE(bitmap, nullptr);
  ASSERT_EQ(bitmap->PixelFormat(), pf8bit);
  const uint8_t* row = bitmap->ScanLine(0);
  // The colour is exactly (1, 2, 3) times 51, a corner of the 6 x 6 x 6 cube, so dithering has no
  // error to spread and the index is 36 * r + 6 * g + b = 51.
  EXPECT_EQ(row[0], 1 * 36 + 2 * 6 + 3);
  EXPECT_EQ(row[2], 1 * 36 + 2 * 6 + 3);
  // The transparent pixel keeps the fill index of its colour (black: 1).
  EXPECT_EQ(row[1], 1);
  ASSERT_NE(frame->Mask(), nullptr);
  // The top bit is the leftmost pixel. 0xE0 keeps the three bits that belong to the row, and 0x40
  // marks the middle one as transparent.
  EXPECT_EQ(frame->Mask()->ScanLine(0)[0] & 0xE0, 0x40);
}

TEST(GIFFrameRender, RenderOnLoadBuildsEachFramesBitmap)
{
  TGIFImage source;
  AddColorFrame(source, 0, 0, 2, 1, {kRed, kBlue}, {1, 0});
  const Bytes file = SaveBytes(source);
  const bool saved = GIFImageRenderOnLoad;
  GIFImageRenderOnLoad = true;
  TGIFImage image;
  LoadBytes(image, file);
  GIFImageRenderOnLoad = saved;
  // This is asked before GetBitmap(), which renders on demand and would hide a load that built
  // nothing.
  ASSERT_TRUE(image.Images()[0]->GetHasBitmap());
  EXPECT_EQ(BitmapColors(*image.Images()[0]->GetBitmap()), (std::vector<TColor>{kBlue, kRed}));
}

} // namespace
