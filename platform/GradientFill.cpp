/*
 * Fills rectangles and triangles with colours interpolated between vertices. GradientFill checks
 * the whole mesh, then builds one RowWriter and passes it to FillRect or FillTriangle for each
 * element in mesh order, so later shapes paint over earlier ones. Those two clip to the bitmap,
 * find the covered columns of a row and give RowWriter a function from column to colour.
 * Components stay 64-bit through the arithmetic and shrink to bytes only when RowWriter stores
 * them.
 */
#include "platform/GradientFill.h"

#include "platform/BitmapPixels.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Wider than the 16-bit vertex values, so differences can go negative and products with distances
// or weights have room.
struct Colour16 {
  int64_t b, g, r, a;
};

Colour16 ColourOf(const TRIVERTEX& v) { return {v.Blue, v.Green, v.Red, v.Alpha}; }

// Writes spans of B,G,R(,A) pixels into any bitmap format: true-colour rows
// directly, other formats through an unpacked row that is packed again.
class RowWriter {
public:
  // The format is cached and FBgr sized for one row here, then reused by each span, so the
  // bitmap's width and format must not change while the writer lives.
  explicit RowWriter(TBitmap& bitmap)
      : FBitmap(bitmap), FFormat(bitmap.PixelFormat()), FNearest(bitmap.ColorTable()),
        FBgr(static_cast<size_t>(bitmap.Width()) * 3)
  {
  }

  // Calls colourAt(x) for x in [x0, x1) of row y and stores the results.
  template <typename F>
  void Span(int y, int x0, int x1, F colourAt)
  {
    uint8_t* row = FBitmap.ScanLine(y);
    const int bytes = FFormat == pf32bit ? 4 : 3;
    const bool direct = FFormat == pf24bit || FFormat == pf32bit;
    uint8_t* bgr = direct ? row : FBgr.data();
    // The whole row is unpacked, not just the span, because the whole row is packed again below
    // and pixels outside [x0, x1) must still hold their colours.
    if (!direct)
      BitmapPixels::RowToBgr(row, FBitmap.Width(), FFormat, FBitmap.ColorTable(), bgr);
    for (int x = x0; x < x1; ++x) {
      const Colour16 c = colourAt(x);
      uint8_t* p = bgr + static_cast<size_t>(x) * (direct ? bytes : 3);
      // Keeps the high byte of each component: 16320 is stored as 63.
      p[0] = static_cast<uint8_t>(c.b >> 8);
      p[1] = static_cast<uint8_t>(c.g >> 8);
      p[2] = static_cast<uint8_t>(c.r >> 8);
      // Only 32-bit rows have a fourth byte; the other formats drop alpha.
      if (direct && bytes == 4)
        p[3] = static_cast<uint8_t>(c.a >> 8);
    }
    if (!direct)
      BitmapPixels::BgrToRow(bgr, FBitmap.Width(), FFormat, FNearest, row);
  }

private:
  TBitmap& FBitmap;
  TPixelFormat FFormat;
  BitmapPixels::NearestIndex FNearest;
  std::vector<uint8_t> FBgr;
};

// c0 + (c1 - c0) * num / den per component, truncated toward zero as integers.
Colour16 Lerp(const Colour16& c0, const Colour16& c1, int64_t num, int64_t den)
{
  // Multiplying before dividing keeps the fraction: from 0 to 65280 at 1 of 4 gives 16320, where
  // dividing first would give 0. den must not be zero.
  return {c0.b + (c1.b - c0.b) * num / den, c0.g + (c1.g - c0.g) * num / den, c0.r + (c1.r - c0.r) * num / den,
          c0.a + (c1.a - c0.a) * num / den};
}

void FillRect(RowWriter& out, int width, int height, const TRIVERTEX& a, const TRIVERTEX& b, bool horizontal)
{
  const int64_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const int64_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  const int x0 = static_cast<int>(std::max<int64_t>(left, 0)), x1 = static_cast<int>(std::min<int64_t>(right, width));
  const int y0 = static_cast<int>(std::max<int64_t>(top, 0)), y1 = static_cast<int>(std::min<int64_t>(bottom, height));
  // Past this check the unclipped rectangle is at least one pixel wide and high, so span below is
  // never zero.
  if (x0 >= x1 || y0 >= y1)
    return;
  // The colour starts at the side of the vertex that lies first along the gradient.
  const bool aFirst = horizontal ? a.x <= b.x : a.y <= b.y;
  const Colour16 c0 = ColourOf(aFirst ? a : b), c1 = ColourOf(aFirst ? b : a);
  // Measured on the unclipped rectangle, so clipping does not shift the gradient: with left -10
  // and right 10, column 0 is already at 10/20.
  const int64_t start = horizontal ? left : top;
  const int64_t span = horizontal ? right - left : bottom - top;
  for (int y = y0; y < y1; ++y) {
    if (horizontal) {
      out.Span(y, x0, x1, [&](int x) { return Lerp(c0, c1, x - start, span); });
    } else {
      const Colour16 c = Lerp(c0, c1, y - start, span);
      out.Span(y, x0, x1, [&](int) { return c; });
    }
  }
}

// A directed line from (ax, ay) along (dx, dy). At is the cross product of that direction with the
// offset to a point: its sign tells the side, its size grows with the distance from the line.
struct Edge {
  int64_t ax, ay, dx, dy;
  bool topLeft;
  // Positive inside the triangle (the vertices are ordered to make it so).
  int64_t At(int64_t x, int64_t y) const { return dx * (y - ay) - dy * (x - ax); }
  // A point exactly on the line counts only for a top or left edge, so of two triangles sharing
  // the edge just one takes it.
  bool Inside(int64_t e) const { return e > 0 || (e == 0 && topLeft); }
};

Edge MakeEdge(const TRIVERTEX& a, const TRIVERTEX& b)
{
  const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
  // With the interior on the positive side and y growing downwards, a top edge runs right and a
  // left edge runs up.
  return {a.x, a.y, dx, dy, (dy == 0 && dx > 0) || dy < 0};
}

void FillTriangle(RowWriter& out, int width, int height, TRIVERTEX v0, TRIVERTEX v1, TRIVERTEX v2)
{
  // Twice the signed area; zero means the vertices lie on one line and there is nothing to fill.
  int64_t area = MakeEdge(v0, v1).At(v2.x, v2.y);
  if (area == 0)
    return;
  // Swapping two vertices reverses the winding, which makes the edge functions positive inside and
  // keeps the divisor in mix positive.
  if (area < 0) {
    std::swap(v1, v2);
    area = -area;
  }
  // Each vertex's weight is the edge function of the opposite edge.
  const Edge e0 = MakeEdge(v1, v2), e1 = MakeEdge(v2, v0), e2 = MakeEdge(v0, v1);
  const Colour16 c0 = ColourOf(v0), c1 = ColourOf(v1), c2 = ColourOf(v2);
  // The bounding box is clipped to the bitmap with inclusive ends. A triangle wholly outside gets
  // a minimum above its maximum, and the loops do not run.
  const int64_t minX = std::max<int64_t>({0, std::min({v0.x, v1.x, v2.x})});
  const int64_t maxX = std::min<int64_t>({width - 1, std::max({v0.x, v1.x, v2.x})});
  const int64_t minY = std::max<int64_t>({0, std::min({v0.y, v1.y, v2.y})});
  const int64_t maxY = std::min<int64_t>({height - 1, std::max({v0.y, v1.y, v2.y})});
  // The three weights add up to area, so this is a weighted average. For (0,0), (4,0), (0,4) the
  // area is 16, and pixel (1,1) has weights 8, 4 and 4: half of the first colour and a quarter of
  // each other.
  const auto mix = [&](int64_t c0v, int64_t c1v, int64_t c2v, int64_t w0, int64_t w1, int64_t w2) {
    return (c0v * w0 + c1v * w1 + c2v * w2) / area;
  };
  for (int64_t y = minY; y <= maxY; ++y) {
    // The covered span of this row, then its pixels' colours.
    int64_t first = -1, last = -2;
    for (int64_t x = minX; x <= maxX; ++x) {
      if (e0.Inside(e0.At(x, y)) && e1.Inside(e1.At(x, y)) && e2.Inside(e2.At(x, y))) {
        if (first < 0)
          first = x;
        last = x;
      } else if (first >= 0) {
        break; // a triangle's row is one run
      }
    }
    if (first < 0)
      continue;
    // last is a covered pixel while Span excludes its end, hence the + 1.
    out.Span(static_cast<int>(y), static_cast<int>(first), static_cast<int>(last + 1), [&](int x) {
      const int64_t w0 = e0.At(x, y), w1 = e1.At(x, y), w2 = e2.At(x, y);
      return Colour16{mix(c0.b, c1.b, c2.b, w0, w1, w2), mix(c0.g, c1.g, c2.g, w0, w1, w2),
                      mix(c0.r, c1.r, c2.r, w0, w1, w2), mix(c0.a, c1.a, c2.a, w0, w1, w2)};
    });
  }
}

} // namespace

int GradientFill(TBitmap& bitmap, const TRIVERTEX* vertices, uint32_t vertexCount, const void* mesh,
                 uint32_t meshCount, uint32_t mode)
{
  // Null pointers are accepted with an empty mesh, since the loops then never read them.
  if (mode > GRADIENT_FILL_TRIANGLE || (meshCount > 0 && (!vertices || !mesh)))
    return 0;
  // Every index is checked before anything is drawn, as a failed call draws nothing.
  if (mode == GRADIENT_FILL_TRIANGLE) {
    const auto* tris = static_cast<const GRADIENT_TRIANGLE*>(mesh);
    for (uint32_t i = 0; i < meshCount; ++i)
      if (tris[i].Vertex1 >= vertexCount || tris[i].Vertex2 >= vertexCount || tris[i].Vertex3 >= vertexCount)
        return 0;
  } else {
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (uint32_t i = 0; i < meshCount; ++i)
      if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount)
        return 0;
  }
  // Tested after the indices, so a bad index returns 0 on an empty bitmap too.
  if (bitmap.Empty())
    return 1;
  RowWriter out(bitmap);
  const int w = bitmap.Width(), h = bitmap.Height();
  if (mode == GRADIENT_FILL_TRIANGLE) {
    const auto* tris = static_cast<const GRADIENT_TRIANGLE*>(mesh);
    for (uint32_t i = 0; i < meshCount; ++i)
      FillTriangle(out, w, h, vertices[tris[i].Vertex1], vertices[tris[i].Vertex2], vertices[tris[i].Vertex3]);
  } else {
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (uint32_t i = 0; i < meshCount; ++i)
      FillRect(out, w, h, vertices[rects[i].UpperLeft], vertices[rects[i].LowerRight],
               mode == GRADIENT_FILL_RECT_H);
  }
  bitmap.Modify();
  return 1;
}
