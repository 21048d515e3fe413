#pragma once

#include "platform/Bitmap.h"

#include <cstdint>

// The distort routines that shift rows, columns or tiles, cast shadows or
// blur; each changes the 24-bit bitmap in place. Argument values no dialog
// offers and that have no sound meaning (negative amplitudes, distances,
// passes or amounts) change nothing.

// Shifts every row (vertical, "Y" wave) or column by a sine or cosine of its
// number times the amplitude, plus the amplitude, wrapping around.
void FilterWater(TBitmap& bitmap, int amplitude, int frequency, bool cosine, bool vertical);

// The ripple routines push pixels down by an offset that runs along each
// row; row 0 never moves and amplitudes above half the height act as half.
void FilterRippleTooth(TBitmap& bitmap, int amplitude);
void FilterRippleTriangle(TBitmap& bitmap, int amplitude);
// Random offsets; the generator is seeded with the clock's seconds before
// every row, so rows started within one second move together.
void FilterRippleRandom1(TBitmap& bitmap, int amplitude);
// Random offsets, seeded once: every row gets its own.
void FilterRippleRandom2(TBitmap& bitmap, int amplitude);

// The calendar time in whole seconds that seeds the ripples; tests set their
// own clock, and nullptr restores the real one.
using SecondsClock = int64_t (*)();
void SetRippleClock(SecondsClock clock);

// direction 0 moves even rows left and odd rows right by amount percent of
// the width; otherwise even columns up and odd columns down.
void FilterShake(TBitmap& bitmap, int direction, int amount);

// Dark areas spread their colour plus one distance pixels toward the named
// direction.
void FilterShadowUpLeft(TBitmap& bitmap, int distance);
void FilterShadowDownLeft(TBitmap& bitmap, int distance);
void FilterShadowUpRight(TBitmap& bitmap, int distance);
void FilterShadowDownRight(TBitmap& bitmap, int distance);

// Each inner pixel becomes the mean of its four neighbours, in place.
void FilterAntiAlias(TBitmap& bitmap, int passes);
// Each pixel becomes the mean of its four diagonal neighbours at distance 3,
// in place.
void FilterGaussBlur(TBitmap& bitmap, int passes);
// Lays columns x rows tiles out again in an order shuffled from the
// run-time generator.
void FilterPuzzle(TBitmap& bitmap, int columns, int rows);
// Lifts the columns along a cosine wave: width in percent of three quarters
// of the height, frequency in tenths of a half wave across the picture.
void FilterRibbon(TBitmap& bitmap, int width, int frequency);
// Squeezes every row into a span given by the type (0..6) and amount; the
// rest of the row is white.
void FilterFigure(TBitmap& bitmap, int type, int amount);
