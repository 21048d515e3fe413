#pragma once

#include "platform/Palette.h"

// The 216-colour web palette: entry r*36 + g*6 + b is (51r, 51g, 51b) for
// r, g, b in 0..5. A new handle, owned by the caller.
HPALETTE WebPalette();
