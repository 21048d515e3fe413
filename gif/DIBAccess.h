#pragma once

#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Row access to a bitmap in a fixed pixel format. Row 0 is the top row.
class TDIB {
public:
  TDIB(TBitmap& Bitmap, TPixelFormat Format) : FTargetBitmap(Bitmap), FTargetFormat(Format) {}
  virtual ~TDIB() = default;
  TDIB(const TDIB&) = delete;
  TDIB& operator=(const TDIB&) = delete;

  virtual uint8_t* RowPointer(int Row) = 0;
  TBitmap& TargetBitmap() const { return FTargetBitmap; }
  TPixelFormat TargetFormat() const { return FTargetFormat; }

protected:
  TBitmap& FTargetBitmap;
  TPixelFormat FTargetFormat;
};

// Converts the bitmap in place to the format and reads its rows.
class TDIBReader : public TDIB {
public:
  TDIBReader(TBitmap& Bitmap, TPixelFormat Format);
  uint8_t* RowPointer(int Row) override { return FTargetBitmap.ScanLine(Row); }
};

// The 256-entry colour table of an 8-bit picture on the palette: its first
// 256 entries, the rest zero.
std::vector<TRGBQuad> DIBColorTable(HPALETTE Palette);

// Builds a new pf8bit or pf24bit picture in the bitmap. An 8-bit picture gets
// a colour table of 256 entries: the palette's first 256 entries, the rest
// zero. The rows go straight into the bitmap, which is reshaped on the first
// RowPointer call; a writer that is never asked for a row leaves it alone.
class TDIBWriter : public TDIB {
public:
  // Raises GIFException "Unsupported PixelFormat" for other formats and
  // "Invalid image dimensions" for a zero (or negative) size. The palette
  // stays the caller's.
  TDIBWriter(TBitmap& Bitmap, HPALETTE Palette, int Height, int Width, TPixelFormat Format);
  // Raises EInvalidGraphicOperation "Scan line index out of range" outside 0..Height-1.
  uint8_t* RowPointer(int Row) override;

  // Number of palette entries taken into the colour table (0 for 24 bits).
  int ImportantColors() const { return FImportantColors; }

private:
  void EnsurePixels();

  HPALETTE FSourcePalette;
  int FRowCount;
  int FRowWidth;
  int FImportantColors = 0;
  bool FHasPixels = false;
};

// The sizes of the device-independent image of the bitmap in the format
// (pf1bit, pf4bit, pf8bit or pf24bit; others raise GIFException
// "Unsupported PixelFormat"): info size = 40-byte header plus 4 bytes per
// colour of a palette format; image size = 4-byte aligned rows times height.
void InternalGetDIBSizes(const TBitmap& Bitmap, int& InfoHeaderSize, int& ImageSize, TPixelFormat PixelFormat);
// Writes that image: BitmapInfo receives the header and, for a palette format,
// the colour table (the palette's entries when one is given, else the table
// the conversion chose); Bits receives the rows bottom-up. Both buffers must
// have the sizes InternalGetDIBSizes gave. Returns whether any rows were read.
bool InternalGetDIB(const TBitmap& Bitmap, HPALETTE Palette, void* BitmapInfo, void* Bits, TPixelFormat PixelFormat);
