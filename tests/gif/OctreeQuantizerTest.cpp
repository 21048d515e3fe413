#include "gif/FixedPalettes.h"
#include "gif/GIFTypes.h"
#include "gif/OctreeQuantizer.h"
#include "tests/gif/ColorReductionFixtures.h"
#include "tests/common/GraphicTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Colour = std::array<int, 3>; // red, green, blue

std::vector<Colour> Leaves(TColorQuantizer& q, const std::vector<Colour>& pixels)
{
  for (const Colour& c : pixels)
    q.AddColor(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]));
  std::array<TRGBQuad, 256> table{};
  const int n = q.FillColorTable(table);
  EXPECT_EQ(n, q.LeafTotal());
  std::vector<Colour> out;
  for (int i = 0; i < n; ++i)
    out.push_back({table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue});
  return out;
}

} // namespace

TEST(OctreeQuantizer, FewColoursGiveOneExactLeafEachInTreeOrder)
{
  TColorQuantizer q(256, 8);
  // Depth first, children by (red, green, blue) bits from the top: the
  // colours come out ordered by their interleaved bits.
  EXPECT_EQ(Leaves(q, {{200, 100, 50}, {10, 20, 31}, {10, 20, 30}, {200, 100, 50}}),
            (std::vector<Colour>{{10, 20, 30}, {10, 20, 31}, {200, 100, 50}}));
}

TEST(OctreeQuantizer, FoldsTheNewestDeepestNodeFirst)
{
  // (0,0,0)/(1,1,1) and (2,2,2)/(3,3,3) have a level-7 parent each; the
  // second parent is newer, so it is folded: (2+3)/2 truncates to 2.
  TColorQuantizer q(3, 8);
  EXPECT_EQ(Leaves(q, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}),
            (std::vector<Colour>{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}));
}

TEST(OctreeQuantizer, FoldingASingleChildFreesNothingSoFoldingGoesOn)
{
  // White's level-7 node is newest but has one child; then the pair of
  // black and (1,1,1) is folded into their truncated average.
  TColorQuantizer q(2, 8);
  EXPECT_EQ(Leaves(q, {{0, 0, 0}, {1, 1, 1}, {255, 255, 255}}), (std::vector<Colour>{{0, 0, 0}, {255, 255, 255}}));
}

TEST(OctreeQuantizer, NeverHoldsMoreLeavesThanTheLimit)
{
  auto photo = MakeSyntheticPhoto(64, 48);
  for (int limit : {1, 8, 16, 256}) {
    TColorQuantizer q(limit, 8);
    for (int y = 0; y < photo->Height(); ++y)
      for (int x = 0; x < photo->Width(); ++x) {
        const uint8_t* p = photo->ScanLine(y) + 3 * x;
        q.AddColor(p[2], p[1], p[0]);
        ASSERT_LE(q.LeafTotal(), limit);
      }
    std::array<TRGBQuad, 256> table{};
    EXPECT_EQ(q.FillColorTable(table), q.LeafTotal());
    // A fold of n children takes n - 1 leaves away, so it may undershoot.
    EXPECT_GT(q.LeafTotal(), limit - 8);
  }
}

TEST(OctreeQuantizer, RefusesLimitsAndDepthsBeyondItsTables)
{
  struct Case {
    int limit, depth;
    const char* message;
  };
  for (const Case& c : {Case{0, 8, "Color table is empty"}, Case{257, 8, "Color table overflow"},
                        Case{8, 9, "Invalid Bits Per Pixel value"}, Case{8, -1, "Invalid Bits Per Pixel value"}}) {
    try {
      TColorQuantizer q(c.limit, c.depth);
      ADD_FAILURE() << c.limit << "/" << c.depth << " accepted";
    } catch (const GIFException& e) {
      EXPECT_EQ(e.Message().toStdString(), c.message);
    }
  }
  EXPECT_NO_THROW(TColorQuantizer(1, 0));
  EXPECT_NO_THROW(TColorQuantizer(256, 8));
}

TEST(OctreeQuantizer, PaletteWithWindowsColoursFramesTheQuantizedOnes)
{
  auto bmp = MakeSolidBitmap(4, 4, 1, 2, 3);
  bmp->SetPixelFormat(pf32bit);
  const TPaletteHandle palette(OctreePaletteFromBitmap(*bmp, 1000, 8, true));
  EXPECT_EQ(bmp->PixelFormat(), pf24bit); // converted in place
  const auto entries = PaletteEntries(palette.get());
  const auto stock = PaletteEntries(DefaultPalette());
  ASSERT_EQ(entries.size(), 256u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(entries[i], stock[i]);
    EXPECT_EQ(entries[246 + i], stock[10 + i]);
  }
  EXPECT_EQ(entries[10], (PALETTEENTRY{1, 2, 3, 0}));
  for (int i = 11; i < 246; ++i)
    EXPECT_EQ(entries[i], (PALETTEENTRY{0, 0, 0, 0})) << i; // no leaf: black
}

TEST(OctreeQuantizer, PaletteWithoutWindowsColoursHasTheLimitsEntries)
{
  auto bmp = MakeSolidBitmap(3, 1, 9, 8, 7);
  bmp->ScanLine(0)[5] = 200;
  const TPaletteHandle palette(OctreePaletteFromBitmap(*bmp, 8, 8, false));
  EXPECT_EQ(PaletteEntries(palette.get()), (std::vector<PALETTEENTRY>{{9, 8, 7, 0}, {200, 8, 7, 0}, {}, {}, {}, {}, {}, {}}));
}
