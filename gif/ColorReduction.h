#pragma once

#include "gif/ColorLookup.h"
#include "gif/GIFTypes.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

// Reduces a bitmap to a pf8bit bitmap whose 256-entry colour table holds the
// method's palette (padded with zero entries), or, with rmNone, returns a
// pf24bit copy and leaves the source alone. Every other method converts the
// source in place to pf24bit. ReductionBits (0..8) sizes the rmQuantize
// palette at 2^bits colours; CustomPalette is read by rmPalette only and
// stays the caller's. A palette without entries, or a method or dither mode
// outside its enumeration, gives an empty bitmap.
std::unique_ptr<TBitmap> ReduceColors(TBitmap& Bitmap, TColorReduction ColorReduction, TDitherMode DitherMode,
                                      int ReductionBits, HPALETTE CustomPalette = nullptr);

// The same reduction (any method but rmNone and rmPalette) straight into
// Indices, Width x Height bytes with the rows top down and no gaps, and
// ColorTable, the 256 entries the reduced bitmap's table would hold: no
// bitmap is made. False, with Indices untouched, where ReduceColors gives
// an empty bitmap, and for rmNone. The source is converted in place to
// pf24bit, as ReduceColors does.
bool ReduceColorsInto(TBitmap& Bitmap, TColorReduction ColorReduction, TDitherMode DitherMode, int ReductionBits,
                      uint8_t* Indices, std::vector<TRGBQuad>& ColorTable);

// The colour lookup that ReduceColors uses for the method over the palette.
std::unique_ptr<TColorLookup> CreateColorLookup(TColorReduction ColorReduction, HPALETTE Palette);

// One octree palette for several bitmaps, fed in list order (each converted in
// place to pf24bit): ColorCount colours, or with WindowsColors 256 entries of
// which 236 are quantized. Raises GIFException "Invalid bitmap list" for a
// missing or empty list or a missing bitmap, "Color table overflow" for more
// than 256 colours. Returns a new handle owned by the caller.
HPALETTE CreateOptimizedPaletteFromManyBitmaps(const std::vector<TBitmap*>* Bitmaps, int ColorCount, int ColorBits,
                                               bool WindowsColors);
