/*
 * Makes 24-bit copies and pastes one into another row by row, cut to the overlap first.
 */
#include "filters/Bitmap24.h"

#include <algorithm>
#include <cstring>

std::unique_ptr<TBitmap> Copy24(const TBitmap* source)
{
  auto copy = std::make_unique<TBitmap>();
  if (source)
    copy->Assign(*source);
  copy->SetPixelFormat(pf24bit);
  return copy;
}

void Paste24(TBitmap& target, const TBitmap& piece, int left, int top)
{
  // A 10-wide piece at left -3 gives x0 = 0 and x1 = 7, read from its pixel 3 on.
  const int x0 = std::max(0, left), x1 = std::min(target.Width(), left + piece.Width());
  const int y0 = std::max(0, top), y1 = std::min(target.Height(), top + piece.Height());
  if (x0 >= x1 || y0 >= y1)
    return;
  for (int y = y0; y < y1; ++y)
    std::memcpy(target.ScanLine(y) + 3 * x0, piece.ScanLine(y - top) + 3 * (x0 - left), 3 * size_t(x1 - x0));
}
