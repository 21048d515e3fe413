#include "gif/ColorLookup.h"

#include <algorithm>
#include <cstdlib>

TFastColorLookup::TFastColorLookup(HPALETTE Palette) : FCellCache(new int16_t[32768])
{
  FPaletteSize = std::min(GetPaletteEntries(Palette, 0, 0, nullptr), 256);
  if (FPaletteSize > 0)
    GetPaletteEntries(Palette, 0, FPaletteSize, FPaletteCopy.data());
  std::fill_n(FCellCache.get(), 32768, int16_t{-1});
  for (int i = 0; i < FPaletteSize; ++i) {
    const PALETTEENTRY& e = FPaletteCopy[i];
    FReds[i] = e.peRed;
    FGreens[i] = e.peGreen;
    FBlues[i] = e.peBlue;
    int16_t& cell = FCellCache[CellOf(e.peRed, e.peGreen, e.peBlue)];
    if (cell < 0) // the lowest index of a cell wins
      cell = static_cast<int16_t>(i);
  }
}

int TFastColorLookup::SearchCell(int cell, uint8_t Red, uint8_t Green, uint8_t Blue)
{
  // Distances first, then their minimum, then the first entry at it: three
  // plain loops the compiler vectorises, with the same answer as one pass
  // that keeps the first strictly smaller distance.
  std::array<int32_t, 256> distance;
  const int n = FPaletteSize;
  for (int i = 0; i < n; ++i)
    distance[i] = std::abs(Red - FReds[i]) + std::abs(Green - FGreens[i]) + std::abs(Blue - FBlues[i]);
  int32_t best = 196608;
  for (int i = 0; i < n; ++i)
    best = std::min(best, distance[i]);
  int index = 0;
  for (int i = 0; i < n; ++i)
    if (distance[i] == best) {
      index = i;
      break;
    }
  FCellCache[cell] = static_cast<int16_t>(index);
  return index;
}
