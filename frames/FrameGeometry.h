#pragma once

#include "frames/FrameModel.h"
#include "platform/Types.h"

// The one rule by which a picture of width x height fits a box: the side
// with the larger ratio takes the box's side, the other the exact ratio of
// it truncated (at least 1 pixel), so a fit never loses a pixel of the box
// to rounding nor reaches past it. Zero sizes give 0 x 0.
void FitSize(int width, int height, int boxWidth, int boxHeight, int& fitWidth, int& fitHeight);

// The frame rectangle for a source of width x height on a frameWidth x
// frameHeight canvas. Stretch: Width and Height become the fitted size,
// Left and Top stay. No stretch: Left (Top) back to 0 when at or past the
// canvas edge, Width and Height lowered to the canvas.
void FitFrameRect(MYRECT& rect, int width, int height, bool stretch, int frameWidth, int frameHeight);

// The destination rectangle (Left, Top, Right, Bottom) that mirrors a
// width x height picture by flip mode 0..3 in a stretching copy.
TRect FlipRect(int mode, int width, int height);

// The size of the picture a frame can show before its rectangle cuts it: a
// stretched frame shows its source fitted into the canvas when larger (never
// enlarged), a cropped frame the source cut to the canvas.
void FramePictureSize(int sourceWidth, int sourceHeight, bool stretch, int canvasWidth, int canvasHeight,
                      int& pictureWidth, int& pictureHeight);

// Keeps a frame rectangle one that can be seen: at least 1 x 1, no larger
// than the frame's picture, and at least partly on the canvas (its top-left
// corner on it). What lies past the canvas edge is clipped, by the preview
// and by the files alike.
void KeepFrameOnCanvas(MYRECT& rect, int pictureWidth, int pictureHeight, int canvasWidth, int canvasHeight);

// The pixels a frame rectangle covers (none for a negative side): what
// rendering or coding the frame costs, near enough to share the work out.
inline int64_t FramePixels(const MYRECT& rect)
{
  return static_cast<int64_t>(rect.Width > 0 ? rect.Width : 0) * (rect.Height > 0 ? rect.Height : 0);
}
