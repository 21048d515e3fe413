#pragma once

#include "platform/Bitmap.h"

#include <array>
#include <cstdint>

// Each pixel takes the colour found where n steps of z -> z^2 + c, started at
// c = the pixel's place, send it. Iteration counts outside 1..100 change
// nothing.
void FilterFractal(TBitmap& bitmap, int n);

// The floating source position of pixel (x, y) of a w x h picture after n
// steps, wrapped into the picture when it leaves it; always true.
bool FractalMapPoint(int x, int y, double& sx, double& sy, int w, int h, int n);
// n steps of z -> z^2 + c with c the start value of z; no escape test.
void FractalIterate(double& zx, double& zy, int n);

using TPixel3 = std::array<uint8_t, 3>; // memory order: blue, green, red

// Bilinear blend of four pixels at the fractions x, y (each in
// (-FLT_EPSILON, 1), asserted), channels truncated.
TPixel3 BilinearBlend4(const TPixel3& p00, const TPixel3& p10, const TPixel3& p01, const TPixel3& p11, double x,
                       double y);
