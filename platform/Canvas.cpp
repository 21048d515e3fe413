/*
 * Draws shapes, lines, fills and graphics on a bitmap or through a QPainter; where both could
 * apply, the bitmap is tested first. Figures and lines are rasterised into a Coverage, a grid of
 * ink codes limited to ClipRect, and Apply turns each ink into a colour and a pen mode. Plain
 * rectangles and single pixels bypass that step and go to FillClipped. The methods that rasterise
 * or fill call Changing before and Changed after, and skip both when they find early that there is
 * nothing to draw.
 */
#include "platform/Canvas.h"

#include "platform/Bitmap.h"
#include "platform/CanvasPixels.h"
#include "platform/CanvasRaster.h"

#include <QImage>
#include <QPainter>
#include <QPaintDevice>

#include <algorithm>
#include <climits>

using CanvasRaster::Coverage;

namespace {

TColor Rgb(TColor c) { return ColorToRGB(c) & 0xFFFFFF; }

QColor ToQColor(TColor c)
{
  const TColor rgb = Rgb(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// The painter composition that does a pen mode; false for pmNop.
bool CompositionFor(TPenMode mode, QPainter::CompositionMode& out)
{
  // On pmNop the output is left unset, so the caller must check the result before using it. Modes
  // without a case of their own, pmCopy among them, paint the plain colour.
  switch (mode) {
  case pmNop: return false;
  case pmBlack: out = QPainter::RasterOp_ClearDestination; break;
  case pmWhite: out = QPainter::RasterOp_SetDestination; break;
  case pmNot: out = QPainter::RasterOp_NotDestination; break;
  case pmNotCopy: out = QPainter::RasterOp_NotSource; break;
  case pmMergePenNot: out = QPainter::RasterOp_SourceOrNotDestination; break;
  case pmMaskPenNot: out = QPainter::RasterOp_SourceAndNotDestination; break;
  case pmMergeNotPen: out = QPainter::RasterOp_NotSourceOrDestination; break;
  case pmMaskNotPen: out = QPainter::RasterOp_NotSourceAndDestination; break;
  case pmMerge: out = QPainter::RasterOp_SourceOrDestination; break;
  case pmNotMerge: out = QPainter::RasterOp_NotSourceAndNotDestination; break;
  case pmMask: out = QPainter::RasterOp_SourceAndDestination; break;
  case pmNotMask: out = QPainter::RasterOp_NotSourceOrNotDestination; break;
  case pmXor: out = QPainter::RasterOp_SourceXorDestination; break;
  case pmNotXor: out = QPainter::RasterOp_NotSourceXorDestination; break;
  default: out = QPainter::CompositionMode_Source; break;
  }
  return true;
}

// Right and bottom are exclusive, hence the extra 1: points (2,3) and (5,3) with margin 2 give 0,
// 1, 8, 6. The sums are done in 64 bits, and clamping to half the int range keeps right minus left
// within an int. The points must not be empty.
TRect BoundsOf(std::span<const TPoint> points, int margin)
{
  int64_t l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
  for (const TPoint& p : points) {
    l = std::min<int64_t>(l, p.x);
    t = std::min<int64_t>(t, p.y);
    r = std::max<int64_t>(r, p.x);
    b = std::max<int64_t>(b, p.y);
  }
  auto clampInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2)); };
  return {clampInt(l - margin), clampInt(t - margin), clampInt(r + margin + 1), clampInt(b + margin + 1)};
}

} // namespace

TCanvas::TCanvas(TBitmap* bitmap)
    : FBitmap(bitmap), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()),
      FFont(std::make_unique<TFont>())
{
}

TCanvas::TCanvas(QPainter* painter)
    : FPainter(painter), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()),
      FFont(std::make_unique<TFont>())
{
}

TCanvas::~TCanvas() = default;

// Does nothing on a bitmap canvas or when the painter is unchanged.
void TCanvas::SetPainter(QPainter* painter)
{
  if (FBitmap || painter == FPainter)
    return;
  FPainter = painter;
  // A new device: whoever kept the old one must not draw on it any more.
  FAlive = std::make_shared<int>(0);
}

TRect TCanvas::ClipRect() const
{
  if (FBitmap)
    return {0, 0, FBitmap->Width(), FBitmap->Height()};
  if (FPainter && FPainter->device())
    return {0, 0, FPainter->device()->width(), FPainter->device()->height()};
  // Without a usable device the clip is empty, so everything is clipped away.
  return {};
}

// A pen width of 0 or less counts as one pixel.
int TCanvas::PenWidth() const { return std::max(1, FPen->Width()); }

void TCanvas::Changing()
{
  if (OnChanging)
    OnChanging(this);
}

void TCanvas::Changed()
{
  if (OnChange)
    OnChange(this);
  if (FBitmap)
    FBitmap->Modify();
}

void TCanvas::Lock()
{
  FLock.lock();
  // The count changes only while the lock is held, so it goes up after locking and down before
  // unlocking.
  ++FLockCount;
}

void TCanvas::Unlock()
{
  --FLockCount;
  FLock.unlock();
}

bool TCanvas::TryLock()
{
  if (!FLock.try_lock())
    return false;
  ++FLockCount;
  return true;
}

// Expects a coverage that already lies inside the canvas, because the bitmap loop writes without
// checking bounds. Sending the change notices is left to the caller.
void TCanvas::Apply(const Coverage& cov, TPenMode mode)
{
  if (cov.Empty())
    return;
  const TRect box = cov.Box();
  // Both arrays are indexed by ink: 1 is the pen, 2 and 3 the brush, 4 the font. Font ink is
  // copied whatever the pen mode. A new ink needs an entry in each array and in values below.
  const TColor colors[] = {0, Rgb(FPen->Color()), Rgb(FBrush->Color()), Rgb(FBrush->Color()), Rgb(FFont->Color())};
  const TPenMode modes[] = {pmNop, mode, mode, mode, pmCopy};

  if (FBitmap) {
    // The five colours are converted once per call, so the pixel loop needs no colour lookups.
    CanvasPixels::ValueMapper map(*FBitmap);
    uint32_t values[5];
    for (int i = 0; i < 5; ++i)
      values[i] = map(colors[i]);
    const uint32_t mask = CanvasPixels::ValueMask(FBitmap->PixelFormat());
    CanvasPixels::WithFormat(FBitmap->PixelFormat(), [&](auto tag) {
      constexpr TPixelFormat F = decltype(tag)::value;
      for (int y = box.Top; y < box.Bottom; ++y) {
        const uint8_t* cells = cov.Row(y);
        uint8_t* row = FBitmap->ScanLine(y);
        for (int x = box.Left; x < box.Right; ++x) {
          const uint8_t ink = cells[x - box.Left];
          if (ink == CanvasRaster::NoInk)
            continue;
          const TPenMode m = modes[ink];
          // A plain copy needs no read of the old pixel. The other modes combine stored values and
          // are masked back to the pixel's width.
          if (m == pmCopy)
            CanvasPixels::Put<F>(row, x, values[ink]);
          else if (m != pmNop)
            CanvasPixels::Put<F>(row, x, CanvasPixels::Rop2(m, values[ink], CanvasPixels::Get<F>(row, x)) & mask);
        }
      }
    });
    return;
  }
  if (!FPainter)
    return;
  FPainter->save();
  FPainter->setRenderHint(QPainter::Antialiasing, false);
  for (int y = box.Top; y < box.Bottom; ++y) {
    const uint8_t* cells = cov.Row(y);
    for (int x = box.Left; x < box.Right;) {
      const uint8_t ink = cells[x - box.Left];
      // Neighbouring cells of equal ink become one fill: cells 1 1 1 0 2 give a fill of width 3, a
      // gap and a fill of width 1.
      int end = x + 1;
      while (end < box.Right && cells[end - box.Left] == ink)
        ++end;
      QPainter::CompositionMode composition;
      if (ink != CanvasRaster::NoInk && CompositionFor(modes[ink], composition)) {
        FPainter->setCompositionMode(composition);
        FPainter->fillRect(QRect(x, y, end - x, 1), ToQColor(colors[ink]));
      }
      x = end;
    }
  }
  FPainter->restore();
}

// The rectangle must already be clipped, since the bitmap branch does not check bounds, and the
// colour must already be resolved to RGB. Pixels are overwritten, so the pen mode has no effect
// here.
void TCanvas::FillClipped(const TRect& r, TColor rgb)
{
  if (r.Right <= r.Left || r.Bottom <= r.Top)
    return;
  if (FBitmap) {
    CanvasPixels::ValueMapper map(*FBitmap);
    const uint32_t value = map(rgb);
    CanvasPixels::WithFormat(FBitmap->PixelFormat(), [&](auto tag) {
      constexpr TPixelFormat F = decltype(tag)::value;
      for (int y = r.Top; y < r.Bottom; ++y) {
        uint8_t* row = FBitmap->ScanLine(y);
        for (int x = r.Left; x < r.Right; ++x)
          CanvasPixels::Put<F>(row, x, value);
      }
    });
  } else if (FPainter) {
    FPainter->save();
    FPainter->setCompositionMode(QPainter::CompositionMode_Source);
    FPainter->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(rgb));
    FPainter->restore();
  }
}

void TCanvas::FillRect(const TRect& r)
{
  if (FBrush->Style() == bsClear)
    return;
  Changing();
  FillClipped(CanvasRaster::Intersect(r, ClipRect()), Rgb(FBrush->Color()));
  Changed();
}

void TCanvas::FrameRect(const TRect& r)
{
  if (FBrush->Style() == bsClear || r.Right <= r.Left || r.Bottom <= r.Top)
    return;
  Changing();
  const TRect clip = ClipRect();
  const TColor rgb = Rgb(FBrush->Color());
  // The frame is four one-pixel strips inside the rectangle: for 0, 0, 4, 3 they are rows 0 and 2
  // and columns 0 and 3. Each is clipped separately, so an edge out of view does not reappear at
  // the clip border. Corners are painted twice, which is harmless because the fill overwrites.
  FillClipped(CanvasRaster::Intersect({r.Left, r.Top, r.Right, r.Top + 1}, clip), rgb);
  FillClipped(CanvasRaster::Intersect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, clip), rgb);
  FillClipped(CanvasRaster::Intersect({r.Left, r.Top, r.Left + 1, r.Bottom}, clip), rgb);
  FillClipped(CanvasRaster::Intersect({r.Right - 1, r.Top, r.Right, r.Bottom}, clip), rgb);
  Changed();
}

// Serves rectangles, rounded rectangles and ellipses; cw and ch are the size of the corner
// rounding. The corners of the box may come in any order.
void TCanvas::DrawFigure(const TRect& boxIn, int cw, int ch, bool ellipse)
{
  TRect box = CanvasRaster::Normalized(boxIn);
  CanvasRaster::FigureStyle style;
  style.fill = FBrush->Style() != bsClear;
  const TPenStyle penStyle = FPen->Style();
  if (penStyle == psClear) {
    // No outline: GDI fills one pixel less to the right and bottom.
    --box.Right;
    --box.Bottom;
    style.thickness = 0;
  } else {
    const int w = PenWidth();
    style.thickness = w;
    // Dashes apply to one-pixel pens only; wider pens draw solid. The gaps between dashes take the
    // brush unless it is clear.
    if (w == 1) {
      style.dash = CanvasRaster::DashPattern(penStyle);
      style.gapInk = FBrush->Style() != bsClear;
    } else if (penStyle != psInsideFrame) {
      // A wide pen is centred on the outline a one-pixel pen would draw.
      const int before = w / 2, after = (w - 1) / 2;
      // The box grows by w - 1 in total: with w = 4, 10, 10, 20, 20 becomes 8, 8, 21, 21. The
      // corner size grows equally to suit the larger box. psInsideFrame skips this, so its outline
      // stays within the given box.
      box = {box.Left - before, box.Top - before, box.Right + after, box.Bottom + after};
      cw += before + after;
      ch += before + after;
    }
  }
  // Shrinking the box for a clear pen may have left it empty.
  if (box.Width() <= 0 || box.Height() <= 0 || (!style.fill && style.thickness == 0))
    return;
  // An ellipse is a box whose corners fill it completely, so this must use the box after the pen
  // adjustments.
  if (ellipse) {
    cw = box.Width();
    ch = box.Height();
  }
  Changing();
  // The grid covers only the visible part, but Figure still receives the whole box, so clipping
  // does not alter the shape.
  Coverage cov(CanvasRaster::Intersect(box, ClipRect()));
  CanvasRaster::Figure(cov, box, cw, ch, style);
  Apply(cov, FPen->Mode());
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) { DrawFigure({x1, y1, x2, y2}, 0, 0, false); }

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) { DrawFigure({x1, y1, x2, y2}, 0, 0, true); }

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cw, int ch)
{
  DrawFigure({x1, y1, x2, y2}, cw, ch, false);
}

void TCanvas::DrawLines(std::span<const TPoint> points, bool closed, bool fill)
{
  const bool pen = FPen->Style() != psClear;
  fill = fill && FBrush->Style() != bsClear;
  if (points.empty() || (!pen && !fill))
    return;
  const int w = PenWidth();
  Changing();
  // The margin leaves room for the pen's width around the points.
  Coverage cov(CanvasRaster::Intersect(BoundsOf(points, w + 1), ClipRect()));
  // The fill goes in first so that the outline ends up on top of it.
  if (fill)
    CanvasRaster::PolygonFill(cov, points);
  if (pen && w == 1)
    CanvasRaster::ThinPolyline(cov, points, closed, CanvasRaster::DashPattern(FPen->Style()),
                               FBrush->Style() != bsClear);
  else if (pen)
    CanvasRaster::WidePolyline(cov, points, closed, w);
  Apply(cov, FPen->Mode());
  Changed();
}

void TCanvas::LineTo(int x, int y)
{
  const TPoint points[] = {FPenPos, {x, y}};
  DrawLines(points, false, false);
  // The position moves even when a clear pen draws nothing.
  FPenPos = {x, y};
}

void TCanvas::Polygon(std::span<const TPoint> points) { DrawLines(points, true, true); }

void TCanvas::Polyline(std::span<const TPoint> points) { DrawLines(points, false, false); }

void TCanvas::Draw(int x, int y, TGraphic* graphic)
{
  if (graphic && !graphic->Empty())
    graphic->Draw(*this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic)
{
  if (graphic && !graphic->Empty())
    graphic->Draw(*this, r);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source)
{
  // The result is ignored, so if the copy mode needs a source and the canvas given has no bitmap,
  // nothing is drawn.
  StretchBlt(this, dest.Left, dest.Top, dest.Width(), dest.Height(), canvas, source.Left, source.Top, source.Width(),
             source.Height(), FCopyMode);
}

TColor TCanvas::Pixel(int x, int y) const
{
  if (FBitmap) {
    if (x < 0 || y < 0 || x >= FBitmap->Width() || y >= FBitmap->Height())
      return CLR_INVALID;
    return FBitmap->PixelColor(x, y);
  }
  // A painter can be read back only when it paints on a QImage; the type check makes the cast
  // below valid. Other devices give CLR_INVALID.
  if (FPainter && FPainter->device() && FPainter->device()->devType() == QInternal::Image) {
    const auto* image = static_cast<const QImage*>(FPainter->device());
    if (!image->valid(x, y))
      return CLR_INVALID;
    const QRgb c = image->pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  }
  return CLR_INVALID;
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
  const TRect clip = ClipRect();
  // A pixel outside the canvas is ignored without any change notice.
  if (x < clip.Left || y < clip.Top || x >= clip.Right || y >= clip.Bottom)
    return;
  Changing();
  FillClipped({x, y, x + 1, y + 1}, Rgb(color));
  Changed();
}
