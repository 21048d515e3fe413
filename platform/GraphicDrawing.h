#pragma once

#include "platform/Bitmap.h"

#include <functional>

class QPainter;

// Painting a graphic onto a bitmap of any format until the canvas draws
// graphics itself: the painter works on a 32-bit copy of the pixels, which
// are then stored back in the bitmap's own format.
void PaintOnBitmap(TBitmap& bitmap, const std::function<void(QPainter&)>& paint);
