#pragma once

#include "frames/FrameSource.h"
#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

// The per-frame GIF options; the member names are the stems of the
// project-file keys, so keep them as they are.
struct GIFOPTIONS {
  uint8_t ColorDither = 0;    // a TDitherMode
  uint8_t ColorReduction = 0; // a TColorReduction
  int32_t ReductionBit = 0;   // bits per pixel of the reduction
  uint8_t GIFCompression = 0; // a TGIFCompression
  uint8_t DisposalMethod = 0; // a TDisposalMethod
  TColor TransparentColor = 0;
  uint8_t TransparentColorIndex = 0;
  bool GIFTransparent = false;
  friend bool operator==(const GIFOPTIONS&, const GIFOPTIONS&) = default;
};

// The reduction bits the GIF library accepts.
inline constexpr int kMinReductionBit = 3;
inline constexpr int kMaxReductionBit = 8;

// Keeps reduction bits that come from outside (a GIF file's colour table, a
// project file) within what the colour reduction accepts, so a frame made
// from them can always be rendered.
constexpr int32_t ClampReductionBit(int64_t bits)
{
  return bits < kMinReductionBit ? kMinReductionBit : bits > kMaxReductionBit ? kMaxReductionBit : int32_t(bits);
}

// Frame delays are 16-bit milliseconds; a longer time is held at the
// longest delay rather than wrapped to a short one.
constexpr uint16_t ClampDelay(int64_t milliseconds)
{
  return milliseconds < 0 ? 0 : milliseconds > 0xFFFF ? uint16_t(0xFFFF) : uint16_t(milliseconds);
}

// A frame's place on the canvas and the size of its working bitmap.
struct MYRECT {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const MYRECT&, const MYRECT&) = default;
};

// Everything one frame holds, built completely before it enters the model.
struct TFrameRecord {
  std::unique_ptr<TBitmap> FrameBitmap;  // the working frame
  std::unique_ptr<TFrameSource> SourceBitmap; // the picture as loaded
  bool OwnFile = false;
  std::string FileName; // UTF-8 path
  uint16_t Delay = 0;   // milliseconds
  int32_t SubImageIndex = 0;
  int32_t FlipMode = 0; // 0 none, 1 horz, 2 vert, 3 both
  GIFOPTIONS GifOptions;
  MYRECT FrameRect;
  bool Stretch = false;
};

// The frame model: parallel columns, element i of each is frame i. The
// columns are readable under their names (AVIForm->FDelays[i]); they change
// only through the operations below, each of which changes all ten columns
// in one step or, when it fails, none of them. The main form holds the model
// as a base.
class TFrameLists {
public:
  TFrameLists() = default;
  TFrameLists(const TFrameLists&) = delete;
  TFrameLists& operator=(const TFrameLists&) = delete;

  // ---- the frame columns (read only); FFileNames' size is the frame count ----
  const std::deque<std::unique_ptr<TBitmap>>& FFrameBitmaps = FrameBitmapColumn;
  const std::deque<std::unique_ptr<TFrameSource>>& FSourceBitmaps = SourceBitmapColumn;
  const std::deque<bool>& FOwnFileFlags = OwnFileColumn;
  const std::deque<std::string>& FFileNames = FileNameColumn;
  const std::deque<uint16_t>& FDelays = DelayColumn;
  const std::deque<int32_t>& FSubImageIndexes = SubImageIndexColumn;
  const std::deque<int32_t>& FFlipModes = FlipModeColumn;
  const std::deque<GIFOPTIONS>& FGifOptions = GifOptionsColumn;
  const std::deque<MYRECT>& FFrameRects = FrameRectColumn;
  const std::deque<bool>& FStretchFlags = StretchColumn;

  int FrameCount() const { return static_cast<int>(FileNameColumn.size()); }

  // ---- operations that change the frame count or order ----
  // Raise std::invalid_argument for a record without its working bitmap or
  // its source and std::out_of_range for a bad index, before any
  // column changes.
  void AppendFrame(TFrameRecord frame);
  void InsertFrame(int index, TFrameRecord frame); // 0 <= index <= count
  void EraseFrame(int index);                      // frees its bitmaps
  // Swaps two frames in every column; the delays stay in place unless
  // withDelays (an AVI project times every frame alike).
  void SwapFrames(int i, int j, bool withDelays);
  // Frees every frame, the last one first.
  void ClearFrameColumns();

  // ---- changes of one frame's values in place ----
  void SetOwnFileFlag(int index, bool value);
  void SetFileName(int index, std::string value);
  void SetDelay(int index, uint16_t value);
  void SetSubImageIndex(int index, int32_t value);
  void SetFlipMode(int index, int32_t value);
  void SetGifOptions(int index, const GIFOPTIONS& value);
  void SetFrameRect(int index, const MYRECT& value);
  void SetStretchFlag(int index, bool value);
  // The new bitmap replaces (and frees) the old one; null raises std::invalid_argument.
  void ReplaceFrameBitmap(int index, std::unique_ptr<TBitmap> bitmap);
  void ReplaceSourceBitmap(int index, std::unique_ptr<TFrameSource> source);

  // True when the ten columns have one length.
  bool ColumnsInStep() const;

  // Selected frames in the order they were selected; the first is current.
  std::deque<int32_t> FSelection;

  MYRECT FCanvasRect;
  MYRECT FTextEffectRect;

private:
  void CheckIndex(int index) const;
  // Raises std::logic_error when an operation left the columns out of step.
  void CheckInStep() const;

  std::deque<std::unique_ptr<TBitmap>> FrameBitmapColumn;
  std::deque<std::unique_ptr<TFrameSource>> SourceBitmapColumn;
  std::deque<bool> OwnFileColumn;
  std::deque<std::string> FileNameColumn;
  std::deque<uint16_t> DelayColumn;
  std::deque<int32_t> SubImageIndexColumn;
  std::deque<int32_t> FlipModeColumn;
  std::deque<GIFOPTIONS> GifOptionsColumn;
  std::deque<MYRECT> FrameRectColumn;
  std::deque<bool> StretchColumn;
};
