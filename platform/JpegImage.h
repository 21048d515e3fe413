#pragma once

#include "platform/Bitmap.h"
#include "platform/Graphic.h"

#include <cstdint>
#include <memory>
#include <vector>

// A JPEG picture: the compressed data and its decoded pf24bit bitmap. A
// loaded file is decoded at once, so bad data raises EInvalidGraphic in
// LoadFromStream; saving an unchanged loaded picture writes its bytes as they
// were. Baseline and progressive, grey, colour and CMYK/YCCK files decode to
// B,G,R; grey pictures become grey 24-bit pixels.
class TJPEGImage : public TGraphic {
public:
  TJPEGImage();
  ~TJPEGImage() override;

  const char* ClassName() const override { return "TJPEGImage"; }
  std::unique_ptr<TGraphic> NewInstance() const override { return std::make_unique<TJPEGImage>(); }

  int Width() const override { return FBitmap.Width(); }
  int Height() const override { return FBitmap.Height(); }
  // A JPEG picture cannot be resized: raises EInvalidGraphicOperation.
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  bool Empty() const override { return FBitmap.Empty(); }

  void LoadFromStream(TStream& stream) override;
  // Compresses first when the picture has no JPEG data yet.
  void SaveToStream(TStream& stream) override;

  // 1..100 (out-of-range values are clamped); used by the next compression.
  int CompressionQuality() const { return FCompressionQuality; }
  void SetCompressionQuality(int value);
  // True for a grey picture. Setting it turns a colour picture grey (its
  // pixels and the data the next compression writes).
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool value);

  // Builds the JPEG data from the bitmap.
  void Compress();
  void JPEGNeeded();
  // The bitmap is decoded on load, so this only exists for callers that ask.
  void DIBNeeded() {}
  const TBitmap& Bitmap() const { return FBitmap; }
  // Hands the picture to dest without copying it, for a caller that only
  // loaded this image to get the bitmap; this image is left empty.
  void MoveBitmapTo(TBitmap& dest);

  void Assign(const TPersistent* source) override;
  void Draw(TCanvas& canvas, const TRect& rect) override;

protected:
  // To a TBitmap: a pf24bit copy of the picture.
  void AssignTo(TPersistent* dest) const override;

private:
  void Decode();

  std::vector<uint8_t> FData;
  TBitmap FBitmap;
  int FCompressionQuality = 90;
  bool FGrayscale = false;
};
