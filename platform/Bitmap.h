#pragma once

#include "platform/Graphic.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

struct TRGBQuad {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;
  friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

// A device-independent bitmap: rows from the top (ScanLine(0) is the top
// row), each padded to 4 bytes. pf1bit is MSB first, pf4bit high nibble
// first, pf8bit one index a pixel; pf15bit is x-R5-G5-B5 and pf16bit R5-G6-B5
// (little-endian words); pf24bit is B,G,R; pf32bit is B,G,R,x. The palette
// formats carry a colour table of 2, 16 or 256 entries. pfDevice and
// pfCustom are stored as pf24bit.
class TBitmap : public TGraphic {
public:
  TBitmap();
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  const char* ClassName() const override { return "TBitmap"; }
  std::unique_ptr<TGraphic> NewInstance() const override { return std::make_unique<TBitmap>(); }

  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetWidth(int value) override { SetSize(value, FHeight); }
  void SetHeight(int value) override { SetSize(FWidth, value); }
  // Keeps the pixels that stay inside; new pixels are 0 (black, or index 0).
  void SetSize(int width, int height);
  bool Empty() const override { return FWidth == 0 || FHeight == 0; }

  TPixelFormat PixelFormat() const { return FPixelFormat; }
  // Converts the pixels: palette to true colour through the colour table;
  // true colour to a palette format onto a fixed palette (black/white, the 16
  // VGA colours, the fixed 256-colour table; the bitmap's own table when it
  // already has one of that size), nearest colour, no dither.
  void SetPixelFormat(TPixelFormat format);
  int BitsPerPixel() const { return BitsFor(FPixelFormat); }
  static int BitsFor(TPixelFormat format);
  static int BytesPerLineFor(int width, TPixelFormat format);
  int BytesPerLine() const { return BytesPerLineFor(FWidth, FPixelFormat); }

  // Raises EInvalidGraphicOperation "Scan line index out of range".
  uint8_t* ScanLine(int y);
  const uint8_t* ScanLine(int y) const;
  uint8_t* Bits() { return FBits.data(); }
  const uint8_t* Bits() const { return FBits.data(); }

  // The colour table of a palette format (empty for true colour).
  const std::vector<TRGBQuad>& ColorTable() const { return FColorTable; }
  void SetColorTable(std::vector<TRGBQuad> table);
  HPALETTE Palette() const override;
  void SetPalette(HPALETTE palette) override;

  // The colour of one pixel (slow path: not for loops over an image).
  TColor PixelColor(int x, int y) const;

  // With tmAuto the transparent colour is the bottom-left pixel's.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode mode) { FTransparentMode = mode; }
  bool Monochrome() const { return FPixelFormat == pf1bit; }

  TCanvas* Canvas();

  void Assign(const TPersistent* source) override;
  void Assign(const TBitmap& source);
  // Takes the source's pixels without copying them; the source is left empty.
  void Assign(TBitmap&& source);
  void Draw(TCanvas& canvas, const TRect& rect) override;

  // BMP files. Reading takes the 12-byte core header and the info header
  // (40 bytes, with masks 52/56, V4, V5); 1/4/8/16/24/32 bits; RLE4/RLE8;
  // bit fields (16-bit 5-6-5 -> pf16bit, 5-5-5 -> pf15bit, other 16-bit masks
  // -> pf24bit, 32-bit masks -> pf32bit with the alpha mask's value in the
  // fourth byte); top-down and bottom-up. A colour table shorter than 2^bits
  // is padded with black, so every index is valid. Truncated, corrupt or
  // oversized (past 1 GiB of pixels) data raises EInvalidGraphic and leaves
  // the bitmap as it was.
  // Writing: the bitmap's own format, bottom-up, uncompressed (pf16bit with
  // 5-6-5 bit fields, pf15bit as plain 16-bit), with the full colour table
  // for palette formats; an empty bitmap writes nothing.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

  // A QImage over this bitmap's memory (pf1bit, pf8bit, pf15bit, pf16bit,
  // pf24bit, pf32bit); a null image for pf4bit. Valid until the size or
  // format changes.
  QImage ImageView();
  // A copy in Format_RGB32, for any format.
  QImage ToImage() const;
  // Replaces the pixels with the image's, as pf24bit (pf32bit when keepAlpha).
  void FromImage(const QImage& image, bool keepAlpha = false);

  // Tells listeners (the canvas, a TImage) that the pixels were changed.
  void Modify() { Changed(); }

private:
  friend class TCanvas;
  void Reallocate(int width, int height, TPixelFormat format);
  void DefaultColorTable();
  // Swaps in the given pixels and table and takes the source's size, format
  // and transparency.
  void TakePixels(const TBitmap& source, std::vector<uint8_t>& bits, std::vector<TRGBQuad>& table);

  int FWidth = 0;
  int FHeight = 0;
  TPixelFormat FPixelFormat = pf24bit;
  std::vector<uint8_t> FBits;
  std::vector<TRGBQuad> FColorTable;
  mutable TPaletteHandle FPalette;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  std::unique_ptr<TCanvas> FCanvas;
};
