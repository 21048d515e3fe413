#pragma once

#include "frames/FrameModel.h"
#include "frames/FrameRendering.h"
#include "platform/Bitmap.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <memory>

// What the frame properties dialog hands back: the chosen placement and
// scale choice, each with whether it is to be applied.
struct TFramePlacementChoice {
  bool ApplyLeft = false;
  bool ApplyTop = false;
  bool ApplyWidth = false;
  bool ApplyHeight = false;
  bool ApplyStretch = false;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Stretch = false;
  bool AnyApplied() const { return ApplyLeft || ApplyTop || ApplyWidth || ApplyHeight || ApplyStretch; }
};

// The caption of a dialog that edits the selected frames: "Кадр 3" for one
// frame, "Кадры: 2, 5, 9" (ascending, 1-based) for several.
QString SelectionCaption(const std::deque<int32_t>& selection);

// Where a dragged rectangle of the given size may lie on a canvas side:
// never before 0, and at most touching the far edge. snapEdge pulls a
// position within two pixels of the near edge onto it.
int DragPosition(int position, int size, int canvas, bool snapEdge);

// The rectangle a frame gets from the chosen placement: the chosen place (or
// its own), its source's full or fitted size, lowered by a chosen smaller
// width or height. When only the place is applied the frame keeps its own
// width and height. stretch is the frame's scale choice after the choice.
// The result is kept wholly on the canvas and at least 1 x 1.
MYRECT AppliedFrameRect(const MYRECT& own, int sourceWidth, int sourceHeight, bool stretch,
                        const TFramePlacementChoice& choice, int canvasWidth, int canvasHeight);

// A frame's working bitmap for the rectangle's size: its source scaled or
// cropped, mirrored by the flip mode and, in a GIF project, reduced with
// its options.
std::unique_ptr<TBitmap> RenderPlacedFrame(const TBitmap& source, const MYRECT& rect, bool stretch, int flipMode,
                                           const GIFOPTIONS& options, const TFrameCanvas& canvas);

// The rectangle first kept on the canvas and within the frame's picture
// (its source fitted or cut to the canvas, KeepFrameOnCanvas), then the
// frame rendered at it: what every command that places a frame from a
// stored or computed rectangle uses, so a rectangle larger than the picture
// is narrowed to it rather than padded.
std::unique_ptr<TBitmap> KeepAndRenderFrame(const TBitmap& source, MYRECT& rect, bool stretch, int flipMode,
                                            const GIFOPTIONS& options, const TFrameCanvas& canvas);
// The same on a worker thread: the GIF library's shared defaults are left
// alone (see RenderFrameOffThread).
std::unique_ptr<TBitmap> KeepAndRenderFrameOffThread(const TBitmap& source, MYRECT& rect, bool stretch, int flipMode,
                                                     const GIFOPTIONS& options, const TFrameCanvas& canvas);
