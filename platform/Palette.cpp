/*
 * Keeps palettes as heap objects whose address is the handle. New handles come from CreatePalette,
 * which the copy and halftone functions also go through, and they end in DeleteObject. The stock
 * palette and the two colour tables are instead built once, on first use, and shared by later
 * callers. The 256-colour table takes its end colours from the stock palette.
 */
#include "platform/Palette.h"

#include <algorithm>

HPALETTE CreatePalette(const PALETTEENTRY* entries, int count)
{
  if (count < 0)
    return nullptr;
  auto* palette = new TPaletteObject; // released by DeleteObject, as a GDI handle is
  // Without a source array the palette still gets count entries, each zeroed by the defaults of
  // PALETTEENTRY.
  if (entries)
    palette->entries.assign(entries, entries + count);
  else
    palette->entries.resize(static_cast<size_t>(count));
  return palette;
}

HPALETTE CopyPalette(HPALETTE palette)
{
  if (!palette)
    return nullptr;
  // The stock flag is not carried over, so a copy of the stock palette is an ordinary handle that
  // its owner must release.
  return CreatePalette(palette->entries.data(), static_cast<int>(palette->entries.size()));
}

int GetPaletteSize(HPALETTE palette) { return palette ? static_cast<int>(palette->entries.size()) : 0; }

int GetPaletteEntries(HPALETTE palette, int start, int count, PALETTEENTRY* out)
{
  if (!palette)
    return 0;
  const int size = static_cast<int>(palette->entries.size());
  // Asked before start and count are checked, so a size query works whatever their values.
  if (!out)
    return size;
  if (start < 0 || start >= size || count <= 0)
    return 0;
  // Cuts the request at the palette's end: start 15 and count 10 in a 20-entry palette copy 5.
  const int n = std::min(count, size - start);
  std::copy_n(palette->entries.begin() + start, n, out);
  return n;
}

void DeleteObject(HPALETTE palette)
{
  if (palette && !palette->stock)
    delete palette;
}

HPALETTE DefaultPalette()
{
  static TPaletteObject stock = [] {
    TPaletteObject p;
    p.stock = true;
    p.entries = {{0x00, 0x00, 0x00, 0}, {0x80, 0x00, 0x00, 0}, {0x00, 0x80, 0x00, 0}, {0x80, 0x80, 0x00, 0},
                 {0x00, 0x00, 0x80, 0}, {0x80, 0x00, 0x80, 0}, {0x00, 0x80, 0x80, 0}, {0xC0, 0xC0, 0xC0, 0},
                 {0xC0, 0xDC, 0xC0, 0}, {0xA6, 0xCA, 0xF0, 0}, {0xFF, 0xFB, 0xF0, 0}, {0xA0, 0xA0, 0xA4, 0},
                 {0x80, 0x80, 0x80, 0}, {0xFF, 0x00, 0x00, 0}, {0x00, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0x00, 0},
                 {0x00, 0x00, 0xFF, 0}, {0xFF, 0x00, 0xFF, 0}, {0x00, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0}};
    return p;
  }();
  return &stock;
}

const std::vector<PALETTEENTRY>& VgaPaletteEntries()
{
  static const std::vector<PALETTEENTRY> vga = {
      {0x00, 0x00, 0x00, 0}, {0x80, 0x00, 0x00, 0}, {0x00, 0x80, 0x00, 0}, {0x80, 0x80, 0x00, 0},
      {0x00, 0x00, 0x80, 0}, {0x80, 0x00, 0x80, 0}, {0x00, 0x80, 0x80, 0}, {0x80, 0x80, 0x80, 0},
      {0xC0, 0xC0, 0xC0, 0}, {0xFF, 0x00, 0x00, 0}, {0x00, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0x00, 0},
      {0x00, 0x00, 0xFF, 0}, {0xFF, 0x00, 0xFF, 0}, {0x00, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0}};
  return vga;
}

// The halftone table: the 20 stock colours at both ends (10 first, 10 last)
// and a 6x6x6 colour cube with a grey ramp in between, the usual layout of a
// halftone palette.
const std::vector<PALETTEENTRY>& Fixed256PaletteEntries()
{
  static const std::vector<PALETTEENTRY> table = [] {
    std::vector<PALETTEENTRY> t;
    const auto& stock = DefaultPalette()->entries;
    t.insert(t.end(), stock.begin(), stock.begin() + 10);
    // Red varies slowest, so a cube colour sits at 10 + 36r + 6g + b: r 1, g 2, b 3 is entry 61,
    // colour (51, 102, 153).
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          t.push_back({static_cast<uint8_t>(51 * r), static_cast<uint8_t>(51 * g), static_cast<uint8_t>(51 * b), 0});
    // 10 + 216 = 226; fill to 246 with greys between the cube's steps.
    for (int i = 0; t.size() < 246; ++i) {
      // Twenty greys, from 8 up to 8 + 19 * 12 = 236, so the cast never overflows.
      const auto v = static_cast<uint8_t>(8 + i * 12);
      t.push_back({v, v, v, 0});
    }
    // The last 10 stock colours take entries 246 to 255, which completes 256.
    t.insert(t.end(), stock.begin() + 10, stock.end());
    return t;
  }();
  return table;
}

HPALETTE CreateHalftonePalette()
{
  const auto& t = Fixed256PaletteEntries();
  return CreatePalette(t.data(), static_cast<int>(t.size()));
}
