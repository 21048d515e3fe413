#pragma once

#include "gif/GIFHeader.h"
#include "gif/GIFItem.h"
#include "gif/GIFSubImage.h"
#include "platform/Bitmap.h"
#include "platform/Graphic.h"

#include <memory>

// A GIF file in memory: the header with the global colour table, the frames
// with their extensions, local tables and pixels. It reads and writes GIF87a
// and GIF89a with LZW or RLE coded pixel data.
class TGIFImage : public TGraphic {
public:
  // Copies the unit-wide defaults (GIFSettings.h) once.
  TGIFImage();
  ~TGIFImage() override;
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;
  const char* ClassName() const override { return "TGIFImage"; }
  std::unique_ptr<TGraphic> NewInstance() const override { return std::make_unique<TGIFImage>(); }

  void Clear();
  void NewImage() { Clear(); }
  // A TGIFSubImage is taken over as it is (the image owns it from now on);
  // any other graphic becomes a new frame (see TGIFSubImage::Assign); other
  // sources raise "Object type not supported for operation". Answers the new
  // frame's index. A failed conversion adds nothing.
  int Add(TPersistent* source);
  // Copies another image, or makes the source graphic the only frame.
  void Assign(const TPersistent* source) override;
  int Add(std::unique_ptr<TGIFSubImage> frame) { return Add(frame.release()); }

  TGIFImageList& Images() const { return *FrameList; }
  TGIFImageList* GetImages() const { return FrameList.get(); }
  TGIFHeader& Header() const { return *ScreenHeader; }

  bool Empty() const override { return FrameList->GetCount() == 0; }
  bool GetEmpty() const { return Empty(); }
  int Width() const override { return ScreenHeader->GetWidth(); }
  int Height() const override { return ScreenHeader->GetHeight(); }
  int GetWidth() const { return Width(); }
  int GetHeight() const { return Height(); }
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  bool Equals(const TGraphic* graphic) const { return graphic == this; }

  TGIFVersion GetVersion() const;
  int GetColorResolution() const;
  int GetBitsPerPixel() const;
  uint8_t GetBackgroundColorIndex() const { return ScreenHeader->GetBackgroundColorIndex(); }
  void SetBackgroundColorIndex(int index) { ScreenHeader->SetBackgroundColorIndex(index); }
  TColor GetBackgroundColor() const { return ScreenHeader->GetBackgroundColor(); }
  void SetBackgroundColor(TColor color) { ScreenHeader->SetBackgroundColor(color); }
  uint8_t GetAspectRatio() const { return ScreenHeader->GetAspectRatio(); }
  void SetAspectRatio(uint8_t value) { ScreenHeader->SetAspectRatio(value); }
  // The global colour table.
  TGIFGlobalColorMap* GetColorMap() const { return ScreenHeader->ColorMap(); }
  // True when some frame's graphic control extension has its transparent flag.
  bool GetIsTransparent() const;

  TColorReduction ColorReduction() const { return ReductionMethod; }
  void SetColorReduction(TColorReduction value) { ReductionMethod = value; }
  int ReductionBits() const { return ReductionBitCount; }
  // Accepts 3 to 8; raises "Invalid Bits Per Pixel value" otherwise.
  void SetReductionBits(int bits);
  TDitherMode DitherMode() const { return DitherMethod; }
  void SetDitherMode(TDitherMode value) { DitherMethod = value; }
  TGIFCompression Compression() const { return CompressionMethod; }
  void SetCompression(TGIFCompression value) { CompressionMethod = value; }
  TGIFDrawOptions DrawOptions() const { return DrawFlags; }
  TColor BackgroundDrawColor() const { return FBackgroundDrawColor; }
  void SetBackgroundDrawColor(TColor color) { FBackgroundDrawColor = color; }
  uint8_t ThreadPriority() const { return PainterPriority; }
  int AnimationSpeed() const { return AnimationPercent; }
  bool GetDoDither() const;

  // The palette stays owned by the image (or by the frame or bitmap it came from).
  HPALETTE GetPalette() const;
  HPALETTE Palette() const override { return GetPalette(); }
  void SetPalette(HPALETTE palette) override;

  void Warning(TObject* sender, TGIFSeverity severity, const QString& message) const;
  TGIFWarning OnWarning;

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  // Writes beside the file first, so a failed save keeps the old file.
  void SaveToFile(const QString& fileName) override;

  // Draws the first frame into rect; an animated image is played by the
  // animation painter, which is not part of the library yet.
  void Draw(TCanvas& canvas, const TRect& rect) override;

  // The whole image as a bitmap (the first frame in its place), built on
  // first use and owned by the image; none for an empty image.
  TBitmap* GetBitmap();
  // The cached bitmap, made empty of the image's size when missing.
  TBitmap* NewBitmap();
  void FreeBitmap();

  // One sorted global colour table for all frames.
  void OptimizeColorMap();
  // The chosen stages (ooColorMap, ooCleanup, ooMerge, ooCrop); the dither
  // mode and bits are not used.
  void Optimize(TGIFOptimizeOptions options, TColorReduction reduction, TDitherMode dither, int bits);
  // Frees the cached bitmaps and palettes; a lone frame's local table moves
  // to the global one.
  void Pack();

protected:
  // A TBitmap receives a copy of the image's bitmap; others raise EConvertError.
  void AssignTo(TPersistent* dest) const override;

private:
  friend class TGIFSubImage;
  friend class TGIFImageList;
  friend class TGIFGlobalColorMap;
  friend class TColorMapOptimizer;
  friend class TImageOptimizer;
  void ReportProgress(TObject* sender, TProgressStage stage, int percent, bool redrawNow, const char* message);
  void ChangedBy(TObject*) { Changed(); }
  // Stores a new screen size without checking the frames: a frame's new
  // bounds only ever grow the screen.
  void StoreScreenWidth(int value);
  void StoreScreenHeight(int value);
  void AssignImage(const TGIFImage& source);
  // Where the animation painter will stop before frames change; nothing
  // paints asynchronously yet.
  void StopPainters() {}

  std::unique_ptr<TGIFImageList> FrameList;
  std::unique_ptr<TGIFHeader> ScreenHeader;
  mutable HPALETTE ScreenPalette = nullptr;
  mutable bool InsideGetPalette = false;
  bool IsDrawingNow = false;
  TGIFDrawOptions DrawFlags;
  TColorReduction ReductionMethod;
  int ReductionBitCount;
  TDitherMode DitherMethod;
  TGIFCompression CompressionMethod;
  std::unique_ptr<TBitmap> CachedBitmap;
  uint8_t PainterPriority;
  int AnimationPercent;
  // 0x1FFFFFFF: none.
  TColor FBackgroundDrawColor = 0x1FFFFFFF;
};
