#pragma once

// The picture of the paint editor's palette window, made in code: a pale
// background with 9 columns by 39 rows of 9 x 9 swatches, every colour
// made of the components 00, 33, 66, 99, CC and FF.

#include "platform/Types.h"

#include <memory>

class TBitmap;

constexpr int kPaletteWidth = 92;
constexpr int kPaletteHeight = 392;
constexpr int kPaletteColumns = 9;
constexpr int kPaletteRows = 39;
constexpr int kSwatchSize = 9;
// The background between and around the swatches.
constexpr TColor kPaletteBackground = 0x00D2F3F4; // red 244, green 243, blue 210

// Where a swatch starts in the picture (column and row from 0).
constexpr int SwatchLeft(int column) { return 2 + 10 * column; }
constexpr int SwatchTop(int row) { return 1 + 10 * row; }

// The colour of a swatch (column and row from 0), 0x00BBGGRR.
TColor PaletteSwatchColor(int row, int column);

// The whole palette picture, 24 bits per pixel.
std::unique_ptr<TBitmap> MakePaletteBitmap();
