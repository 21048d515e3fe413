// The filter keys: each runs its routine with the values of its row, and
// nothing else counts as a key.
#include "filters/pixels/FilterKeyTable.h"
#include "filters/pixels/ArtisticFilters.h"
#include "filters/pixels/ColorModelFilters.h"
#include "filters/pixels/ConvolutionFilters.h"
#include "filters/pixels/DisplaceFilters.h"
#include "filters/pixels/DistortFilters.h"
#include "filters/pixels/EdgeFilters.h"
#include "filters/pixels/FractalFilter.h"
#include "filters/pixels/LensFlare.h"
#include "filters/pixels/MarbleFilters.h"
#include "filters/pixels/RuntimeRandom.h"
#include "filters/pixels/StylizeFilters.h"
#include "filters/pixels/TileFilters.h"
#include "filters/pixels/ToneFilters.h"
#include "tests/filters/FilterTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// The two pictures from the main window: plasma's second picture, the overlay pattern.
const TBitmap& Second()
{
  // Built on first use and kept to the end of the program, so the pointer that Input() takes stays
  // valid, and the key and the direct call read the same pixels.
  static const std::unique_ptr<TBitmap> second = RandomPicture(32, 24, 3);
  return *second;
}
const TBitmap& Pattern()
{
  // Smaller than the 32x24 picture under test, so one copy of it does not cover that picture.
  static const std::unique_ptr<TBitmap> pattern = RandomPicture(10, 10, 5);
  return *pattern;
}

// The four values go into the key's input in this order, and Expected must produce the same bytes
// on an equal picture. The numbers are written twice, as values and inside the lambda, so both
// have to change together.
struct KeyCase {
  const char* Key;
  int P1, P2, P3, P4;
  std::function<void(TBitmap&)> Expected;
};

// Every key with values that tell its arguments apart, and the direct call
// it must amount to.
const std::vector<KeyCase>& KeyCases()
{
  // Some keys take their values in another order than the routines: Noise gets amount 30 and type
  // 1 but amounts to FilterNoise(b, 1, 30). Marble reads P1 as tenths, P2 as the turbulence and P3
  // as the variant counted from 0, so 15, 4, 2 is FilterMarble3(b, 4, 1.5). ColorTone packs its
  // three values into one colour, and red 256 + 10 comes out as 10. Different values within a row
  // make swapped arguments show up.
  static const std::vector<KeyCase> cases = {
      {"Gamma", 5, 0, 0, 0, [](TBitmap& b) { FilterGamma(b, 5); }},
      {"Tailor", 3, 7, 0, 0, [](TBitmap& b) { FilterTailor(b, 3, 7); }},
      {"Warp", 4, 0, 0, 0, [](TBitmap& b) { FilterWarp(b, 4); }},
      {"Puzzle", 2, 5, 0, 0, [](TBitmap& b) { FilterPuzzle(b, 2, 5); }},
      {"Moire", 6, 0, 0, 0, [](TBitmap& b) { FilterMoire(b, 6); }},
      {"Pixelate", 4, 0, 0, 0, [](TBitmap& b) { FilterPixelate(b, 4); }},
      {"Noise", 30, 1, 0, 0, [](TBitmap& b) { FilterNoise(b, 1, 30); }},
      {"Swirl", 12, 0, 0, 0, [](TBitmap& b) { FilterSwirl(b, 12); }},
      {"Sphere", 30, 70, 0, 0, [](TBitmap& b) { FilterSphere(b, 30, 70); }},
      {"Tile", 2, 0, 0, 0, [](TBitmap& b) { FilterTile(b, 2); }},
      {"Posterized", 40, 0, 0, 0, [](TBitmap& b) { FilterPosterized(b, 40); }},
      {"Solorized", 100, 0, 0, 0, [](TBitmap& b) { FilterSolorized(b, 100); }},
      {"Trace", 2, 0, 0, 0, [](TBitmap& b) { FilterTrace(b, 2); }},
      {"AntiAlias", 3, 0, 0, 0, [](TBitmap& b) { FilterAntiAlias(b, 3); }},
      {"Wind", 4, 0, 0, 0, [](TBitmap& b) { FilterWind(b, 4); }},
      {"GaussBlur", 2, 0, 0, 0, [](TBitmap& b) { FilterGaussBlur(b, 2); }},
      {"Twist", 3, 0, 0, 0, [](TBitmap& b) { FilterTwist(b, 3); }},
      {"Marble", 15, 4, 2, 0, [](TBitmap& b) { FilterMarble3(b, 4, 1.5); }},
      {"Texture", 8, 1, 0, 0, [](TBitmap& b) { FilterTexture(b, 1, 8); }},
      {"Ripple", 3, 1, 0, 0, [](TBitmap& b) { FilterRippleTriangle(b, 3); }},
      {"Plasma", 9, 14, 0, 0, [](TBitmap& b) { FilterPlasma(b, Second(), 9, 14); }},
      {"Shake", 20, 1, 0, 0, [](TBitmap& b) { FilterShake(b, 1, 20); }},
      {"Shadow", 3, 2, 0, 0, [](TBitmap& b) { FilterShadowUpRight(b, 3); }},
      {"Water", 4, 3, 1, 0, [](TBitmap& b) { FilterWater(b, 4, 3, true, false); }},
      {"RGB", 10, -20, 30, 0, [](TBitmap& b) { FilterRGB(b, 10, -20, 30); }},
      {"HLS", 5, 12, 8, 0, [](TBitmap& b) { FilterHLS(b, 5, 12, 8); }},
      {"GreyScale", 0, 0, 0, 0, [](TBitmap& b) { FilterGreyScale(b); }},
      {"Inverse", 0, 0, 0, 0, [](TBitmap& b) { FilterInverse(b); }},
      {"Soften", 30, 2, 0, 0, [](TBitmap& b) { FilterSoften(b, 2, 30); }},
      {"Rain drops", 20, 4, 0, 0, [](TBitmap& b) { FilterRainDrops(b, 20, 4); }},
      {"Oil paint", 8, 2, 0, 0, [](TBitmap& b) { FilterOilPaint(b, 8, 2); }},
      {"Fish eye", 200, 10, 5, 0, [](TBitmap& b) { FilterFishEye(b, 10, 0.2, true); }},
      {"SplitLight", 2, 0, 0, 0, [](TBitmap& b) { FilterSplitLight(b, 2); }},
      {"AutoContrast", 0, 0, 0, 0, [](TBitmap& b) { FilterAutoContrast(b); }},
      {"Cylinder", 7, 0, 0, 0, [](TBitmap& b) { FilterCylinder(b, 7); }},
      {"Illusion", 3, 0, 0, 0, [](TBitmap& b) { FilterIllusion(b, 3); }},
      {"Ribbon", 30, 60, 0, 0, [](TBitmap& b) { FilterRibbon(b, 30, 60); }},
      {"Threshold", 90, 0, 0, 0, [](TBitmap& b) { FilterThreshold(b, 90); }},
      {"Sepia", 20, 0, 0, 0, [](TBitmap& b) { FilterSepia(b, 20); }},
      {"ColorTone", 256 + 10, 20, 30, 0, [](TBitmap& b) { FilterColorTone(b, 10 + 20 * 256 + 30 * 65536); }},
      {"3DGrid", 8, 40, 0, 0, [](TBitmap& b) { Filter3DGrid(b, 8, 40); }},
      {"Video", 30, 2, 0, 0, [](TBitmap& b) { FilterVideo(b, 2, 30); }},
      {"Contrast", 150, 0, 0, 0, [](TBitmap& b) { FilterContrast(b, 150); }},
      {"Monochrome", 0, 0, 0, 0, [](TBitmap& b) { FilterMonochrome(b); }},
      {"Lightness", 60, 0, 0, 0, [](TBitmap& b) { FilterLightness(b, 60); }},
      {"Saturation", 50, 0, 0, 0, [](TBitmap& b) { FilterSaturation(b, 50); }},
      {"Figure", 30, 2, 0, 0, [](TBitmap& b) { FilterFigure(b, 2, 30); }},
      {"Halftone", 0, 0, 0, 0, [](TBitmap& b) { FilterHalftone(b); }},
      {"Detect edge", 40, 1, 0, 0, [](TBitmap& b) { FilterDetectEdge(b, 1, 40); }},
      {"Fractal", 2, 0, 0, 0, [](TBitmap& b) { FilterFractal(b, 2); }},
      {"Glasstile", 6, 9, 0, 0, [](TBitmap& b) { FilterGlassTile(b, 6, 9); }},
      {"Blur radial", 12, 0, 0, 0, [](TBitmap& b) { FilterBlurRadial(b, 12); }},
      {"Auto color", 0, 0, 0, 0, [](TBitmap& b) { FilterAutoColor(b); }},
      {"Watermark", 0, 0, 0, 0, [](TBitmap& b) { FilterWatermark(b, Pattern(), 150, true); }},
      {"Tile reflection", 30, 8, 12, 0, [](TBitmap& b) { FilterTileReflection(b, 30, 8, 12); }},
      {"Lens fire", 10, 5, 0, 0, [](TBitmap& b) { FilterLensFire(b, 10, 5); }},
      {"Sharpness", 20, 3, 0, 0, [](TBitmap& b) { FilterSharpness(b, 3, 20); }},
      {"Emboss", 50, 4, 0, 0, [](TBitmap& b) { FilterEmboss(b, 4, 50); }},
      {"Increase", 3, 1, 0, 0, [](TBitmap& b) { FilterIncrease(b, 1, 3); }},
  };
  return cases;
}

TFilterKeyInput Input(int p1, int p2, int p3, int p4)
{
  TFilterKeyInput in;
  in.P1 = p1;
  in.P2 = p2;
  in.P3 = p3;
  in.P4 = p4;
  // Both pictures are set whatever the key; a test that needs one missing clears the pointer
  // afterwards.
  in.Second = &Second();
  in.Pattern = &Pattern();
  // The Watermark row of KeyCases() expects exactly this level and the inversion below; they do
  // not come from P1 to P4.
  in.WatermarkLevel = 150;
  in.WatermarkInvert = true;
  return in;
}

// The key's result on the test picture; the random routines start from one seed.
std::vector<uint8_t> Keyed(const QString& key, Edition edition, const TFilterKeyInput& in, bool* known = nullptr)
{
  // Same size and seed as in Direct() and Unfiltered(): the byte comparisons hold only while the
  // three agree.
  auto picture = PatchPicture(32, 24, 7);
  // Seeded right before the run, so that a random routine draws the same numbers here and in
  // Direct().
  SeedRandom(1);
  const bool found = RunFilterKey(key, edition, *picture, in);
  if (known)
    *known = found;
  return PixelBytes(*picture);
}

// Repeats the steps of Keyed() with a plain call in place of the key lookup, which gives the bytes
// a key must match.
std::vector<uint8_t> Direct(const std::function<void(TBitmap&)>& call)
{
  auto picture = PatchPicture(32, 24, 7);
  SeedRandom(1);
  call(*picture);
  return PixelBytes(*picture);
}

std::vector<uint8_t> Unfiltered() { return PixelBytes(*PatchPicture(32, 24, 7)); }

} // namespace

TEST(FilterKeyTable, EveryKeyRunsItsRoutineWithItsValues)
{
  // A new key needs a row in KeyCases() and a higher count both here and after the loop.
  ASSERT_EQ(KeyCases().size(), 59u);
  std::set<std::string> keys;
  for (const KeyCase& c : KeyCases()) {
    SCOPED_TRACE(c.Key);
    keys.insert(c.Key);
    // Starts as false, so the check below passes only if RunFilterKey returned true.
    bool known = false;
    const std::vector<uint8_t> result =
        Keyed(QString::fromLatin1(c.Key), Edition::Russian, Input(c.P1, c.P2, c.P3, c.P4), &known);
    EXPECT_TRUE(known);
    // The lookup alone has to agree with the run about what is a key.
    EXPECT_TRUE(IsFilterKey(QString::fromLatin1(c.Key), Edition::Russian));
    EXPECT_EQ(result, Direct(c.Expected));
  }
  // The set drops duplicates, so 59 names left from 59 rows means that no key is listed twice.
  EXPECT_EQ(keys.size(), 59u);
}

TEST(FilterKeyTable, TheEnglishEditionSpellsColorToneWithASpace)
{
  // Each edition accepts its own spelling and rejects the other's.
  EXPECT_TRUE(IsFilterKey("Color tone", Edition::English));
  EXPECT_FALSE(IsFilterKey("ColorTone", Edition::English));
  EXPECT_FALSE(IsFilterKey("Color tone", Edition::Russian));
  EXPECT_TRUE(IsFilterKey("ColorTone", Edition::Russian));
  // Every other key is the same in both.
  for (const KeyCase& c : KeyCases()) {
    // Both sides are wrapped because == on two char pointers would compare addresses, not text.
    if (QLatin1String(c.Key) != QLatin1String("ColorTone")) {
      EXPECT_TRUE(IsFilterKey(QString::fromLatin1(c.Key), Edition::English)) << c.Key;
    }
  }
  // Under the English name the values are packed the same way: red 256 falls to 0, green 5 is the
  // second byte, blue 6 the third.
  const auto red256 = [](TBitmap& b) { FilterColorTone(b, 0 + 5 * 256 + 6 * 65536); };
  EXPECT_EQ(Keyed("Color tone", Edition::English, Input(256, 5, 6, 0)), Direct(red256));
}

// 300 keeps 300 - 256 = 44, and -1 keeps 255. Without the cut, red 256 would carry into the green
// byte.
TEST(FilterKeyTable, OnlyTheLowByteOfEachColourValueCounts)
{
  // Red 256 is red 0.
  EXPECT_EQ(Keyed("ColorTone", Edition::Russian, Input(256, 300, -1, 0)),
            Direct([](TBitmap& b) { FilterColorTone(b, 0 + 44 * 256 + 255 * 65536); }));
}

TEST(FilterKeyTable, ScaledValuesAndFlags)
{
  // P3 = 5 selects the last variant, FilterMarble6, and 15 tenths give 1.5.
  EXPECT_EQ(Keyed("Marble", Edition::Russian, Input(15, 3, 5, 0)),
            Direct([](TBitmap& b) { FilterMarble6(b, 3, 1.5); }));
  // P1 is in thousandths, 200 for 0.2, and a zero P3 switches the last argument off.
  EXPECT_EQ(Keyed("Fish eye", Edition::Russian, Input(200, 12, 0, 0)),
            Direct([](TBitmap& b) { FilterFishEye(b, 12, 0.2, false); }));
  // P4 = 7 counts as true: the flag does not have to be 1.
  EXPECT_EQ(Keyed("Water", Edition::Russian, Input(3, 2, 0, 7)),
            Direct([](TBitmap& b) { FilterWater(b, 3, 2, false, true); }));
  // Selectors count from 0: Shadow 0 is up left, and KeyCases() has 2 as up right.
  EXPECT_EQ(Keyed("Shadow", Edition::Russian, Input(2, 0, 0, 0)), Direct([](TBitmap& b) { FilterShadowUpLeft(b, 2); }));
  EXPECT_EQ(Keyed("Ripple", Edition::Russian, Input(2, 0, 0, 0)), Direct([](TBitmap& b) { FilterRippleTooth(b, 2); }));
}

TEST(FilterKeyTable, ASelectorOutOfRangeLeavesTheCopyAsItWas)
{
  struct Case {
    const char* Key;
    TFilterKeyInput In;
  };
  // Marble takes 0 to 5, so 6 and -1 are the first values past either end; Shadow is tried with 4
  // and -1, Ripple with 4.
  const Case cases[] = {
      {"Marble", Input(15, 3, 6, 0)}, {"Marble", Input(15, 3, -1, 0)}, {"Ripple", Input(3, 4, 0, 0)},
      {"Shadow", Input(3, 4, 0, 0)},  {"Shadow", Input(3, -1, 0, 0)},
  };
  for (const Case& c : cases) {
    bool known = false;
    EXPECT_EQ(Keyed(c.Key, Edition::Russian, c.In, &known), Unfiltered()) << c.Key;
    // The key is still recognised: a true result does not mean that the picture changed.
    EXPECT_TRUE(known) << c.Key;
  }
}

TEST(FilterKeyTable, WithoutItsPictureAKeyRunsNothing)
{
  TFilterKeyInput in = Input(9, 14, 0, 0);
  // Input() has set both pictures, so they are taken out here. What the run returns for such a key
  // is not checked.
  in.Second = nullptr;
  in.Pattern = nullptr;
  EXPECT_EQ(Keyed("Plasma", Edition::Russian, in), Unfiltered());
  EXPECT_EQ(Keyed("Watermark", Edition::Russian, in), Unfiltered());
}

TEST(FilterKeyTable, NearMissesAreNoKeys)
{
  // Keys match exactly: case and inner, leading or trailing blanks all count. "Color Tone" is
  // neither edition's spelling.
  for (const char* key : {"greyscale", "Greyscale", "Raindrops", "Rain  drops", "Rain drops ", " Gamma", "Fish Eye",
                          "3dGrid", "", "Color Tone"}) {
    // Starts as true, the opposite of what is expected, so the check rests on what RunFilterKey
    // returned.
    bool known = true;
    EXPECT_EQ(Keyed(QString::fromLatin1(key), Edition::Russian, Input(1, 1, 1, 1), &known), Unfiltered()) << key;
    EXPECT_FALSE(known) << key;
    EXPECT_FALSE(IsFilterKey(QString::fromLatin1(key), Edition::Russian)) << key;
  }
}
