// The constant-opacity blend over bitmap rows.
#include "platform/AlphaBlend.h"

#include "platform/Bitmap.h"

#include <algorithm>
#include <vector>

namespace {

int BytesPerPixel(TPixelFormat format) { return format == pf32bit ? 4 : format == pf24bit ? 3 : 0; }

} // namespace

bool AlphaBlend(TBitmap& dest, int x, int y, int w, int h, const TBitmap& src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend)
{
  const int bytes = BytesPerPixel(dest.PixelFormat());
  if (bytes == 0 || src.PixelFormat() != dest.PixelFormat())
    return false;
  if (blend.BlendOp != AC_SRC_OVER || (blend.AlphaFormat & AC_SRC_ALPHA) != 0)
    return false;
  if (w < 0 || h < 0 || sw != w || sh != h)
    return false;

  // Clip the destination rectangle so that both it and its source lie inside their bitmaps.
  int left = std::max({0, x, x - sx});
  int top = std::max({0, y, y - sy});
  const int right = std::min({dest.Width(), x + w, x + src.Width() - sx});
  const int bottom = std::min({dest.Height(), y + h, y + src.Height() - sy});
  if (left >= right || top >= bottom)
    return true;

  const uint8_t a = blend.SourceConstantAlpha;
  if (a == 0)
    return true;
  // Rows are read into a buffer first so that a bitmap blended onto itself
  // reads its source before anything is written.
  const int span = (right - left) * bytes;
  std::vector<std::vector<uint8_t>> rows;
  const bool same = &dest == &src;
  if (same) {
    rows.reserve(static_cast<size_t>(bottom - top));
    for (int yy = top; yy < bottom; ++yy) {
      const uint8_t* in = src.ScanLine(yy - y + sy) + (left - x + sx) * bytes;
      rows.emplace_back(in, in + span);
    }
  }
  for (int yy = top; yy < bottom; ++yy) {
    const uint8_t* in =
        same ? rows[static_cast<size_t>(yy - top)].data() : src.ScanLine(yy - y + sy) + (left - x + sx) * bytes;
    uint8_t* out = dest.ScanLine(yy) + left * bytes;
    for (int i = 0; i < span; ++i)
      out[i] = BlendByte(in[i], out[i], a);
  }
  dest.Modify();
  return true;
}
