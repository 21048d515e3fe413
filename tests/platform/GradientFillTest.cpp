/*
 * Checks that GradientFill returns 0 and draws nothing for a mesh it cannot use, and clips a
 * triangle larger than the bitmap.
 */
#include "platform/GradientFill.h"
#include "tests/common/GraphicTestSupport.h"

#include <gtest/gtest.h>

TEST(GradientFill, RefusesBadMeshesAndDrawsNothing)
{
  auto bmpHolder = BlankBitmap(10, 10);
  TBitmap& bmp = *bmpHolder;
  TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {10, 10, 0xFF00, 0, 0, 0}};
  // The second rectangle names vertex 2 where 0 and 1 exist. The first is valid, yet must not be
  // drawn either.
  const GRADIENT_RECT bad[2] = {{0, 1}, {0, 2}};
  EXPECT_EQ(GradientFill(bmp, v, 2, bad, 2, GRADIENT_FILL_RECT_H), 0);
  EXPECT_EQ(GradientFill(bmp, v, 2, bad, 1, 7), 0);
  EXPECT_EQ(bmp.PixelColor(5, 5), clWhite); // as new: white
  // Vertices past the bitmap are clipped, not written.
  TRIVERTEX far[3] = {{-1000, -1000, 0xFF00, 0, 0, 0}, {1000, -5, 0xFF00, 0, 0, 0}, {-5, 1000, 0xFF00, 0, 0, 0}};
  const GRADIENT_TRIANGLE tri = {0, 1, 2};
  EXPECT_EQ(GradientFill(bmp, far, 3, &tri, 1, GRADIENT_FILL_TRIANGLE), 1);
  EXPECT_EQ(bmp.PixelColor(0, 0), clRed);
}
