/*
 * Fills 216 entries with blue changing fastest, so the last, 215, comes out as white (255, 255,
 * 255).
 */
#include "gif/WebPalette.h"

HPALETTE WebPalette()
{
  PALETTEENTRY entries[216];
  int n = 0;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        entries[n++] = {static_cast<uint8_t>(51 * r), static_cast<uint8_t>(51 * g), static_cast<uint8_t>(51 * b), 0};
  return CreatePalette(entries, 216);
}
