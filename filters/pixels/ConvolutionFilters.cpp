/*
 * Turns a filter type and an amount into a 3x3 kernel and hands it to one of the two engines of
 * Convolve, which check the bitmap and do all the pixel work.
 */
#include "filters/pixels/ConvolutionFilters.h"

#include "filters/pixels/Convolve.h"

// Each filter's result goes straight into the bitmap: both engines read
// only unchanged pixels, so filtering a copy and copying it back would give
// the same picture.

void FilterSoften(TBitmap& bitmap, int type, int amount)
{
  const int a = amount;
  switch (type) {
  // The amount divides as an integer, so the centre moves in steps: at 15..29 it is 0 and the
  // weights add up to 16, the divisor, which keeps the brightness; each further 15 adds a
  // sixteenth of the pixel itself.
  case 0: ConvolveInt3x3({2, 2, 2, 2, a / 15 - 1, 2, 2, 2, 2}, 16, bitmap); break;
  case 1: ConvolveInt3x3({3, 3, 3, 3, a / 5 + 7, 3, 3, 3, 3}, 32, bitmap); break;
  case 2: ConvolveInt3x3({0, 1, 0, 1, a / 15 + 1, 1, 0, 1, 0}, 6, bitmap); break;
  case 3: ConvolveKernel3x3(bitmap, a, {5, 0, 0, 0, 0, 0, 0, 0, 5}); break;
  case 4: {
    const float k = 0.111f;
    ConvolveKernel3x3(bitmap, a, {k, k, k, k, k, k, k, k, k});
    break;
  }
  case 5:
    ConvolveKernel3x3(bitmap, a, {0.0625f, 0.125f, 0.0625f, 0.125f, 0.25f, 0.125f, 0.0625f, 0.125f, 0.0625f});
    break;
  default: break;
  }
}

void FilterEmboss(TBitmap& bitmap, int type, int amount)
{
  const int a = amount;
  switch (type) {
  case 0: ConvolveInt3x3({1, 0, 1, 0, a / 30 - 1, 0, 1, 0, -2}, 1, bitmap); break;
  case 1: ConvolveInt3x3({1, 1, 1, 1, a / 25 - 3, 1, -1, -1, -1}, 1, bitmap); break;
  // The weights of this and the next three kernels add up to 0, so the divisor becomes 1 and a
  // flat area turns into the plain amount: 128 gives mid-grey with only the edges showing.
  case 2: ConvolveKernel3x3(bitmap, a, {1, 2, 1, 0, 0, 0, -1, -2, -1}); break;
  case 3: ConvolveKernel3x3(bitmap, a, {1, 0, -1, 2, 0, -2, 1, 0, -1}); break;
  case 4: ConvolveKernel3x3(bitmap, a, {1, 1, 1, 0, 0, 0, -1, -1, -1}); break;
  case 5: ConvolveKernel3x3(bitmap, a, {1, 0, -1, 1, 0, -1, 1, 0, -1}); break;
  default: break;
  }
}

void FilterSharpness(TBitmap& bitmap, int type, int amount)
{
  const int a = amount;
  switch (type) {
  case 0: ConvolveInt3x3({-1, -1, -1, -1, a / 10 + 15, -1, -1, -1, -1}, 8, bitmap); break;
  case 1: ConvolveInt3x3({0, -1, 0, -1, a / 20 + 5, -1, 0, -1, 0}, 1, bitmap); break;
  case 2: ConvolveKernel3x3(bitmap, a, {0, -1, 0, -1, 5, -1, 0, -1, 0}); break;
  case 3: ConvolveKernel3x3(bitmap, a, {-1, -1, -1, -1, 9, -1, -1, -1, -1}); break;
  default: break;
  }
}
