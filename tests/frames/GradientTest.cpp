/*
 * Paints small bitmaps with FillGradient and reads pixels back to check the direction, extent and
 * colours of each gradient kind. Grey ramps from black to white let a single number stand for the
 * position along the gradient, which ExpectGrey compares within a tolerance. SamePixels serves
 * where two bitmaps must match exactly. Kinds 0 to 13 are the valid ones; the numbers just outside
 * that range must leave the bitmap untouched.
 */
#include "frames/FillGradient.h"
#include "tests/common/GraphicTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The sizes are compared first so that the row loop stays inside both bitmaps. Both need the same
// pixel format, because the row length is taken from a alone.
bool SamePixels(const TBitmap& a, const TBitmap& b)
{
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<size_t>(a.BytesPerLine())) != 0)
      return false;
  return true;
}

// The three channels must be exactly equal; only the level may be off. With want 252 and tolerance
// 4, levels from 248 to 255 pass.
void ExpectGrey(const TBitmap& bmp, int x, int y, int want, int tolerance)
{
  const TColor c = bmp.PixelColor(x, y);
  EXPECT_EQ(GetRValue(c), GetGValue(c)) << x << "," << y;
  EXPECT_EQ(GetRValue(c), GetBValue(c)) << x << "," << y;
  EXPECT_LE(std::abs(GetRValue(c) - want), tolerance) << x << "," << y << " is " << int(GetRValue(c));
}

} // namespace

TEST(FillGradient, DiagonalFromTheTopLeft)
{
  auto bmpHolder = BlankBitmap(100, 100);
  TBitmap& bmp = *bmpHolder;
  FillGradient(bmp, 0, 0, 100, 100, 1, clBlack, clWhite);
  ExpectGrey(bmp, 0, 0, 0, 0);
  ExpectGrey(bmp, 99, 99, 255, 4);
  // The other two corners lie halfway along the diagonal: x + y is 99 there against 198 at the far
  // corner, which gives half of 255.
  ExpectGrey(bmp, 99, 0, 127, 3);
  ExpectGrey(bmp, 0, 99, 127, 3);
  ExpectGrey(bmp, 50, 50, 127, 2);
}

TEST(FillGradient, LinearAndSymmetricKindsRunTheRightWay)
{
  struct Probe {
    int x, y, want;
  };
  // Each probe names a pixel and the grey level expected there. Kind 1 has its own test above and
  // kind 13 is checked against kind 12 below. The two halves of a symmetric kind need not mirror
  // exactly: kind 8 expects 0 at x = 0 but 5 at x = 99.
  struct Case {
    int kind;
    std::vector<Probe> probes;
  } cases[] = {
      {0, {{0, 50, 0}, {99, 50, 252}, {50, 0, 127}}},                      // left to right
      {2, {{50, 0, 0}, {50, 99, 252}, {0, 50, 127}}},                      // top to bottom
      {3, {{99, 0, 0}, {0, 99, 252}, {0, 0, 125}}},                        // from the top right
      {4, {{0, 0, 0}, {99, 99, 252}, {99, 0, 252}, {0, 99, 252}}},         // corner top left
      {5, {{99, 0, 2}, {0, 99, 255}, {0, 0, 255}}},                        // corner top right
      {6, {{99, 99, 5}, {0, 0, 255}}},                                     // corner bottom right
      {7, {{0, 99, 2}, {99, 0, 255}}},                                     // corner bottom left
      {8, {{0, 50, 0}, {49, 50, 249}, {50, 50, 255}, {99, 50, 5}}},        // c1 at both sides
      {9, {{0, 0, 0}, {99, 99, 5}, {99, 0, 252}, {0, 99, 252}}},           // c1 top left and bottom right
      {10, {{50, 0, 0}, {50, 50, 255}, {50, 99, 5}}},                      // c1 top and bottom
      {11, {{0, 0, 255}, {99, 99, 252}, {99, 0, 2}, {0, 99, 2}}},          // c1 top right and bottom left
      {12, {{50, 50, 0}, {0, 0, 255}, {99, 99, 252}}},                     // c1 in the centre
  };
  for (const Case& c : cases) {
    auto bmpHolder = BlankBitmap(100, 100);
  TBitmap& bmp = *bmpHolder;
    FillGradient(bmp, 0, 0, 100, 100, c.kind, clBlack, clWhite);
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(c.kind);
      ExpectGrey(bmp, p.x, p.y, p.want, 4);
    }
  }
}

TEST(FillGradient, CentreOutIsCentreInWithTheColoursSwapped)
{
  // The second size is not square and has odd sides, so its centre falls on a pixel instead of
  // between two.
  for (auto [w, h] : {std::pair{100, 100}, std::pair{37, 81}}) {
    auto ha = BlankBitmap(w, h), hb = BlankBitmap(w, h);
    TBitmap &a = *ha, &b = *hb;
    FillGradient(a, 0, 0, w, h, 13, clRed, RGB(10, 200, 30));
    FillGradient(b, 0, 0, w, h, 12, RGB(10, 200, 30), clRed);
    EXPECT_TRUE(SamePixels(a, b));
  }
}

TEST(FillGradient, KindsOutsideTheListDrawNothing)
{
  // -1 and 14 are the nearest numbers on either side of the valid range.
  for (int kind : {-1, 14, 100}) {
    auto bmpHolder = BlankBitmap(20, 20);
  TBitmap& bmp = *bmpHolder;
    auto beforeHolder = BlankBitmap(20, 20);
  const TBitmap& before = *beforeHolder;
    FillGradient(bmp, 0, 0, 20, 20, kind, clRed, clBlue);
    EXPECT_TRUE(SamePixels(bmp, before)) << kind;
  }
  auto bmpHolder = BlankBitmap(4, 4);
  TBitmap& bmp = *bmpHolder;
  // The helpers report through their result: 0 for a kind they don't take, 1 for one they do. Kind
  // 4 is valid for FillGradient but not for the linear helper.
  EXPECT_EQ(FillGradientLinear(bmp, 0, 0, 4, 4, clRed, clBlue, 4), 0);
  EXPECT_EQ(FillGradientSymmetric(bmp, 0, 0, 4, 4, clRed, clBlue, -1), 0);
  EXPECT_EQ(FillGradientLinear(bmp, 0, 0, 4, 4, clRed, clBlue, 0), 1);
}

TEST(FillGradient, FillsOnlyItsRectangleAndEveryPixelOfIt)
{
  for (int kind = 0; kind < 14; ++kind) {
    auto bmpHolder = BlankBitmap(30, 20);
  TBitmap& bmp = *bmpHolder;
    // With red at both ends the gradient is one solid colour, so each pixel can be checked
    // exactly. The right and bottom edges are exclusive: x runs from 5 to 24 and y from 4 to 15.
    FillGradient(bmp, 5, 4, 25, 16, kind, clRed, clRed);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) {
        const bool inside = x >= 5 && x < 25 && y >= 4 && y < 16;
        ASSERT_EQ(bmp.PixelColor(x, y), inside ? clRed : clWhite) << "kind " << kind << " at " << x << "," << y;
      }
  }
}

TEST(FillGradient, WritesPaletteBitmapsThroughTheirColourTable)
{
  auto bmpHolder = BlankBitmap(10, 10, pf8bit);
  TBitmap& bmp = *bmpHolder;
  FillGradient(bmp, 0, 0, 10, 10, 0, clRed, clRed);
  // The fill must not turn the bitmap into a 24-bit one to get its colours.
  EXPECT_EQ(bmp.PixelFormat(), pf8bit);
  EXPECT_EQ(bmp.PixelColor(5, 5), clRed);
}
