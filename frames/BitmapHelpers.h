#pragma once

#include "filters/pixels/ResampleBicubic.h" // ResampleBicubic, offered here too
#include "platform/Bitmap.h"

#include <functional>

// Scales a 24-bit bitmap in place to the largest size with its aspect ratio
// that fits maxWidth x maxHeight. It enlarges as well as shrinks: callers
// that must not enlarge test the size first.
void FitBitmapIntoBox(TBitmap& bitmap, int maxWidth, int maxHeight);

// The bitmap format that matches the screen's bits per pixel: 32 -> pf32bit,
// 16 -> pf16bit, 15 -> pf15bit, anything else -> pf24bit. A true-colour
// screen of depth 24 stores 32 bits per pixel, so it gives pf32bit.
TPixelFormat ScreenPixelFormat();

// Where ScreenPixelFormat reads the screen depth (bits per pixel times
// planes); tests set their own, an empty function restores the real screen.
void SetScreenDepthSource(std::function<int()> source);
