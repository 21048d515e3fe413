/*
 * Gives the library's shared settings their starting values: transparent, looping animation drawn
 * asynchronously, LZW compression, and no bitmap built while loading.
 */
#include "gif/GIFSettings.h"

TGIFDrawOptions GIFImageDefaultDrawOptions = GIFOption(goAsync) | GIFOption(goTransparent) | GIFOption(goAnimate) |
                                             GIFOption(goLoop) | GIFOption(goDither) | GIFOption(goAutoDither);
TColorReduction GIFImageDefaultColorReduction = rmNetscape;
int GIFImageDefaultColorReductionBits = 8;
TDitherMode GIFImageDefaultDitherMode = dmNearest;
TGIFCompression GIFImageDefaultCompression = gcLZW;
uint8_t GIFImageDefaultThreadPriority = 3;
int GIFImageDefaultAnimationSpeed = 100;
int GIFDelayExp = 12;
int GIFDefaultDelay = 10;
int GIFMinimumDelay = 3;
int GIFMaximumDelay = 1000;
bool GIFImageRenderOnLoad = false;
bool GIFImageOptimizeOnStream = false;
bool DoAutoDither = false;
bool PaletteDevice = false;

// The order must follow TGIFVersion's values; entry 0 is three blanks, not a version.
const TGIFVersionRec GIFVersions[3] = {{{' ', ' ', ' '}}, {{'8', '7', 'a'}}, {{'8', '9', 'a'}}};
