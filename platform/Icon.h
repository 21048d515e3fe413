#pragma once

#include "platform/Graphic.h"

#include <QImage>

class TBitmap;

#include <cstdint>
#include <vector>

// An icon file (.ico) with one or more images, each a bitmap with its AND
// mask or a PNG picture. One image is chosen when the file is loaded (see
// ChooseEntry in Icon.cpp); Width and Height are its size.
class TIcon : public TGraphic {
public:
  const char* ClassName() const override { return "TIcon"; }
  std::unique_ptr<TGraphic> NewInstance() const override { return std::make_unique<TIcon>(); }

  bool Empty() const override { return FColors.isNull(); }
  int Width() const override { return FColors.width(); }
  int Height() const override { return FColors.height(); }
  // An icon's size is the chosen image's: changing it raises EInvalidGraphicOperation.
  void SetWidth(int value) override;
  void SetHeight(int value) override;

  // Reads an icon file from the stream's position to its end; data that is
  // not a valid icon raises EInvalidGraphic and leaves the icon as it was.
  void LoadFromStream(TStream& stream) override;
  // Writes the file as it was read.
  void SaveToStream(TStream& stream) override;

  // Draws the image stretched to rect onto the canvas's bitmap: pixels with
  // alpha are blended; mask pixels keep the background, XOR-ed with the
  // image's colour as the screen does it (so a black pixel is transparent).
  void Draw(TCanvas& canvas, const TRect& rect) override;
  void DrawOn(TBitmap& bitmap, const TRect& rect) const;

  // The chosen image as straight (not premultiplied) ARGB, for tests and previews.
  QImage ToImage() const;

private:
  std::vector<uint8_t> FData;
  QImage FColors;             // Format_ARGB32: colours, and alpha when FHasAlpha
  std::vector<uint8_t> FMask; // one byte a pixel: 1 keeps the background
  bool FHasAlpha = false;
};
