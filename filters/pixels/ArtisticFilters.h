#pragma once

#include "platform/Bitmap.h"

#include <cstdint>

// The remaining artistic routines; each changes the 24-bit bitmap in place.

// Up to count round, lens-like drops of diameters between 5 and size that do
// not overlap, placed with the run-time generator (not seeded here). A drop
// that finds no free place in 10000 attempts ends the placing. Sizes outside
// 2..1000 change nothing.
void FilterRainDrops(TBitmap& bitmap, int count, int size);
// Every pixel becomes the mean colour of the most frequent luminance level
// (levels mod 256 + 1 of them) in its window of the given radius.
void FilterOilPaint(TBitmap& bitmap, int levels, uint8_t radius);
// White where the luminance is above t (held to 0..255), black elsewhere.
void FilterThreshold(TBitmap& bitmap, int t);
// Lightens and darkens thin lines in every step x step cell; steps below 3
// and depth 0 change nothing.
void Filter3DGrid(TBitmap& bitmap, int step, int depth);
// A screen's colour mask (types 0..3): one channel per pixel becomes
// 2 x channel + amount. Other types change nothing.
void FilterVideo(TBitmap& bitmap, int type, int amount);
