#pragma once

#include "platform/Bitmap.h"
#include "platform/Graphic.h"

#include <cstdint>
#include <memory>
#include <vector>

enum TInterlaceMethod { imNone, imAdam7 };

// A PNG picture over libpng.
//
// Reading: palette images (1/2/4/8 bits) become a pf8bit bitmap whose
// 256-entry colour table starts with the file's palette; grey (1..16 bits)
// and RGB images become pf24bit; 16-bit samples are scaled to 8 bits. Images
// with an alpha channel (grey+alpha, RGBA) keep their straight B,G,R,A pixels
// in AlphaBitmap() (pf32bit) and show as pf24bit composited over
// BackgroundColor() (white unless set). A tRNS chunk gives TransparentColor():
// the single key colour of a grey or RGB image, or for a palette image the
// colour of the first entry with alpha 0; the bitmap handed out carries it
// as a fixed transparent colour. Adam7 files are read too; bad data raises
// EInvalidGraphic.
//
// Writing: a palette bitmap as a palette PNG of its own bit depth, anything
// else as 8-bit RGB (RGBA when the picture has alpha), with TransparentColor
// as a tRNS chunk.
class TPNGObject : public TGraphic {
public:
  TPNGObject();
  ~TPNGObject() override;

  const char* ClassName() const override { return "TPNGObject"; }
  std::unique_ptr<TGraphic> NewInstance() const override { return std::make_unique<TPNGObject>(); }

  int Width() const override { return FBitmap.Width(); }
  int Height() const override { return FBitmap.Height(); }
  // A PNG picture is not resized: raises EInvalidGraphicOperation.
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  bool Empty() const override { return FBitmap.Empty(); }
  HPALETTE Palette() const override { return FBitmap.Palette(); }

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

  // zlib level 0..9 for writing (out-of-range values are clamped).
  int CompressionLevel() const { return FCompressionLevel; }
  void SetCompressionLevel(int value);
  // How the next save lays out the rows; a loaded file sets its own.
  TInterlaceMethod InterlaceMethod() const { return FInterlaceMethod; }
  void SetInterlaceMethod(TInterlaceMethod value) { FInterlaceMethod = value; }
  // clNone when the picture has no tRNS colour. Setting a colour writes a
  // tRNS chunk on save (a palette colour not in the table writes none);
  // clNone removes it.
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor value);
  // The colour that alpha pictures are composited over.
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor value);

  bool HasAlpha() const { return !FAlpha.Empty(); }
  // Straight B,G,R,A pixels (pf32bit); empty without an alpha channel.
  const TBitmap& AlphaBitmap() const { return FAlpha; }
  const TBitmap& Bitmap() const { return FBitmap; }
  // Hands the picture to dest without copying it, for a caller that only
  // loaded this image to get the bitmap; this image is left empty.
  void MoveBitmapTo(TBitmap& dest);

  // From a TBitmap: palette formats stay as they are, the others become
  // pf24bit; transparency and alpha are reset.
  void Assign(const TPersistent* source) override;
  void Draw(TCanvas& canvas, const TRect& rect) override;

protected:
  // To a TBitmap: a copy of the picture as described above.
  void AssignTo(TPersistent* dest) const override;

private:
  void Composite();
  void ApplyTransparency();

  TBitmap FBitmap;
  TBitmap FAlpha;
  std::vector<uint8_t> FPaletteAlpha; // a palette file's own tRNS table
  TColor FTransparentColor = clNone;
  TColor FBackgroundColor = clWhite;
  int FCompressionLevel = 6; // zlib's default
  TInterlaceMethod FInterlaceMethod = imNone;
};
