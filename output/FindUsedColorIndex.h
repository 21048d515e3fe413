#pragma once

#include "platform/Types.h"

class TGIFSubImage;

// The index (0..255) of the first entry of the frame's local colour map
// that holds colour and that at least one pixel of the frame uses; -1 when
// no entry qualifies (the colour is absent, or reduction mapped it away).
int FindUsedColorIndex(TGIFSubImage* subImage, TColor colour);
