#pragma once

#include "platform/Bitmap.h"

// Edge detection: type 0 the large high-pass filter of size amount / 10
// (1..10), types 1..3 a 3x3 kernel with amount added to every result. Other
// types change nothing.
void FilterDetectEdge(TBitmap& bitmap, int type, int amount);
// The (2n + 1) x (2n + 1) high-pass filter (all weights -1 but the centre),
// anchored at the pixel's top-left corner, positions beyond the last row and
// column taken from them; n is held to 1..10. The last row and column keep
// their pixels.
void FilterDetectEdgeLaplace(TBitmap& bitmap, int n);
