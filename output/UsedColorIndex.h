#pragma once

#include "platform/Types.h"

class TGIFSubImage;

// The index of the frame's local colour-map entry that equals colour and
// that at least one of its pixels uses: entries are tried in map order,
// the pixels row by row from the top, and the first used entry wins. -1
// when no entry qualifies (the colour is not in the map, or no pixel uses it).
int FindUsedColorIndex(TGIFSubImage* subImage, TColor colour);
