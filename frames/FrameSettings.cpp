/*
 * Turns the choices made for selected frames into captions, rectangles and working bitmaps. A
 * placement choice is first resolved to a rectangle that fits the canvas, and the frame is then
 * rendered at that rectangle's size. The rendering helpers differ in whether they correct the
 * caller's rectangle first and whether they set the GIF library's shared defaults.
 */
#include "frames/FrameSettings.h"

#include "frames/FrameGeometry.h"
#include "platform/Texts.h"

#include <algorithm>

QString SelectionCaption(const std::deque<int32_t>& selection)
{
  if (selection.size() == 1)
    return Txt("DelayCaptionOne").arg(selection.front() + 1);
  // Sorted in a copy, so the caller's selection keeps its order: 4, 1 is listed as 2, 5.
  std::deque<int32_t> sorted = selection;
  std::stable_sort(sorted.begin(), sorted.end());
  QString caption = Txt("DelayCaptionMany");
  for (int32_t i : sorted)
    caption += QStringLiteral(" %1,").arg(i + 1);
  // Drops the comma the loop leaves after the last number.
  caption.chop(1);
  return caption;
}

int DragPosition(int position, int size, int canvas, bool snapEdge)
{
  if (position < 0 || (snapEdge && position <= 2))
    return 0;
  // With size 40 on a canvas of 100, position 70 comes back as 60.
  if (position + size >= canvas)
    return canvas - size;
  return position;
}

MYRECT AppliedFrameRect(const MYRECT& own, int sourceWidth, int sourceHeight, bool stretch,
                        const TFramePlacementChoice& choice, int canvasWidth, int canvasHeight)
{
  MYRECT r;
  r.Left = choice.ApplyLeft ? choice.Left : own.Left;
  r.Top = choice.ApplyTop ? choice.Top : own.Top;
  r.Width = sourceWidth;
  r.Height = sourceHeight;
  if (canvasWidth < r.Width || canvasHeight < r.Height)
    FitFrameRect(r, sourceWidth, sourceHeight, stretch, canvasWidth, canvasHeight);
  if (!choice.ApplyWidth && !choice.ApplyHeight && !choice.ApplyStretch) {
    // A new place alone must not undo a size the frame was given before.
    r.Width = own.Width;
    r.Height = own.Height;
  } else {
    // A choice only lowers the size: from 200, choosing 120 gives 120 and choosing 300 leaves 200.
    // ApplyStretch alone keeps the full or fitted size.
    if (choice.ApplyWidth && choice.Width < r.Width)
      r.Width = choice.Width;
    if (choice.ApplyHeight && choice.Height < r.Height)
      r.Height = choice.Height;
  }
  // Comes last because place and size were picked separately, and together they may cross the
  // canvas edge.
  int pictureWidth = 0, pictureHeight = 0;
  FramePictureSize(sourceWidth, sourceHeight, stretch, canvasWidth, canvasHeight, pictureWidth, pictureHeight);
  KeepFrameOnCanvas(r, pictureWidth, pictureHeight, canvasWidth, canvasHeight);
  return r;
}

std::unique_ptr<TBitmap> RenderPlacedFrame(const TBitmap& source, const MYRECT& rect, bool stretch, int flipMode,
                                           const GIFOPTIONS& options, const TFrameCanvas& canvas)
{
  auto bitmap = std::make_unique<TBitmap>();
  RenderFrame(*bitmap, source, flipMode, rect.Width, rect.Height, stretch, options, canvas);
  return bitmap;
}

namespace {

void KeepFrame(const TBitmap& source, MYRECT& rect, bool stretch, const TFrameCanvas& canvas)
{
  int pictureWidth = 0, pictureHeight = 0;
  FramePictureSize(source.Width(), source.Height(), stretch, canvas.Width, canvas.Height, pictureWidth, pictureHeight);
  KeepFrameOnCanvas(rect, pictureWidth, pictureHeight, canvas.Width, canvas.Height);
}

} // namespace

std::unique_ptr<TBitmap> KeepAndRenderFrame(const TBitmap& source, MYRECT& rect, bool stretch, int flipMode,
                                            const GIFOPTIONS& options, const TFrameCanvas& canvas)
{
  // Must precede rendering, which reads the corrected width and height; the caller's rect stays
  // changed even if rendering throws.
  KeepFrame(source, rect, stretch, canvas);
  return RenderPlacedFrame(source, rect, stretch, flipMode, options, canvas);
}

std::unique_ptr<TBitmap> KeepAndRenderFrameOffThread(const TBitmap& source, MYRECT& rect, bool stretch, int flipMode,
                                                     const GIFOPTIONS& options, const TFrameCanvas& canvas)
{
  // Writes to rect, so concurrent calls each need their own.
  KeepFrame(source, rect, stretch, canvas);
  auto bitmap = std::make_unique<TBitmap>();
  RenderFrameOffThread(*bitmap, source, flipMode, rect.Width, rect.Height, stretch, options, canvas);
  return bitmap;
}
