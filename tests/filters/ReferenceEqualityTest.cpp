/*
 * Runs a library filter and its Reference twin on two equal copies of one picture and compares the
 * pixel bytes. Each test wraps both calls, with their arguments bound, in a Pair and hands it to
 * ExpectSame, which goes through the picture sizes. The arguments are picked to reach the separate
 * branches, neutral settings and extremes of the filters.
 */
#include "filters/pixels/ColorModelFilters.h"
#include "filters/pixels/ConvolutionFilters.h"
#include "filters/pixels/Convolve.h"
#include "filters/pixels/StylizeFilters.h"
#include "filters/pixels/ToneFilters.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/filters/ReferenceFilters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The fast routines against their step-by-step versions, byte for byte, on
// random pictures of odd sizes (rows with padding, sizes that are no
// multiple of a vector width).

namespace {

using Run = std::function<void(TBitmap&)>;

// Both functions change the bitmap in place. The name serves only the failure message, so it
// should tell which arguments ran if they vary.
struct Pair {
  std::string name;
  Run fast, reference;
};

void ExpectSame(const Pair& pair, bool patches = false)
{
  // 1x1 has no interior and all its borders coincide, which exercises the edge handling alone.
  const std::pair<int, int> sizes[] = {{1, 1}, {3, 5}, {17, 9}, {37, 23}, {101, 7}};
  uint32_t seed = 1;
  for (auto [w, h] : sizes) {
    // Seeds run from 2 to 6 in every call, so a failure comes back with the same picture.
    auto fast = patches ? PatchPicture(w, h, ++seed) : RandomPicture(w, h, ++seed);
    auto reference = CopyOf(*fast);
    pair.fast(*fast);
    pair.reference(*reference);
    // ASSERT_EQ leaves only this function: the remaining sizes are skipped, but the calling test
    // goes on with its next pair.
    ASSERT_EQ(PixelBytes(*fast), PixelBytes(*reference)) << pair.name << " on " << w << "x" << h;
  }
}

std::vector<Pair> KernelPairs()
{
  std::vector<Pair> pairs;
  // The types count must match the branches of the reference filter. The amounts include values
  // far out of range, so that the centre weight becomes large or negative: Soften type 0 with -90
  // gets -90 / 15 - 1 = -7.
  const struct {
    std::string name;
    void (*fast)(TBitmap&, int, int);
    void (*reference)(TBitmap&, int, int);
    int types;
    std::vector<int> amounts;
  } filters[] = {{"Soften", FilterSoften, Reference::FilterSoften, 6, {1, 30, 120, -90, 100000}},
                 {"Emboss", FilterEmboss, Reference::FilterEmboss, 6, {0, 128, 255, -300}},
                 {"Sharpness", FilterSharpness, Reference::FilterSharpness, 4, {0, 25, 50, 400000}}};
  // The lambdas outlive this function, so they hold copies of the function pointer, type and
  // amount. Capturing f by reference would leave them dangling.
  for (const auto& f : filters)
    for (int t = 0; t < f.types; ++t)
      for (int a : f.amounts)
        pairs.push_back({f.name + "(" + std::to_string(t) + ", " + std::to_string(a) + ")",
                         [f = f.fast, t, a](TBitmap& b) { f(b, t, a); },
                         [r = f.reference, t, a](TBitmap& b) { r(b, t, a); }});
  return pairs;
}

} // namespace

TEST(ReferenceEquality, KernelFilters)
{
  for (const Pair& pair : KernelPairs())
    ExpectSame(pair);
}

TEST(ReferenceEquality, ConvolutionEngines)
{
  const TIntKernel ints[] = {
      {1, 2, 3, 4, 5, 6, 7, 8, 9}, {-3, 0, 7, 1, -9, 2, 0, 4, -1}, {1000, -2000, 3000, 0, 1, 0, -4000, 5000, -6000}};
  // Capturing by reference is fine here, since ExpectSame finishes with the lambdas before k and d
  // go away.
  for (const TIntKernel& k : ints)
    for (uint16_t d : {1, 3, 6, 8, 16, 32, 255, 65535})
      ExpectSame({"int", [&](TBitmap& b) { ConvolveInt3x3(k, d, b); },
                  [&](TBitmap& b) { Reference::ConvolveInt3x3(k, d, b); }});
  // The first kernel sums to about 6.6 and is divided by that. The second sums to -0.5, which
  // makes the divisor fall back to 1.
  const TConvolutionKernel floats[] = {{0.3f, -1.7f, 2.2f, 0.01f, 5, -0.5f, 1e-3f, 3.3f, -2},
                                       {-1, -2, -3, 0, 0, 0, 1, 2, 2.5f}};
  for (const TConvolutionKernel& k : floats)
    for (int offset : {0, 77, -40})
      ExpectSame({"float", [&](TBitmap& b) { ConvolveKernel3x3(b, offset, k); },
                  [&](TBitmap& b) { Reference::ConvolveKernel3x3(b, offset, k); }});
}

TEST(ReferenceEquality, StylizeFilters)
{
  // Two passes run the forward sweep only; from three on the backward sweep joins in. Patches are
  // used because tracing needs borders between flat areas.
  for (int passes : {2, 3, 4, 10})
    ExpectSame(
        {"Trace", [=](TBitmap& b) { FilterTrace(b, passes); }, [=](TBitmap& b) { Reference::FilterTrace(b, passes); }},
        true);
  for (int step : {1, 2, 7, 100, 255})
    ExpectSame({"Posterized", [=](TBitmap& b) { FilterPosterized(b, step); },
                [=](TBitmap& b) { Reference::FilterPosterized(b, step); }});
  // Strength 4 is below the filter's threshold and must change nothing; 5 and 6 give band heights
  // 5 and 7.
  for (int strength : {4, 5, 6, 13, 50})
    ExpectSame({"Wind", [=](TBitmap& b) { FilterWind(b, strength); },
                [=](TBitmap& b) { Reference::FilterWind(b, strength); }});
  for (int passes : {1, 4, 10, 300})
    ExpectSame({"SplitLight", [=](TBitmap& b) { FilterSplitLight(b, passes); },
                [=](TBitmap& b) { Reference::FilterSplitLight(b, passes); }});
}

TEST(ReferenceEquality, ToneFilters)
{
  // 8 is the neutral setting, a gamma of 1.
  for (int v : {0, 1, 8, 20, 48})
    ExpectSame({"Gamma", [=](TBitmap& b) { FilterGamma(b, v); }, [=](TBitmap& b) { Reference::FilterGamma(b, v); }});
  for (int a : {0, 37, 100, 200})
    ExpectSame(
        {"Contrast", [=](TBitmap& b) { FilterContrast(b, a); }, [=](TBitmap& b) { Reference::FilterContrast(b, a); }});
  for (int a : {0, 100, 255})
    ExpectSame({"Lightness", [=](TBitmap& b) { FilterLightness(b, a); },
                [=](TBitmap& b) { Reference::FilterLightness(b, a); }});
  ExpectSame({"RGB", [](TBitmap& b) { FilterRGB(b, -255, 40, 255); },
              [](TBitmap& b) { Reference::FilterRGB(b, -255, 40, 255); }});
  ExpectSame({"AutoContrast", FilterAutoContrast, Reference::FilterAutoContrast});
  // A narrow picture: the stretch has something to do.
  ExpectSame({"AutoContrast (narrow)",
              [](TBitmap& b) {
                // Posterizing leaves 0, 64, 128 and 192, and the contrast step squeezes these to
                // 90, 109, 128 and 147. Both sides prepare the picture with the library's
                // routines, so only the last step is compared.
                FilterPosterized(b, 64);
                FilterContrast(b, 30);
                FilterAutoContrast(b);
              },
              [](TBitmap& b) {
                FilterPosterized(b, 64);
                FilterContrast(b, 30);
                Reference::FilterAutoContrast(b);
              }});
}

TEST(ReferenceEquality, ColourModelFilters)
{
  // The first triple is neutral. The others push hue both ways, and the zero saturation setting
  // forces the grey branch.
  for (auto [h, l, s] : {std::array{15, 10, 10}, std::array{0, 3, 17}, std::array{30, 20, 0}, std::array{22, 14, 20}})
    ExpectSame(
        {"HLS", [=](TBitmap& b) { FilterHLS(b, h, l, s); }, [=](TBitmap& b) { Reference::FilterHLS(b, h, l, s); }});
  for (int c : {0x0000ff, 0xff0000, 0x808080, 0x12c07f})
    ExpectSame({"ColorTone", [=](TBitmap& b) { FilterColorTone(b, c); },
                [=](TBitmap& b) { Reference::FilterColorTone(b, c); }});
  ExpectSame({"AutoColor", FilterAutoColor, Reference::FilterAutoColor});
}
