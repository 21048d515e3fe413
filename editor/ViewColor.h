#pragma once

// The colour the paint editor's view shows at a view position, computed
// from the picture rather than read back from the screen.

#include "platform/Types.h"

#include <optional>

class TBitmap;

// The view shows every picture pixel as a zoom x zoom block; with the grid
// on (zoom above 1) the last row and column of every block that is not at
// the view's far edge are inverted, and where a grid row and a grid column
// cross the two inversions cancel. Nothing outside the view.
std::optional<TColor> ViewColorAt(const TBitmap& image, int zoom, bool grid, int X, int Y);
