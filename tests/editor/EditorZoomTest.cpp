/*
 * Checks the wheel arithmetic without a window: lines per notch become a step, and a step turns a
 * wheel delta into a zoom level.
 */
#include "editor/EditorZoom.h"

#include <gtest/gtest.h>

TEST(EditorZoom, TheWheelStepIsThreeTimesANotchShareOfALine)
{
  struct Case {
    unsigned Lines;
    int Step;
  };
  // The division comes first and drops its fraction: 7 lines give 17 * 3 = 51, and 121 lines give
  // 0.
  for (const Case& c : {Case{3, 120}, Case{1, 360}, Case{2, 180}, Case{7, 51}, Case{120, 3}, Case{121, 0}, Case{0, 0},
                        Case{0xFFFFFFFFu, 0}})
    EXPECT_EQ(WheelStepForLines(c.Lines), c.Step) << c.Lines << " lines";
}

TEST(EditorZoom, AWheelMessageStepsWholeLevelsWithinOneToTen)
{
  struct Case {
    int Zoom;
    int Delta;
    int Step;
    int Expected;
  };
  // Partial steps are dropped: 239 / 120 is one level.
  const Case cases[] = {
      {1, 360, 120, 4},
      {1, 100, 120, 1},
      {4, -360, 120, 1},
      {4, -100, 120, 4},
      {9, 360, 120, 10},
      {10, 120, 120, 10},
      {2, -600, 120, 1},
      {1, 239, 120, 2},
      {5, 0, 120, 5},
      {1, 32767, 40, 10},
      {10, -32768, 40, 1},
      // A step of 0 (no lines per notch, or page-wise scrolling) is one level a notch.
      {1, 120, 0, 2},
      {1, 360, 0, 4},
      {5, -120, 0, 4},
      {1, 100, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZoomAfterWheel(c.Zoom, c.Delta, c.Step), c.Expected)
        << "zoom " << c.Zoom << " delta " << c.Delta << " step " << c.Step;
}
