/*
 * Paints a rectangle of a bitmap with a two-colour gradient by handing GradientFill a few coloured
 * points and a mesh of triangles or rectangles over them. The dispatcher at the end turns system
 * colours into plain RGB, picks a variant by the range kind falls in and passes the remainder on
 * as k. The variants only place the points; the fill interpolates between them. No state is kept
 * between calls.
 */
#include "frames/FillGradient.h"

#include "platform/GradientFill.h"
#include "platform/SystemColors.h"

#include <array>

namespace {

// A vertex channel is 16 bits wide, so the 8-bit value goes into its high byte: 255 becomes
// 0xFF00.
TRIVERTEX Vertex(int x, int y, TColor c)
{
  TRIVERTEX v;
  v.x = x;
  v.y = y;
  v.Red = static_cast<uint16_t>(GetRValue(c) << 8);
  v.Green = static_cast<uint16_t>(GetGValue(c) << 8);
  v.Blue = static_cast<uint16_t>(GetBValue(c) << 8);
  v.Alpha = 0;
  return v;
}

// The component-wise mean of two colours, truncated.
TColor Mean(TColor a, TColor b)
{
  return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
             (GetBValue(a) + GetBValue(b)) / 2);
}

template <size_t N, size_t M>
int Triangles(TBitmap& bitmap, const std::array<TRIVERTEX, N>& v, const std::array<GRADIENT_TRIANGLE, M>& mesh)
{
  return GradientFill(bitmap, v.data(), N, mesh.data(), M, GRADIENT_FILL_TRIANGLE);
}

// The vertex count is passed separately because a caller may use only the front of a longer array;
// the mesh must then index below n.
template <size_t M>
int Rectangles(TBitmap& bitmap, const TRIVERTEX* v, uint32_t n, const std::array<GRADIENT_RECT, M>& mesh,
               uint32_t mode)
{
  return GradientFill(bitmap, v, n, mesh.data(), M, mode);
}

} // namespace

int FillGradientLinear(TBitmap& bitmap, int x1, int y1, int x2, int y2, TColor c1, TColor c2, int k)
{
  const TColor m = Mean(c1, c2);
  // Both triangles share the edge 0-1, so the vertex lists below must name the c1 and c2 corners
  // first and the two mean corners after them.
  const std::array<GRADIENT_TRIANGLE, 2> diagonal{{{0, 1, 2}, {0, 1, 3}}};
  switch (k) {
  case 0:
  case 2: {
    const std::array<TRIVERTEX, 2> v{Vertex(x1, y1, c1), Vertex(x2, y2, c2)};
    return Rectangles(bitmap, v.data(), 2, std::array<GRADIENT_RECT, 1>{{{0, 1}}},
                      k == 0 ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
  }
  case 1:
    // The mean at the two other corners equals the colour halfway along the c1-c2 edge, so both
    // triangles form one even slope without a crease. For channels 255 and 0 it is 127.
    return Triangles(bitmap,
                     std::array<TRIVERTEX, 4>{Vertex(x1, y1, c1), Vertex(x2, y2, c2), Vertex(x1, y2, m),
                                              Vertex(x2, y1, m)},
                     diagonal);
  case 3:
    return Triangles(bitmap,
                     std::array<TRIVERTEX, 4>{Vertex(x2, y1, c1), Vertex(x1, y2, c2), Vertex(x2, y2, m),
                                              Vertex(x1, y1, m)},
                     diagonal);
  default: return 0;
  }
}

int FillGradientCorner(TBitmap& bitmap, int x1, int y1, int x2, int y2, TColor c1, TColor c2, int k)
{
  // Corners clockwise from the top left; corner k takes colour1.
  std::array<TRIVERTEX, 4> p{Vertex(x1, y1, c2), Vertex(x2, y1, c2), Vertex(x2, y2, c2), Vertex(x1, y2, c2)};
  const uint32_t i = static_cast<uint32_t>(k) & 3;
  p[i] = Vertex(p[i].x, p[i].y, c1);
  // The cut runs from corner i to the opposite one, the mask wrapping the indexes. For i = 3 the
  // triangles are 3, 0, 1 and 3, 2, 1, each fading from c1 towards an edge of c2.
  const std::array<GRADIENT_TRIANGLE, 2> mesh{{{i, (i + 1) & 3, (i + 2) & 3}, {i, (i + 3) & 3, (i + 2) & 3}}};
  return Triangles(bitmap, p, mesh);
}

int FillGradientSymmetric(TBitmap& bitmap, int x1, int y1, int x2, int y2, TColor c1, TColor c2, int k)
{
  // Both halves use the same truncated middle, so they neither overlap nor leave a gap: from 0 to
  // 101 it is 50, which gives halves of 50 and 51.
  const int xm = (x1 + x2) / 2, ym = (y1 + y2) / 2;
  const std::array<TRIVERTEX, 8> a{Vertex(x1, y1, c1), Vertex(x2, ym, c2), Vertex(x1, ym, c2), Vertex(x2, y2, c1),
                                   Vertex(x2, y1, c2), Vertex(x1, y2, c2), Vertex(xm, y2, c2), Vertex(xm, y1, c2)};
  switch (k) {
  case 0: return Rectangles(bitmap, a.data(), 8, std::array<GRADIENT_RECT, 2>{{{0, 6}, {7, 3}}}, GRADIENT_FILL_RECT_H);
  case 1: {
    const std::array<GRADIENT_TRIANGLE, 2> mesh{{{0, 4, 5}, {4, 5, 3}}};
    // Only the first six points are needed. The shared edge 4-5, top right to bottom left, carries
    // c2, and c1 sits in the corners on either side.
    return GradientFill(bitmap, a.data(), 6, mesh.data(), 2, GRADIENT_FILL_TRIANGLE);
  }
  case 2: return Rectangles(bitmap, a.data(), 4, std::array<GRADIENT_RECT, 2>{{{0, 1}, {2, 3}}}, GRADIENT_FILL_RECT_V);
  case 3:
    // Here c2 must lie along the other diagonal, so the corners get colours of their own and the
    // cut runs from top left to bottom right.
    return Triangles(bitmap,
                     std::array<TRIVERTEX, 4>{Vertex(x1, y1, c2), Vertex(x2, y1, c1), Vertex(x1, y2, c1),
                                              Vertex(x2, y2, c2)},
                     std::array<GRADIENT_TRIANGLE, 2>{{{0, 1, 3}, {0, 3, 2}}});
  default: return 0;
  }
}

int FillGradientCentre(TBitmap& bitmap, int x1, int y1, int x2, int y2, TColor centre, TColor corners)
{
  const int xm = (x1 + x2) / 2, ym = (y1 + y2) / 2;
  // Four triangles, one per side of the rectangle, fan out around point 4 in the middle.
  return Triangles(bitmap,
                   std::array<TRIVERTEX, 5>{Vertex(x1, y1, corners), Vertex(x2, y1, corners), Vertex(x2, y2, corners),
                                            Vertex(x1, y2, corners), Vertex(xm, ym, centre)},
                   std::array<GRADIENT_TRIANGLE, 4>{{{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}});
}

void FillGradient(TBitmap& bitmap, int x1, int y1, int x2, int y2, int kind, TColor colour1, TColor colour2)
{
  const TColor c1 = ColorToRGB(colour1) & 0xFFFFFF, c2 = ColorToRGB(colour2) & 0xFFFFFF;
  // A negative kind also lands in the first branch, where no case matches it and nothing is drawn.
  // Kind 9 reaches the symmetric variant as k = 1.
  if (kind < 4)
    FillGradientLinear(bitmap, x1, y1, x2, y2, c1, c2, kind);
  else if (kind < 8)
    FillGradientCorner(bitmap, x1, y1, x2, y2, c1, c2, kind - 4);
  else if (kind < 12)
    FillGradientSymmetric(bitmap, x1, y1, x2, y2, c1, c2, kind - 8);
  else if (kind == 12)
    FillGradientCentre(bitmap, x1, y1, x2, y2, c1, c2);
  else if (kind == 13)
    FillGradientCentre(bitmap, x1, y1, x2, y2, c2, c1);
}
