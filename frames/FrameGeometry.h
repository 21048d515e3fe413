#pragma once

#include "frames/FrameModel.h"
#include "platform/Types.h"

// The one rule by which a picture of width x height fits a box: both ratios
// in single precision, the larger one divides, sizes truncated toward zero
// (so a side can come out a pixel short of the box). Zero sizes give 0 x 0.
void FitSize(int width, int height, int boxWidth, int boxHeight, int& fitWidth, int& fitHeight);

// The frame rectangle for a source of width x height on a frameWidth x
// frameHeight canvas. Stretch: Width and Height become the fitted size,
// Left and Top stay. No stretch: Left (Top) back to 0 when at or past the
// canvas edge, Width and Height lowered to the canvas.
void FitFrameRect(MYRECT& rect, int width, int height, bool stretch, int frameWidth, int frameHeight);

// The destination rectangle (Left, Top, Right, Bottom) that mirrors a
// width x height picture by flip mode 0..3 in a stretching copy.
TRect FlipRect(int mode, int width, int height);
