/*
 * Gives row access to bitmaps in a fixed pixel format and exports them as device-independent
 * images. The reader converts its bitmap on construction, while the writer only checks its
 * arguments and reshapes the target at the first valid row request. For an export,
 * InternalGetDIBSizes must be called first to size the two buffers that InternalGetDIB then fills;
 * both derive their layout from the same bit count.
 */
#include "gif/DIBAccess.h"

#include "gif/GIFTypes.h"

#include <algorithm>
#include <cstring>

TDIBReader::TDIBReader(TBitmap& Bitmap, TPixelFormat Format) : TDIB(Bitmap, Format) { Bitmap.SetPixelFormat(Format); }

// Only stores the palette handle, which must stay valid until the first RowPointer call reads its
// entries.
TDIBWriter::TDIBWriter(TBitmap& Bitmap, HPALETTE Palette, int Height, int Width, TPixelFormat Format)
    : TDIB(Bitmap, Format), FSourcePalette(Palette), FRowCount(Height), FRowWidth(Width)
{
  if (Format != pf8bit && Format != pf24bit)
    throw GIFException(QStringLiteral("Unsupported PixelFormat"));
  if (Width <= 0 || Height <= 0)
    throw GIFException(QStringLiteral("Invalid image dimensions"));
}

std::vector<TRGBQuad> DIBColorTable(HPALETTE Palette)
{
  std::vector<TRGBQuad> table(256);
  // Called without a buffer, GetPaletteEntries returns the number of entries; larger palettes are
  // cut to the 256 that the table holds.
  const int n = std::min(GetPaletteEntries(Palette, 0, 0, nullptr), 256);
  std::vector<PALETTEENTRY> entries(static_cast<size_t>(std::max(n, 0)));
  if (n > 0)
    GetPaletteEntries(Palette, 0, n, entries.data());
  // Palette entries hold red first and table entries blue first, so pure red (255, 0, 0) is stored
  // as {0, 0, 255, 0}.
  for (int i = 0; i < n; ++i)
    table[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  return table;
}

void TDIBWriter::EnsurePixels()
{
  // Reshaping happens once; repeating it would discard the rows already written.
  if (FHasPixels)
    return;
  std::vector<TRGBQuad> table;
  // For 24 bits the table stays empty and FImportantColors stays 0.
  if (FTargetFormat == pf8bit) {
    table = DIBColorTable(FSourcePalette);
    FImportantColors = std::max(std::min(GetPaletteEntries(FSourcePalette, 0, 0, nullptr), 256), 0);
  }
  // Emptied first, so that setting the format converts no old pixels.
  FTargetBitmap.SetSize(0, 0);
  FTargetBitmap.SetPixelFormat(FTargetFormat);
  FTargetBitmap.SetColorTable(std::move(table));
  try {
    FTargetBitmap.SetSize(FRowWidth, FRowCount);
  } catch (const EOutOfResources&) {
    throw EOutOfMemory(QStringLiteral("Failed to allocate memory for GIF DIB"));
  }
  FHasPixels = true;
}

uint8_t* TDIBWriter::RowPointer(int Row)
{
  // Checked before EnsurePixels, so a bad index does not reshape the bitmap.
  if (Row < 0 || Row >= FRowCount)
    throw EInvalidGraphicOperation(QStringLiteral("Scan line index out of range"));
  EnsurePixels();
  return FTargetBitmap.ScanLine(Row);
}

namespace {

int DIBBitCount(TPixelFormat format)
{
  switch (format) {
  case pf1bit: return 1;
  case pf4bit: return 4;
  case pf8bit: return 8;
  case pf24bit: return 24;
  default: throw GIFException(QStringLiteral("Unsupported PixelFormat"));
  }
}

// Copying bytes lets the header fields be written at any address, whatever the alignment of the
// caller's buffer.
void Put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

} // namespace

void InternalGetDIBSizes(const TBitmap& Bitmap, int& InfoHeaderSize, int& ImageSize, TPixelFormat PixelFormat)
{
  const int bits = DIBBitCount(PixelFormat);
  // An 8-bit image needs 40 + 4 * 256 = 1064 bytes, a 1-bit image 48.
  InfoHeaderSize = bits <= 8 ? 40 + 4 * (1 << bits) : 40;
  ImageSize = TBitmap::BytesPerLineFor(Bitmap.Width(), PixelFormat) * Bitmap.Height();
}

bool InternalGetDIB(const TBitmap& Bitmap, HPALETTE Palette, void* BitmapInfo, void* Bits, TPixelFormat PixelFormat)
{
  const int bits = DIBBitCount(PixelFormat);
  // Conversions work on a copy, so the source keeps its format and colours.
  TBitmap copy;
  copy.Assign(Bitmap);
  if (bits <= 8 && Palette) {
    // Map onto the given palette: true colour first, then to its entries.
    copy.SetPixelFormat(pf24bit);
    std::vector<TRGBQuad> table(size_t{1} << bits);
    std::vector<PALETTEENTRY> entries(table.size());
    // Asks for no more entries than the format can index, 16 for pf4bit; those the palette lacks
    // stay zero.
    const int n = GetPaletteEntries(Palette, 0, static_cast<int>(table.size()), entries.data());
    for (int i = 0; i < n; ++i)
      table[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    copy.SetColorTable(std::move(table));
  }
  copy.SetPixelFormat(PixelFormat);

  const int stride = copy.BytesPerLine();
  auto* info = static_cast<uint8_t*>(BitmapInfo);
  // Fields not written below stay zero, which in this header means uncompressed pixels and a
  // full-size colour table.
  std::memset(info, 0, 40);
  Put32(info, 40);
  Put32(info + 4, static_cast<uint32_t>(copy.Width()));
  Put32(info + 8, static_cast<uint32_t>(copy.Height()));
  Put16(info + 12, 1);
  Put16(info + 14, static_cast<uint16_t>(bits));
  Put32(info + 20, static_cast<uint32_t>(stride) * static_cast<uint32_t>(copy.Height()));
  if (bits <= 8) {
    const auto& table = copy.ColorTable();
    // Cleared first because the bitmap's own table may have fewer than 2^bits entries.
    std::memset(info + 40, 0, 4 * (size_t{1} << bits));
    std::memcpy(info + 40, table.data(), 4 * std::min(table.size(), size_t{1} << bits));
  }
  auto* out = static_cast<uint8_t*>(Bits);
  // A positive height in the header means bottom-up rows: with height 3, row 0 goes to offset 2 *
  // stride and row 2 to offset 0.
  for (int y = 0; y < copy.Height(); ++y)
    std::memcpy(out + static_cast<size_t>(copy.Height() - 1 - y) * stride, copy.ScanLine(y), stride);
  return copy.Height() > 0 && copy.Width() > 0;
}
