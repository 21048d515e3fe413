#include "morph/render/Region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

// The pixels of a region as a set, over a window of the plane.
constexpr int kLo = -20, kHi = 80;

// The reference rule, pixel by pixel: the winding number of the polygon at
// pixel (i, j) sampled at (i + 2^-10, j + 2^-20), in exact integers (scaled
// by 2^20). That sample never lies on an edge between integer points less
// than 1000 apart, and it puts a centre on a left or top edge inside and one
// on a right or bottom edge outside.
bool WindingInside(const std::vector<TPoint>& poly, int i, int j)
{
  const int64_t px = (int64_t{i} << 20) + (1 << 10), py = (int64_t{j} << 20) + 1;
  int winding = 0;
  for (size_t k = 0; k < poly.size(); ++k) {
    const TPoint a = poly[k], b = poly[(k + 1) % poly.size()];
    const int64_t ax = int64_t{a.x} << 20, ay = int64_t{a.y} << 20, bx = int64_t{b.x} << 20, by = int64_t{b.y} << 20;
    const auto side = [&] { return (bx - ax) * (py - ay) - (px - ax) * (by - ay); };
    if (ay <= py) {
      if (by > py && side() > 0)
        ++winding;
    } else if (by <= py && side() < 0) {
      --winding;
    }
  }
  return winding != 0;
}

void ExpectPixels(const TRegion& region, const std::function<bool(int, int)>& want, const char* what)
{
  for (int j = kLo; j < kHi; ++j)
    for (int i = kLo; i < kHi; ++i)
      ASSERT_EQ(region.Contains(i, j), want(i, j)) << what << " at (" << i << ", " << j << ")";
}

std::vector<TPoint> RandomPolygon(std::mt19937& rng)
{
  std::uniform_int_distribution<int> coord(-10, 70), count(3, 9);
  std::vector<TPoint> poly(static_cast<size_t>(count(rng)));
  for (TPoint& p : poly)
    p = {coord(rng), coord(rng)};
  return poly;
}

// A star polygon {n/k}: its edges cross, and the middle has winding number k.
std::vector<TPoint> Star(int n, int k, double cx, double cy, double radius, double turn)
{
  std::vector<TPoint> poly;
  for (int v = 0; v < n; ++v) {
    const double a = turn + 2 * M_PI * k * v / n;
    poly.push_back({static_cast<int>(std::lround(cx + radius * std::cos(a))),
                    static_cast<int>(std::lround(cy + radius * std::sin(a)))});
  }
  return poly;
}

TRegion RandomRegion(std::mt19937& rng)
{
  std::uniform_int_distribution<int> coord(-10, 70), kind(0, 2);
  TRegion r;
  for (int n = 0; n < 4; ++n) {
    TRegion part;
    if (kind(rng) == 0)
      part = CreateRectRgn(coord(rng), coord(rng), coord(rng), coord(rng));
    else
      part = CreatePolygonRgn(RandomPolygon(rng));
    r = CombineRgn(r, part, n % 2 ? RGN_XOR : RGN_OR);
  }
  return r;
}

TEST(Region, RectangleHoldsLeftToRightMinusOneAndTopToBottomMinusOne)
{
  struct Case {
    int l, t, r, b;
  };
  for (const Case c : {Case{3, 4, 10, 7}, Case{10, 7, 3, 4}, Case{-5, -2, 0, 1}, Case{5, 5, 5, 9}, Case{0, 0, 1, 1}}) {
    const TRegion region = CreateRectRgn(c.l, c.t, c.r, c.b);
    const int l = std::min(c.l, c.r), r = std::max(c.l, c.r), t = std::min(c.t, c.b), b = std::max(c.t, c.b);
    ExpectPixels(
        region, [&](int i, int j) { return i >= l && i < r && j >= t && j < b; }, "rectangle");
    EXPECT_EQ(region.PixelCount(), int64_t{r - l} * (b - t));
  }
  EXPECT_TRUE(CreateRectRgn(4, 4, 4, 9).Empty());
}

TEST(Region, PolygonEqualsTheWindingNumberOfPixelCentresWithTheEdgeRule)
{
  std::mt19937 rng(4711);
  for (int n = 0; n < 300; ++n) {
    const std::vector<TPoint> poly = RandomPolygon(rng);
    ExpectPixels(
        CreatePolygonRgn(poly), [&](int i, int j) { return WindingInside(poly, i, j); }, "polygon");
  }
}

TEST(Region, SelfIntersectingStarsFillTheirCentreByTheWindingRule)
{
  struct Case {
    int n, k;
  };
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> centre(20, 40), radius(5, 40), turn(0, 6.3);
  for (const Case c : {Case{5, 2}, Case{7, 2}, Case{7, 3}, Case{8, 3}, Case{9, 4}, Case{12, 5}}) {
    for (int n = 0; n < 10; ++n) {
      const double cx = centre(rng), cy = centre(rng);
      const std::vector<TPoint> star = Star(c.n, c.k, cx, cy, radius(rng), turn(rng));
      const TRegion region = CreatePolygonRgn(star);
      ExpectPixels(
          region, [&](int i, int j) { return WindingInside(star, i, j); }, "star");
      // The middle is wound k times and still inside (an alternate fill would leave it out for even k).
      EXPECT_TRUE(region.Contains(static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy))));
    }
  }
}

TEST(Region, EdgeRuleKeepsLeftAndTopEdgesAndDropsRightAndBottomOnes)
{
  // A right triangle: the vertical left edge and horizontal top edge are in,
  // the hypotenuse (a right edge) is out where it passes through pixel centres.
  const std::vector<TPoint> tri{{0, 0}, {4, 0}, {0, 4}};
  const TRegion region = CreatePolygonRgn(tri);
  const std::vector<std::vector<TSpan>> want{{{0, 4}}, {{0, 3}}, {{0, 2}}, {{0, 1}}};
  ASSERT_EQ(region.Top(), 0);
  ASSERT_EQ(region.Bottom(), 4);
  for (int y = 0; y < 4; ++y)
    EXPECT_EQ(std::vector<TSpan>(region.Row(y).begin(), region.Row(y).end()), want[static_cast<size_t>(y)]);
  // A rectangle drawn as a polygon, either way round, is the rectangle region.
  EXPECT_EQ(CreatePolygonRgn(std::vector<TPoint>{{2, 3}, {9, 3}, {9, 8}, {2, 8}}), CreateRectRgn(2, 3, 9, 8));
  EXPECT_EQ(CreatePolygonRgn(std::vector<TPoint>{{2, 3}, {2, 8}, {9, 8}, {9, 3}}), CreateRectRgn(2, 3, 9, 8));
  // Points on one line hold nothing.
  EXPECT_TRUE(CreatePolygonRgn(std::vector<TPoint>{{0, 0}, {0, 5}, {0, 9}, {0, 2}}).Empty());
  EXPECT_TRUE(CreatePolygonRgn(std::vector<TPoint>{}).Empty());
}

TEST(Region, OrXorDiffAndEqualPerPixelSetOperations)
{
  std::mt19937 rng(99);
  for (int n = 0; n < 100; ++n) {
    const TRegion a = RandomRegion(rng), b = RandomRegion(rng);
    ExpectPixels(
        CombineRgn(a, b, RGN_OR), [&](int i, int j) { return a.Contains(i, j) || b.Contains(i, j); }, "or");
    ExpectPixels(
        CombineRgn(a, b, RGN_XOR), [&](int i, int j) { return a.Contains(i, j) != b.Contains(i, j); }, "xor");
    ExpectPixels(
        CombineRgn(a, b, RGN_DIFF), [&](int i, int j) { return a.Contains(i, j) && !b.Contains(i, j); }, "diff");
    ExpectPixels(
        CombineRgn(a, b, RGN_AND), [&](int i, int j) { return a.Contains(i, j) && b.Contains(i, j); }, "and");
    // Results are canonical: the same pixels give the same value.
    EXPECT_EQ(CombineRgn(a, b, RGN_OR), CombineRgn(b, a, RGN_OR));
    EXPECT_TRUE(CombineRgn(a, a, RGN_XOR).Empty());
  }
}

TEST(Region, ClipKeepsExactlyTheClippedPixels)
{
  std::mt19937 rng(5);
  const TRect clip{5, 10, 50, 40};
  const TRegion clipRegion = CreateRectRgn(clip.Left, clip.Top, clip.Right, clip.Bottom);
  for (int n = 0; n < 100; ++n) {
    const std::vector<TPoint> poly = RandomPolygon(rng);
    EXPECT_EQ(CreatePolygonRgn(poly, clip), CombineRgn(CreatePolygonRgn(poly), clipRegion, RGN_AND));
  }
  EXPECT_EQ(CreateRoundRectRgn(-30, -20, 60, 70, 50, 40, clip),
            CombineRgn(CreateRoundRectRgn(-30, -20, 60, 70, 50, 40), clipRegion, RGN_AND));
}

// The corner rule written per pixel, in doubled coordinates: a centre inside
// or on the left arc is in, one on the right arc is out.
bool RoundRectInside(int l, int t, int r, int b, int64_t w, int64_t h, int i, int j)
{
  if (i < l || i >= r || j < t || j >= b)
    return false;
  const int64_t i2 = 2 * i, j2 = 2 * j;
  int64_t dy2 = 0;
  if (j2 < 2 * t + h)
    dy2 = 2 * t + h - j2;
  else if (j2 > 2 * b - h)
    dy2 = j2 - (2 * b - h);
  else
    return true;
  const auto lhs = [&](int64_t dx2) { return dx2 * dx2 * h * h; };
  const int64_t rhs = w * w * (h * h - dy2 * dy2);
  if (i2 < 2 * l + w)
    return lhs(2 * l + w - i2) <= rhs;
  if (i2 > 2 * r - w)
    return lhs(i2 - (2 * r - w)) < rhs;
  return true;
}

TEST(Region, RoundRectangleCutsItsCornersAlongTheEllipse)
{
  std::mt19937 rng(8);
  std::uniform_int_distribution<int> coord(-10, 70), size(0, 90);
  for (int n = 0; n < 200; ++n) {
    const int l = coord(rng), t = coord(rng), r = coord(rng), b = coord(rng), ew = size(rng), eh = size(rng);
    const int L = std::min(l, r), R = std::max(l, r), T = std::min(t, b), B = std::max(t, b);
    const int64_t w = std::min(ew, R - L), h = std::min(eh, B - T);
    const TRegion region = CreateRoundRectRgn(l, t, r, b, ew, eh);
    if (w < 2 || h < 2) {
      EXPECT_EQ(region, CreateRectRgn(l, t, r, b));
      continue;
    }
    ExpectPixels(
        region, [&](int i, int j) { return RoundRectInside(L, T, R, B, w, h, i, j); }, "round rect");
  }
  // The corner pixel of a clearly rounded rectangle is out, its middle in; a
  // negative ellipse size counts without its sign.
  const TRegion rounded = CreateRoundRectRgn(0, 0, 40, 30, 20, 20);
  EXPECT_FALSE(rounded.Contains(0, 0));
  EXPECT_TRUE(rounded.Contains(20, 0));
  EXPECT_TRUE(rounded.Contains(0, 15));
  EXPECT_EQ(CreateRoundRectRgn(0, 0, 40, 30, -20, -20), rounded);
}

TEST(Region, EmptyRegionHasNoRowsAndEqualsAnotherEmptyOne)
{
  const TRegion empty;
  EXPECT_TRUE(empty.Empty());
  EXPECT_TRUE(empty.Row(0).empty());
  EXPECT_EQ(CombineRgn(CreateRectRgn(0, 0, 5, 5), CreateRectRgn(0, 0, 5, 5), RGN_DIFF), empty);
  EXPECT_EQ(CombineRgn(empty, CreateRectRgn(1, 2, 3, 4), RGN_OR), CreateRectRgn(1, 2, 3, 4));
}

} // namespace

namespace {

TEST(Region, PolygonsWoundTheSameWayFillTogetherAsTheirUnion)
{
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> centre(-5, 65), radius(0, 25);
  for (int n = 0; n < 50; ++n) {
    std::vector<std::vector<TPoint>> diamonds;
    TRegion united;
    for (int k = 0; k < 6; ++k) {
      const int X = centre(rng), Y = centre(rng), r = radius(rng);
      diamonds.push_back({{X - r, Y}, {X, Y - r}, {X + r, Y}, {X, Y + r}});
      united = CombineRgn(united, CreatePolygonRgn(diamonds.back()), RGN_OR);
    }
    EXPECT_EQ(CreatePolyPolygonRgn(diamonds), united);
  }
}

} // namespace
