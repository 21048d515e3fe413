// The palette: a grey ramp, then six bands of hues of five rows each (cyan
// to blue, blue to magenta, magenta to red, red to yellow, yellow to green,
// green to cyan), each row dark at the left and light at the right, then
// eight rows of muted tones.
#include "editor/PaletteImage.h"

#include "platform/Bitmap.h"

#include <array>
#include <cmath>

namespace {

// Components count in steps of 0x33: 0 is 00, 5 is FF.
struct TSteps {
  int R, G, B;
};

TColor FromSteps(const TSteps& s) { return RGB(s.R * 0x33, s.G * 0x33, s.B * 0x33); }

constexpr std::array<int, kPaletteColumns> kGreyRamp = {0, 1, 2, 2, 3, 3, 4, 4, 5};

// The hue of rows 1 to 30 (from 0): one band of five rows from each pure
// hue toward the next.
TSteps BandHue(int band, int step)
{
  // Each band starts at a pure hue and moves one channel by `step`.
  switch (band) {
  case 0: return {0, 5 - step, 5}; // cyan to blue
  case 1: return {step, 0, 5};     // blue to magenta
  case 2: return {5, 0, 5 - step}; // magenta to red
  case 3: return {5, step, 0};     // red to yellow
  case 4: return {5 - step, 5, 0}; // yellow to green
  default: return {0, 5, step};    // green to cyan
  }
}

int Darker(int component, int column) { return static_cast<int>(std::lround(component * (column + 1) / 5.0)); }

int Lighter(int component, int column)
{
  return static_cast<int>(std::lround(component + (5 - component) * (column - 4) / 5.0));
}

// A hue row: five darker tones up to the hue, then four toward white.
TSteps HueTone(const TSteps& hue, int column)
{
  if (column <= 4)
    return {Darker(hue.R, column), Darker(hue.G, column), Darker(hue.B, column)};
  return {Lighter(hue.R, column), Lighter(hue.G, column), Lighter(hue.B, column)};
}

// The muted rows: one leading channel at a fixed level, the other two from
// the same pattern of lower levels.
constexpr std::array<std::array<int, 2>, kPaletteColumns> kMutedPattern = {
    {{1, 2}, {2, 2}, {2, 3}, {3, 3}, {1, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}};

struct TMutedRow {
  int Channel; // 0 red, 1 green, 2 blue
  int Level;
};

constexpr std::array<TMutedRow, 8> kMutedRows = {{{1, 3}, {2, 3}, {0, 3}, {0, 4}, {1, 4}, {2, 4}, {0, 2}, {1, 2}}};

TSteps MutedTone(const TMutedRow& row, int column)
{
  const auto [a, b] = kMutedPattern[static_cast<size_t>(column)];
  switch (row.Channel) {
  case 0: return {row.Level, a, b};
  case 1: return {a, row.Level, b};
  default: return {a, b, row.Level};
  }
}

} // namespace

TColor PaletteSwatchColor(int row, int column)
{
  if (row < 0 || row >= kPaletteRows || column < 0 || column >= kPaletteColumns)
    return kPaletteBackground;
  if (row == 0) {
    const int g = kGreyRamp[static_cast<size_t>(column)];
    return FromSteps({g, g, g});
  }
  if (row <= 30) {
    const int band = (row - 1) / 5;
    const int step = (row - 1) % 5;
    return FromSteps(HueTone(BandHue(band, step), column));
  }
  return FromSteps(MutedTone(kMutedRows[static_cast<size_t>(row - 31)], column));
}

std::unique_ptr<TBitmap> MakePaletteBitmap()
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(kPaletteWidth, kPaletteHeight);
  auto put = [&](int x, int y, TColor c) {
    uint8_t* p = bitmap->ScanLine(y) + 3 * x;
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
  };
  for (int y = 0; y < kPaletteHeight; ++y)
    for (int x = 0; x < kPaletteWidth; ++x)
      put(x, y, kPaletteBackground);
  for (int row = 0; row < kPaletteRows; ++row)
    for (int column = 0; column < kPaletteColumns; ++column) {
      const TColor c = PaletteSwatchColor(row, column);
      for (int y = SwatchTop(row); y < SwatchTop(row) + kSwatchSize; ++y)
        for (int x = SwatchLeft(column); x < SwatchLeft(column) + kSwatchSize; ++x)
          put(x, y, c);
    }
  bitmap->Modify();
  return bitmap;
}
