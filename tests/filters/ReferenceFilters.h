#pragma once

// Plain step-by-step versions of the pixel routines whose loops the library
// reshapes for speed (tables, rolling rows, specialised divisions, fewer
// passes). They are slow on purpose and serve only as the measure the fast
// routines must equal byte for byte.

#include "filters/pixels/Convolve.h"
#include "platform/Bitmap.h"

namespace Reference {

void ConvolveInt3x3(const TIntKernel& kernel, uint16_t divisor, TBitmap& bitmap);
void ConvolveKernel3x3(TBitmap& bitmap, int offset, const TConvolutionKernel& kernel);
void FilterSoften(TBitmap& bitmap, int type, int amount);
void FilterEmboss(TBitmap& bitmap, int type, int amount);
void FilterSharpness(TBitmap& bitmap, int type, int amount);
void FilterTrace(TBitmap& bitmap, int passes);
void FilterPosterized(TBitmap& bitmap, int step);
void FilterWind(TBitmap& bitmap, int strength);
void FilterSplitLight(TBitmap& bitmap, int passes);
void FilterRGB(TBitmap& bitmap, int dR, int dG, int dB);
void FilterGamma(TBitmap& bitmap, int v);
void FilterContrast(TBitmap& bitmap, int a);
void FilterLightness(TBitmap& bitmap, int a);
void FilterAutoContrast(TBitmap& bitmap);
void FilterHLS(TBitmap& bitmap, int hi, int li, int si);
void FilterColorTone(TBitmap& bitmap, int color);
void FilterAutoColor(TBitmap& bitmap);

} // namespace Reference
