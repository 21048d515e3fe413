#pragma once

// Small bitmaps, palettes and byte round trips shared by the tests of the
// graphics code (the core, the GIF library and above).

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Palette.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Loads the graphic from the bytes, as from a file of them.
void LoadBytes(TGraphic& graphic, const std::vector<uint8_t>& bytes);
// The bytes the graphic saves.
std::vector<uint8_t> SaveBytes(TGraphic& graphic);
// The first `size` bytes (a file cut short).
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size);

// A new bitmap of the format and size, as SetSize leaves it.
std::unique_ptr<TBitmap> BlankBitmap(int width, int height, TPixelFormat format = pf24bit);
// The first byte of every pixel, row by row: the colour indices of an 8-bit bitmap.
std::vector<int> PixelIndices(const TBitmap& bitmap);
// Every entry of a palette.
std::vector<PALETTEENTRY> PaletteEntries(HPALETTE palette);

// The message of the exception of type E that the action raises; "" when it
// raises none.
template <class E = Exception, class F>
QString MessageOf(F&& action)
{
  try {
    std::forward<F>(action)();
  } catch (const E& e) {
    return e.Message();
  }
  return QString();
}

// A new graphic of type G loaded from the bytes.
template <class G>
std::unique_ptr<G> LoadGraphic(const std::vector<uint8_t>& bytes)
{
  auto graphic = std::make_unique<G>();
  LoadBytes(*graphic, bytes);
  return graphic;
}
