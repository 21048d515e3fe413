// Fitting frames to the canvas and the mirror rectangles of the flip modes.
#include "frames/FrameGeometry.h"

#include <algorithm>
#include <cstdint>

void FitSize(int width, int height, int boxWidth, int boxHeight, int& fitWidth, int& fitHeight)
{
  fitWidth = fitHeight = 0;
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
    return;
  // In whole numbers: a ratio in floating point can land a hair below the
  // box side and truncate a whole pixel away.
  const int64_t w = width, h = height, bw = boxWidth, bh = boxHeight;
  // Compares width / boxWidth with height / boxHeight by cross-multiplying, in 64 bits so the
  // products cannot overflow. For 300 x 200 in 100 x 100, 30000 >= 20000 holds, so the width
  // becomes 100 and the height 200 * 100 / 300 = 66.
  if (w * bh >= h * bw) {
    fitWidth = boxWidth;
    fitHeight = static_cast<int>(std::max<int64_t>(1, h * bw / w));
  } else {
    fitHeight = boxHeight;
    fitWidth = static_cast<int>(std::max<int64_t>(1, w * bh / h));
  }
}

void FitFrameRect(MYRECT& rect, int width, int height, bool stretch, int frameWidth, int frameHeight)
{
  if (stretch) {
    FitSize(width, height, frameWidth, frameHeight, rect.Width, rect.Height);
    // Returning here leaves Left and Top as they were, even when they lie past the canvas edge.
    return;
  }
  if (rect.Left >= frameWidth)
    rect.Left = 0;
  if (rect.Top >= frameHeight)
    rect.Top = 0;
  if (rect.Width > frameWidth)
    rect.Width = frameWidth;
  if (rect.Height > frameHeight)
    rect.Height = frameHeight;
}

TRect FlipRect(int mode, int width, int height)
{
  switch (mode) {
  // A mirrored axis runs backwards, from the last pixel to an excluded end of -1. For width 10
  // that is 9 to -1, an extent of -10, so the size still matches the picture.
  case 1: return Rect(width - 1, 0, -1, height);
  case 2: return Rect(0, height - 1, width, -1);
  case 3: return Rect(width - 1, height - 1, -1, -1);
  default: return Rect(0, 0, width, height);
  }
}

void FramePictureSize(int sourceWidth, int sourceHeight, bool stretch, int canvasWidth, int canvasHeight,
                      int& pictureWidth, int& pictureHeight)
{
  pictureWidth = sourceWidth;
  pictureHeight = sourceHeight;
  // A picture that already fits keeps its size in both modes; without this test the stretch branch
  // would enlarge it.
  if (sourceWidth <= canvasWidth && sourceHeight <= canvasHeight)
    return;
  if (stretch) {
    FitSize(sourceWidth, sourceHeight, canvasWidth, canvasHeight, pictureWidth, pictureHeight);
  } else {
    pictureWidth = std::min(sourceWidth, canvasWidth);
    pictureHeight = std::min(sourceHeight, canvasHeight);
  }
}

void KeepFrameOnCanvas(MYRECT& rect, int pictureWidth, int pictureHeight, int canvasWidth, int canvasHeight)
{
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow, when the picture or canvas size is 0.
  rect.Width = std::clamp(rect.Width, 1, std::max(1, pictureWidth));
  rect.Height = std::clamp(rect.Height, 1, std::max(1, pictureHeight));
  // The corner may go no further than the last canvas column: Left 500 on a canvas 320 wide
  // becomes 319.
  rect.Left = std::clamp(rect.Left, 0, std::max(0, canvasWidth - 1));
  rect.Top = std::clamp(rect.Top, 0, std::max(0, canvasHeight - 1));
}
