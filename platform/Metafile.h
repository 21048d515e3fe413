#pragma once

#include "platform/Graphic.h"

#include <QRectF>

#include <cstdint>
#include <vector>

class QPainter;
class TBitmap;

// A vector picture: an enhanced metafile (EMF) or a Windows metafile with
// its placeable header (WMF). Its pixel size is its frame at 96 pixels per
// inch: the EMF header's frame in 0.01 mm, the placeable header's box in its
// units per inch.
class TMetafile : public TGraphic {
public:
  const char* ClassName() const override { return "TMetafile"; }
  std::unique_ptr<TGraphic> NewInstance() const override { return std::make_unique<TMetafile>(); }

  bool Empty() const override { return FData.empty(); }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  // The size the picture is drawn at by default.
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  // The frame in 0.01 mm.
  int MMWidth() const { return FMMWidth; }
  int MMHeight() const { return FMMHeight; }
  bool Enhanced() const { return FEnhanced; }

  // Reads an EMF or placeable WMF from the stream's position to its end; data
  // that is neither, is cut short or does not play raises EInvalidGraphic and
  // leaves the picture as it was.
  void LoadFromStream(TStream& stream) override;
  // Writes the file as it was read.
  void SaveToStream(TStream& stream) override;

  // Plays the picture stretched to rect onto the canvas's bitmap.
  void Draw(TCanvas& canvas, const TRect& rect) override;
  void DrawOn(TBitmap& bitmap, const TRect& rect) const;
  void Play(QPainter& painter, const QRectF& dest) const;

private:
  std::vector<uint8_t> FData;
  bool FEnhanced = false;
  int FWidth = 0;
  int FHeight = 0;
  int FMMWidth = 0;
  int FMMHeight = 0;
  // WMF: the window the records draw in until they set their own.
  QRectF FWindow;
  size_t FRecordsOffset = 0;
};
