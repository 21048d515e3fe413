#pragma once

#include "platform/Bitmap.h"

#include <array>
#include <cstdint>

// The two 3x3 convolution engines of the pixel routines. Weights are in
// row-major order: 0..2 the row above (left, centre, right), 3..5 the
// pixel's own row, 6..8 the row below.
using TIntKernel = std::array<int32_t, 9>;
using TConvolutionKernel = std::array<float, 9>;

// Integer convolution of every pixel, the picture extended by one pixel on
// each side by repeating its edge pixels: each channel becomes
// clamp(sum / divisor) in 32-bit integer arithmetic. A divisor of 0 changes
// nothing.
void ConvolveInt3x3(const TIntKernel& kernel, uint16_t divisor, TBitmap& bitmap);

// Single-precision convolution of the inner pixels (the outermost rows and
// columns keep their values): each channel becomes
// clamp(trunc(offset + sum / divisor)), the divisor being the sum of the
// weights, or 1 when that sum is not above 0.
void ConvolveKernel3x3(TBitmap& bitmap, int offset, const TConvolutionKernel& kernel);
