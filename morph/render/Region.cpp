#include "morph/render/Region.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

// Which pixels a shape holds, in one place, as GDI fills shapes:
//
// - Integer coordinates name pixels: pixel (i, j) is centred on the point
//   (i, j). A pixel belongs to a shape when its centre is inside.
// - A centre exactly on the outline belongs when the outline there is a left
//   or top edge (the inside lies to its right or below), and not when it is a
//   right or bottom edge. Put as one rule: the pixel is sampled at
//   (i + e, j + e*e) for a vanishing e > 0. So a row j meets an edge from y0
//   to y1 when min(y0, y1) <= j < max(y0, y1) (horizontal edges meet no row),
//   and where an edge crosses row j at x the pixels from ceil(x) on lie to its
//   right.
// - Rectangles: columns left..right-1, rows top..bottom-1.
// - Polygons: the winding (non-zero) rule; the last point joins the first.
//   Several polygons filled together add their winding numbers.
// - Rounded rectangles: the rectangle with each corner cut along a quarter of
//   an ellipse of the given size placed in that corner. The ellipse size is
//   taken without sign and at most the rectangle's size; below 2 in either
//   direction the corners stay square. The same sampling applies to the
//   arcs: a centre on the left arc belongs, one on the right arc does not.
//
// The rectangle and polygon rules are GDI's documented fill conventions; the
// corner rule is our own reading of its rounded rectangles. No reference
// system was at hand to compare border pixels with GDI's own regions.

namespace {

int64_t FloorDiv(__int128 a, int64_t b) // b > 0
{
  __int128 q = a / b;
  if ((a % b) != 0 && a < 0)
    --q;
  return static_cast<int64_t>(q);
}

int64_t CeilDiv(__int128 a, int64_t b) { return -FloorDiv(-a, b); }

int64_t CeilDiv64(int64_t a, int64_t b) // b > 0
{
  const int64_t q = a / b;
  return (a % b != 0 && a > 0) ? q + 1 : q;
}

int ClampInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

} // namespace

// Builds a region row by row, keeping it canonical: empty rows at either
// end are dropped, spans are sorted, disjoint and not touching.
class TRegionBuilder {
public:
  explicit TRegionBuilder(int top) : FTop(top) {}

  // Adds a span to the current row; spans come sorted by x0 and may touch or overlap.
  void Add(int64_t x0, int64_t x1)
  {
    if (x0 >= x1)
      return;
    if (FRegion.FSpans.size() > FRowFirst && FRegion.FSpans.back().x1 >= x0) {
      TSpan& last = FRegion.FSpans.back();
      last.x1 = std::max(last.x1, ClampInt(x1));
      return;
    }
    FRegion.FSpans.push_back({ClampInt(x0), ClampInt(x1)});
  }
  void EndRow()
  {
    const bool empty = FRegion.FSpans.size() == FRowFirst;
    if (FRegion.FRowStart.empty()) {
      if (empty) {
        ++FTop;
        return;
      }
      FRegion.FTop = FTop;
      FRegion.FRowStart.push_back(0);
    }
    FRowFirst = FRegion.FSpans.size();
    FRegion.FRowStart.push_back(static_cast<uint32_t>(FRowFirst));
    if (!empty)
      FLastFull = FRegion.FRowStart.size();
  }
  TRegion Finish()
  {
    if (!FRegion.FRowStart.empty())
      FRegion.FRowStart.resize(FLastFull);
    return std::move(FRegion);
  }

private:
  TRegion FRegion;
  int FTop;
  size_t FRowFirst = 0;
  size_t FLastFull = 0;
};

std::span<const TSpan> TRegion::Row(int y) const
{
  if (y < FTop || y >= Bottom())
    return {};
  const size_t r = static_cast<size_t>(y - FTop);
  return std::span<const TSpan>(FSpans).subspan(FRowStart[r], FRowStart[r + 1] - FRowStart[r]);
}

bool TRegion::Contains(int x, int y) const
{
  for (const TSpan& s : Row(y))
    if (x >= s.x0 && x < s.x1)
      return true;
  return false;
}

int64_t TRegion::PixelCount() const
{
  int64_t n = 0;
  for (const TSpan& s : FSpans)
    n += s.x1 - s.x0;
  return n;
}

namespace {

// The rows of a shape spanning rows top..bottom-1, limited to the clip.
std::pair<int64_t, int64_t> ClipRows(int64_t top, int64_t bottom, const TRect& clip)
{
  return {std::max<int64_t>(top, clip.Top), std::min<int64_t>(bottom, clip.Bottom)};
}

void AddClipped(TRegionBuilder& b, int64_t x0, int64_t x1, const TRect& clip)
{
  b.Add(std::max<int64_t>(x0, clip.Left), std::min<int64_t>(x1, clip.Right));
}

} // namespace

TRegion CreateRectRgn(int left, int top, int right, int bottom, const TRect& clip)
{
  if (left > right)
    std::swap(left, right);
  if (top > bottom)
    std::swap(top, bottom);
  const auto [first, last] = ClipRows(top, bottom, clip);
  TRegionBuilder b(static_cast<int>(std::max<int64_t>(first, INT_MIN)));
  for (int64_t y = first; y < last; ++y) {
    AddClipped(b, left, right, clip);
    b.EndRow();
  }
  return b.Finish();
}

namespace {

// One quarter-ellipse corner, in doubled coordinates so that half-pixel
// centres stay integral: the ellipse of size w x h centred on (cx2 / 2, cy2 / 2).
struct Ellipse {
  int64_t w, h, cx2;
  // Whether a centre dx2 / 2 to the side of the ellipse centre lies inside
  // at a height whose doubled distance from it is dy2 (closed ellipse).
  bool Inside(int64_t dx2, int64_t dy2, bool closed) const
  {
    const __int128 lhs = static_cast<__int128>(dx2) * dx2 * h * h;
    const __int128 rhs =
        static_cast<__int128>(w) * w * (static_cast<__int128>(h) * h - static_cast<__int128>(dy2) * dy2);
    return closed ? lhs <= rhs : lhs < rhs;
  }
  // The doubled half width at that height, rounded down (a first guess).
  int64_t HalfWidth2(int64_t dy2) const
  {
    const double f = 1.0 - static_cast<double>(dy2) * static_cast<double>(dy2) / (static_cast<double>(h) * h);
    return static_cast<int64_t>(std::floor(static_cast<double>(w) * std::sqrt(std::max(0.0, f))));
  }
};

// The first pixel right of the left arc: the smallest i >= lo with centre
// i inside or on the arc of the ellipse whose centre is at cx2 / 2.
int64_t LeftArcStart(const Ellipse& e, int64_t dy2, int64_t lo)
{
  const auto inside = [&](int64_t i) { return 2 * i >= e.cx2 || e.Inside(e.cx2 - 2 * i, dy2, true); };
  int64_t i = std::max(lo, CeilDiv(e.cx2 - e.HalfWidth2(dy2), 2));
  while (i > lo && inside(i - 1))
    --i;
  while (!inside(i))
    ++i;
  return i;
}

// One past the last pixel left of the right arc (a centre on the arc is out).
int64_t RightArcEnd(const Ellipse& e, int64_t dy2, int64_t lo, int64_t hi)
{
  const auto inside = [&](int64_t i) { return 2 * i <= e.cx2 || e.Inside(2 * i - e.cx2, dy2, false); };
  int64_t i = std::clamp(FloorDiv(e.cx2 + e.HalfWidth2(dy2), 2) + 1, lo, hi);
  while (i > lo && !inside(i - 1))
    --i;
  while (i < hi && inside(i))
    ++i;
  return i;
}

} // namespace

TRegion CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight,
                           const TRect& clip)
{
  if (left > right)
    std::swap(left, right);
  if (top > bottom)
    std::swap(top, bottom);
  const int64_t w = std::min<int64_t>(std::llabs(ellipseWidth), static_cast<int64_t>(right) - left);
  const int64_t h = std::min<int64_t>(std::llabs(ellipseHeight), static_cast<int64_t>(bottom) - top);
  if (w < 2 || h < 2)
    return CreateRectRgn(left, top, right, bottom, clip);
  // Doubled centres of the corner ellipses: left/right columns, top/bottom rows.
  const Ellipse leftArc{w, h, 2 * static_cast<int64_t>(left) + w};
  const Ellipse rightArc{w, h, 2 * static_cast<int64_t>(right) - w};
  const int64_t topCy2 = 2 * static_cast<int64_t>(top) + h, bottomCy2 = 2 * static_cast<int64_t>(bottom) - h;
  const auto [first, last] = ClipRows(top, bottom, clip);
  TRegionBuilder b(static_cast<int>(std::max<int64_t>(first, INT_MIN)));
  for (int64_t y = first; y < last; ++y) {
    const int64_t y2 = 2 * y;
    int64_t x0 = left, x1 = right;
    if (y2 < topCy2 || y2 > bottomCy2) {
      const int64_t dy2 = y2 < topCy2 ? topCy2 - y2 : y2 - bottomCy2;
      x0 = LeftArcStart(leftArc, dy2, left);
      x1 = RightArcEnd(rightArc, dy2, left, right);
    }
    AddClipped(b, x0, x1, clip);
    b.EndRow();
  }
  return b.Finish();
}

TRegion CreatePolygonRgn(std::span<const TPoint> points, const TRect& clip)
{
  const std::vector<TPoint> polygon(points.begin(), points.end());
  return CreatePolyPolygonRgn(std::span<const std::vector<TPoint>>(&polygon, 1), clip);
}

TRegion CreatePolyPolygonRgn(std::span<const std::vector<TPoint>> polygons, const TRect& clip)
{
  struct Edge {
    int64_t x0, y0, dx, dy; // dy > 0: from the upper end down
    int dir;
  };
  std::vector<Edge> edges;
  int64_t top = INT64_MAX, bottom = INT64_MIN;
  for (const std::vector<TPoint>& points : polygons)
    for (size_t k = 0; k < points.size(); ++k) {
      TPoint a = points[k], b = points[(k + 1) % points.size()];
      if (a.y == b.y)
        continue;
      int dir = 1;
      if (a.y > b.y) {
        std::swap(a, b);
        dir = -1;
      }
      edges.push_back({a.x, a.y, static_cast<int64_t>(b.x) - a.x, static_cast<int64_t>(b.y) - a.y, dir});
      top = std::min<int64_t>(top, a.y);
      bottom = std::max<int64_t>(bottom, b.y);
    }
  if (edges.empty())
    return {};
  const auto [first, last] = ClipRows(top, bottom, clip);
  TRegionBuilder builder(static_cast<int>(std::max<int64_t>(first, INT_MIN)));
  struct Crossing {
    int64_t x;
    int dir;
  };
  std::vector<Crossing> crossings;
  // The edges that meet the row: taken on in order of their tops, dropped below their bottoms.
  std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.y0 < q.y0; });
  std::vector<Edge> active;
  size_t next = 0;
  for (int64_t y = first; y < last; ++y) {
    while (next < edges.size() && edges[next].y0 <= y)
      active.push_back(edges[next++]);
    std::erase_if(active, [y](const Edge& e) { return y >= e.y0 + e.dy; });
    crossings.clear();
    for (const Edge& e : active) {
      // Within 2^31 the product fits 64 bits; beyond, 128 bits keep it exact.
      const bool small = e.dx > -(int64_t{1} << 31) && e.dx < (int64_t{1} << 31) && e.dy < (int64_t{1} << 31);
      const int64_t step =
          small ? CeilDiv64((y - e.y0) * e.dx, e.dy) : CeilDiv(static_cast<__int128>(y - e.y0) * e.dx, e.dy);
      crossings.push_back({e.x0 + step, e.dir});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
    int winding = 0;
    for (size_t k = 0; k + 1 < crossings.size(); ++k) {
      winding += crossings[k].dir;
      if (winding != 0)
        AddClipped(builder, crossings[k].x, crossings[k + 1].x, clip);
    }
    builder.EndRow();
  }
  return builder.Finish();
}

namespace {

bool Keeps(TCombineMode mode, bool inA, bool inB)
{
  switch (mode) {
  case RGN_AND: return inA && inB;
  case RGN_OR: return inA || inB;
  case RGN_XOR: return inA != inB;
  case RGN_DIFF: return inA && !inB;
  }
  return false;
}

// One row of a combination: a sweep over the span ends of both rows.
void CombineRow(std::span<const TSpan> a, std::span<const TSpan> b, TCombineMode mode, TRegionBuilder& out)
{
  size_t ia = 0, ib = 0;
  bool inA = false, inB = false;
  int64_t start = 0;
  bool kept = false;
  while (ia < a.size() || ib < b.size()) {
    const int64_t nextA = ia < a.size() ? (inA ? a[ia].x1 : a[ia].x0) : INT64_MAX;
    const int64_t nextB = ib < b.size() ? (inB ? b[ib].x1 : b[ib].x0) : INT64_MAX;
    const int64_t x = std::min(nextA, nextB);
    if (nextA == x) {
      if (inA)
        ++ia;
      inA = !inA;
    }
    if (nextB == x) {
      if (inB)
        ++ib;
      inB = !inB;
    }
    const bool keep = Keeps(mode, inA, inB);
    if (keep && !kept)
      start = x;
    else if (!keep && kept)
      out.Add(start, x);
    kept = keep;
  }
}

} // namespace

TRegion CombineRgn(const TRegion& a, const TRegion& b, TCombineMode mode)
{
  if (a.Empty() && b.Empty())
    return {};
  int top = a.Empty() ? b.Top() : b.Empty() ? a.Top() : std::min(a.Top(), b.Top());
  int bottom = a.Empty() ? b.Bottom() : b.Empty() ? a.Bottom() : std::max(a.Bottom(), b.Bottom());
  TRegionBuilder out(top);
  for (int y = top; y < bottom; ++y) {
    CombineRow(a.Row(y), b.Row(y), mode, out);
    out.EndRow();
  }
  return out.Finish();
}
