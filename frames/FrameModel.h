#pragma once

#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class TImage;
class TPanel;
class TShape;

// The per-frame GIF options; the member names are the stems of the
// project-file keys, so keep them as they are.
struct GIFOPTIONS {
  uint8_t ColorDither = 0;          // a TDitherMode
  uint8_t ColorReduction = 0;       // a TColorReduction
  int32_t ReductionBit = 0;         // bits per pixel of the reduction
  uint8_t GIFCompression = 0;       // a TGIFCompression
  uint8_t DisposalMethod = 0;       // a TDisposalMethod
  TColor TransparentColor = 0;
  uint8_t TransparentColorIndex = 0;
  bool GIFTransparent = false;
  friend bool operator==(const GIFOPTIONS&, const GIFOPTIONS&) = default;
};

// A frame's place on the canvas and the size of its working bitmap.
struct MYRECT {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const MYRECT&, const MYRECT&) = default;
};

// The frame model: parallel columns, element i of each is frame i. Every
// operation that adds, removes or moves frames changes all ten frame columns
// in one step (and the Panels-view columns while that view is shown).
// The main form holds the model as a base, so every window reaches the
// columns as AVIForm->FFrameBitmaps and so on.
struct TFrameLists {
  // Frame columns; FFileNames' size is the frame count.
  std::deque<std::unique_ptr<TBitmap>> FFrameBitmaps;   // working frames
  std::deque<std::unique_ptr<TBitmap>> FSourceBitmaps;  // pictures as loaded, 24-bit
  std::deque<bool> FOwnFileFlags;
  std::deque<std::string> FFileNames;                    // UTF-8 paths
  std::deque<uint16_t> FDelays;                          // milliseconds
  std::deque<int32_t> FSubImageIndexes;
  std::deque<int32_t> FFlipModes;                        // 0 none, 1 horz, 2 vert, 3 both
  std::deque<GIFOPTIONS> FGifOptions;
  std::deque<MYRECT> FFrameRects;
  std::deque<bool> FStretchFlags;

  // Panels-view columns: one element per frame while the Panels view is
  // shown, empty otherwise. The cells belong to the cell scroll box (Qt
  // parent ownership); the other controls belong to their cell.
  std::deque<std::unique_ptr<TBitmap>> FThumbnails;
  std::deque<TPanel*> FCellPanels;
  std::deque<TPanel*> FCaptionPanels;
  std::deque<TPanel*> FDelayPanels;
  std::deque<TShape*> FSelectionShapes;
  std::deque<TImage*> FThumbImages;

  // Selected frames in the order they were selected; the first is current.
  std::deque<int32_t> FSelection;

  MYRECT FCanvasRect;
  MYRECT FTextEffectRect;
};
