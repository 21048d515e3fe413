#pragma once

#include "platform/Palette.h"

// Each returns a new palette handle owned by the caller.

// The 216-colour web cube: entry r*36 + g*6 + b is (51r, 51g, 51b), red
// slowest, blue fastest; no flags.
HPALETTE WebPalette();
// Greys 0, 128, 192, 255, each marked no-collapse.
HPALETTE MakeWindowsGrayPalette();
// Black then white, each marked no-collapse.
HPALETTE MakeMonochromePalette();
// Entry i is (i, i, i) for i = 0..255, each marked no-collapse.
HPALETTE MakeGrayScalePalette();
// A copy of the 20-colour default palette.
HPALETTE MakeDefaultPalette();
// The fixed 256-colour halftone table (the 20 default colours at both ends).
HPALETTE MakeHalftonePalette();
