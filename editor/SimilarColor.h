#pragma once

// The similar-colour ("magic") fill on a picture's pixels, free of any
// window so that it can be checked and timed on its own.

#include "platform/Types.h"

#include <cstdint>

class TBitmap;

// The colour a similar-colour fill starts from and the ranges it accepts.
struct TSimilarRange {
  uint8_t SampleR = 0, SampleG = 0, SampleB = 0;
  uint8_t LowR = 0, LowG = 0, LowB = 0;
  uint8_t HighR = 0, HighG = 0, HighB = 0;
};

// The ranges around a sample colour: each channel within the tolerance
// (clamped to 0..255), bounds included.
TSimilarRange SimilarRange(uint8_t r, uint8_t g, uint8_t b, int tolerance);

// Replaces, inside the rectangle (left, top, width, height) of the bitmap,
// every pixel whose red, green and blue each lie within the tolerance of the
// seed's colour by (r, g, b), wherever it lies in the rectangle, connected
// to the seed or not. The seed (seedX, seedY) counts from the rectangle's
// top-left corner. The rectangle is cut to the picture; a seed outside what
// is left changes nothing and the result is false. Works on every pixel
// format (24- and 32-bit pictures in place, the others through a 24-bit
// copy of the rectangle).
bool ReplaceSimilarColorIn(TBitmap& bitmap, int left, int top, int width, int height, int seedX, int seedY,
                           int tolerance, uint8_t r, uint8_t g, uint8_t b, TSimilarRange* used = nullptr);
