#pragma once

#include "platform/Palette.h"

#include <array>
#include <cstdint>
#include <memory>

// Maps a 24-bit colour to an index of a palette of at most 256 colours and
// tells which colour that index shows.
class TColorLookup {
public:
  virtual ~TColorLookup() = default;
  virtual int FindIndex(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) = 0;
  int PaletteSize() const { return FPaletteSize; }

protected:
  int FPaletteSize = 0;
};

// Nearest palette entry by the sum of channel differences, cached per 5-5-5
// colour cell: the first answer found in a cell (or the lowest palette entry
// lying in it) answers every later colour of that cell.
class TFastColorLookup final : public TColorLookup {
public:
  // Takes up to the first 256 entries of the palette.
  explicit TFastColorLookup(HPALETTE Palette);

  int FindIndex(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) override
  {
    const int cell = CellOf(Red, Green, Blue);
    int index = FCellCache[cell];
    if (index < 0)
      index = SearchCell(cell, Red, Green, Blue);
    const PALETTEENTRY& e = FPaletteCopy[index];
    R = e.peRed;
    G = e.peGreen;
    B = e.peBlue;
    return index;
  }

  static int CellOf(uint8_t Red, uint8_t Green, uint8_t Blue) { return (Blue >> 3) * 1024 + (Green >> 3) * 32 + (Red >> 3); }

private:
  int SearchCell(int cell, uint8_t Red, uint8_t Green, uint8_t Blue);

  std::array<PALETTEENTRY, 256> FPaletteCopy{};
  // Channels apart, so the full search runs over plain integer arrays.
  std::array<int32_t, 256> FReds{}, FGreens{}, FBlues{};
  std::unique_ptr<int16_t[]> FCellCache;
};

// The 216-colour web cube; the palette itself is not read.
class TNetscapeColorLookup final : public TColorLookup {
public:
  explicit TNetscapeColorLookup(HPALETTE = nullptr) { FPaletteSize = 216; }
  int FindIndex(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) override
  {
    const int r = (Red + 3) / 51, g = (Green + 3) / 51, b = (Blue + 3) / 51;
    R = static_cast<uint8_t>(r * 51);
    G = static_cast<uint8_t>(g * 51);
    B = static_cast<uint8_t>(b * 51);
    return r * 36 + g * 6 + b;
  }
};

// 256 greys by luminance.
class TGrayScaleLookup final : public TColorLookup {
public:
  explicit TGrayScaleLookup(HPALETTE = nullptr) { FPaletteSize = 256; }
  int FindIndex(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) override
  {
    const auto v = static_cast<uint8_t>((Red * 77 + Green * 150 + Blue * 29) >> 8);
    R = G = B = v;
    return v;
  }
};

// Black (0) or white (1) by luminance; mid grey 127 is still black.
class TMonochromeLookup final : public TColorLookup {
public:
  explicit TMonochromeLookup(HPALETTE = nullptr) { FPaletteSize = 2; }
  int FindIndex(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) override
  {
    const bool white = Red * 77 + Green * 150 + Blue * 29 > 127 * 256;
    R = G = B = white ? 255 : 0;
    return white ? 1 : 0;
  }
};

// Calls fn with the lookup as its own class, so that a loop over many pixels
// is compiled once per lookup with the search inlined; an unknown lookup class
// goes through the virtual call.
template <class Fn>
void VisitColorLookup(TColorLookup& lookup, Fn&& fn)
{
  if (auto* fast = dynamic_cast<TFastColorLookup*>(&lookup))
    fn(*fast);
  else if (auto* netscape = dynamic_cast<TNetscapeColorLookup*>(&lookup))
    fn(*netscape);
  else if (auto* gray = dynamic_cast<TGrayScaleLookup*>(&lookup))
    fn(*gray);
  else if (auto* mono = dynamic_cast<TMonochromeLookup*>(&lookup))
    fn(*mono);
  else
    fn(lookup);
}
