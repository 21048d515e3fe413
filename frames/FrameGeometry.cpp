// Fitting frames to the canvas and the mirror rectangles of the flip modes.
#include "frames/FrameGeometry.h"

#include <cmath>

void FitSize(int width, int height, int boxWidth, int boxHeight, int& fitWidth, int& fitHeight)
{
  fitWidth = fitHeight = 0;
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
    return;
  // Single precision on purpose: it decides the pixel that is sometimes lost.
  const float rx = static_cast<float>(static_cast<double>(width) / boxWidth);
  const float ry = static_cast<float>(static_cast<double>(height) / boxHeight);
  const double r = rx > ry ? rx : ry;
  fitWidth = static_cast<int>(std::trunc(width / r));
  fitHeight = static_cast<int>(std::trunc(height / r));
}

void FitFrameRect(MYRECT& rect, int width, int height, bool stretch, int frameWidth, int frameHeight)
{
  if (stretch) {
    FitSize(width, height, frameWidth, frameHeight, rect.Width, rect.Height);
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
  case 1: return Rect(width - 1, 0, -1, height);
  case 2: return Rect(0, height - 1, width, -1);
  case 3: return Rect(width - 1, height - 1, -1, -1);
  default: return Rect(0, 0, width, height);
  }
}
