#include "editor/EditorSelection.h"

#include <algorithm>

namespace {

int SafeZoom(int zoom) { return std::max(1, zoom); }

// One axis of the outline after a move: inside the view it follows the
// pointer by whole blocks, beyond the far edge it reaches that edge.
struct TAxisMove {
  bool Inside;
  bool Beyond;
};

TAxisMove Where(int pos, int viewSize) { return {pos > 0 && pos <= viewSize, pos > viewSize}; }

// One axis of the selection at the release, in picture pixels.
struct TSpan {
  int Start;
  int Length;
};

TSpan ReleaseSpan(int pos, int down, int outlineStart, int outlineLength, int scroll, int z)
{
  if (pos > 0 && pos < down)
    return {pos / z, (down - pos) / z};
  if (pos <= 0)
    return {0, down / z};
  return {(outlineStart + scroll) / z, outlineLength / z};
}

// A negative length turns round; then the span is cut to the picture.
TSpan Normalised(TSpan span, int size)
{
  if (span.Length < 0) {
    span.Start += span.Length;
    span.Length = -span.Length;
  }
  const int start = std::clamp(span.Start, 0, std::max(0, size));
  const int end = std::clamp(span.Start + span.Length, start, std::max(0, size));
  return {start, end - start};
}

} // namespace

TSelectionOutline OutlineAtPress(const TSelectionDrag& drag)
{
  const int z = SafeZoom(drag.Zoom);
  return {z * ((drag.DownX - drag.ScrollX) / z), z * ((drag.DownY - drag.ScrollY) / z), 0, 0};
}

TSelectionOutline OutlineAfterMove(const TSelectionDrag& drag, const TSelectionOutline& outline, int X, int Y)
{
  const int z = SafeZoom(drag.Zoom);
  const TAxisMove h = Where(X, drag.ViewWidth);
  const TAxisMove v = Where(Y, drag.ViewHeight);
  const int followX = z * ((X - drag.DownX) / z);
  const int followY = z * ((Y - drag.DownY) / z);
  TSelectionOutline next = outline;
  if (h.Inside && v.Inside) {
    next.Width = followX;
    next.Height = followY;
  } else if (v.Inside && h.Beyond) {
    next.Width = drag.ViewWidth - outline.Left;
    next.Height = followY;
  } else if (h.Inside && v.Beyond) {
    next.Width = followX;
    next.Height = drag.ViewHeight - outline.Top;
  }
  return next;
}

TRect SelectionAtRelease(const TSelectionDrag& drag, const TSelectionOutline& outline, int X, int Y, int imageWidth,
                         int imageHeight)
{
  const int z = SafeZoom(drag.Zoom);
  const TSpan h = Normalised(ReleaseSpan(X, drag.DownX, outline.Left, outline.Width, drag.ScrollX, z), imageWidth);
  const TSpan v = Normalised(ReleaseSpan(Y, drag.DownY, outline.Top, outline.Height, drag.ScrollY, z), imageHeight);
  return Bounds(h.Start, v.Start, h.Length, v.Length);
}
