/*
 * Turns a wipe method and its progress into the region where picture 1 shows. WipeRegion packs
 * size, progress and their halves into a Frame, and the chosen case builds rectangles, polygons or
 * rounded rectangles from it, each clipped to the frame before being combined. Several shapes
 * reach outside the frame on purpose and rely on that clip.
 */
#include "morph/render/WipeRegions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// The frame values every method derives: cx = W div 2 and so on (truncating).
struct Frame {
  // Kept in 64 bits so that doubled or multiplied values cannot overflow before C narrows them.
  int64_t W, H, x, y, cx, cy, hx, hy;
  TRect clip;
};

int C(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

TPoint Pt(int64_t x, int64_t y) { return {C(x), C(y)}; }

TRegion Polygon(const Frame& f, std::initializer_list<TPoint> points)
{
  return CreatePolygonRgn(std::span<const TPoint>(points.begin(), points.size()), f.clip);
}

TRegion Or(const TRegion& a, const TRegion& b) { return CombineRgn(a, b, RGN_OR); }

// Unites many regions pairwise, so that a long list costs n log n row merges.
TRegion UniteAll(std::vector<TRegion> parts)
{
  if (parts.empty())
    return {};
  // Each round halves the list, an odd last region passing on unmerged: 5 parts become 3, then 2,
  // then 1.
  while (parts.size() > 1) {
    std::vector<TRegion> next;
    for (size_t k = 0; k + 1 < parts.size(); k += 2)
      next.push_back(Or(parts[k], parts[k + 1]));
    if (parts.size() % 2)
      next.push_back(std::move(parts.back()));
    parts = std::move(next);
  }
  return std::move(parts.front());
}

TRegion ZigzagHoriz(const Frame& f)
{
  // t is half the band's thickness. With H = 200 and y = 40, dh = 20 and t = 20, so the band spans
  // 100 to 140 at even points and 60 to 100 at odd ones. It fills the frame only at t = 120, that
  // is y = 240, beyond H.
  const int64_t dw = f.W / 10, dh = f.H / 10, t = dh / 100 + f.hy;
  std::vector<TPoint> points;
  // The point k = 11 makes up for the truncated dw: W = 105 gives dw = 10, so k = 10 stops at 100
  // and k = 11 reaches 110.
  for (int64_t k = 0; k <= 11; ++k)
    points.push_back(Pt(k * dw, k % 2 == 0 ? f.cy + dh - t : f.cy - dh - t));
  // The second edge runs backwards so that the two edges join into one closed outline.
  for (int64_t k = 11; k >= 0; --k)
    points.push_back(Pt(k * dw, k % 2 == 0 ? f.cy + dh + t : f.cy - dh + t));
  return CreatePolygonRgn(points, f.clip);
}

TRegion ZigzagVert(const Frame& f)
{
  const int64_t dw = f.W / 10, dh = f.H / 10, t = dw / 100 + f.hx;
  std::vector<TPoint> points;
  for (int64_t k = 0; k <= 11; ++k)
    points.push_back(Pt(k % 2 == 0 ? f.cx + dw - t : f.cx - dw - t, k * dh));
  for (int64_t k = 11; k >= 0; --k)
    points.push_back(Pt(k % 2 == 0 ? f.cx + dw + t : f.cx - dw + t, k * dh));
  return CreatePolygonRgn(points, f.clip);
}

// A grid of diamonds of the cell size c = min(W, H) div 10 + 1, each of
// radius c * step / 50 (rounded as MulDiv rounds), centred on the odd
// multiples of c. All are wound the same way, so filling them together is
// their union, at the cost of one polygon.
TRegion Diamonds(const Frame& f, int64_t step)
{
  // The added 1 keeps c above zero in tiny frames; otherwise the loops below would not end.
  const int64_t c = std::min(f.W, f.H) / 10 + 1;
  // For a 100 x 100 frame c = 11: step 25 gives r = 6, step 50 gives 11, where neighbours just
  // touch, and step 100 gives 22, where no gaps remain.
  const int64_t r = (c * step + 25) / 50;
  std::vector<std::vector<TPoint>> diamonds;
  for (int64_t i = 0; 2 * i * c < f.W; ++i)
    for (int64_t j = 0; 2 * j * c < f.H; ++j) {
      const int64_t X = (2 * i + 1) * c, Y = (2 * j + 1) * c;
      diamonds.push_back({Pt(X - r, Y), Pt(X, Y - r), Pt(X + r, Y), Pt(X, Y + r)});
    }
  return CreatePolyPolygonRgn(diamonds, f.clip);
}

} // namespace

TRegion WipeRegion(int method, int W, int H, int x, int y, int step)
{
  if (W <= 0 || H <= 0)
    return {};
  const Frame f{W, H, x, y, W / 2, H / 2, x / 2, y / 2, TRect{0, 0, W, H}};
  const int64_t cx = f.cx, cy = f.cy, hx = f.hx, hy = f.hy;
  switch (method) {
  case 0:
    return CombineRgn(CreateRectRgn(0, 0, W, H, f.clip), CreateRectRgn(C(hx), C(hy), C(W - hx), C(H - hy), f.clip),
                      RGN_DIFF);
  case 1:
    // The inner shape shrinks towards the centre: for W = 100 it spans -50 to 150 at x = 0 and
    // nothing at x = 100. Being clipped to the frame first, it is simply cut out by the XOR.
    return CombineRgn(CreateRectRgn(0, 0, W, H, f.clip),
                      CreateRoundRectRgn(C(x - cx), C(y - cy), C(3 * f.W / 2 - x), C(3 * f.H / 2 - y),
                                         C((f.W - x) * 9 / 5), C((f.H - y) * 9 / 5), f.clip),
                      RGN_XOR);
  case 2: return CreateRoundRectRgn(C(-2 * f.W), 0, C(2 * f.x), C(f.H + 1), C(2 * f.W), C(2 * f.W), f.clip);
  // The legs are doubled so that the slanted side reaches the opposite corner (0, H) exactly at x
  // = W, y = H.
  case 3: return Polygon(f, {Pt(W, 0), Pt(W - 2 * f.x, 0), Pt(W, 2 * f.y)});
  case 4: return Or(Polygon(f, {Pt(0, H), Pt(0, 0), Pt(x, H)}), Polygon(f, {Pt(W, H), Pt(W, 0), Pt(W - f.x, 0)}));
  case 5:
    // Four blades hinged at the centre open clockwise from the corners, each filling its side's
    // quarter at x = W, y = H; case 6 turns the other way.
    return UniteAll({Polygon(f, {Pt(cx, cy), Pt(0, 0), Pt(x, 0)}), Polygon(f, {Pt(cx, cy), Pt(0, H), Pt(0, H - f.y)}),
                     Polygon(f, {Pt(cx, cy), Pt(W, H), Pt(W - f.x, H)}), Polygon(f, {Pt(cx, cy), Pt(W, 0), Pt(W, y)})});
  case 6:
    return UniteAll({Polygon(f, {Pt(cx, cy), Pt(0, 0), Pt(0, y)}), Polygon(f, {Pt(cx, cy), Pt(0, H), Pt(x, H)}),
                     Polygon(f, {Pt(cx, cy), Pt(W, H), Pt(W, H - f.y)}),
                     Polygon(f, {Pt(cx, cy), Pt(W, 0), Pt(W - f.x, 0)})});
  case 7:
    return Or(Polygon(f, {Pt(0, cy - f.y), Pt(x, cy), Pt(0, cy + f.y)}),
              Polygon(f, {Pt(W, cy - f.y), Pt(W - f.x, cy), Pt(W, cy + f.y)}));
  case 8:
    return UniteAll({Polygon(f, {Pt(0, cy - hy), Pt(hx, cy), Pt(0, cy + hy)}),
                     Polygon(f, {Pt(W, cy - hy), Pt(W - hx, cy), Pt(W, cy + hy)}),
                     Polygon(f, {Pt(cx - hx, 0), Pt(cx, hy), Pt(cx + hx, 0)}),
                     Polygon(f, {Pt(cx - hx, H), Pt(cx, H - hy), Pt(cx + hx, H)})});
  case 9: return ZigzagHoriz(f);
  case 10: return ZigzagVert(f);
  case 11:
    // XOR leaves the ring between two diamonds. They coincide at zero progress, so nothing shows;
    // at x = W, y = H the outer one covers the corners and the inner one has shrunk to the centre.
    return CombineRgn(Polygon(f, {Pt(-hx, cy), Pt(cx, -hy), Pt(2 * cx + hx, cy), Pt(cx, 2 * cy + hy)}),
                      Polygon(f, {Pt(hx, cy), Pt(cx, hy), Pt(2 * cx - hx, cy), Pt(cx, 2 * cy - hy)}), RGN_XOR);
  case 12: return Diamonds(f, step);
  case 13: return Polygon(f, {Pt(cx - x, cy), Pt(cx, cy - y), Pt(cx + x, cy), Pt(cx, cy + y)});
  default: return {};
  }
}
