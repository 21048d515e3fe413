#include "tests/filters/FilterTables.h"

#include "tests/filters/ArtisticFilterTables.h"

#include "filters/pixels/ColorModelFilters.h"
#include "filters/pixels/ConvolutionFilters.h"
#include "filters/pixels/Convolve.h"
#include "filters/pixels/RuntimeRandom.h"
#include "filters/pixels/StylizeFilters.h"
#include "filters/pixels/ToneFilters.h"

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
  for (int v : values)
    Add(calls, name + "(" + std::to_string(v) + ")", [f, v](TBitmap& b) { f(b, v); });
}

// A routine of (bitmap, type, amount) for every type (and two beyond) at each amount.
void AddTyped(std::vector<FilterCall>& calls, const std::string& name, void (*f)(TBitmap&, int, int), int types,
              std::initializer_list<int> amounts)
{
  for (int t : {-1, types, 100})
    Add(calls, name + "(type " + std::to_string(t) + ")", [f, t](TBitmap& b) { f(b, t, 10); });
  for (int t = 0; t < types; ++t)
    for (int a : amounts)
      Add(calls, name + "(" + std::to_string(t) + ", " + std::to_string(a) + ")",
          [f, t, a](TBitmap& b) { f(b, t, a); });
}

} // namespace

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
  for (int v : {-255, 255, 0, INT_MAX, INT_MIN})
    Add(calls, "RGB(" + std::to_string(v) + ")", [v](TBitmap& b) { FilterRGB(b, v, v / 2, -(v / 2)); });
  Add(calls, "Inverse", FilterInverse);
  Add(calls, "GreyScale", FilterGreyScale);
  Add(calls, "Monochrome", FilterMonochrome);
  Add(calls, "AutoContrast", FilterAutoContrast);
  Add(calls, "Halftone", FilterHalftone);
  Add(calls, "AutoColor", FilterAutoColor);
  for (auto [h, l, s] : {std::array{0, 0, 0}, std::array{30, 20, 20}, std::array{15, 10, 10}, std::array{-1, 21, 99}})
    Add(calls, "HLS(" + std::to_string(h) + "," + std::to_string(l) + "," + std::to_string(s) + ")",
        [h, l, s](TBitmap& b) { FilterHLS(b, h, l, s); });
  for (int c : {0, 0xffffff, 0x0000ff, 0x00ff00, -1, INT_MIN})
    Add(calls, "ColorTone(" + std::to_string(c) + ")", [c](TBitmap& b) { FilterColorTone(b, c); });
  Add(calls, "ConvolveInt3x3(divisor 0)", [](TBitmap& b) { ConvolveInt3x3({1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, b); });
  Add(calls, "ConvolveInt3x3(wrapping)", [](TBitmap& b) {
    ConvolveInt3x3({INT_MAX, INT_MAX, INT_MIN, 1, INT_MAX, 1, INT_MIN, 1, INT_MAX}, 65535, b);
  });
  Add(calls, "ConvolveKernel3x3(offset extremes)", [](TBitmap& b) {
    ConvolveKernel3x3(b, INT_MAX, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    ConvolveKernel3x3(b, INT_MIN, {-1e30f, 1e30f, 0, 0, 0, 0, 0, 0, 1});
    ConvolveKernel3x3(b, 0, {3e38f, 3e38f, -3e38f, -3e38f, 0, 0, 0, 0, 0}); // sums overflow to inf - inf
  });
  AddArtisticFilterCalls(calls);
  return calls;
}
