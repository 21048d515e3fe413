#pragma once

#include "platform/Bitmap.h"

// Channel-by-channel and statistical tone routines, and the centre zoom;
// each changes the 24-bit bitmap in place.

void FilterRGB(TBitmap& bitmap, int dR, int dG, int dB); // each channel + its offset, clamped
// Gamma (v + 2) / 10: v = 8 changes nothing.
void FilterGamma(TBitmap& bitmap, int v);
void FilterInverse(TBitmap& bitmap);    // 255 - c
void FilterGreyScale(TBitmap& bitmap);  // (77 R + 150 G + 29 B + 128) >> 8
void FilterMonochrome(TBitmap& bitmap); // (R + G + B) / 3
void FilterSepia(TBitmap& bitmap, int a);
void FilterContrast(TBitmap& bitmap, int a);   // 100 changes nothing, 0 is flat grey 128
void FilterSaturation(TBitmap& bitmap, int a); // 255 changes nothing, 0 is grey
void FilterLightness(TBitmap& bitmap, int a);  // 0 changes nothing, 255 is white
// Stretches each channel's range over the picture to 0..255.
void FilterAutoContrast(TBitmap& bitmap);
// Black and white by the 8 x 8 ordered-dither matrix.
void FilterHalftone(TBitmap& bitmap);
// Zooms the centre 1/n of the picture over the whole of it: mode 0 repeats
// pixels, any other mode resamples bicubically. n below 1, or a centre
// region of width or height 0, changes nothing.
void FilterIncrease(TBitmap& bitmap, int mode, int n);
