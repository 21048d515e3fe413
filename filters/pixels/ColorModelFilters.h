#pragma once

#include "platform/Bitmap.h"

// Mode filters that go through a hue-based colour model and back; each
// changes the 24-bit bitmap in place.

// Shifts hue, lightness and saturation by the offset tables' entries
// hue (0..30: -150..150 degrees), lightness and saturation (0..20: -1..1).
// An index outside its table changes nothing.
void FilterHLS(TBitmap& bitmap, int hueIndex, int lightnessIndex, int saturationIndex);
// Gives every pixel the hue of the tone colour (red in the low byte) with a
// lightness and saturation from its own luminance.
void FilterColorTone(TBitmap& bitmap, int color);
// Stretches the colour residue of the inverted picture to the full value range.
void FilterAutoColor(TBitmap& bitmap);

// The offset tables of FilterHLS (the RGB dialog shows the same values).
double HlsHueOffset(int index);       // (index - 15) * 10
double HlsLightnessOffset(int index); // (index - 10) / 10
double HlsSaturationOffset(int index);
