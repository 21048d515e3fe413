#pragma once

#include "frames/FrameModel.h"
#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <memory>

// What the working frames are rendered for: the project canvas and whether
// the project makes an animated GIF (palette frames) or an AVI (24-bit).
struct TFrameCanvas {
  int Width = 0;
  int Height = 0;
  bool GifProject = false;
};

// dst becomes a 24-bit picture of src: with stretch, src itself, scaled to
// fit the canvas when it is larger (width and height unused); without, the
// top-left width x height part of src.
void BuildFrameBitmap(TBitmap& dst, const TBitmap& src, int width, int height, bool stretch,
                      const TFrameCanvas& canvas);

// A new 24-bit copy of the bitmap resampled to its fitted size in the canvas.
std::unique_ptr<TBitmap> ScaleToProjectSize(const TBitmap& bitmap, const TFrameCanvas& canvas);

// Replaces the bitmap by the 8-bit palette picture that a GIF frame with
// these options has. Sets the GIF library's four defaults from the options
// first (they stay set). Reduction bits outside 3..8 raise the library's
// error before the bitmap is touched.
void ReduceFrameColors(TBitmap& bitmap, const GIFOPTIONS& options);

// Rebuilds a working frame from its source: fitted or cropped to the
// canvas, mirrored by the flip mode into width x height and, in a GIF
// project, on the palette the options reduce it to (nearest colours, no
// dither pattern). working is replaced only when every step succeeded.
void RenderFrame(TBitmap& working, const TBitmap& source, int flipMode, int width, int height, bool stretch,
                 const GIFOPTIONS& options, const TFrameCanvas& canvas);

// A new 24-bit width x height thumbnail filled with background and the
// picture centred on it, scaled down to fit when it is larger.
std::unique_ptr<TBitmap> MakeThumbnail(const TBitmap& picture, int width, int height, TColor background);
