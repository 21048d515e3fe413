#pragma once

#include "gif/GIFTypes.h"

class TBitmap;
class TGIFImage;
class TGIFSubImage;

// The animated GIFs the generators write: the GIF library's settings for
// the colour reduction, then one sub-image per generated picture.

struct TGeneratorGifSettings {
  TDitherMode Dither = dmNearest;
  TColorReduction Reduction = rmQuantize;
  int ReductionBits = 8;
  TGIFCompression Compression = gcLZW;
};

// Sets the library's unit defaults and the image's own reduction settings,
// before any frame is added.
void PrepareGeneratorGif(TGIFImage& image, const TGeneratorGifSettings& settings);

// Adds the picture as a sub-image at (0, 0) of its own size. The first
// sub-image gets the endless-loop extension; every one gets a graphic
// control extension with the delay frameTimeMs div 10 (hundredths of a
// second), no transparency and no disposal. Answers the new sub-image.
TGIFSubImage* AddGeneratorFrame(TGIFImage& image, TBitmap& picture, int frameTimeMs);
