#pragma once

#include "platform/Bitmap.h"

// Soften, emboss and sharpen: a kernel chosen by type, with the amount in
// the kernel's centre (integer kernels) or added to every result (float
// kernels). A type outside the table leaves the picture unchanged.
void FilterSoften(TBitmap& bitmap, int type, int amount);    // types 0..5
void FilterEmboss(TBitmap& bitmap, int type, int amount);    // types 0..5
void FilterSharpness(TBitmap& bitmap, int type, int amount); // types 0..3
