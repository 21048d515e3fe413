#pragma once

#include <QString>

#include <span>

// The display names of the filters. One set of texts serves two readers:
// the parameter dialogs index EffectNames() by their filter number plus the
// first entry of their dialog's block, and the filter customiser indexes
// CustomizeCaptions() by its row plus the first entry of its category.
// Both hold the edition's texts once InitEffectNames has run, and nothing
// after FreeEffectNames.

// EffectNames(): 49 entries, one block per parameter dialog.
inline constexpr int EffectNameCount = 49;
inline constexpr int EffectNamesOneSlider = 0; // 23 entries, by the one-slider dialog's effect id
inline constexpr int EffectNamesTwoTrack = 23; // 9 entries, by the two-slider dialog's effect id
inline constexpr int EffectNamesGroup = 32;    // 13 entries, by the type-and-slider dialog's id
inline constexpr int EffectNamesRgb = 45;      // 4 entries, by the colour dialog's mode

// CustomizeCaptions(): 59 entries, one block per filter category.
inline constexpr int CustomizeCaptionCount = 59;
inline constexpr int CustomizeArtistic = 0; // 15 rows
inline constexpr int CustomizeDistort = 15; // 17 rows
inline constexpr int CustomizeMode = 32;    // 15 rows
inline constexpr int CustomizeStylize = 47; // 12 rows

// Fills both tables in the current edition's texts (call after the edition
// is set, before the first window is made).
void InitEffectNames();
// Empties them again at the end of the program.
void FreeEffectNames();

std::span<const QString> EffectNames();
std::span<const QString> CustomizeCaptions();

// The eight tables one by one (0..3 the dialogs' blocks, 4..7 the
// customiser's categories Artistic, Distort, Mode, Stylize); empty for
// another number.
std::span<const QString> EffectNameTable(int table);
