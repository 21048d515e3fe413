#pragma once

#include "gif/GIFHeader.h"
#include "gif/GIFItem.h"
#include "gif/GIFSubImage.h"
#include "platform/Bitmap.h"
#include "platform/Graphic.h"
#include "platform/Lists.h"

#include <algorithm>
#include <functional>
#include <memory>

class TGIFFrameCoder;
class TGIFPainter;

// A GIF file the library refused: the message is the library's reason
// followed by the file's name in parentheses; Reason() is the reason alone,
// for callers that say it in their own words.
class GIFFileException : public GIFException {
public:
  GIFFileException(const QString& reason, const QString& fileName);
  const char* ClassName() const override { return "GIFException"; }
  const QString& Reason() const { return FReason; }
  const QString& FileName() const { return FFileName; }

private:
  QString FReason;
  QString FFileName;
};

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
  // A frame from a picture prepared beforehand (TGIFSubImage::PrepareBitmap
  // with this image's reduction settings): the same frame as Add of that
  // picture, without the reduction work on this thread.
  int Add(TPreparedFrame& prepared);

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
  // Bits the largest pixel index of the frames that use the global table needs.
  int GlobalIndexBits() const;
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
  // Stops the painter Draw started, stores the options, frees the cached
  // bitmaps (Pack) and tells OnChange.
  void SetDrawOptions(TGIFDrawOptions options);
  TColor BackgroundDrawColor() const { return FBackgroundDrawColor; }
  void SetBackgroundDrawColor(TColor color) { FBackgroundDrawColor = color; }
  uint8_t ThreadPriority() const { return PainterPriority; }
  int AnimationSpeed() const { return AnimationPercent; }
  // Percent, 0 to 1000; the painter Draw started follows at once.
  void SetAnimationSpeed(int percent);
  bool GetDoDither() const;

  // The palette stays owned by the image (or by the frame or bitmap it came from).
  HPALETTE GetPalette() const;
  HPALETTE Palette() const override { return GetPalette(); }
  void SetPalette(HPALETTE palette) override;

  void Warning(TObject* sender, TGIFSeverity severity, const QString& message) const;
  TGIFWarning OnWarning;

  // Read from a file, a refusal is a GIFFileException naming the file.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  // Threads that code the frames' pixels while the image is saved: 0 (the
  // default) one per core for an image large enough to gain from them, 1
  // none but the caller's. The file is the same either way.
  int CodingThreads() const { return CodingThreadCount; }
  void SetCodingThreads(int threads) { CodingThreadCount = std::max(0, threads); }
  // Threads OptimizeColorMap and Optimize share their per-frame work with:
  // 0 (the default) one per core for an image large enough to gain from
  // them, 1 none but the caller's (the one-by-one way). The image comes out
  // the same either way.
  int OptimizeThreads() const { return OptimizeThreadCount; }
  void SetOptimizeThreads(int threads) { OptimizeThreadCount = std::max(0, threads); }
  // The pixels of work Optimize hands a thread at a time (the merges of
  // small frames go many to a thread): 0 (the default) the pool's own
  // batch weight. The image comes out the same either way.
  int64_t OptimizeBatchPixels() const { return OptimizeBatchWeight; }
  void SetOptimizeBatchPixels(int64_t pixels) { OptimizeBatchWeight = std::max<int64_t>(0, pixels); }
  // SaveToFile (inherited) writes beside the file first, so a failed save keeps the old file.

  // Draws the image into rect. An image of several frames with goAnimate
  // plays: a painter (see GIFPainter.h) paints the frames onto the cached
  // bitmap, which Draw shows (with goDirectDraw, straight onto the canvas).
  // Drawing again on the same canvas and rectangle keeps the painter going.
  void Draw(TCanvas& canvas, const TRect& rect) override;
  // Stops the painter Draw started, waits until it has gone and frees the
  // cached bitmap.
  void StopDraw();
  // A painter of its own on the canvas, started; none when the image or the
  // rectangle is empty, or when the painter ran synchronously and is done.
  TGIFPainter* Paint(TCanvas* canvas, const TRect& rect, TGIFDrawOptions options);
  // On every painter of the image.
  void PaintStart();
  // Stops every painter, waits until the asynchronous ones have gone and
  // frees the cached bitmap. The wait is bounded: a painter that cannot end
  // before the caller returns (the caller is its own handler) is left to end
  // by itself; stopped, it neither draws nor calls a handler again.
  void PaintStop();
  void PaintPause();
  void PaintResume();
  void PaintRestart();
  int PainterCount() const;
  // Handlers given to every painter made from now on (sender = the painter).
  TNotifyEvent OnStartPaint;
  TNotifyEvent OnPaint;
  TNotifyEvent OnAfterPaint;
  TNotifyEvent OnLoop;
  TNotifyEvent OnEndPaint;

  // The whole image as a bitmap (the first frame in its place), built on
  // first use and owned by the image; none for an empty image.
  TBitmap* GetBitmap();
  // The cached bitmap, made empty (true colour) of the image's size when
  // missing: what an animated Draw paints on.
  TBitmap* NewBitmap();
  // Stops the painter Draw started and frees the cached bitmap.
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
  // Refuses the file being read: "Image too large".
  [[noreturn]] static void RaiseTooLarge();
  void AssignImage(const TGIFImage& source);
  // The threads a save codes the frames with (CodingThreads, 0 worked out).
  int SaveCodingThreads() const;
  // The threads optimising works with (OptimizeThreads, 0 worked out).
  int WorkingOptimizeThreads() const;
  // One per core for an image of a million pixels or more, else one.
  int ThreadsForSize() const;
  int AddNewFrame(std::unique_ptr<TGIFSubImage> frame);
  // A new frame of this image filled by fill, added; on failure the screen
  // size is put back and nothing is added.
  int AddFilledFrame(const std::function<void(TGIFSubImage&)>& fill);

  friend class TGIFPainter;
  // Stops the painters and keeps the painter list locked for its lifetime,
  // while the frames change; no painter starts meanwhile.
  class TPainterHold {
  public:
    explicit TPainterHold(TGIFImage& image);
    ~TPainterHold();
    TPainterHold(const TPainterHold&) = delete;
    TPainterHold& operator=(const TPainterHold&) = delete;

  private:
    TGIFImage& Image;
  };
  [[nodiscard]] TPainterHold StopPainters() { return TPainterHold(*this); }
  TGIFPainter* InternalPaint(TGIFPainter** slot, TCanvas* canvas, const TRect& rect, TGIFDrawOptions options);
  void WaitForFirstFrame();
  void DrawCachedBitmap(TCanvas& canvas, const TRect& rect);
  // Frees the cached bitmap without stopping anything.
  void DropCachedBitmap();
  // For the destructor: stops the painters, lets go of those that cannot end
  // yet and frees the others.
  void ReleasePainters();

  std::unique_ptr<TGIFImageList> FrameList;
  std::unique_ptr<TGIFHeader> ScreenHeader;
  // While SaveToStream runs, GetBitsPerPixel worked out once: every frame
  // without a table of its own asks for it, and the frames cannot change.
  // -1 at other times.
  int SavingBitsPerPixel = -1;
  // While SaveToStream runs on several threads: the frames coded ahead.
  TGIFFrameCoder* SavingCoder = nullptr;
  int CodingThreadCount = 0;
  int OptimizeThreadCount = 0;
  int64_t OptimizeBatchWeight = 0;
  mutable TPaletteHandle ScreenPalette;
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
  // Shared with the painters, which may still be leaving when the image goes.
  std::shared_ptr<TThreadList> PainterList = std::make_shared<TThreadList>();
  // The painter Draw started; guarded by the painter-list lock.
  TGIFPainter* DrawPainter = nullptr;
  int PainterHolds = 0;
};
