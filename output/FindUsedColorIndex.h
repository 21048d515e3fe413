#pragma once

#include "platform/Types.h"

class TGIFGraphicControlExtension;
class TGIFSubImage;
struct GIFOPTIONS;

// The index (0..255) of the first entry of the frame's local colour map
// that holds colour and that at least one pixel of the frame uses; -1 when
// no entry qualifies (the colour is absent, or reduction mapped it away).
int FindUsedColorIndex(TGIFSubImage* subImage, TColor colour);

// Makes a frame transparent as its GIF options ask: the control extension's
// transparent index becomes the entry FindUsedColorIndex gives for the
// options' transparent colour. Options without transparency, or a colour
// none of the frame's pixels has, leave the frame opaque.
void MarkTransparentColor(TGIFGraphicControlExtension& control, TGIFSubImage& frame, const GIFOPTIONS& options);
