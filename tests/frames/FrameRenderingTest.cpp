/*
 * Checks the steps that turn a source picture into a working frame: fitting or cropping its
 * rectangle to the canvas, mirroring it, and reducing its colours when the project is a GIF.
 * Geometry is tested with tables of sizes and expected rectangles, pixels by comparison with
 * pattern pictures. Sizes are settled first, and BuildFrameBitmap or RenderFrame then has to
 * produce a bitmap of exactly that size. Thumbnails and the state left after a failed reduction
 * are covered too.
 */
#include "frames/FrameRendering.h"
#include "frames/FrameGeometry.h"
#include "gif/GIFTypes.h"
#include "platform/Exceptions.h"
#include "tests/frames/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>

namespace {

// Tests that need other options copy this and change a single field, so a different result comes
// from that field alone.
const GIFOPTIONS kDefaults{0, 7, 8, 0, 0, 0xFFFFFF, 0, false};

TColor PixelOf(const TBitmap& bitmap, int x, int y) { return bitmap.PixelColor(x, y); }

// Size and format are compared first, which makes the row lengths equal for memcmp. The colour
// tables count as well, because equal indices in an 8-bit bitmap can stand for different colours.
bool SamePixels(const TBitmap& a, const TBitmap& b)
{
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat())
    return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), a.BytesPerLine()) != 0)
      return false;
  return a.ColorTable() == b.ColorTable();
}

} // namespace

TEST(FrameRenderingTest, FitFrameRectTouchesTheBoxWithoutLosingAPixel)
{
  struct Case {
    int W, H, CanvasW, CanvasH;
    bool Stretch;
    MYRECT In, Out;
  };
  // The tighter side sets the scale and the other is rounded down: 330 x 200 in 300 x 300 gives
  // 200 * 300 / 330 = 181.8, so 181. A side that would round to 0 becomes 1, as with 1000 x 3.
  // Without stretching the sides are simply cut. A left or top at or beyond the canvas size goes
  // back to 0, while 299 on a 300 canvas stays.
  const Case cases[] = {
      // A ratio in single precision once made this 299 wide.
      {330, 200, 300, 300, true, {0, 0, 330, 200}, {0, 0, 300, 181}},
      {161, 161, 160, 160, true, {0, 0, 161, 161}, {0, 0, 160, 160}},
      {400, 319, 200, 160, true, {0, 0, 400, 319}, {0, 0, 200, 159}},
      {1000, 3, 100, 100, true, {0, 0, 1000, 3}, {0, 0, 100, 1}},
      {640, 480, 320, 240, true, {0, 0, 640, 480}, {0, 0, 320, 240}},
      {640, 480, 320, 240, true, {7, 9, 640, 480}, {7, 9, 320, 240}},
      {500, 100, 300, 300, false, {0, 0, 500, 100}, {0, 0, 300, 100}},
      {500, 100, 300, 300, false, {300, 0, 500, 100}, {0, 0, 300, 100}},
      {500, 100, 300, 300, false, {299, 300, 500, 100}, {299, 0, 300, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " stretch " << c.Stretch);
    MYRECT rect = c.In;
    FitFrameRect(rect, c.W, c.H, c.Stretch, c.CanvasW, c.CanvasH);
    EXPECT_EQ(rect, c.Out);
  }
}

TEST(FrameRenderingTest, FlipRectMirrorsByNegativeExtents)
{
  // A mirrored axis starts at its last pixel and ends one before the first. For width 4 that is
  // left 3 and right -1, an extent of -4. Mode 1 turns the columns, mode 2 the rows and mode 3
  // both.
  EXPECT_EQ(FlipRect(0, 4, 3), Rect(0, 0, 4, 3));
  EXPECT_EQ(FlipRect(1, 4, 3), Rect(3, 0, -1, 3));
  EXPECT_EQ(FlipRect(2, 4, 3), Rect(0, 2, 4, -1));
  EXPECT_EQ(FlipRect(3, 4, 3), Rect(3, 2, -1, -1));
}

TEST(FrameRenderingTest, WorkingFrameSizes)
{
  struct Case {
    int SrcW, SrcH, CanvasW, CanvasH;
    bool Stretch;
    int OutW, OutH;
  };
  const Case cases[] = {
      {330, 200, 300, 300, true, 300, 181},
      {640, 480, 320, 240, true, 320, 240},
      {100, 50, 300, 300, true, 100, 50}, // never enlarged
      {500, 100, 300, 300, false, 300, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.SrcW << "x" << c.SrcH);
    auto source = PatternBitmap(c.SrcW, c.SrcH);
    MYRECT rect{0, 0, c.SrcW, c.SrcH};
    // Only a picture larger than the canvas is fitted. The 100 x 50 one keeps its own rectangle.
    if (c.SrcW > c.CanvasW || c.SrcH > c.CanvasH)
      FitFrameRect(rect, c.SrcW, c.SrcH, c.Stretch, c.CanvasW, c.CanvasH);
    TBitmap working;
    BuildFrameBitmap(working, *source, rect.Width, rect.Height, c.Stretch, {c.CanvasW, c.CanvasH, false});
    EXPECT_EQ(working.Width(), c.OutW);
    EXPECT_EQ(working.Height(), c.OutH);
    EXPECT_EQ(working.PixelFormat(), pf24bit);
    EXPECT_EQ(rect.Width, c.OutW);
    EXPECT_EQ(rect.Height, c.OutH);
  }
}

TEST(FrameRenderingTest, CroppingKeepsTheLeftColumns)
{
  auto source = PatternBitmap(500, 100, 7);
  TBitmap working;
  BuildFrameBitmap(working, *source, 300, 100, false, {300, 300, false});
  ASSERT_EQ(working.Width(), 300);
  // First, middle and last positions. Source columns 300 to 499 are dropped and nothing is scaled,
  // so the pixels match at equal coordinates.
  for (int y : {0, 50, 99})
    for (int x : {0, 150, 299})
      EXPECT_EQ(PixelOf(working, x, y), PixelOf(*source, x, y));
}

TEST(FrameRenderingTest, HorizontalFlipMirrorsTheColumns)
{
  auto source = PatternBitmap(4, 3, 9);
  TBitmap working;
  // A canvas that is not a GIF keeps full colour, so pixels can be compared exactly. Column 0 must
  // show source column 3.
  RenderFrame(working, *source, 1, 4, 3, false, kDefaults, {10, 10, false});
  ASSERT_EQ(working.Width(), 4);
  ASSERT_EQ(working.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(PixelOf(working, x, y), PixelOf(*source, 3 - x, y)) << x << "," << y;
}

TEST(FrameRenderingTest, AFlipInAGifProjectReducesTheMirroredPicture)
{
  // Mirrored first, then reduced: the dither pattern is the mirrored
  // picture's own, as every other path renders it.
  auto source = PatternBitmap(16, 8, 40);
  TBitmap mirrored;
  mirrored.Assign(*source);
  // The expected picture is mirrored by hand: row 0 takes source row 7, at 3 bytes a pixel.
  for (int y = 0; y < 8; ++y)
    std::memcpy(mirrored.ScanLine(y), source->ScanLine(7 - y), 16 * 3);
  GIFOPTIONS options = kDefaults;
  // Floyd-Steinberg passes each pixel's error on to its neighbours, so the scan direction shows in
  // the result and reducing before mirroring would give another pattern.
  options.ColorDither = dmFloydSteinberg;
  ReduceFrameColors(mirrored, options);
  TBitmap working;
  RenderFrame(working, *source, 2, 16, 8, false, options, {20, 20, true});
  EXPECT_EQ(working.PixelFormat(), pf8bit);
  EXPECT_EQ(working.ColorTable(), mirrored.ColorTable());
  // One byte a pixel now. These are palette indices, which mean the same colours only because the
  // tables were found equal above.
  for (int y = 0; y < 8; ++y)
    EXPECT_EQ(std::memcmp(working.ScanLine(y), mirrored.ScanLine(y), 16), 0) << y;
}

TEST(FrameRenderingTest, DefaultOptionsGiveAnEightBitFrame)
{
  auto bitmap = PatternBitmap(20, 10, 100);
  ReduceFrameColors(*bitmap, kDefaults);
  EXPECT_EQ(bitmap->PixelFormat(), pf8bit);
  EXPECT_EQ(bitmap->Width(), 20);
  EXPECT_EQ(bitmap->Height(), 10);
}

TEST(FrameRenderingTest, BadReductionBitsLeaveTheBitmapAsItWas)
{
  auto bitmap = PatternBitmap(20, 10, 100);
  // A second picture from the same arguments serves as the reference, as the first is handed to
  // the call that fails.
  auto before = PatternBitmap(20, 10, 100);
  GIFOPTIONS options = kDefaults;
  options.ReductionBit = 2;
  try {
    ReduceFrameColors(*bitmap, options);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid Bits Per Pixel value");
  }
  EXPECT_TRUE(SamePixels(*bitmap, *before));

  // The target starts with known content. Mode 1 would mirror it, so a frame written before the
  // reduction failed would show up as a difference.
  TBitmap working;
  working.Assign(*before);
  EXPECT_ANY_THROW(RenderFrame(working, *bitmap, 1, 20, 10, false, options, {40, 40, true}));
  EXPECT_TRUE(SamePixels(working, *before));
}

TEST(FrameRenderingTest, ThumbnailsCentreOrScaleThePicture)
{
  const TColor background = 0x00C0B0A0;
  struct Case {
    int PicW, PicH;
    TRect Picture; // where the picture lands on the 170 x 120 thumbnail
  };
  // A picture that fits is centred at its own size: (170 - 100) / 2 = 35 and (120 - 50) / 2 = 35.
  // The 340 x 120 one is halved to 170 x 60 and placed at top (120 - 60) / 2 = 30.
  const Case cases[] = {
      {100, 50, Rect(35, 35, 135, 85)},
      {340, 120, Rect(0, 30, 170, 90)},
      {170, 120, Rect(0, 0, 170, 120)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.PicW << "x" << c.PicH);
    // A single colour survives resampling unchanged.
    auto picture = PatternBitmap(c.PicW, c.PicH);
    for (int y = 0; y < c.PicH; ++y)
      std::memset(picture->ScanLine(y), 0x20, static_cast<size_t>(c.PicW) * 3);
    auto thumb = MakeThumbnail(*picture, 170, 120, background);
    ASSERT_EQ(thumb->Width(), 170);
    ASSERT_EQ(thumb->Height(), 120);
    EXPECT_EQ(thumb->PixelFormat(), pf24bit);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 170; ++x) {
        // Right and bottom are exclusive, so the 100 wide picture covers columns 35 to 134.
        const bool inside = x >= c.Picture.Left && x < c.Picture.Right && y >= c.Picture.Top && y < c.Picture.Bottom;
        const TColor expected = inside ? TColor(0x202020) : background;
        if (PixelOf(*thumb, x, y) != expected)
          FAIL() << "pixel " << x << "," << y;
      }
  }
}

TEST(FrameRenderingTest, SmallThumbnailIsThePictureUnscaled)
{
  auto picture = PatternBitmap(100, 50, 3);
  auto thumb = MakeThumbnail(*picture, 170, 120, 0xFFFFFF);
  // The offset of 35 on both axes is the centring margin of a 100 x 50 picture.
  for (auto [x, y] : {std::tuple{0, 0}, std::tuple{99, 49}, std::tuple{42, 17}})
    EXPECT_EQ(PixelOf(*thumb, 35 + x, 35 + y), PixelOf(*picture, x, y));
}

TEST(FrameRenderingTest, FramesStayOnTheCanvasAndAtLeastOnePixel)
{
  struct Case {
    MYRECT In;
    int PictureW, PictureH;
    MYRECT Out;
  };
  // On the 200 x 150 canvas left is held to 0..199 and top to 0..149, so one pixel stays in view,
  // though a frame may hang over the edge: 100 wide at 150 is left alone. Each side is held
  // between 1 and the picture's own, so -3 becomes 1 and 300 becomes 200.
  const Case cases[] = {
      {{0, 0, 100, 80}, 100, 80, {0, 0, 100, 80}},    {{200, 150, 100, 80}, 100, 80, {199, 149, 100, 80}},
      {{150, 0, 100, 80}, 100, 80, {150, 0, 100, 80}}, {{-5, -9, 50, 40}, 100, 80, {0, 0, 50, 40}},
      {{10, 10, 0, 0}, 100, 80, {10, 10, 1, 1}},      {{0, 0, 300, 90}, 200, 80, {0, 0, 200, 80}},
      {{199, 149, -3, 2}, 100, 80, {199, 149, 1, 2}}, {{900, 0, 9, 9}, 100, 80, {199, 0, 9, 9}},
  };
  for (const Case& c : cases) {
    MYRECT rect = c.In;
    KeepFrameOnCanvas(rect, c.PictureW, c.PictureH, 200, 150);
    EXPECT_EQ(rect, c.Out) << c.In.Left << "," << c.In.Top << " " << c.In.Width << "x" << c.In.Height;
  }
}

TEST(FrameRenderingTest, TheFramePictureIsFittedOrCutToTheCanvas)
{
  struct Case {
    int SrcW, SrcH;
    bool Stretch;
    int W, H;
  };
  // Stretched, 300 x 200 becomes 200 wide and 200 * 200 / 300 = 133 high; cropped, each side is
  // cut by itself to 200 x 150. For 100 x 400 the height decides: 100 * 150 / 400 = 37.5, so 37.
  const Case cases[] = {{300, 200, true, 200, 133}, {300, 200, false, 200, 150}, {100, 80, true, 100, 80},
                        {100, 80, false, 100, 80},  {100, 400, true, 37, 150}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    FramePictureSize(c.SrcW, c.SrcH, c.Stretch, 200, 150, w, h);
    EXPECT_EQ(w, c.W) << c.SrcW << "x" << c.SrcH << " " << c.Stretch;
    EXPECT_EQ(h, c.H) << c.SrcW << "x" << c.SrcH << " " << c.Stretch;
  }
}

TEST(FrameRenderingTest, AWorkingFrameIsAlwaysItsRectanglesSize)
{
  // Narrowed stretched and cropped frames, mirrored or not, in both project types.
  auto source = PatternBitmap(300, 200, 60);
  for (const bool gif : {false, true})
    for (const bool stretch : {false, true})
      for (const int mode : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message() << "gif " << gif << " stretch " << stretch << " mode " << mode);
        TBitmap working;
        // 50 x 90 does not have the proportions of 300 x 200. The requested size is taken as it
        // is, even when stretching.
        RenderFrame(working, *source, mode, 50, 90, stretch, kDefaults, {200, 150, gif});
        EXPECT_EQ(working.Width(), 50);
        EXPECT_EQ(working.Height(), 90);
        EXPECT_EQ(working.PixelFormat(), gif ? pf8bit : pf24bit);
      }
  // The narrowed cropped frame shows the left columns of its source, mirrored.
  TBitmap working;
  // Cropping comes before mirroring: columns 0 to 49 are kept and then turned, so column 0 shows
  // source column 49. Mirroring first would have shown the right end of the source.
  RenderFrame(working, *source, 1, 50, 90, false, kDefaults, {200, 150, false});
  for (int x : {0, 17, 49})
    EXPECT_EQ(PixelOf(working, x, 5), PixelOf(*source, 49 - x, 5));
}
