#pragma once

#include "platform/Bitmap.h"

// The pixel-by-pixel routines of the stylize category; each changes the
// 24-bit bitmap in place.

// Blackens colour borders found on an 8-bit copy (the fixed 256-colour
// table): passes 1 or less change nothing, 2 scan forward, 3 or more scan
// forward and backward.
void FilterTrace(TBitmap& bitmap, int passes);
// Inverts every pixel whose mean (R + G + B) / 3 is above the threshold.
void FilterSolorized(TBitmap& bitmap, int threshold);
// Every channel becomes step * (c / step); a step below 1 changes nothing.
void FilterPosterized(TBitmap& bitmap, int step);
// Horizontal streaks: colours held to the right in a pattern of rows.
// Strengths below 5 change nothing.
void FilterWind(TBitmap& bitmap, int strength);
// type 0 displaces pixels by up to amount / 2 (two short draws a pixel; an
// amount below 1 changes nothing and draws nothing), type 1 adds noise to
// each channel and type 2 the same noise to all three (long draws; none
// when the amount is 0). Other types change nothing.
void FilterNoise(TBitmap& bitmap, int type, int amount);
// Lifts the mid-tones along a quarter sine, passes times.
void FilterSplitLight(TBitmap& bitmap, int passes);
