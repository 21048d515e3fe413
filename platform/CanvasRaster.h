#pragma once

#include "platform/CanvasTools.h"
#include "platform/Types.h"

#include <QImage>

#include <cstdint>
#include <span>
#include <vector>

// Rasterisation of the canvas's figures with GDI's geometry. Every drawing
// call first marks the pixels it covers in a Coverage grid (what ink each
// pixel takes), then the canvas applies the grid to its target once, so each
// pixel is touched at most once per call (a raster operation such as XOR is
// never applied twice to the same pixel).
namespace CanvasRaster {

enum Ink : uint8_t { NoInk = 0, PenInk, PenGapInk, BrushInk, TextInk };

class Coverage {
public:
  // box: the pixels that may be marked (already clipped to the target).
  explicit Coverage(const TRect& box);
  const TRect& Box() const { return FBox; }
  bool Empty() const { return FBox.Right <= FBox.Left || FBox.Bottom <= FBox.Top; }
  bool Contains(int x, int y) const { return x >= FBox.Left && x < FBox.Right && y >= FBox.Top && y < FBox.Bottom; }
  void Set(int x, int y, Ink ink)
  {
    if (Contains(x, y))
      FCells[Index(x, y)] = ink;
  }
  Ink At(int x, int y) const { return Contains(x, y) ? static_cast<Ink>(FCells[Index(x, y)]) : NoInk; }
  // Marks x0..x1 (both included) on row y, clipped.
  void Span(int y, int x0, int x1, Ink ink);
  const uint8_t* Row(int y) const { return FCells.data() + Index(FBox.Left, y); }
  // Marks the pixels of an image (same size as the box) whose alpha is at least half.
  void MarkFromImage(const QImage& image, Ink ink);

private:
  size_t Index(int x, int y) const
  {
    return static_cast<size_t>(y - FBox.Top) * static_cast<size_t>(FBox.Right - FBox.Left) +
           static_cast<size_t>(x - FBox.Left);
  }
  TRect FBox;
  std::vector<uint8_t> FCells;
};

TRect Intersect(const TRect& a, const TRect& b);
// Left <= Right and Top <= Bottom.
TRect Normalized(const TRect& r);

// On/off run lengths of a styled one-pixel pen; empty for a solid pen.
std::vector<int> DashPattern(TPenStyle style);

// A closed figure in box (right and bottom excluded) with elliptic corners
// of cw x ch (0 x 0: a rectangle; the box size: an ellipse). The outline is
// `thickness` pixels wide inside the box; the inside gets the brush.
struct FigureStyle {
  int thickness = 1; // 0: no outline
  bool fill = true;
  std::vector<int> dash; // styled outline (one pixel wide only)
  bool gapInk = false;   // gaps of a styled outline take the brush
};
void Figure(Coverage& cov, const TRect& box, int cw, int ch, const FigureStyle& style);

// One-pixel lines through the points, each segment without its end point.
// The dash phase carries from one segment to the next.
void ThinPolyline(Coverage& cov, std::span<const TPoint> points, bool closed, const std::vector<int>& dash, bool gapInk);
// Lines wider than one pixel, centred on the points, round caps and joins.
void WidePolyline(Coverage& cov, std::span<const TPoint> points, bool closed, int width);
// The inside of a polygon (alternate rule; pixel centres inside are filled,
// so right and bottom edges stay out).
void PolygonFill(Coverage& cov, std::span<const TPoint> points);

} // namespace CanvasRaster
