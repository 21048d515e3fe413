#pragma once

// Step-by-step versions of the routines whose windows the library keeps as
// running sums: the measure the fast ones must equal byte for byte.

#include "platform/Bitmap.h"

#include <cstdint>

namespace Reference {

void FilterOilPaint(TBitmap& bitmap, int levels, uint8_t radius);
void FilterDetectEdgeLaplace(TBitmap& bitmap, int n);

} // namespace Reference
