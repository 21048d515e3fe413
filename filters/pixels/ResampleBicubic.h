#pragma once

#include "platform/Bitmap.h"

// Resamples src into dst (already of the wanted size) with cubic B-spline
// weights over a 4x4 neighbourhood; both are used as 24-bit bitmaps. Taps
// that would fall outside the source are clamped to its edge pixels, so
// sources narrower or lower than 4 pixels are safe.
void ResampleBicubic(TBitmap& dst, const TBitmap& src);
