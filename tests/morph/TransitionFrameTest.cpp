/*
 * Renders single wipe frames from two pictures whose pixels carry their origin, then checks pixel
 * by pixel which picture shows where. The Wipe fixture owns P, a larger picture 2 and the part of
 * picture 2 lying under the frame. Render overwrites the fixture's one frame, and IsP and IsBack
 * compare that frame with P or that part at the same position. Expected results come from
 * rotations, polygon outlines and sample points worked out in the tests, so no stored images are
 * needed.
 */
#include "morph/render/TransitionFrame.h"
#include "tests/morph/WipePictures.h"

#include "platform/Edition.h"
#include "platform/Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A frame W x H of picture 1's part P inside a larger picture 2 at (5, 3).
struct Wipe {
  // Picture 2 is 20 wider and 10 taller than the frame, so back lies inside it for left up to 20
  // and top up to 10. Negative values are clamped to 0 for back but reach the renderer unchanged.
  Wipe(int width, int height, int left = 5, int top = 3)
      : W(width), H(height), P(TaggedPicture(width, height, kPTag)),
        picture2(TaggedPicture(width + 20, height + 10, kBackTag)),
        back(Part(*picture2, std::max(left, 0), std::max(top, 0), width, height)), left(left), top(top)
  {
  }
  // The result refers to the shared frame, so the next call changes what an earlier result shows.
  TBitmap& Render(int method, int x, int y, int step = 0)
  {
    RenderTransitionFrame(frame, *P, x, y, step, method, {*picture2, left, top});
    return frame;
  }
  bool IsP(int x, int y) const { return PixelAt(frame, x, y) == PixelAt(*P, x, y); }
  bool IsBack(int x, int y) const { return PixelAt(frame, x, y) == PixelAt(*back, x, y); }

  int W, H;
  // Members are initialised in this order and back is cut from picture2, so picture2 must stay
  // before it.
  std::unique_ptr<TBitmap> P, picture2, back;
  int left, top;
  TBitmap frame;
};

TEST(WipeNames, TwentyFixedNamesWithTheEnglishEditionsLastOne)
{
  SetEdition(Edition::Russian);
  ReloadTexts();
  QStringList names = WipeMethodNames();
  ASSERT_EQ(names.size(), kWipeMethodCount);
  EXPECT_EQ(names[0], "Exclude rect");
  EXPECT_EQ(names[12], "Diamond");
  EXPECT_EQ(names[19], "Quaters expand in to middle");
  SetEdition(Edition::English);
  ReloadTexts();
  names = WipeMethodNames();
  EXPECT_EQ(names[19], "Quaters expand to middle");
  EXPECT_EQ(names[16], "Push and sqeeze right");
  SetEdition(Edition::Russian);
  ReloadTexts();
}

TEST(WipeFrame, WorkedExampleFrameFourOfExcludeRectAndPush)
{
  Wipe w(200, 100);
  const int x = 4 * (200 / 8), y = 4 * (100 / 8); // 100, 48
  w.Render(0, x, y);
  ASSERT_EQ(w.frame.Width(), 200);
  ASSERT_EQ(w.frame.Height(), 100);
  ASSERT_EQ(w.frame.PixelFormat(), pf24bit);
  for (int j = 0; j < 100; ++j)
    for (int i = 0; i < 200; ++i) {
      // With x = 100 and y = 48 the hole runs from x / 2 to W - x / 2 and from y / 2 to H - y / 2,
      // the far limits excluded.
      const bool hole = i >= 50 && i < 150 && j >= 24 && j < 76;
      ASSERT_TRUE(hole ? w.IsBack(i, j) : w.IsP(i, j)) << i << "," << j;
    }
  // A shift of 100 is half the width, where both rotations give the same picture; 25 tells left
  // from right.
  for (const int shift : {100, 25}) {
    w.Render(15, shift, y); // push left: P rotated left
    for (int j = 0; j < 100; ++j)
      for (int i = 0; i < 200; ++i)
        ASSERT_EQ(PixelAt(w.frame, i, j), PixelAt(*w.P, (i + shift) % 200, j)) << "left " << i << "," << j;
    w.Render(14, shift, y); // push right: P rotated right
    // Adding 200 keeps the left operand of % from going negative: i = 0 with shift 25 reads column
    // 175.
    for (int j = 0; j < 100; ++j)
      for (int i = 0; i < 200; ++i)
        ASSERT_EQ(PixelAt(w.frame, i, j), PixelAt(*w.P, (i - shift + 200) % 200, j)) << "right " << i << "," << j;
  }
}

TEST(WipeFrame, FirstFrameShowsPictureTwoExceptForThePushes)
{
  Wipe w(200, 100);
  // -1 and 20 lie just outside the twenty methods and must show picture 2 alone.
  for (int method = -1; method <= 20; ++method) {
    w.Render(method, 0, 0, 0);
    const bool wantP = method >= 14 && method <= 17;
    EXPECT_TRUE(SamePixels(w.frame, wantP ? *w.P : *w.back)) << "method " << method;
  }
}

struct Segment {
  double x0, y0, x1, y1;
};

// Projects the point onto the segment and clamps t so that the nearest point never leaves it. For
// (0, 0) to (200, 100) and the point (100, 0), t is 20000 / 50000 = 0.4, the nearest point is (80,
// 40) and the distance about 44.7. Coinciding ends would divide by zero, so t is then 0.
double Distance(const Segment& s, double px, double py)
{
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, len2 = dx * dx + dy * dy;
  const double t = len2 == 0 ? 0 : std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / len2, 0.0, 1.0);
  return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

// The outlines of polygons given as point lists.
std::vector<Segment> Outlines(const std::vector<std::vector<TPoint>>& polygons)
{
  std::vector<Segment> out;
  for (const auto& poly : polygons)
    for (size_t k = 0; k < poly.size(); ++k) {
      // The wrap to point 0 closes the polygon: three points give three segments.
      const TPoint a = poly[k], b = poly[(k + 1) % poly.size()];
      out.push_back({double(a.x), double(a.y), double(b.x), double(b.y)});
    }
  return out;
}

TEST(WipeFrame, LastFrameShowsPAwayFromTheRegionBorders)
{
  Wipe w(200, 100);
  for (int method = 14; method <= 17; ++method)
    EXPECT_TRUE(SamePixels(w.Render(method, 200, 100), *w.P)) << "method " << method;

  // The shapes at x = W, y = H (cx = 100, cy = 50), as listed for each method;
  // methods 0 to 2 cover the frame with no border inside it.
  const std::vector<std::pair<int, std::vector<std::vector<TPoint>>>> shapes{
      {0, {}},
      {1, {}},
      {2, {}},
      {3, {{{200, 0}, {-200, 0}, {200, 200}}}},
      {4, {{{0, 100}, {0, 0}, {200, 100}}, {{200, 100}, {200, 0}, {0, 0}}}},
      {5,
       {{{100, 50}, {0, 0}, {200, 0}},
        {{100, 50}, {0, 100}, {0, 0}},
        {{100, 50}, {200, 100}, {0, 100}},
        {{100, 50}, {200, 0}, {200, 100}}}},
      {6,
       {{{100, 50}, {0, 0}, {0, 100}},
        {{100, 50}, {0, 100}, {200, 100}},
        {{100, 50}, {200, 100}, {200, 0}},
        {{100, 50}, {200, 0}, {0, 0}}}},
      {7, {{{0, -50}, {200, 50}, {0, 150}}, {{200, -50}, {0, 50}, {200, 150}}}},
      {8,
       {{{0, 0}, {100, 50}, {0, 100}},
        {{200, 0}, {100, 50}, {200, 100}},
        {{0, 0}, {100, 50}, {200, 0}},
        {{0, 100}, {100, 50}, {200, 100}}}},
      {11, {{{-100, 50}, {100, -50}, {300, 50}, {100, 150}}}},
      {13, {{{-100, 50}, {100, -50}, {300, 50}, {100, 150}}}},
  };
  for (const auto& [method, polygons] : shapes) {
    w.Render(method, 200, 100);
    const std::vector<Segment> borders = Outlines(polygons);
    // Proves that the skipping below leaves something to compare: over 10000 of the 20000 pixels
    // must be checked.
    int checked = 0;
    for (int j = 0; j < 100; ++j)
      for (int i = 0; i < 200; ++i) {
        // Pixels within 2 of an outline are skipped, since the exact edge depends on how polygons
        // are filled. Without outlines every pixel is compared.
        bool interior = true;
        for (const Segment& s : borders)
          interior = interior && Distance(s, i, j) > 2;
        if (!interior)
          continue;
        ++checked;
        ASSERT_TRUE(w.IsP(i, j)) << "method " << method << " at " << i << "," << j;
      }
    EXPECT_GT(checked, 200 * 100 / 2) << "method " << method;
  }
}

TEST(WipeFrame, NarrowZigzagsDrawNothingOfPAndATallOneShowsABandAtOnce)
{
  Wipe narrow(9, 60);
  Wipe flat(60, 9);
  for (int i = 0; i <= 8; ++i) {
    EXPECT_TRUE(SamePixels(narrow.Render(9, i * (9 / 8), i * (60 / 8)), *narrow.back)) << "frame " << i;
    EXPECT_TRUE(SamePixels(flat.Render(10, i * (60 / 8), i * (9 / 8)), *flat.back)) << "frame " << i;
  }
  // At height 100 the same formula gives t = 0, so the first-frame test above still sees picture 2
  // alone.
  Wipe tall(200, 1000);
  tall.Render(9, 0, 0); // t = (1000 div 10) div 100 = 1
  for (int i = 0; i < 200; ++i) {
    int shown = 0;
    for (int j = 0; j < 1000; ++j)
      shown += tall.IsP(i, j);
    EXPECT_GT(shown, 0) << "column " << i;
    EXPECT_LE(shown, 4) << "column " << i;
  }
}

TEST(WipeFrame, DiamondGridAtFullStepAndAtStepZero)
{
  Wipe w(100, 100);
  // Method 12 grows with step, not x and y. Centres lie 22 apart, at (11, 11) and (33, 11), while
  // (22, 22) and (44, 22) are gaps between diamonds.
  w.Render(12, 0, 0, 50); // c = 11, r = 11
  EXPECT_TRUE(w.IsP(11, 11));
  EXPECT_TRUE(w.IsP(33, 11));
  EXPECT_TRUE(w.IsBack(22, 22));
  EXPECT_TRUE(w.IsBack(44, 22));
  EXPECT_TRUE(SamePixels(w.Render(12, 0, 0, 0), *w.back));
  // Step 25: radius MulDiv(11, 25, 50) = 6 (5.5 rounded up).
  w.Render(12, 0, 0, 25);
  // With radius 6 the row through the centre covers columns 5 to 16: the left tip is drawn, the
  // right one is not.
  EXPECT_TRUE(w.IsP(11 + 5, 11));
  EXPECT_TRUE(w.IsBack(11 + 6, 11));
  EXPECT_TRUE(w.IsP(11 - 6, 11));
}

TEST(WipeFrame, QuartersOfAnOddSizeNeverShowPsLastColumnOrRow)
{
  Wipe w(201, 101);
  // P's last column and row get a colour used nowhere else.
  for (int j = 0; j < 101; ++j)
    SetPixelAt(*w.P, 200, j, {0x5F, 0x5F, 0x5F});
  for (int i = 0; i < 201; ++i)
    SetPixelAt(*w.P, i, 100, {0x5F, 0x5F, 0x5F});
  for (int i = 0; i <= 8; ++i) {
    // The steps are 25 and 12, so the last frame is drawn at x = 200, y = 96.
    w.Render(19, i * (201 / 8), i * (101 / 8));
    for (int y = 0; y < 101; ++y)
      for (int x = 0; x < 201; ++x) {
        // The blue byte is enough: 0x5F differs from both tags, so a marked pixel of P would fail
        // here.
        const uint8_t b = PixelAt(w.frame, x, y).b;
        ASSERT_TRUE(b == kPTag || b == kBackTag) << "frame " << i << " at " << x << "," << y;
      }
  }
}

TEST(WipeFrame, NegativePlacementPreFillsFromPictureTwosCorner)
{
  Wipe w(40, 30, -7, -4);
  EXPECT_TRUE(SamePixels(w.Render(0, 0, 0), *Part(*w.picture2, 0, 0, 40, 30)));
  // Each coordinate is clamped by itself: left stays 6 while top becomes 0.
  Wipe v(40, 30, 6, -4);
  EXPECT_TRUE(SamePixels(v.Render(18, 0, 0), *Part(*v.picture2, 6, 0, 40, 30)));
}

TEST(WipeFrame, SqueezeAndsTheColumnsItDrops)
{
  Wipe w(8, 2);
  w.Render(17, 4, 0); // P (8 wide) squeezed into 4 columns at 0, then P[0, 4) at 4
  // Each target column is the bitwise AND of two source columns; for i = 1 the red bytes 2 and 3
  // give 2.
  for (int i = 0; i < 4; ++i) {
    const Bgr a = PixelAt(*w.P, 2 * i, 0), b = PixelAt(*w.P, 2 * i + 1, 0);
    EXPECT_EQ(PixelAt(w.frame, i, 0), (Bgr{uint8_t(a.b & b.b), uint8_t(a.g & b.g), uint8_t(a.r & b.r)}));
    EXPECT_EQ(PixelAt(w.frame, 4 + i, 1), PixelAt(*w.P, i, 1));
  }
}

TEST(WipeFrame, BadInputRunsCleanAndSizesTheFrameToP)
{
  const int sizes[][2] = {{0, 5}, {5, 0}, {0, 0}, {1, 1}, {1, 7}, {7, 1}, {13, 9}};
  for (const auto& size : sizes) {
    Wipe w(size[0], size[1]);
    // Covers unknown methods, positions past the frame or negative, and steps above 50. Only the
    // frame size is asserted, since such input has no defined picture.
    for (int method = -1; method <= 20; ++method)
      for (const int x : {0, size[0], 3 * size[0] + 5, 1 << 30, -4})
        for (const int step : {0, 50, 51, 5000, INT32_MAX}) {
          w.Render(method, x, x / 2 + 1, step);
          ASSERT_EQ(w.frame.Width(), size[0]);
          ASSERT_EQ(w.frame.Height(), size[1]);
        }
  }
}

} // namespace
