#pragma once

#include "frames/FrameModel.h"

#include <cstdint>

class TAVIForm;
class TGIFSubImage;

// The GIF options of a frame made from a GIF sub-image: the defaults with
// the sub-image's colour depth as reduction bits and, when it has a graphic
// control extension, its disposal and transparency. The bits are those of
// its local colour table, else of the colour table it uses, kept within
// 3..8 so the frame can always be reduced again.
GIFOPTIONS FrameOptionsFromSubImage(const GIFOPTIONS& defaults, const TGIFSubImage& image);
// The same from the main form's FDefaultGifOptions into dest.
void FrameOptionsFromSubImage(GIFOPTIONS& dest, const TAVIForm* form, const TGIFSubImage* image);

// A sub-image's display time in milliseconds: its control extension's delay
// (hundredths of a second) times 10, held at 65535; fallback when it has no
// extension or a zero delay.
uint16_t SubImageDelay(const TGIFSubImage& image, uint16_t fallback);
