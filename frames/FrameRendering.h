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
// With GIFTransparent set, the pixels of the transparent colour come out on
// one palette entry of exactly that colour, whatever the reduction did.
void ReduceFrameColors(TBitmap& bitmap, const GIFOPTIONS& options);
// Sets the GIF library's four defaults (dither, reduction, bits,
// compression) from the options, as ReduceFrameColors does.
void SetGifDefaults(const GIFOPTIONS& options);

// The 24-bit picture a frame shows in a width x height rectangle: its
// source fitted (stretch) or cut to the canvas, then the top-left width x
// height part of that.
std::unique_ptr<TBitmap> PlacedPicture(const TBitmap& source, int width, int height, bool stretch,
                                       const TFrameCanvas& canvas);

// Mirrors a bitmap in place by flip mode 1..3 (0 leaves it).
void MirrorBitmap(TBitmap& bitmap, int flipMode);

// The one rule for a working frame, whichever command renders it: the
// source placed in its width x height rectangle, mirrored by the flip mode
// and then, in a GIF project, reduced with its options (the mirrored
// picture is dithered, so a flip keeps the dither pattern). working always
// comes out width x height, and is replaced only when every step succeeded.
void RenderFrame(TBitmap& working, const TBitmap& source, int flipMode, int width, int height, bool stretch,
                 const GIFOPTIONS& options, const TFrameCanvas& canvas);
// The same frame for a worker thread: the library's defaults are shared by
// every thread, so they are left alone; the GUI thread sets them
// (SetGifDefaults) in frame order.
void RenderFrameOffThread(TBitmap& working, const TBitmap& source, int flipMode, int width, int height, bool stretch,
                          const GIFOPTIONS& options, const TFrameCanvas& canvas);

// A new 24-bit width x height thumbnail filled with background and the
// picture centred on it, scaled down to fit when it is larger.
std::unique_ptr<TBitmap> MakeThumbnail(const TBitmap& picture, int width, int height, TColor background);
