// The similar-colour fill works straight on the scan lines: one pass over
// the rectangle, three comparisons per pixel.
#include "editor/SimilarColor.h"

#include "platform/Bitmap.h"
#include "platform/Blt.h"

#include <algorithm>

namespace {

uint8_t Low(uint8_t value, int tolerance) { return static_cast<uint8_t>(std::clamp(value - tolerance, 0, 255)); }

uint8_t High(uint8_t value, int tolerance) { return static_cast<uint8_t>(std::clamp(value + tolerance, 0, 255)); }

// Replaces on a 24- or 32-bit picture (bytes blue, green, red first) inside
// the rectangle r, which lies within the picture.
void ReplaceOnScanLines(TBitmap& bitmap, const TRect& r, int step, const TSimilarRange& range, uint8_t red,
                        uint8_t green, uint8_t blue)
{
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint8_t* p = bitmap.ScanLine(y) + static_cast<ptrdiff_t>(step) * r.Left;
    uint8_t* const end = p + static_cast<ptrdiff_t>(step) * r.Width();
    for (; p != end; p += step) {
      if (p[0] >= range.LowB && p[0] <= range.HighB && p[1] >= range.LowG && p[1] <= range.HighG &&
          p[2] >= range.LowR && p[2] <= range.HighR) {
        p[0] = blue;
        p[1] = green;
        p[2] = red;
      }
    }
  }
}

} // namespace

TSimilarRange SimilarRange(uint8_t r, uint8_t g, uint8_t b, int tolerance)
{
  TSimilarRange range;
  range.SampleR = r;
  range.SampleG = g;
  range.SampleB = b;
  range.LowR = Low(r, tolerance);
  range.LowG = Low(g, tolerance);
  range.LowB = Low(b, tolerance);
  range.HighR = High(r, tolerance);
  range.HighG = High(g, tolerance);
  range.HighB = High(b, tolerance);
  return range;
}

bool ReplaceSimilarColorIn(TBitmap& bitmap, int left, int top, int width, int height, int seedX, int seedY,
                           int tolerance, uint8_t r, uint8_t g, uint8_t b, TSimilarRange* used)
{
  if (width <= 0 || height <= 0)
    return false;
  // The seed is taken before the rectangle is cut, so it keeps its pixel.
  const int64_t seedLeft = int64_t{left} + seedX;
  const int64_t seedTop = int64_t{top} + seedY;
  if (seedX < 0 || seedY < 0 || seedX >= width || seedY >= height)
    return false;
  const TRect cut = Rect(std::max(left, 0), std::max(top, 0),
                         static_cast<int>(std::min<int64_t>(int64_t{left} + width, bitmap.Width())),
                         static_cast<int>(std::min<int64_t>(int64_t{top} + height, bitmap.Height())));
  if (cut.Width() <= 0 || cut.Height() <= 0 || seedLeft < cut.Left || seedLeft >= cut.Right || seedTop < cut.Top ||
      seedTop >= cut.Bottom)
    return false;
  const int sx = static_cast<int>(seedLeft);
  const int sy = static_cast<int>(seedTop);

  const TPixelFormat format = bitmap.PixelFormat();
  if (format == pf24bit || format == pf32bit) {
    const int step = format == pf24bit ? 3 : 4;
    const uint8_t* seed = bitmap.ScanLine(sy) + static_cast<ptrdiff_t>(step) * sx;
    const TSimilarRange range = SimilarRange(seed[2], seed[1], seed[0], tolerance);
    if (used)
      *used = range;
    ReplaceOnScanLines(bitmap, cut, step, range, r, g, b);
    bitmap.Modify();
    return true;
  }

  // Other formats: the rectangle in a 24-bit copy, changed there and copied back.
  TBitmap copy;
  copy.SetPixelFormat(pf24bit);
  copy.SetSize(cut.Width(), cut.Height());
  BitBlt(copy.Canvas(), 0, 0, cut.Width(), cut.Height(), bitmap.Canvas(), cut.Left, cut.Top, SRCCOPY);
  const bool done = ReplaceSimilarColorIn(copy, 0, 0, cut.Width(), cut.Height(), sx - cut.Left, sy - cut.Top, tolerance,
                                          r, g, b, used);
  BitBlt(bitmap.Canvas(), cut.Left, cut.Top, cut.Width(), cut.Height(), copy.Canvas(), 0, 0, SRCCOPY);
  return done;
}
