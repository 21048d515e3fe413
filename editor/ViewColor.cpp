/*
 * Finds the colour of one view position by dividing it by the zoom to reach the picture pixel,
 * then inverts it on a grid line.
 */
#include "editor/ViewColor.h"

#include "platform/Bitmap.h"

std::optional<TColor> ViewColorAt(const TBitmap& image, int zoom, bool grid, int X, int Y)
{
  if (zoom < 1 || image.Empty() || X < 0 || Y < 0)
    return std::nullopt;
  const int viewWidth = zoom * image.Width();
  const int viewHeight = zoom * image.Height();
  if (X >= viewWidth || Y >= viewHeight)
    return std::nullopt;
  TColor color = image.PixelColor(X / zoom, Y / zoom) & 0xFFFFFF;
  if (grid && zoom > 1) {
    // A grid line stands at k*zoom - 1 for every k*zoom inside the view.
    const bool onRow = (Y + 1) % zoom == 0 && Y + 1 < viewHeight;
    // At zoom 4 a picture 3 wide gives a 12-wide view: columns 3 and 7 are inverted, 11 is not.
    const bool onColumn = (X + 1) % zoom == 0 && X + 1 < viewWidth;
    if (onRow != onColumn)
      color = ~color & 0xFFFFFF;
  }
  return color;
}
