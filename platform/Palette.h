#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Logical palettes, standing in for GDI's palette handles. A handle is owned
// by whoever created it and released with DeleteObject; the stock palettes
// are shared and DeleteObject ignores them.
struct PALETTEENTRY {
  uint8_t peRed = 0;
  uint8_t peGreen = 0;
  uint8_t peBlue = 0;
  uint8_t peFlags = 0;
  friend bool operator==(const PALETTEENTRY&, const PALETTEENTRY&) = default;
};

constexpr uint8_t PC_RESERVED = 0x01;
constexpr uint8_t PC_EXPLICIT = 0x02;
constexpr uint8_t PC_NOCOLLAPSE = 0x04;

struct TPaletteObject {
  std::vector<PALETTEENTRY> entries;
  bool stock = false;
};
using HPALETTE = TPaletteObject*;

// Creates a palette from count entries, flags kept; nullptr for a negative count.
HPALETTE CreatePalette(const PALETTEENTRY* entries, int count);
HPALETTE CopyPalette(HPALETTE palette);
// Copies count entries from start; with out == nullptr returns the number of
// entries in the palette. Returns the number copied.
int GetPaletteEntries(HPALETTE palette, int start, int count, PALETTEENTRY* out);
int GetPaletteSize(HPALETTE palette);
void DeleteObject(HPALETTE palette);

// Owns a palette handle: releases it with DeleteObject when it goes or is
// replaced (stock palettes are ignored by DeleteObject, so it may hold one).
struct TPaletteDeleter {
  void operator()(TPaletteObject* palette) const { DeleteObject(palette); }
};
using TPaletteHandle = std::unique_ptr<TPaletteObject, TPaletteDeleter>;

// The stock 20-entry default palette (shared; never delete).
HPALETTE DefaultPalette();
// A fixed 256-entry halftone palette of our own (a new handle each call).
HPALETTE CreateHalftonePalette();
// The 16 VGA colours, in the order of the 4-bit system palette.
const std::vector<PALETTEENTRY>& VgaPaletteEntries();
// The fixed 256-colour table that true colour is mapped onto when a bitmap is
// set to pf8bit without a colour table of its own.
const std::vector<PALETTEENTRY>& Fixed256PaletteEntries();
