/*
 * Maps the text key of a filter command to the routine that carries it out and unpacks the generic
 * numbered inputs into that routine's arguments. A constant table pairs each key with a small
 * adapter, and one lookup serves both public functions, so a key reported as known is also one
 * that can be run. The edition changes how a key is spelled, not which routine it reaches.
 * Adapters with several variants choose one by an input value and do nothing when that value is
 * out of range.
 */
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
#include "filters/pixels/StylizeFilters.h"
#include "filters/pixels/TileFilters.h"
#include "filters/pixels/ToneFilters.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace {

using TRoutine = void (*)(TBitmap&, const TFilterKeyInput&);

// One key and its adapter. The adapters capture nothing, which lets them convert to plain function
// pointers and sit in a constant table. Each one fixes which input feeds which parameter, and the
// order varies: Tailor passes P1 then P2, while Noise and Texture pass P2 then P1. Check the
// routine's signature before changing a row, since swapped ints still compile.
struct TKeyRow {
  const char* Key;
  TRoutine Run;
};

// Runs the selector's routine; a selector no routine answers to runs none.
template <size_t N, typename... Args>
void RunSelected(const std::array<void (*)(TBitmap&, Args...), N>& routines, int selector, TBitmap& b, Args... args)
{
  // Both ends are tested before indexing because the selector arrives unchecked from the input.
  // With four routines, 0 to 3 run one, while -1 and 4 leave the bitmap alone.
  if (selector >= 0 && static_cast<size_t>(selector) < N)
    routines[selector](b, args...);
}

// Only the low byte of each value counts: red, green, blue of a colour value.
int PackColor(int red, int green, int blue) { return (red & 255) + (green & 255) * 256 + (blue & 255) * 65536; }

// In the order of the filter commands' key table; the keys are all
// different, so the order does not change which routine runs.
const TKeyRow kKeys[] = {
    {"Gamma", [](TBitmap& b, const TFilterKeyInput& in) { FilterGamma(b, in.P1); }},
    {"Tailor", [](TBitmap& b, const TFilterKeyInput& in) { FilterTailor(b, in.P1, in.P2); }},
    {"Warp", [](TBitmap& b, const TFilterKeyInput& in) { FilterWarp(b, in.P1); }},
    {"Puzzle", [](TBitmap& b, const TFilterKeyInput& in) { FilterPuzzle(b, in.P1, in.P2); }},
    {"Moire", [](TBitmap& b, const TFilterKeyInput& in) { FilterMoire(b, in.P1); }},
    {"Pixelate", [](TBitmap& b, const TFilterKeyInput& in) { FilterPixelate(b, in.P1); }},
    {"Noise", [](TBitmap& b, const TFilterKeyInput& in) { FilterNoise(b, in.P2, in.P1); }},
    {"Swirl", [](TBitmap& b, const TFilterKeyInput& in) { FilterSwirl(b, in.P1); }},
    {"Sphere", [](TBitmap& b, const TFilterKeyInput& in) { FilterSphere(b, in.P1, in.P2); }},
    {"Tile", [](TBitmap& b, const TFilterKeyInput& in) { FilterTile(b, in.P1); }},
    {"Posterized", [](TBitmap& b, const TFilterKeyInput& in) { FilterPosterized(b, in.P1); }},
    {"Solorized", [](TBitmap& b, const TFilterKeyInput& in) { FilterSolorized(b, in.P1); }},
    {"Trace", [](TBitmap& b, const TFilterKeyInput& in) { FilterTrace(b, in.P1); }},
    {"AntiAlias", [](TBitmap& b, const TFilterKeyInput& in) { FilterAntiAlias(b, in.P1); }},
    {"Wind", [](TBitmap& b, const TFilterKeyInput& in) { FilterWind(b, in.P1); }},
    {"GaussBlur", [](TBitmap& b, const TFilterKeyInput& in) { FilterGaussBlur(b, in.P1); }},
    {"Twist", [](TBitmap& b, const TFilterKeyInput& in) { FilterTwist(b, in.P1); }},
    {"Marble",
     [](TBitmap& b, const TFilterKeyInput& in) {
       // The position in the array is the selector value, so P3 = 0 picks FilterMarble1 and 5
       // picks FilterMarble6. Reordering the entries would change what an existing value means.
       static constexpr std::array<void (*)(TBitmap&, int, double), 6> marble = {
           FilterMarble1, FilterMarble2, FilterMarble3, FilterMarble4, FilterMarble5, FilterMarble6};
       // P1 counts tenths, so 25 arrives as 2.5. RunSelected deduces its argument types from the
       // array and from the call, so the values must be exactly int and double to match.
       RunSelected(marble, in.P3, b, in.P2, static_cast<double>(in.P1) * 0.1);
     }},
    {"Texture", [](TBitmap& b, const TFilterKeyInput& in) { FilterTexture(b, in.P2, in.P1); }},
    {"Ripple",
     [](TBitmap& b, const TFilterKeyInput& in) {
       // P2 selects by position: 0 tooth, 1 triangle, 2 random with a new seed for every row, 3
       // random seeded once. P1 is the amplitude for all four.
       static constexpr std::array<void (*)(TBitmap&, int), 4> ripple = {FilterRippleTooth, FilterRippleTriangle,
                                                                         FilterRippleRandom1, FilterRippleRandom2};
       RunSelected(ripple, in.P2, b, in.P1);
     }},
    {"Plasma",
     [](TBitmap& b, const TFilterKeyInput& in) {
       // Needs a second picture, passed as a pointer. Without one the bitmap stays as it is, yet
       // RunFilterKey still returns true because the key was found.
       if (in.Second)
         FilterPlasma(b, *in.Second, in.P1, in.P2);
     }},
    {"Shake", [](TBitmap& b, const TFilterKeyInput& in) { FilterShake(b, in.P2, in.P1); }},
    {"Shadow",
     [](TBitmap& b, const TFilterKeyInput& in) {
       // P2 selects by position: 0 up-left, 1 down-left, 2 up-right, 3 down-right. P1 is the
       // distance.
       static constexpr std::array<void (*)(TBitmap&, int), 4> shadow = {FilterShadowUpLeft, FilterShadowDownLeft,
                                                                         FilterShadowUpRight, FilterShadowDownRight};
       RunSelected(shadow, in.P2, b, in.P1);
     }},
    {"Water", [](TBitmap& b, const TFilterKeyInput& in) { FilterWater(b, in.P1, in.P2, in.P3 != 0, in.P4 != 0); }},
    {"RGB", [](TBitmap& b, const TFilterKeyInput& in) { FilterRGB(b, in.P1, in.P2, in.P3); }},
    {"HLS", [](TBitmap& b, const TFilterKeyInput& in) { FilterHLS(b, in.P1, in.P2, in.P3); }},
    {"GreyScale", [](TBitmap& b, const TFilterKeyInput&) { FilterGreyScale(b); }},
    {"Inverse", [](TBitmap& b, const TFilterKeyInput&) { FilterInverse(b); }},
    {"Soften", [](TBitmap& b, const TFilterKeyInput& in) { FilterSoften(b, in.P2, in.P1); }},
    {"Rain drops", [](TBitmap& b, const TFilterKeyInput& in) { FilterRainDrops(b, in.P1, in.P2); }},
    {"Oil paint", [](TBitmap& b, const TFilterKeyInput& in) { FilterOilPaint(b, in.P1, static_cast<uint8_t>(in.P2)); }},
    {"Fish eye",
     [](TBitmap& b, const TFilterKeyInput& in) {
       // P1 holds the zoom in thousandths, so 50 becomes 0.05, and P2 is the radius. A P1 of 0 or
       // below gives a zoom that FilterFishEye refuses, leaving the bitmap unchanged.
       FilterFishEye(b, in.P2, static_cast<double>(in.P1) * 0.001, in.P3 != 0);
     }},
    {"SplitLight", [](TBitmap& b, const TFilterKeyInput& in) { FilterSplitLight(b, in.P1); }},
    {"AutoContrast", [](TBitmap& b, const TFilterKeyInput&) { FilterAutoContrast(b); }},
    {"Cylinder", [](TBitmap& b, const TFilterKeyInput& in) { FilterCylinder(b, in.P1); }},
    {"Illusion", [](TBitmap& b, const TFilterKeyInput& in) { FilterIllusion(b, in.P1); }},
    {"Ribbon", [](TBitmap& b, const TFilterKeyInput& in) { FilterRibbon(b, in.P1, in.P2); }},
    {"Threshold", [](TBitmap& b, const TFilterKeyInput& in) { FilterThreshold(b, in.P1); }},
    {"Sepia", [](TBitmap& b, const TFilterKeyInput& in) { FilterSepia(b, in.P1); }},
    {"ColorTone", [](TBitmap& b, const TFilterKeyInput& in) { FilterColorTone(b, PackColor(in.P1, in.P2, in.P3)); }},
    {"3DGrid", [](TBitmap& b, const TFilterKeyInput& in) { Filter3DGrid(b, in.P1, in.P2); }},
    {"Video", [](TBitmap& b, const TFilterKeyInput& in) { FilterVideo(b, in.P2, in.P1); }},
    {"Contrast", [](TBitmap& b, const TFilterKeyInput& in) { FilterContrast(b, in.P1); }},
    {"Monochrome", [](TBitmap& b, const TFilterKeyInput&) { FilterMonochrome(b); }},
    {"Lightness", [](TBitmap& b, const TFilterKeyInput& in) { FilterLightness(b, in.P1); }},
    {"Saturation", [](TBitmap& b, const TFilterKeyInput& in) { FilterSaturation(b, in.P1); }},
    {"Figure", [](TBitmap& b, const TFilterKeyInput& in) { FilterFigure(b, in.P2, in.P1); }},
    {"Halftone", [](TBitmap& b, const TFilterKeyInput&) { FilterHalftone(b); }},
    {"Detect edge", [](TBitmap& b, const TFilterKeyInput& in) { FilterDetectEdge(b, in.P2, in.P1); }},
    {"Fractal", [](TBitmap& b, const TFilterKeyInput& in) { FilterFractal(b, in.P1); }},
    {"Glasstile", [](TBitmap& b, const TFilterKeyInput& in) { FilterGlassTile(b, in.P1, in.P2); }},
    {"Blur radial", [](TBitmap& b, const TFilterKeyInput& in) { FilterBlurRadial(b, in.P1); }},
    {"Auto color", [](TBitmap& b, const TFilterKeyInput&) { FilterAutoColor(b); }},
    {"Watermark",
     [](TBitmap& b, const TFilterKeyInput& in) {
       // Takes its settings from fields of its own instead of P1 to P4. A null pattern skips the
       // routine, and the key still counts as run.
       if (in.Pattern)
         FilterWatermark(b, *in.Pattern, in.WatermarkLevel, in.WatermarkInvert);
     }},
    {"Tile reflection", [](TBitmap& b, const TFilterKeyInput& in) { FilterTileReflection(b, in.P1, in.P2, in.P3); }},
    {"Lens fire", [](TBitmap& b, const TFilterKeyInput& in) { FilterLensFire(b, in.P1, in.P2); }},
    {"Sharpness", [](TBitmap& b, const TFilterKeyInput& in) { FilterSharpness(b, in.P2, in.P1); }},
    {"Emboss", [](TBitmap& b, const TFilterKeyInput& in) { FilterEmboss(b, in.P2, in.P1); }},
    {"Increase", [](TBitmap& b, const TFilterKeyInput& in) { FilterIncrease(b, in.P2, in.P1); }},
};
// Adding or removing a row must change this number too. It checks the count alone; if two rows
// shared a key, FindRow would always take the earlier one.
static_assert(std::size(kKeys) == 59, "every filter key once");

// The English edition spells the colour-tone key with a space.
QLatin1String EditionKey(const TKeyRow& row, Edition edition)
{
  // Wraps the literal without copying it. The returned value stays valid because string literals
  // live as long as the program.
  const QLatin1String key(row.Key);
  // The spellings exclude each other: the English edition finds only "Color tone", any other
  // edition only "ColorTone".
  if (edition == Edition::English && key == QLatin1String("ColorTone"))
    return QLatin1String("Color tone");
  return key;
}

// Walks the table from the top and compares whole keys, case included, so "fish eye" does not find
// "Fish eye". The result points into the constant table, so it never needs freeing; it is null
// when no key matches.
const TKeyRow* FindRow(const QString& key, Edition edition)
{
  for (const TKeyRow& row : kKeys)
    if (key == EditionKey(row, edition))
      return &row;
  return nullptr;
}

} // namespace

// Uses the same lookup as RunFilterKey, so for the same key and edition the two agree. Pass the
// same edition to both, or the colour-tone key may be accepted here and refused there.
bool IsFilterKey(const QString& key, Edition edition) { return FindRow(key, edition) != nullptr; }

// False means the key is unknown and the bitmap was not touched. True means only that the adapter
// was called, not that pixels changed: "Ripple" with P2 = 4 returns true and alters nothing.
bool RunFilterKey(const QString& key, Edition edition, TBitmap& copy, const TFilterKeyInput& in)
{
  const TKeyRow* row = FindRow(key, edition);
  if (!row)
    return false;
  row->Run(copy, in);
  return true;
}
