#pragma once

#include "platform/Bitmap.h"

// Marble: every pixel moves to a position bent by sines (or tangents) of
// its row and column remainders modulo the turbulence, scaled by the scale.
// A turbulence below 1 or a scale of 0 changes nothing.
void FilterMarble1(TBitmap& bitmap, int turbulence, double scale);
void FilterMarble2(TBitmap& bitmap, int turbulence, double scale);
void FilterMarble3(TBitmap& bitmap, int turbulence, double scale);
void FilterMarble4(TBitmap& bitmap, int turbulence, double scale);
void FilterMarble5(TBitmap& bitmap, int turbulence, double scale);
void FilterMarble6(TBitmap& bitmap, int turbulence, double scale);

// Shades the picture by the tiled pattern: bright pattern areas darken and
// dark ones lighten (the reverse with invert), by amount / 765 per level
// away from the middle.
void FilterWatermark(TBitmap& bitmap, const TBitmap& pattern, int amount, bool invert);
