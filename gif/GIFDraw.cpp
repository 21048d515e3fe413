// Drawing frames on a canvas, with their masks.

#include "gif/GIFImage.h"
#include "gif/GIFSubImage.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cstdint>

namespace {

// round(a * b / c), halves away from zero; c > 0.
int MulDivRound(int a, int b, int c)
{
  const int64_t product = static_cast<int64_t>(a) * b;
  const int64_t half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// The logical screen that frame positions are scaled from. A screen of no
// width or height is taken as just large enough for the frame.
void ScreenExtent(const TGIFSubImage& frame, int& width, int& height)
{
  const TGIFImage* image = frame.Image();
  width = image ? image->Width() : 0;
  height = image ? image->Height() : 0;
  if (width <= 0)
    width = std::max(frame.Left() + frame.Width(), 1);
  if (height <= 0)
    height = std::max(frame.Top() + frame.Height(), 1);
}

// The bitmap stretched into the rectangle; where the mask bit is set the
// destination stays.
void MaskedStretchBlit(TCanvas& canvas, const TRect& dest, TBitmap& bitmap, const TBitmap* mask)
{
  MaskedStretchBlt(&canvas, dest.Left, dest.Top, dest.Width(), dest.Height(), bitmap.Canvas(), 0, 0, bitmap.Width(),
                   bitmap.Height(), mask, 0, 0);
}

} // namespace

TRect TGIFSubImage::ScaleRect(const TRect& rect) const
{
  int width = 0, height = 0;
  ScreenExtent(*this, width, height);
  const int rw = rect.Width(), rh = rect.Height();
  return Rect(rect.Left + MulDivRound(Left(), rw, width), rect.Top + MulDivRound(Top(), rh, height),
              rect.Left + MulDivRound(Left() + Width(), rw, width),
              rect.Top + MulDivRound(Top() + Height(), rh, height));
}

void TGIFSubImage::Draw(TCanvas& canvas, const TRect& rect, bool drawTransparent, bool drawTile)
{
  StretchDraw(canvas, drawTile ? rect : ScaleRect(rect), drawTransparent, drawTile);
}

void TGIFSubImage::StretchDraw(TCanvas& canvas, const TRect& rect, bool drawTransparent, bool drawTile)
{
  int screenWidth = 0, screenHeight = 0;
  ScreenExtent(*this, screenWidth, screenHeight);
  // Tiles repeat the screen from the rectangle's corner, the frame in its place in each.
  auto eachTile = [&](auto&& drawTile) {
    for (int y = rect.Top + Top(); y < rect.Bottom; y += screenHeight)
      for (int x = rect.Left + Left(); x < rect.Right; x += screenWidth)
        drawTile(Bounds(x, y, Width(), Height()));
  };

  // Asked first: it may render the bitmap again to make the mask.
  if (drawTransparent && HasTransparency && HasMask()) {
    TBitmap* bitmap = GetBitmap();
    if (!bitmap)
      return;
    const TBitmap* mask = CachedMask.get();
    if (drawTile)
      eachTile([&](const TRect& cell) { MaskedStretchBlit(canvas, cell, *bitmap, mask); });
    else
      MaskedStretchBlit(canvas, rect, *bitmap, mask);
    canvas.Changed();
    return;
  }
  TBitmap* bitmap = GetBitmap();
  if (!bitmap)
    return;
  if (drawTile)
    eachTile([&](const TRect& cell) { canvas.StretchDraw(cell, bitmap); });
  else
    canvas.StretchDraw(rect, bitmap);
}
