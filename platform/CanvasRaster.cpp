/*
 * Rasterises figures, lines and polygons without antialiasing into a Coverage, a grid holding one
 * Ink per pixel of a box and no colours. Figure works on row extents: it erodes them by the pen
 * thickness, and what the erosion removes becomes the outline. Thin lines are walked pixel by
 * pixel, wide ones are drawn by Qt into a scratch image, and polygon insides come from sorted edge
 * crossings. A later write replaces the ink of an earlier one, so the order of calls decides what
 * lies on top.
 */
#include "platform/CanvasRaster.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace CanvasRaster {

Coverage::Coverage(const TRect& box) : FBox(box)
{
  if (Empty())
    FBox = {};
  else
    FCells.assign(static_cast<size_t>(FBox.Width()) * static_cast<size_t>(FBox.Height()), NoInk);
}

// Both x0 and x1 are included, unlike the box's right edge: with a box from 0 to 10, a span from
// -3 to 20 fills cells 0 to 9.
void Coverage::Span(int y, int x0, int x1, Ink ink)
{
  if (y < FBox.Top || y >= FBox.Bottom)
    return;
  x0 = std::max(x0, FBox.Left);
  x1 = std::min(x1, FBox.Right - 1);
  if (x0 > x1)
    return;
  std::fill_n(FCells.begin() + static_cast<std::ptrdiff_t>(Index(x0, y)), x1 - x0 + 1, ink);
}

// The image's top-left pixel falls on the box's top-left; pixels below half alpha leave the ink
// already there.
void Coverage::MarkFromImage(const QImage& image, Ink ink)
{
  for (int y = 0; y < FBox.Height() && y < image.height(); ++y) {
    // The cast to QRgb needs an image with 32 bits per pixel.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < FBox.Width() && x < image.width(); ++x)
      if (qAlpha(line[x]) >= 128)
        FCells[Index(FBox.Left + x, FBox.Top + y)] = ink;
  }
}

TRect Intersect(const TRect& a, const TRect& b)
{
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  if (r.Right <= r.Left || r.Bottom <= r.Top)
    return {};
  return r;
}

TRect Normalized(const TRect& r)
{
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}

// Run lengths in pixels, ink and gap in turn, so the count must be even for the pattern to repeat
// correctly. An empty pattern means a solid line.
std::vector<int> DashPattern(TPenStyle style)
{
  switch (style) {
  case psDash: return {18, 6};
  case psDot: return {3, 3};
  case psDashDot: return {9, 6, 3, 6};
  case psDashDotDot: return {9, 3, 3, 3, 3, 3};
  default: return {};
  }
}

namespace {

// Walks a dash pattern pixel by pixel: even runs are ink, odd runs gaps.
class DashWalker {
public:
  explicit DashWalker(const std::vector<int>& dash) : FDash(dash), FLeft(dash.empty() ? 0 : dash[0]) {}
  // Gives the ink of the current pixel, then advances. With {3, 3}, calls 1 to 3 give ink, 4 to 6
  // a gap, and the 7th ink again.
  Ink Next(bool gapInk)
  {
    if (FDash.empty())
      return PenInk;
    const Ink ink = (FIndex % 2 == 0) ? PenInk : (gapInk ? PenGapInk : NoInk);
    if (--FLeft <= 0) {
      FIndex = (FIndex + 1) % FDash.size();
      FLeft = FDash[FIndex];
    }
    return ink;
  }

private:
  // A reference, so the pattern must outlive the walker.
  const std::vector<int>& FDash;
  size_t FIndex = 0;
  int FLeft;
};

// Both ends are included; the default is an empty row.
struct Extent {
  int l = 0;
  int r = -1;
  bool empty() const { return l > r; }
};

// The pixels of row y whose centres lie inside the rounded box.
Extent RowExtent(const TRect& b, double rx, double ry, int y)
{
  const double yc = y + 0.5;
  double dy = 0;
  if (ry > 0) {
    if (yc < b.Top + ry)
      dy = (b.Top + ry - yc) / ry;
    else if (yc > b.Bottom - ry)
      dy = (yc - (b.Bottom - ry)) / ry;
  }
  // For a circle in a box from 0 to 10, row 0 has dy 0.9 and an inset of about 2.82, which gives
  // pixels 3 to 6.
  const double inset = rx > 0 ? rx * (1 - std::sqrt(std::max(0.0, 1 - dy * dy))) : 0;
  constexpr double eps = 1e-9; // keeps the figure symmetric when a centre lies on the curve
  return {static_cast<int>(std::ceil(b.Left + inset - 0.5 - eps)),
          static_cast<int>(std::floor(b.Right - inset - 0.5 + eps))};
}

// One step of erosion: a pixel stays when it and its four neighbours are inside.
std::vector<Extent> Erode(const std::vector<Extent>& rows)
{
  // The first and last rows stay empty, so callers must add a border row at each end.
  std::vector<Extent> out(rows.size());
  for (size_t i = 1; i + 1 < rows.size(); ++i) {
    const Extent &up = rows[i - 1], &c = rows[i], &dn = rows[i + 1];
    if (c.empty() || up.empty() || dn.empty())
      continue;
    // In that circle row 1 spans 1 to 8 below a row of 3 to 6, so 3 to 6 remains, and 1 to 2 and 7
    // to 8 become outline.
    out[i] = {std::max({c.l + 1, up.l, dn.l}), std::min({c.r - 1, up.r, dn.r})};
  }
  return out;
}

void Plot(Coverage& cov, int64_t x, int64_t y, Ink ink)
{
  if (ink != NoInk)
    cov.Set(static_cast<int>(x), static_cast<int>(y), ink);
}

// Cuts a segment to a box (parametric clipping); false when it misses.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const TRect& box)
{
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  // A negative p means the segment enters across that side and raises t0; a positive one means it
  // leaves and lowers t1. Zero means parallel, where only q tells inside from outside.
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {x0 - box.Left, box.Right - x0, y0 - box.Top, box.Bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0)
        return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1)
    return false;
  const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = nx0;
  y0 = ny0;
  return true;
}

// Bresenham from a to b, b left out, as GDI's LineTo.
void ThinLine(Coverage& cov, TPoint a, TPoint b, DashWalker& walker, bool gapInk)
{
  // 64 bits, because the difference of two int coordinates can overflow an int.
  int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
  const int64_t reach = 4 * (static_cast<int64_t>(cov.Box().Width()) + cov.Box().Height()) + 16;
  if (std::max(std::llabs(bx - ax), std::llabs(by - ay)) > reach) {
    // A very long line: walk only the part near the box (its far ends are invisible).
    const TRect box = cov.Box();
    const TRect near{box.Left - 2, box.Top - 2, box.Right + 2, box.Bottom + 2};
    double x0 = ax, y0 = ay, x1 = bx, y1 = by;
    if (!ClipSegment(x0, y0, x1, y1, near))
      return;
    const bool endInside = x1 == bx && y1 == by;
    ax = std::llround(x0);
    ay = std::llround(y0);
    bx = std::llround(x1);
    by = std::llround(y1);
    if (!endInside) { // the true end point lies beyond: this one is drawn
      bx += bx > ax ? 1 : (bx < ax ? -1 : 0);
      by += by > ay ? 1 : (by < ay ? -1 : 0);
    }
  }
  // dy is kept negative, so err balances both axes in one sum. From (0,0) to (4,2) this plots
  // (0,0), (1,1), (2,1) and (3,2); equal end points plot nothing.
  const int64_t dx = std::llabs(bx - ax), dy = -std::llabs(by - ay);
  const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  int64_t err = dx + dy;
  int64_t x = ax, y = ay;
  while (x != bx || y != by) {
    Plot(cov, x, y, walker.Next(gapInk));
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

} // namespace

void Figure(Coverage& cov, const TRect& boxIn, int cw, int ch, const FigureStyle& style)
{
  const TRect box = Normalized(boxIn);
  if (cov.Empty() || box.Width() <= 0 || box.Height() <= 0)
    return;
  // Zero corners give a plain rectangle; corners as large as the box give an ellipse.
  const double rx = std::min(std::abs(cw), box.Width()) / 2.0;
  const double ry = std::min(std::abs(ch), box.Height()) / 2.0;
  const int t = std::max(0, style.thickness);
  // Rows just outside the visible ones are needed for the erosion.
  const int y0 = std::max(box.Top, cov.Box().Top - t - 1);
  // Each erosion pass carries emptiness one row inwards from the ends of the list, so fewer spare
  // rows would show a false outline where the figure is merely cut off.
  const int y1 = std::min(box.Bottom, cov.Box().Bottom + t + 1);
  if (y0 >= y1)
    return;
  // Row 0 and the last row stand for the rows outside the figure (empty).
  std::vector<Extent> outer(static_cast<size_t>(y1 - y0) + 2);
  for (int y = y0; y < y1; ++y)
    outer[static_cast<size_t>(y - y0) + 1] = RowExtent(box, rx, ry, y);
  std::vector<Extent> inner = outer;
  for (int k = 0; k < t; ++k)
    inner = Erode(inner);

  std::vector<std::pair<int, int>> styled; // outline pixels of a styled pen, in rows
  const int top = std::max(y0, cov.Box().Top), bottom = std::min(y1, cov.Box().Bottom);
  for (int y = top; y < bottom; ++y) {
    const Extent& o = outer[static_cast<size_t>(y - y0) + 1];
    const Extent& in = inner[static_cast<size_t>(y - y0) + 1];
    if (o.empty())
      continue;
    if (style.fill && !in.empty())
      cov.Span(y, in.l, in.r, BrushInk);
    if (t == 0)
      continue;
    auto outline = [&](int a, int b) {
      if (style.dash.empty()) {
        cov.Span(y, a, b, PenInk);
        return;
      }
      // Only collected here, since the dash order is not known until all rows are done. The clamp
      // keeps far-off parts of a wide figure from filling the list.
      for (int x = std::max(a, cov.Box().Left - 1); x <= std::min(b, cov.Box().Right); ++x)
        styled.emplace_back(x, y);
    };
    if (in.empty()) {
      outline(o.l, o.r);
    } else {
      outline(o.l, in.l - 1);
      outline(in.r + 1, o.r);
    }
  }
  if (styled.empty())
    return;
  // The dashes run around the figure: order the outline by angle.
  const double cx = (box.Left + box.Right - 1) / 2.0, cy = (box.Top + box.Bottom - 1) / 2.0;
  // y grows downwards, so rising angles run clockwise on the surface, starting at the left.
  std::stable_sort(styled.begin(), styled.end(), [&](const auto& a, const auto& b) {
    return std::atan2(a.second - cy, a.first - cx) < std::atan2(b.second - cy, b.first - cx);
  });
  DashWalker walker(style.dash);
  for (const auto& [x, y] : styled)
    Plot(cov, x, y, walker.Next(style.gapInk));
}

void ThinPolyline(Coverage& cov, std::span<const TPoint> points, bool closed, const std::vector<int>& dash, bool gapInk)
{
  if (cov.Empty() || points.size() < 2)
    return;
  // One walker serves all segments, so the dashes continue round corners. Each segment omits its
  // end point, which the next one plots as its start.
  DashWalker walker(dash);
  for (size_t i = 0; i + 1 < points.size(); ++i)
    ThinLine(cov, points[i], points[i + 1], walker, gapInk);
  if (closed)
    ThinLine(cov, points.back(), points.front(), walker, gapInk);
}

void WidePolyline(Coverage& cov, std::span<const TPoint> points, bool closed, int width)
{
  if (cov.Empty() || points.size() < 2)
    return;
  QImage scratch(cov.Box().Width(), cov.Box().Height(), QImage::Format_ARGB32_Premultiplied);
  scratch.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the scratch image is read.
    QPainter painter(&scratch);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Through pixel centres, so the pen is centred on the pixels the points name.
    QPolygonF polygon;
    for (const TPoint& p : points)
      polygon << QPointF(p.x - cov.Box().Left + 0.5, p.y - cov.Box().Top + 0.5);
    if (closed)
      painter.drawPolygon(polygon);
    else
      painter.drawPolyline(polygon);
  }
  cov.MarkFromImage(scratch, PenInk);
}

void PolygonFill(Coverage& cov, std::span<const TPoint> points)
{
  if (cov.Empty() || points.size() < 3)
    return;
  std::vector<double> xs;
  for (int y = cov.Box().Top; y < cov.Box().Bottom; ++y) {
    const double yc = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const TPoint& a = points[i];
      const TPoint& b = points[(i + 1) % points.size()];
      // Horizontal edges never cross a row centre and would divide by zero below.
      if (a.y == b.y)
        continue;
      const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
      if (yc < lo || yc >= hi)
        continue;
      xs.push_back(a.x + (yc - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y));
    }
    std::sort(xs.begin(), xs.end());
    // Pairing the sorted crossings gives the alternate rule: inside between the 1st and 2nd,
    // outside up to the 3rd.
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // A centre on the left crossing counts, one on the right does not: crossings at 2.5 and 6.5
      // fill pixels 2 to 5, so polygons sharing an edge do not overlap.
      const double first = std::ceil(xs[i] - 0.5), last = std::ceil(xs[i + 1] - 0.5) - 1;
      // Clamped while still double, so far-off crossings fit an int when cast.
      const double lo = std::max(first, static_cast<double>(cov.Box().Left));
      const double hi = std::min(last, static_cast<double>(cov.Box().Right - 1));
      if (lo <= hi)
        cov.Span(y, static_cast<int>(lo), static_cast<int>(hi), BrushInk);
    }
  }
}

} // namespace CanvasRaster
