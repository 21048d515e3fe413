/*
 * Reduces bitmaps to at most 256 colours, either into a new 8-bit bitmap or straight into a
 * caller's index buffer. Both ways run through ReduceRows, which picks a palette, builds the
 * matching lookup and ditherer, and converts one row at a time. Callbacks supply the destination,
 * so the shared loop knows nothing of where the indices go. A separate function feeds several
 * bitmaps to one quantizer to get a common palette.
 */
#include "gif/ColorReduction.h"

#include "gif/DIBAccess.h"
#include "gif/Ditherers.h"
#include "gif/FixedPalettes.h"
#include "gif/GIFTypes.h"
#include "gif/OctreeQuantizer.h"

#include <functional>

namespace {

// The palette of the method, or nullptr for a value outside the enumeration.
HPALETTE ReductionPalette(TColorReduction method, TDIBReader& reader, int bits, HPALETTE custom)
{
  switch (method) {
  case rmWindows20: return MakeDefaultPalette();
  case rmWindows256: return MakeHalftonePalette();
  case rmWindowsGray: return MakeWindowsGrayPalette();
  case rmMonochrome: return MakeMonochromePalette();
  case rmGrayScale: return MakeGrayScalePalette();
  case rmNetscape: return WebPalette();
  case rmQuantize:
    // 2^bits must fit the 256-entry colour table.
    if (bits < 0 || bits > 8)
      throw GIFException(QStringLiteral("Invalid Bits Per Pixel value"));
    // The shift gives the colour count: bits 3 asks for 8 colours, bits 8 for 256.
    return OctreePaletteFromReader(reader, 1 << bits, 8, false);
  case rmQuantizeWindows: return OctreePaletteFromReader(reader, 236, 8, true);
  // Copied because the result goes into the palette handle of ReduceRows, while the custom palette
  // stays with the caller.
  case rmPalette: return CopyPalette(custom);
  case rmNone: break;
  }
  return nullptr;
}

} // namespace

std::unique_ptr<TColorLookup> CreateColorLookup(TColorReduction ColorReduction, HPALETTE Palette)
{
  // The first three lookups compute the index by formula and ignore the palette handle, so the
  // entry order of their palettes must match those formulas. The default one searches the real
  // entries.
  switch (ColorReduction) {
  case rmMonochrome: return std::make_unique<TMonochromeLookup>(Palette);
  case rmGrayScale: return std::make_unique<TGrayScaleLookup>(Palette);
  case rmNetscape: return std::make_unique<TNetscapeColorLookup>(Palette);
  default: return std::make_unique<TFastColorLookup>(Palette);
  }
}

namespace {

// Reduces the bitmap (rmNone excepted) row by row into the rows row(y)
// gives, once the palette is known (start(palette)); false, with no row
// asked for, where ReduceColors gives an empty bitmap.
bool ReduceRows(TBitmap& Bitmap, TColorReduction ColorReduction, TDitherMode DitherMode, int ReductionBits,
                HPALETTE CustomPalette, const std::function<void(HPALETTE)>& start,
                const std::function<uint8_t*(int)>& row)
{
  // The reader comes first because quantizing reads its 24-bit rows. The source therefore stays
  // converted even when a later step returns false.
  TDIBReader reader(Bitmap, pf24bit);
  const TPaletteHandle palette(ReductionPalette(ColorReduction, reader, ReductionBits, CustomPalette));
  if (!palette)
    return false;
  const std::unique_ptr<TColorLookup> lookup = CreateColorLookup(ColorReduction, palette.get());
  // Only the searching lookup can report zero here; the fixed ones set their sizes themselves.
  if (lookup->PaletteSize() == 0)
    return false;
  const int width = Bitmap.Width(), height = Bitmap.Height();
  const std::unique_ptr<TDitherEngine> ditherer = CreateDitherer(DitherMode, width, *lookup);
  if (!ditherer)
    return false;
  // Must run before the first row call: ReduceColors creates its writer here, and its row callback
  // dereferences that writer.
  start(palette.get());
  for (int y = 0; y < height; ++y)
    ditherer->ConvertRow(reader.RowPointer(y), row(y));
  return true;
}

} // namespace

std::unique_ptr<TBitmap> ReduceColors(TBitmap& Bitmap, TColorReduction ColorReduction, TDitherMode DitherMode,
                                      int ReductionBits, HPALETTE CustomPalette)
{
  auto result = std::make_unique<TBitmap>();
  if (ColorReduction == rmNone) {
    // Assigned first and converted afterwards, so that only the copy changes format.
    result->Assign(Bitmap);
    result->SetPixelFormat(pf24bit);
    return result;
  }
  // Stays null when ReduceRows fails, which leaves result empty. The writer reads the palette at
  // its first row, while the handle inside ReduceRows still holds it.
  std::unique_ptr<TDIBWriter> writer;
  ReduceRows(
      Bitmap, ColorReduction, DitherMode, ReductionBits, CustomPalette,
      [&](HPALETTE palette) {
        writer = std::make_unique<TDIBWriter>(*result, palette, Bitmap.Height(), Bitmap.Width(), pf8bit);
      },
      [&](int y) { return writer->RowPointer(y); });
  return result;
}

bool ReduceColorsInto(TBitmap& Bitmap, TColorReduction ColorReduction, TDitherMode DitherMode, int ReductionBits,
                      uint8_t* Indices, std::vector<TRGBQuad>& ColorTable)
{
  // This function has no custom palette to pass on, so rmPalette is refused along with rmNone,
  // before the source is converted.
  if (ColorReduction == rmNone || ColorReduction == rmPalette)
    return false;
  // Rows are packed without padding: at width 100, row 2 starts at byte 200. The offset is
  // computed in size_t so that a large picture does not overflow int.
  const size_t width = static_cast<size_t>(Bitmap.Width());
  return ReduceRows(
      Bitmap, ColorReduction, DitherMode, ReductionBits, nullptr,
      [&](HPALETTE palette) { ColorTable = DIBColorTable(palette); },
      [&](int y) { return Indices + static_cast<size_t>(y) * width; });
}

HPALETTE CreateOptimizedPaletteFromManyBitmaps(const std::vector<TBitmap*>* Bitmaps, int ColorCount, int ColorBits,
                                               bool WindowsColors)
{
  if (!Bitmaps || Bitmaps->empty())
    throw GIFException(QStringLiteral("Invalid bitmap list"));
  // The whole list is checked before the first reader converts anything, so a null entry at the
  // end leaves the earlier bitmaps unchanged.
  for (const TBitmap* bitmap : *Bitmaps)
    if (!bitmap)
      throw GIFException(QStringLiteral("Invalid bitmap list"));

  // With WindowsColors the ColorCount argument is ignored, and 236 leaves 20 of the 256 entries
  // for MakePalette to fill.
  TColorQuantizer quantizer(WindowsColors ? 236 : ColorCount, ColorBits);
  for (TBitmap* bitmap : *Bitmaps) {
    TDIBReader reader(*bitmap, pf24bit);
    quantizer.AddPixels(reader);
  }
  return quantizer.MakePalette(WindowsColors);
}
