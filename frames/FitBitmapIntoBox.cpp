/*
 * Scales a bitmap in place to fit a box with its proportions kept, enlarging as well as shrinking,
 * by way of a 24-bit temporary.
 */
#include "frames/BitmapHelpers.h"

void FitBitmapIntoBox(TBitmap& bitmap, int maxWidth, int maxHeight)
{
  // An empty picture or box has no ratio to scale by.
  if (bitmap.Empty() || maxWidth <= 0 || maxHeight <= 0)
    return;
  const float rx = static_cast<float>(bitmap.Width()) / static_cast<float>(maxWidth);
  const float ry = static_cast<float>(bitmap.Height()) / static_cast<float>(maxHeight);
  // The larger ratio governs both sides: 200 x 100 into 100 x 100 gives r = 2 and 100 x 50.
  const float r = rx > ry ? rx : ry;
  TBitmap scaled;
  scaled.SetPixelFormat(pf24bit);
  scaled.SetSize(static_cast<int>(static_cast<float>(bitmap.Width()) / r),
                 static_cast<int>(static_cast<float>(bitmap.Height()) / r));
  ResampleBicubic(scaled, bitmap);
  bitmap.Assign(scaled);
}
