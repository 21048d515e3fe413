/*
 * Checks the colour-model filters on pictures of at most nine pixels, where expected bytes can be
 * worked out by hand. The filter tests build a picture, run a routine on it in place and read the
 * pixels back; the last test calls the conversion helpers directly and feeds the result of one
 * into the next. Pictures are made from red, green, blue, while the pixels read back are in the
 * order blue, green, red.
 */
#include "filters/pixels/ColorModelFilters.h"
#include "filters/pixels/ColorModel.h"
#include "tests/filters/FilterTestSupport.h"

#include <gtest/gtest.h>

TEST(FilterHLS, ZeroOffsetsKeepPureRed)
{
  auto bmp = SolidPicture(1, 1, 255, 0, 0);
  FilterHLS(*bmp, 15, 10, 10);
  EXPECT_EQ(PixelAt(*bmp, 0, 0), (Bgr{0, 0, 255}));
}

TEST(FilterHLS, FullSaturationGivesGreyTheHueOffset)
{
  // Grey has hue 0; saturation index 20 makes it fully saturated: red.
  // Grey 100 (lightness below one half) becomes red of twice its level.
  auto bmp = SolidPicture(1, 1, 100, 100, 100);
  FilterHLS(*bmp, 15, 10, 20);
  const Bgr p = PixelAt(*bmp, 0, 0);
  EXPECT_GE(p[2], 199);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[0], 0);
  auto shifted = SolidPicture(1, 1, 100, 100, 100);
  FilterHLS(*shifted, 27, 10, 20); // +120 degrees: green
  EXPECT_GE(PixelAt(*shifted, 0, 0)[1], 199);
  EXPECT_EQ(PixelAt(*shifted, 0, 0)[2], 0);
  EXPECT_EQ(PixelAt(*shifted, 0, 0)[0], 0);
}

TEST(FilterHLS, IndexesOutsideTheTablesChangeNothing)
{
  // Each row puts one index just outside its table and leaves the others neutral: hue runs from 0
  // to 30, lightness and saturation from 0 to 20.
  const std::array<int, 3> bad[] = {{-1, 10, 10}, {31, 10, 10}, {15, -1, 10}, {15, 21, 10}, {15, 10, 21}};
  for (const auto& i : bad) {
    auto bmp = RandomPicture(3, 3, 1);
    FilterHLS(*bmp, i[0], i[1], i[2]);
    EXPECT_EQ(PixelBytes(*bmp), PixelBytes(*RandomPicture(3, 3, 1)));
  }
}

TEST(FilterColorTone, KeepsBlackAndTintsByTheHue)
{
  auto bmp = SolidPicture(2, 1, 0, 0, 0);
  SetPixel(*bmp, 1, 0, 128, 128, 128);
  // Red is the low byte of the colour and blue the third, so 0xff0000 is blue and 0x0000ff below
  // is red.
  FilterColorTone(*bmp, 0xff0000); // blue
  EXPECT_EQ(PixelAt(*bmp, 0, 0), (Bgr{0, 0, 0}));
  const Bgr tinted = PixelAt(*bmp, 1, 0);
  EXPECT_GT(tinted[0], tinted[1]);
  EXPECT_EQ(tinted[1], tinted[2]);
  auto red = SolidPicture(1, 1, 128, 128, 128);
  FilterColorTone(*red, 0x0000ff);
  EXPECT_GT(PixelAt(*red, 0, 0)[2], PixelAt(*red, 0, 0)[0]);
}

TEST(FilterAutoColor, KeepsGrey)
{
  auto bmp = SolidPicture(3, 2, 90, 90, 90);
  SetPixel(*bmp, 1, 1, 250, 250, 250);
  const auto before = PixelBytes(*bmp);
  FilterAutoColor(*bmp);
  EXPECT_EQ(PixelBytes(*bmp), before);
}

TEST(FilterAutoColor, StretchesTheResidueToFullValue)
{
  // Residue of (100, 80, 80) is (0, 20, 20) in red, green, blue; alone in
  // the picture, together with grey (residue 0), it is stretched to value 1.
  auto bmp = SolidPicture(2, 1, 100, 80, 80);
  SetPixel(*bmp, 1, 0, 50, 50, 50);
  FilterAutoColor(*bmp);
  // Red has residue 0 and keeps its 100; green and blue, now at the full residue, drop to 0.
  EXPECT_EQ(PixelAt(*bmp, 0, 0), (Bgr{0, 0, 100}));
  EXPECT_EQ(PixelAt(*bmp, 1, 0), (Bgr{50, 50, 50}));
}

TEST(ColorModel, HsvAndHslHelpers)
{
  uint8_t bgr[3];
  // Hue counts in whole turns, so 1 is red again.
  HsvToRgb(1, 1, 1, bgr);
  EXPECT_EQ((Bgr{bgr[0], bgr[1], bgr[2]}), (Bgr{0, 0, 255}));
  HsvToRgb(0.5, 0, 0.5, bgr); // no saturation: grey of the value
  EXPECT_EQ((Bgr{bgr[0], bgr[1], bgr[2]}), (Bgr{127, 127, 127}));
  HsvToRgb(7, 1, 1, bgr); // no sector
  EXPECT_EQ((Bgr{bgr[0], bgr[1], bgr[2]}), (Bgr{0, 0, 0}));

  const uint8_t green[3] = {0, 255, 0};
  double h, s, v, l;
  RgbToHsv(green, h, s, v);
  EXPECT_DOUBLE_EQ(h, 1.0 / 3);
  EXPECT_DOUBLE_EQ(s, 1);
  EXPECT_DOUBLE_EQ(v, 1);
  // The outputs here are h, l, s, whereas RgbToHsv fills h, s, v.
  RgbToHsl(green, h, l, s);
  EXPECT_DOUBLE_EQ(h, 1.0 / 3);
  EXPECT_DOUBLE_EQ(l, 0.5);
  EXPECT_DOUBLE_EQ(s, 1);
  HslToRgb(h, l, s, bgr);
  EXPECT_EQ((Bgr{bgr[0], bgr[1], bgr[2]}), (Bgr{0, 255, 0}));

  const uint8_t magenta[3] = {255, 0, 255}; // hue -1/6 + 1
  RgbToHsl(magenta, h, l, s);
  EXPECT_DOUBLE_EQ(h, 5.0 / 6);

  EXPECT_EQ(HlsHueToChannel(420, 1, 0), 255); // 60 after one correction
  EXPECT_EQ(HlsHueToChannel(-30, 1, 0), 0);   // 330
  // Halfway up the ramp from 0 to 60 degrees: 127.5 is cut to 127.
  EXPECT_EQ(HlsHueToChannel(30, 1, 0), 127);
  // 1.5 and -0.2 are clamped to 255 and 0, and blue 0.5 becomes 127; blue is stored first.
  PackRgbBytes(1.5, -0.2, 0.5, bgr);
  EXPECT_EQ((Bgr{bgr[0], bgr[1], bgr[2]}), (Bgr{127, 0, 255}));
}
