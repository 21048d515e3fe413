/*
 * Checks fitting a bitmap into a box, the bicubic resampler and the pixel format chosen for the
 * screen. Filled makes 24-bit bitmaps of one colour, and the tests read the results back by pixel
 * colour or from the raw scan lines. The smoothing expected at equal size is computed from Bspline
 * and not from stored numbers. The screen tests swap the depth source for a lambda and put the
 * default back with an empty one, because the source stays set between calls.
 */
#include "frames/BitmapHelpers.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<TBitmap> Filled(int w, int h, uint8_t b, uint8_t g, uint8_t r)
{
  auto result = std::make_unique<TBitmap>();
  TBitmap& bmp = *result;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Three bytes per pixel, stored blue, green, red: a bitmap from Filled(w, h, 10, 20, 30)
      // reads back as RGB(30, 20, 10).
      uint8_t* p = bmp.ScanLine(y) + 3 * x;
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  return result;
}

void SetGrey(TBitmap& bmp, int x, int y, uint8_t v)
{
  uint8_t* p = bmp.ScanLine(y) + 3 * x;
  p[0] = p[1] = p[2] = v;
}

// Reads the blue byte alone, which is enough because SetGrey gives the three channels one value.
int Grey(const TBitmap& bmp, int x, int y) { return bmp.ScanLine(y)[3 * x]; }

// The cubic B-spline the resampler weights with: 1/6, 4/6, 1/6 at integer offsets.
double Bspline(double t)
{
  t = std::fabs(t);
  if (t < 1)
    return (4 - 6 * t * t + 3 * t * t * t) / 6;
  if (t < 2)
    return (2 - t) * (2 - t) * (2 - t) / 6;
  return 0;
}

} // namespace

TEST(FitBitmapIntoBox, ShrinksAndEnlargesKeepingTheAspectRatio)
{
  struct Case {
    int w, h, boxW, boxH, wantW, wantH;
  } cases[] = {{400, 300, 200, 200, 200, 150}, {100, 50, 200, 200, 200, 100}, {300, 600, 100, 100, 50, 100},
               {640, 480, 160, 160, 160, 120}};
  // The tighter side sets the scale: 300 x 600 into 100 x 100 is scaled by 100/600 to 50 x 100,
  // while 100 x 50 is doubled to 200 x 100.
  for (const Case& c : cases) {
    auto bmpHolder = Filled(c.w, c.h, 10, 20, 30);
  TBitmap& bmp = *bmpHolder;
    FitBitmapIntoBox(bmp, c.boxW, c.boxH);
    EXPECT_EQ(bmp.Width(), c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(bmp.Height(), c.wantH) << c.w << "x" << c.h;
    EXPECT_EQ(bmp.PixelFormat(), pf24bit);
    EXPECT_EQ(bmp.PixelColor(c.wantW / 2, c.wantH / 2), RGB(30, 20, 10));
  }
}

TEST(FitBitmapIntoBox, LeavesAnEmptyBitmapAlone)
{
  TBitmap bmp;
  FitBitmapIntoBox(bmp, 100, 100);
  EXPECT_TRUE(bmp.Empty());
}

TEST(ResampleBicubic, KeepsAUniformColourAtAnySize)
{
  const auto src = Filled(37, 23, 200, 17, 99);
  for (auto [w, h] : {std::pair{10, 7}, std::pair{80, 50}, std::pair{37, 23}, std::pair{1, 1}}) {
    TBitmap dst;
    dst.SetSize(w, h);
    ResampleBicubic(dst, *src);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(dst.PixelColor(x, y), RGB(99, 17, 200)) << w << "x" << h << " at " << x << "," << y;
  }
}

TEST(ResampleBicubic, SameSizeSmoothsWithTheSplineWeights)
{
  auto holder = Filled(8, 8, 0, 0, 0);
  TBitmap& src = *holder;
  SetGrey(src, 3, 3, 255);
  TBitmap dst;
  dst.SetSize(8, 8);
  ResampleBicubic(dst, src);
  // At the same size each pixel is the 1-4-1 smoothing of its neighbours,
  // except the first row and column (centred on the second source row and
  // column) and the last two (centred on the third from last).
  const auto centre = [](int i) { return i < 1 ? 1 : i < 6 ? i : 5; };
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Source row 3 sits at offset 3 - cy from the centre row; dy = dx = 0.
      const double want = 255 * Bspline(3 - centre(y)) * Bspline(3 - centre(x));
      // Pixel (2, 3) gets 255 * 1/6 * 4/6 = 28.33, stored as 28. Pixel (0, 0) is centred on source
      // pixel 1, two away from the bright one, where the spline is 0.
      EXPECT_EQ(Grey(dst, x, y), static_cast<int>(want + 0.5)) << x << "," << y;
    }
  EXPECT_EQ(Grey(dst, 3, 3), static_cast<int>(255.0 * 16 / 36 + 0.5)); // 113
}

TEST(ResampleBicubic, SourcesThinnerThanFourPixelsStayInside)
{
  // Thumbnails of very wide or tall pictures: every tap is clamped into the source.
  auto holder = Filled(300, 3, 50, 60, 70);
  TBitmap& src = *holder;
  TBitmap dst;
  dst.SetSize(168, 1);
  ResampleBicubic(dst, src);
  EXPECT_EQ(dst.PixelColor(100, 0), RGB(70, 60, 50));

  for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{3, 300}}) {
    auto tiny = Filled(w, h, 1, 2, 3);
    TBitmap out;
    out.SetSize(17, 9);
    ResampleBicubic(out, *tiny);
    EXPECT_EQ(out.PixelColor(16, 8), RGB(3, 2, 1)) << w << "x" << h;
  }
}

TEST(ResampleBicubic, ReadsPaletteSourcesAsTrueColour)
{
  auto holder = Filled(8, 8, 0, 0, 255);
  TBitmap& src = *holder;
  // The pixels are now palette indices, so weighting the stored bytes directly would mix indices
  // and not colours.
  src.SetPixelFormat(pf8bit);
  TBitmap dst;
  dst.SetSize(4, 4);
  ResampleBicubic(dst, src);
  EXPECT_EQ(dst.PixelFormat(), pf24bit);
  EXPECT_EQ(dst.PixelColor(2, 2), clRed);
}

TEST(ScreenPixelFormat, FollowsTheScreenDepth)
{
  struct Case {
    int depth;
    TPixelFormat want;
  } cases[] = {{32, pf32bit}, {16, pf16bit}, {15, pf15bit}, {24, pf24bit}, {8, pf24bit}, {4, pf24bit}, {1, pf24bit}};
  for (const Case& c : cases) {
    SetScreenDepthSource([&] { return c.depth; });
    EXPECT_EQ(ScreenPixelFormat(), c.want) << c.depth;
  }
  // The lambda last set refers to an entry of cases, which dies with this test, so it must not
  // stay installed.
  SetScreenDepthSource({});
}

TEST(ScreenPixelFormat, TrueColourScreenOfDepth24StoresThirtyTwoBits)
{
  SetScreenDepthSource({});
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  if (screen->depth() != 24)
    GTEST_SKIP() << "the screen's depth is " << screen->depth();
  // Here 24 comes from the real screen and gives pf32bit, whereas a 24 handed in through the depth
  // source gives pf24bit.
  EXPECT_EQ(ScreenPixelFormat(), pf32bit);
}
