/*
 * Builds a list of named filter runs without running any of them. Each entry pairs a name that
 * spells out the arguments with a lambda that applies the filter to the bitmap it is given. Nested
 * loops combine ordinary values with zero, negative and extreme ones. The lambdas capture the loop
 * values by copy, because they are called after the loops have ended.
 */
#include "tests/filters/ArtisticFilterTables.h"

#include "filters/pixels/ArtisticFilters.h"
#include "filters/pixels/EdgeFilters.h"
#include "filters/pixels/FractalFilter.h"
#include "filters/pixels/RuntimeRandom.h"
#include "filters/pixels/TileFilters.h"
#include "tests/filters/FilterTestSupport.h"

#include <climits>

namespace {

std::string Args(std::initializer_list<int> values)
{
  std::string s = "(";
  // The string holds just the bracket at the first value, so its size is 1 and no comma is added.
  // {3, 5} gives "(3, 5)".
  for (int v : values)
    s += (s.size() > 1 ? ", " : "") + std::to_string(v);
  return s + ")";
}

void Add(std::vector<FilterCall>& calls, const std::string& name, std::function<void(TBitmap&)> run)
{
  calls.push_back({name, std::move(run)});
}

} // namespace

// Entries are appended, so whatever the caller already has in calls stays.
void AddArtisticFilterCalls(std::vector<FilterCall>& calls)
{
  for (int n : {1, 25, 0, -3, INT_MAX, INT_MIN})
    Add(calls, "Pixelate" + Args({n}), [n](TBitmap& b) { FilterPixelate(b, n); });
  for (int n : {1, 2, 0, -1, INT_MAX, INT_MIN})
    Add(calls, "Tile" + Args({n}), [n](TBitmap& b) { FilterTile(b, n); });
  for (int mode : {0, 1, -1})
    for (int size : {1, 2, 1000, 0, INT_MIN, INT_MAX})
      Add(calls, "Texture" + Args({mode, size}), [mode, size](TBitmap& b) { FilterTexture(b, mode, size); });
  // These are the sizes of the second picture. Capturing the structured bindings sw and sh in the
  // lambda needs C++20.
  for (auto [sw, sh] : {std::pair{3, 2}, {9, 9}, {1, 1}})
    for (int scale : {3, 5, 1000, INT_MIN, INT_MAX})
      for (int turbulence : {0, 10, INT_MAX, INT_MIN})
        Add(calls, "Plasma" + Args({sw, sh, scale, turbulence}), [=](TBitmap& b) {
          // Made inside the lambda with fixed arguments, so the table stores no bitmaps and each
          // run builds its second picture anew.
          auto second = RandomPicture(sw, sh, 9);
          FilterPlasma(b, *second, scale, turbulence);
        });
  // The temporary bitmap has been given no size; it lives until the filter call ends.
  Add(calls, "Plasma(empty second)", [](TBitmap& b) { FilterPlasma(b, TBitmap(), 10, 10); });
  for (int c : {2, 100, 1, 0, -5, INT_MAX, INT_MIN})
    for (int a : {2, 3, 100, INT_MIN})
      Add(calls, "GlassTile" + Args({c, a}), [c, a](TBitmap& b) { FilterGlassTile(b, c, a); });
  for (int n : {1, 10, 0, 100, 101, INT_MIN, INT_MAX})
    Add(calls, "Fractal" + Args({n}), [n](TBitmap& b) { FilterFractal(b, n); });
  for (int angle : {0, 45, 90, INT_MIN, INT_MAX})
    for (int size : {2, 200, 0, INT_MAX})
      for (int curve : {0, 20, 40, INT_MIN, INT_MAX})
        Add(calls, "TileReflection" + Args({angle, size, curve}),
            [=](TBitmap& b) { FilterTileReflection(b, angle, size, curve); });
  for (int n : {1, 30, 0, -1, INT_MAX, INT_MIN})
    Add(calls, "Illusion" + Args({n}), [n](TBitmap& b) { FilterIllusion(b, n); });
  for (int count : {1, 255, 0, -1})
    for (int size : {2, 5, 50, 1, 1000, 1001, INT_MIN, INT_MAX})
      Add(calls, "RainDrops" + Args({count, size}), [count, size](TBitmap& b) {
        // Seeded within the run and not while the table is built, since other random draws may
        // come in between. The drops then do not depend on the order of the calls.
        SeedRandom(3);
        FilterRainDrops(b, count, size);
      });
  // The radius is cast to uint8_t, so the list stays within 0 to 255. A value of 256 would wrap to
  // 0 and no longer match the name.
  for (int levels : {1, 255, 0, -1, 256, INT_MAX, INT_MIN})
    for (int radius : {0, 1, 5, 255})
      Add(calls, "OilPaint" + Args({levels, radius}),
          [=](TBitmap& b) { FilterOilPaint(b, levels, static_cast<uint8_t>(radius)); });
  for (int t : {0, 255, -1, 256, INT_MIN, INT_MAX})
    Add(calls, "Threshold" + Args({t}), [t](TBitmap& b) { FilterThreshold(b, t); });
  for (int step : {0, 1, 2, 3, 10, INT_MAX, INT_MIN})
    for (int depth : {0, 255, -300, INT_MIN, INT_MAX})
      Add(calls, "3DGrid" + Args({step, depth}), [=](TBitmap& b) { Filter3DGrid(b, step, depth); });
  // The types -1 and 4 lie just outside the run 0 to 3.
  for (int type : {0, 1, 2, 3, -1, 4})
    for (int amount : {0, 255, INT_MIN, INT_MAX})
      Add(calls, "Video" + Args({type, amount}), [=](TBitmap& b) { FilterVideo(b, type, amount); });
  for (int type : {0, 1, 2, 3, -1, 4})
    for (int amount : {0, 19, 100, 255, INT_MIN, INT_MAX})
      Add(calls, "DetectEdge" + Args({type, amount}), [=](TBitmap& b) { FilterDetectEdge(b, type, amount); });
}
