#pragma once

#include "platform/Bitmap.h"

// The distort routines that move pixels by a mapping around a centre; each
// changes the 24-bit bitmap in place. A computed position outside the
// picture (NaN and overflowing values included) takes each routine's own
// fallback; argument values no dialog offers and that would divide by zero
// change nothing.

// Pulls pixels toward the centre along the square root of the distance.
void FilterWarp(TBitmap& bitmap, int amount);
void FilterMoire(TBitmap& bitmap, int amount);
// amount: degrees of turn per pixel of radius.
void FilterSwirl(TBitmap& bitmap, int amount);
// A centre whose larger coordinate is 0 or below changes nothing.
void FilterSphere(TBitmap& bitmap, int centreX, int centreY);
// In place, single precision; amount 0 changes nothing.
void FilterTwist(TBitmap& bitmap, int amount);
// A radius or zoom of 0 or below changes nothing.
void FilterFishEye(TBitmap& bitmap, int radius, double zoom, bool invert);
// Strength 0 or below changes nothing.
void FilterCylinder(TBitmap& bitmap, int strength);
// Remaps the top-left area of width x height; 0 in either changes nothing.
void FilterTailor(TBitmap& bitmap, int width, int height);
// A rotational blur over arc degrees; arcs outside 1..360 change nothing.
void FilterBlurRadial(TBitmap& bitmap, int arc);
