// The fade's area and opacities.
#include "generators/FadeArea.h"

#include <gtest/gtest.h>

#include <vector>

// With a null previous frame there is nothing to intersect, so the frame's own rectangle is the
// area and the offsets stay 0.
TEST(FadeArea, TheFirstFrameFadesOverItsWholeRectangle)
{
  const TFadeArea fade = FadeAreaOf(nullptr, {30, 40, 20, 10});
  EXPECT_TRUE(fade.Common);
  EXPECT_EQ(fade.Area, (MYRECT{30, 40, 20, 10}));
  EXPECT_EQ(fade.CurrentX, 0);
  EXPECT_EQ(fade.PreviousY, 0);
}

TEST(FadeArea, TheCommonAreaAndItsCornerInsideEachFrame)
{
  struct Case {
    MYRECT previous, current, area;
    int px, py, cx, cy;
  };
  // The area is the intersection, and each offset is its corner minus that frame's corner. In the
  // first case x runs from 50 to 100 and y from 20 to 100, so the area is 50 x 80; its corner is
  // (50, 20) in the previous frame and (0, 0) in the current one.
  const Case cases[] = {
      {{0, 0, 100, 100}, {50, 20, 100, 100}, {50, 20, 50, 80}, 50, 20, 0, 0},
      {{50, 20, 100, 100}, {0, 0, 100, 100}, {50, 20, 50, 80}, 0, 0, 50, 20},
      {{0, 0, 100, 100}, {0, 0, 100, 100}, {0, 0, 100, 100}, 0, 0, 0, 0},
      {{0, 0, 100, 100}, {10, 10, 20, 20}, {10, 10, 20, 20}, 10, 10, 0, 0},
  };
  for (const Case& c : cases) {
    const TFadeArea fade = FadeAreaOf(&c.previous, c.current);
    EXPECT_TRUE(fade.Common);
    EXPECT_EQ(fade.Area, c.area);
    EXPECT_EQ((std::vector<int>{fade.PreviousX, fade.PreviousY, fade.CurrentX, fade.CurrentY}),
              (std::vector<int>{c.px, c.py, c.cx, c.cy}));
  }
}

TEST(FadeArea, RectanglesThatOnlyTouchOrLieApartShareNothing)
{
  const MYRECT previous{0, 0, 100, 100};
  // Right and bottom edges are exclusive: a frame starting at x = 100 shares no column with one
  // that covers 0 to 99.
  for (const MYRECT current : {MYRECT{100, 0, 50, 50}, MYRECT{0, 100, 50, 50}, MYRECT{300, 300, 5, 5}}) {
    const TFadeArea fade = FadeAreaOf(&previous, current);
    EXPECT_FALSE(fade.Common);
    EXPECT_EQ(fade.Area, MYRECT{});
    EXPECT_EQ(fade.CurrentX + fade.CurrentY + fade.PreviousX + fade.PreviousY, 0);
  }
}

TEST(FadeArea, OpacitiesStepBy255DivTheGaps)
{
  const auto opacities = [](int count, bool fadeIn) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
      values.push_back(FadeOpacity(i, count, fadeIn));
    return values;
  };
  // The step is 255 div (count - 1). Five frames step by 63, so the last one reaches 4 * 63 = 252,
  // not 255; fading out subtracts the same values from 255.
  EXPECT_EQ(opacities(5, true), (std::vector<int>{0, 63, 126, 189, 252}));
  EXPECT_EQ(opacities(5, false), (std::vector<int>{255, 192, 129, 66, 3}));
  EXPECT_EQ(opacities(4, true), (std::vector<int>{0, 85, 170, 255}));
  EXPECT_EQ(opacities(2, true), (std::vector<int>{0, 255}));
  EXPECT_EQ(opacities(2, false), (std::vector<int>{255, 0}));
  // 255 div 254 is 1, so the last frame, index 254, has opacity 254.
  EXPECT_EQ(opacities(255, true).back(), 254);
}
