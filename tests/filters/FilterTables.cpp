/*
 * Builds the list of named filter calls that tests can run on pictures of their choice. The
 * helpers turn a routine and a set of values into entries, each with a name for failure messages
 * and a function that takes only the bitmap. Many of the lists mix normal values with ones outside
 * the range and the extremes of int, so that clamping, overflow and division are exercised too.
 * Entries are only collected here; no filter runs until a test calls them.
 */
#include "tests/filters/FilterTables.h"

#include "tests/filters/ArtisticFilterTables.h"

#include "filters/pixels/ColorModelFilters.h"
#include "filters/pixels/ConvolutionFilters.h"
#include "filters/pixels/Convolve.h"
#include "filters/pixels/RuntimeRandom.h"
#include "filters/pixels/StylizeFilters.h"
#include "filters/pixels/ToneFilters.h"
#include "filters/pixels/DisplaceFilters.h"
#include "filters/pixels/DistortFilters.h"
#include "filters/pixels/LensFlare.h"
#include "filters/pixels/MarbleFilters.h"

#include <climits>

namespace {

void Add(std::vector<FilterCall>& calls, const std::string& name, std::function<void(TBitmap&)> run)
{
  calls.push_back({name, std::move(run)});
}

// A routine of (bitmap, value) at each of the values.
void AddValues(std::vector<FilterCall>& calls, const std::string& name, void (*f)(TBitmap&, int),
               std::initializer_list<int> values)
{
  // f and v are captured by value because the entry outlives this loop. Trace with 10 is named
  // "Trace(10)".
  for (int v : values)
    Add(calls, name + "(" + std::to_string(v) + ")", [f, v](TBitmap& b) { f(b, v); });
}

// A routine of (bitmap, type, amount) for every type (and two beyond) at each amount.
void AddTyped(std::vector<FilterCall>& calls, const std::string& name, void (*f)(TBitmap&, int, int), int types,
              std::initializer_list<int> amounts)
{
  // The amount is a plain 10 here, so that only the type is out of range; types itself is the
  // first number past the last valid one.
  for (int t : {-1, types, 100})
    Add(calls, name + "(type " + std::to_string(t) + ")", [f, t](TBitmap& b) { f(b, t, 10); });
  // Soften, with 6 types and 5 amounts, gets 30 entries here and 3 above.
  for (int t = 0; t < types; ++t)
    for (int a : amounts)
      Add(calls, name + "(" + std::to_string(t) + ", " + std::to_string(a) + ")",
          [f, t, a](TBitmap& b) { f(b, t, a); });
}

} // namespace

// Each caller gets a freshly built list of its own.
std::vector<FilterCall> AllFilterCalls()
{
  std::vector<FilterCall> calls;
  AddTyped(calls, "Soften", FilterSoften, 6, {1, 120, 0, INT_MAX, INT_MIN});
  AddTyped(calls, "Emboss", FilterEmboss, 6, {0, 255, INT_MAX, INT_MIN});
  AddTyped(calls, "Sharpness", FilterSharpness, 4, {0, 50, INT_MAX, INT_MIN});
  AddTyped(calls, "Noise", FilterNoise, 3, {1, 250, 0, -5, INT_MAX});
  AddTyped(calls, "Increase", FilterIncrease, 2, {1, 10, 0, 1000});
  AddValues(calls, "Trace", FilterTrace, {1, 10, 0, 1000});
  AddValues(calls, "Solorized", FilterSolorized, {1, 255, -1, INT_MAX});
  AddValues(calls, "Posterized", FilterPosterized, {1, 255, 0, -7, 1000});
  AddValues(calls, "Wind", FilterWind, {0, 50, 5, -9, 100000});
  AddValues(calls, "SplitLight", FilterSplitLight, {1, 10, 0, 100000});
  AddValues(calls, "Gamma", FilterGamma, {0, 48, 8, -1, -2, -3, INT_MIN, INT_MAX});
  AddValues(calls, "Sepia", FilterSepia, {0, 255, -300, INT_MAX, INT_MIN});
  AddValues(calls, "Contrast", FilterContrast, {0, 200, -300, INT_MAX, INT_MIN});
  AddValues(calls, "Saturation", FilterSaturation, {0, 255, -300, INT_MAX, INT_MIN});
  AddValues(calls, "Lightness", FilterLightness, {0, 255, -300, INT_MAX, INT_MIN});
  // Halved before the sign is turned: -(INT_MIN / 2) is 1073741824 and fits an int, while -INT_MIN
  // would overflow in the test itself.
  for (int v : {-255, 255, 0, INT_MAX, INT_MIN})
    Add(calls, "RGB(" + std::to_string(v) + ")", [v](TBitmap& b) { FilterRGB(b, v, v / 2, -(v / 2)); });
  Add(calls, "Inverse", FilterInverse);
  Add(calls, "GreyScale", FilterGreyScale);
  Add(calls, "Monochrome", FilterMonochrome);
  Add(calls, "AutoContrast", FilterAutoContrast);
  Add(calls, "Halftone", FilterHalftone);
  Add(calls, "AutoColor", FilterAutoColor);
  // Both ends of the three tables, the neutral middle, and one triple with each index out of
  // range.
  for (auto [h, l, s] : {std::array{0, 0, 0}, std::array{30, 20, 20}, std::array{15, 10, 10}, std::array{-1, 21, 99}})
    Add(calls, "HLS(" + std::to_string(h) + "," + std::to_string(l) + "," + std::to_string(s) + ")",
        [h, l, s](TBitmap& b) { FilterHLS(b, h, l, s); });
  // -1 sets all bits and INT_MIN only the top one, which lies above the three colour bytes.
  for (int c : {0, 0xffffff, 0x0000ff, 0x00ff00, -1, INT_MIN})
    Add(calls, "ColorTone(" + std::to_string(c) + ")", [c](TBitmap& b) { FilterColorTone(b, c); });
  // Integer division by 0 is undefined in C++, hence an entry for this divisor.
  Add(calls, "ConvolveInt3x3(divisor 0)", [](TBitmap& b) { ConvolveInt3x3({1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, b); });
  Add(calls, "ConvolveInt3x3(wrapping)", [](TBitmap& b) {
    // One INT_MAX weight times a channel of 2 already exceeds an int, so the sums pass the 32-bit
    // range.
    ConvolveInt3x3({INT_MAX, INT_MAX, INT_MIN, 1, INT_MAX, 1, INT_MIN, 1, INT_MAX}, 65535, b);
  });
  Add(calls, "ConvolveKernel3x3(offset extremes)", [](TBitmap& b) {
    ConvolveKernel3x3(b, INT_MAX, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    // Weights of 1e30 give sums no int can hold, and converting such a float to int is undefined
    // in C++.
    ConvolveKernel3x3(b, INT_MIN, {-1e30f, 1e30f, 0, 0, 0, 0, 0, 0, 1});
    ConvolveKernel3x3(b, 0, {3e38f, 3e38f, -3e38f, -3e38f, 0, 0, 0, 0, 0}); // sums overflow to inf - inf
  });
  AddArtisticFilterCalls(calls);
  // Distortion, displacement, marble, watermark and lens flare routines.
  AddValues(calls, "Warp", FilterWarp, {0, 180, -1, INT_MAX, INT_MIN});
  AddValues(calls, "Moire", FilterMoire, {1, 180, 0, INT_MAX, INT_MIN});
  AddValues(calls, "Swirl", FilterSwirl, {0, 180, INT_MAX, INT_MIN});
  for (auto [cx, cy] : {std::pair{1, 1}, {7, 7}, {0, 0}, {-5, -5}, {INT_MAX, INT_MIN}, {INT_MIN, 3}})
    Add(calls, "Sphere(" + std::to_string(cx) + "," + std::to_string(cy) + ")",
        [cx, cy](TBitmap& b) { FilterSphere(b, cx, cy); });
  AddValues(calls, "Twist", FilterTwist, {1, 300, 0, -1, INT_MAX, INT_MIN});
  // Each radius meets each strength with and without inversion, 7 * 5 * 2 = 70 entries, so a bad
  // value is also tried beside good ones.
  for (int r : {3, 4, 1, 0, -1, 1000, INT_MAX})
    for (double k : {0.001, 0.2, 0.0, -0.5, 1e300})
      for (bool invert : {false, true})
        Add(calls, "FishEye(" + std::to_string(r) + "," + std::to_string(k) + "," + std::to_string(invert) + ")",
            [r, k, invert](TBitmap& b) { FilterFishEye(b, r, k, invert); });
  AddValues(calls, "Cylinder", FilterCylinder, {1, 10, 0, -3, 11, INT_MAX, INT_MIN});
  for (auto [tw, th] : {std::pair{1, 1}, {7, 7}, {0, 5}, {5, 0}, {-4, -4}, {INT_MAX, INT_MAX}, {INT_MIN, 2}})
    Add(calls, "Tailor(" + std::to_string(tw) + "," + std::to_string(th) + ")",
        [tw, th](TBitmap& b) { FilterTailor(b, tw, th); });
  AddValues(calls, "BlurRadial", FilterBlurRadial, {1, 90, 0, -1, 360, 361, INT_MAX, INT_MIN});
  void (*marbles[])(TBitmap&, int, double) = {FilterMarble1, FilterMarble2, FilterMarble3,
                                              FilterMarble4, FilterMarble5, FilterMarble6};
  // 6 variants, 6 turbulences and 6 scales make 216 entries. The function pointer is copied into
  // the lambda, because the local array is gone by the time the entry runs.
  for (int m = 0; m < 6; ++m)
    for (int t : {1, 10, 0, -1, INT_MAX, INT_MIN})
      for (double s : {0.1, 3.0, 0.0, -2.0, 1e-300, 1e300})
        Add(calls, "Marble" + std::to_string(m + 1) + "(" + std::to_string(t) + "," + std::to_string(s) + ")",
            [f = marbles[m], t, s](TBitmap& b) { f(b, t, s); });
  for (int amount : {0, 255, -255, INT_MAX, INT_MIN})
    for (bool invert : {false, true})
      Add(calls, "Watermark(" + std::to_string(amount) + ")", [amount, invert](TBitmap& b) {
        // The pattern is made anew inside each run, so the entry refers to nothing that could go
        // out of scope.
        auto pattern = TBitmap();
        pattern.SetPixelFormat(pf24bit);
        pattern.SetSize(3, 2);
        FilterWatermark(b, pattern, amount, invert);
        // An empty pattern has no pixel to read and no width to wrap by.
        TBitmap empty;
        FilterWatermark(b, empty, amount, invert);
      });
  // (7, 7) is just outside even a 7 pixel side, whose last index is 6. At the ends of int, a plain
  // int difference to a point in the picture can overflow.
  for (auto [fx, fy] : {std::pair{0, 0}, {7, 7}, {3, 3}, {-50, 90}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}})
    Add(calls, "LensFire(" + std::to_string(fx) + "," + std::to_string(fy) + ")",
        [fx, fy](TBitmap& b) { FilterLensFire(b, fx, fy); });
  // Bit 0 of mode is the cosine flag and bit 1 the flag after it, so 0 to 3 cover the four
  // combinations.
  for (int a : {1, 3, 4, 100, 0, -1, INT_MAX, INT_MIN})
    for (int f : {0, 10, -3, INT_MAX})
      for (int mode = 0; mode < 4; ++mode)
        Add(calls, "Water(" + std::to_string(a) + "," + std::to_string(f) + "," + std::to_string(mode) + ")",
            [a, f, mode](TBitmap& b) { FilterWater(b, a, f, mode & 1, mode & 2); });
  AddValues(calls, "RippleTooth", FilterRippleTooth, {0, 1, 3, 50, 300, -1, INT_MAX, INT_MIN});
  AddValues(calls, "RippleTriangle", FilterRippleTriangle, {0, 1, 3, 50, 300, -1, INT_MAX, INT_MIN});
  AddValues(calls, "RippleRandom1", FilterRippleRandom1, {0, 1, 3, 50, 300, -1, INT_MAX, INT_MIN});
  AddValues(calls, "RippleRandom2", FilterRippleRandom2, {0, 1, 3, 50, 300, -1, INT_MAX, INT_MIN});
  for (int direction : {0, 1, -1})
    for (int p : {0, 1, 25, 50, 100, -10, INT_MAX, INT_MIN})
      Add(calls, "Shake(" + std::to_string(direction) + "," + std::to_string(p) + ")",
          [direction, p](TBitmap& b) { FilterShake(b, direction, p); });
  // 5, 6 and 7 straddle the end of a 7 pixel side: an offset of 6 still leads from the first pixel
  // to the last, 7 does not.
  AddValues(calls, "ShadowUpLeft", FilterShadowUpLeft, {0, 1, 5, 6, 7, -1, INT_MAX, INT_MIN});
  AddValues(calls, "ShadowDownLeft", FilterShadowDownLeft, {0, 1, 5, 6, 7, -1, INT_MAX, INT_MIN});
  AddValues(calls, "ShadowUpRight", FilterShadowUpRight, {0, 1, 5, 6, 7, -1, INT_MAX, INT_MIN});
  AddValues(calls, "ShadowDownRight", FilterShadowDownRight, {0, 1, 5, 6, 7, -1, INT_MAX, INT_MIN});
  AddValues(calls, "AntiAlias", FilterAntiAlias, {0, 1, 50, -1, INT_MIN});
  AddValues(calls, "GaussBlur", FilterGaussBlur, {0, 1, 5, -1, INT_MIN});
  // 7 by 7 asks for more tiles than a 1x1 or 3x3 picture has pixels.
  for (auto [c, r] : {std::pair{1, 1}, {7, 7}, {4, 3}, {0, 3}, {-1, -1}, {INT_MAX, INT_MAX}, {INT_MIN, 2}})
    Add(calls, "Puzzle(" + std::to_string(c) + "," + std::to_string(r) + ")",
        [c, r](TBitmap& b) { FilterPuzzle(b, c, r); });
  for (auto [p, q] : {std::pair{0, 0}, {100, 100}, {50, 0}, {-1, -1}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}})
    Add(calls, "Ribbon(" + std::to_string(p) + "," + std::to_string(q) + ")",
        [p, q](TBitmap& b) { FilterRibbon(b, p, q); });
  // 7 and -1 lie just outside the types 0 to 6.
  for (int t : {0, 1, 2, 3, 4, 5, 6, 7, -1})
    for (int a : {0, 1, 3, 1000, -1, INT_MAX, INT_MIN})
      Add(calls, "Figure(" + std::to_string(t) + "," + std::to_string(a) + ")",
          [t, a](TBitmap& b) { FilterFigure(b, t, a); });
  return calls;
}
