/*
 * Builds the fixed palettes: the colour cube and greys are filled into a local entry list and
 * passed to CreatePalette, while the default and halftone ones come from the platform's palette
 * calls.
 */
#include "gif/FixedPalettes.h"

#include <vector>

namespace {

HPALETTE GreyPalette(std::initializer_list<int> levels)
{
  std::vector<PALETTEENTRY> entries;
  for (int v : levels) {
    // Levels must lie in 0..255, as the cast would wrap others.
    const auto c = static_cast<uint8_t>(v);
    entries.push_back({c, c, c, PC_NOCOLLAPSE});
  }
  return CreatePalette(entries.data(), static_cast<int>(entries.size()));
}

} // namespace

HPALETTE WebPalette()
{
  std::vector<PALETTEENTRY> entries;
  entries.reserve(216);
  // Six steps of 51 reach exactly 255. For r = 1, g = 2, b = 3 the entry is 36 + 12 + 3 = 51,
  // holding (51, 102, 153).
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        entries.push_back(
            {static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51), static_cast<uint8_t>(b * 51), 0});
  return CreatePalette(entries.data(), static_cast<int>(entries.size()));
}

HPALETTE MakeWindowsGrayPalette() { return GreyPalette({0, 128, 192, 255}); }

HPALETTE MakeMonochromePalette() { return GreyPalette({0, 255}); }

HPALETTE MakeGrayScalePalette()
{
  std::vector<PALETTEENTRY> entries;
  entries.reserve(256);
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<uint8_t>(i);
    entries.push_back({c, c, c, PC_NOCOLLAPSE});
  }
  return CreatePalette(entries.data(), static_cast<int>(entries.size()));
}

HPALETTE MakeDefaultPalette() { return CopyPalette(DefaultPalette()); }

HPALETTE MakeHalftonePalette() { return CreateHalftonePalette(); }
