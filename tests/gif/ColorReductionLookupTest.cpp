/*
 * Pins down the fixed palettes entry by entry, and the lookups that turn a colour into a palette
 * index and the colour shown for it. Lookups are asked through Find, which gathers both results in
 * one Shown, so a right index with a wrong colour still fails. The fast lookup remembers answers
 * by cell, so the order of the Find calls on one object is part of those tests, and a fresh object
 * is needed to start over.
 */
#include "gif/ColorLookup.h"
#include "gif/FixedPalettes.h"
#include "tests/common/GraphicTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Shown {
  int index, r, g, b;
  friend bool operator==(const Shown&, const Shown&) = default;
};

// The channels must lie in 0 to 255, as the casts would wrap anything else. FindIndex has to set
// all three outputs, which start without a value.
Shown Find(TColorLookup& lookup, int r, int g, int b)
{
  uint8_t sr, sg, sb;
  const int index = lookup.FindIndex(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), sr, sg, sb);
  return {index, sr, sg, sb};
}

} // namespace

TEST(ColorReductionPalettes, WebPaletteIsTheCubeRedSlowestWithoutFlags)
{
  const TPaletteHandle palette(WebPalette());
  const auto entries = PaletteEntries(palette.get());
  ASSERT_EQ(entries.size(), 216u);
  for (int n = 0; n < 216; ++n) {
    // The index is 36 * red + 6 * green + blue with levels 0 to 5. Entry 50 has levels 1, 2, 2 and
    // so the colour 51, 102, 102.
    const PALETTEENTRY expected{static_cast<uint8_t>(51 * (n / 36)), static_cast<uint8_t>(51 * ((n / 6) % 6)),
                                static_cast<uint8_t>(51 * (n % 6)), 0};
    EXPECT_EQ(entries[n], expected) << n;
  }
}

TEST(ColorReductionPalettes, GreyPalettesCarryTheNoCollapseFlag)
{
  const TPaletteHandle ramp(MakeGrayScalePalette());
  const auto rampEntries = PaletteEntries(ramp.get());
  ASSERT_EQ(rampEntries.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    EXPECT_EQ(rampEntries[i], (PALETTEENTRY{v, v, v, PC_NOCOLLAPSE}));
  }
  const TPaletteHandle windowsGray(MakeWindowsGrayPalette());
  // The flag 4 written out here is the value of PC_NOCOLLAPSE.
  EXPECT_EQ(PaletteEntries(windowsGray.get()),
            (std::vector<PALETTEENTRY>{{0, 0, 0, 4}, {128, 128, 128, 4}, {192, 192, 192, 4}, {255, 255, 255, 4}}));
  const TPaletteHandle mono(MakeMonochromePalette());
  EXPECT_EQ(PaletteEntries(mono.get()), (std::vector<PALETTEENTRY>{{0, 0, 0, 4}, {255, 255, 255, 4}}));
}

TEST(ColorReductionPalettes, DefaultAndHalftonePalettesShareTheStockColours)
{
  const TPaletteHandle windows20(MakeDefaultPalette());
  const TPaletteHandle halftone(MakeHalftonePalette());
  const auto stock = PaletteEntries(windows20.get());
  const auto ht = PaletteEntries(halftone.get());
  ASSERT_EQ(stock.size(), 20u);
  ASSERT_EQ(ht.size(), 256u);
  // The stock colours sit at both ends of the halftone palette: the first ten at 0 to 9, the last
  // ten at 246 to 255.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(ht[i], stock[i]);
    EXPECT_EQ(ht[246 + i], stock[10 + i]);
  }
  EXPECT_NE(windows20.get(), DefaultPalette()); // a copy the caller may delete
}

TEST(ColorReductionLookups, MonochromeSplitsBetween127And128)
{
  TMonochromeLookup mono;
  EXPECT_EQ(mono.PaletteSize(), 2);
  EXPECT_EQ(Find(mono, 127, 127, 127), (Shown{0, 0, 0, 0}));
  EXPECT_EQ(Find(mono, 128, 128, 128), (Shown{1, 255, 255, 255}));
  // Divided by 256, full red weighs about 76 and full green about 149, on either side of the split
  // at 128.
  EXPECT_EQ(Find(mono, 255, 0, 0), (Shown{0, 0, 0, 0}));       // 77 * 255 is dark
  EXPECT_EQ(Find(mono, 0, 255, 0), (Shown{1, 255, 255, 255})); // 150 * 255 is light
}

TEST(ColorReductionLookups, NetscapeLevelsMatchTheWebPalette)
{
  TNetscapeColorLookup web;
  EXPECT_EQ(web.PaletteSize(), 216);
  // The step from level 0 to 51 lies between 47 and 48, not halfway: a nearest colour search would
  // already send 47 to 51.
  EXPECT_EQ(Find(web, 47, 47, 47), (Shown{0, 0, 0, 0}));
  EXPECT_EQ(Find(web, 48, 0, 0), (Shown{36, 51, 0, 0}));
  EXPECT_EQ(Find(web, 0, 48, 0), (Shown{6, 0, 51, 0}));
  EXPECT_EQ(Find(web, 0, 0, 48), (Shown{1, 0, 0, 51}));
  EXPECT_EQ(Find(web, 255, 255, 255), (Shown{215, 255, 255, 255}));
  // Every index shows the web palette's entry of that index.
  const TPaletteHandle palette(WebPalette());
  const auto entries = PaletteEntries(palette.get());
  for (int v = 0; v < 256; v += 5) {
    const Shown s = Find(web, v, 255 - v, v / 2);
    EXPECT_EQ(entries[s.index], (PALETTEENTRY{static_cast<uint8_t>(s.r), static_cast<uint8_t>(s.g),
                                              static_cast<uint8_t>(s.b), 0}));
  }
}

TEST(ColorReductionLookups, GrayScaleWeighsTheChannels)
{
  TGrayScaleLookup gray;
  EXPECT_EQ(gray.PaletteSize(), 256);
  EXPECT_EQ(Find(gray, 10, 20, 30), (Shown{18, 18, 18, 18})); // (770 + 3000 + 870) >> 8
  // The weights 77, 150 and 29 add up to 256, so white keeps its full 255 after the shift.
  EXPECT_EQ(Find(gray, 255, 255, 255), (Shown{255, 255, 255, 255}));
  EXPECT_EQ(Find(gray, 0, 0, 0), (Shown{0, 0, 0, 0}));
}

namespace {
// The caller owns the palette; the tests hand it straight to a TPaletteHandle.
HPALETTE MakePalette(std::vector<PALETTEENTRY> entries)
{
  return CreatePalette(entries.data(), static_cast<int>(entries.size()));
}
} // namespace

TEST(ColorReductionLookups, FastLookupCachesTheFirstAnswerOfACell)
{
  // Entries 0 and 1 lie far apart; (100,100,100) and (103,100,100) share a cell.
  const TPaletteHandle palette(MakePalette({{90, 100, 100, 0}, {110, 100, 100, 0}}));
  TFastColorLookup fast(palette.get());
  EXPECT_EQ(fast.PaletteSize(), 2);
  EXPECT_EQ(Find(fast, 100, 100, 100).index, 0); // tie: the lower index wins
  EXPECT_EQ(Find(fast, 103, 100, 100).index, 0); // nearer to 1, but the cell answers
  TFastColorLookup fresh(palette.get());
  // Red 103 is 13 away from entry 0 and 7 from entry 1. That answer then serves 100 as well, the
  // reverse of the order above.
  EXPECT_EQ(Find(fresh, 103, 100, 100).index, 1); // a new lookup starts with an empty cache
  EXPECT_EQ(Find(fresh, 100, 100, 100), (Shown{1, 110, 100, 100}));
}

TEST(ColorReductionLookups, FastLookupSeedsCellsWithTheirLowestEntry)
{
  // Entries 1 and 2 share a cell; 0 is an exact match for (17,0,0) in another one.
  const TPaletteHandle palette(MakePalette({{17, 0, 0, 0}, {200, 0, 0, 0}, {201, 0, 0, 0}, {207, 0, 0, 0}}));
  TFastColorLookup fast(palette.get());
  EXPECT_EQ(Find(fast, 207, 0, 0), (Shown{1, 200, 0, 0})); // the seeded entry, though 3 is exact
  EXPECT_EQ(Find(fast, 17, 0, 0), (Shown{0, 17, 0, 0}));
  EXPECT_EQ(Find(fast, 23, 0, 0).index, 0); // the cell of entry 0
  // Entry 1 is 80 away in all; entry 0 would be 133 + 10 + 20 = 163.
  EXPECT_EQ(Find(fast, 150, 10, 20), (Shown{1, 200, 0, 0})); // an empty cell: full search, |50|+10+20
}

TEST(ColorReductionLookups, FastLookupTakesTheFirst256EntriesOfABigPalette)
{
  // White stands only at index 299, past the first 256, so asking for white finds nothing but
  // equal blacks and gets the lowest index.
  std::vector<PALETTEENTRY> many(300, PALETTEENTRY{0, 0, 0, 0});
  many[299] = {255, 255, 255, 0};
  const TPaletteHandle palette(MakePalette(many));
  TFastColorLookup fast(palette.get());
  EXPECT_EQ(fast.PaletteSize(), 256);
  EXPECT_EQ(Find(fast, 255, 255, 255), (Shown{0, 0, 0, 0}));
  TFastColorLookup none(nullptr);
  EXPECT_EQ(none.PaletteSize(), 0);
}
