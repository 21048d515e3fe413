#pragma once

#include "gif/GIFTypes.h"

// Unit-wide settings of the GIF library. Callers set them before they create
// a TGIFImage, which copies the defaults once, when it is made; the painter
// and the loader read the others when they run. Plain variables: set and use
// them on one thread.
extern TGIFDrawOptions GIFImageDefaultDrawOptions;
extern TColorReduction GIFImageDefaultColorReduction;
extern int GIFImageDefaultColorReductionBits;
extern TDitherMode GIFImageDefaultDitherMode;
extern TGIFCompression GIFImageDefaultCompression;
extern uint8_t GIFImageDefaultThreadPriority;
extern int GIFImageDefaultAnimationSpeed;
extern int GIFDelayExp;
extern int GIFDefaultDelay;
extern int GIFMinimumDelay;
extern int GIFMaximumDelay;
// Build each frame's bitmap right after its pixels are read.
extern bool GIFImageRenderOnLoad;
extern bool GIFImageOptimizeOnStream;
// Whether the screen has at most 8 bits per pixel. Our displays are true
// colour, so both stay false and rendering never dithers by itself.
extern bool DoAutoDither;
extern bool PaletteDevice;

// The version texts written in the file header, indexed by TGIFVersion.
extern const TGIFVersionRec GIFVersions[3];
