#pragma once

#include "platform/Types.h"

#include <climits>
#include <cstdint>
#include <span>
#include <vector>

// A clip region of device pixels with GDI's names: per row a sorted list of
// disjoint, non-touching spans [x0, x1). A region is a value: copies are
// independent and the owner's destructor frees it.
//
// Every rule that decides which pixels a shape holds lives in Region.cpp
// (see the comment at its top).

struct TSpan {
  int x0 = 0; // first pixel
  int x1 = 0; // one past the last pixel
  friend bool operator==(const TSpan&, const TSpan&) = default;
};

enum TCombineMode { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4 };

class TRegion {
public:
  TRegion() = default;

  bool Empty() const { return FSpans.empty(); }
  // The rows that may hold pixels: Top() .. Bottom() - 1 (both 0 when empty).
  int Top() const { return FTop; }
  int Bottom() const { return FTop + Rows(); }
  // The spans of row y (none outside Top()..Bottom() - 1).
  std::span<const TSpan> Row(int y) const;
  bool Contains(int x, int y) const;
  int64_t PixelCount() const;

  friend bool operator==(const TRegion&, const TRegion&) = default;

private:
  friend class TRegionBuilder;
  int Rows() const { return FRowStart.empty() ? 0 : static_cast<int>(FRowStart.size()) - 1; }

  int FTop = 0;
  std::vector<uint32_t> FRowStart; // index of each row's first span; one more entry than rows
  std::vector<TSpan> FSpans;
};

// No clip: the whole plane. A shape is made only inside its clip rectangle;
// every combination distributes over that intersection, so a region made
// with the frame as clip holds exactly the frame's pixels of the unclipped one.
constexpr TRect kNoClip{INT_MIN, INT_MIN, INT_MAX, INT_MAX};

// Columns left..right-1 of rows top..bottom-1 (the corners are put in order first).
TRegion CreateRectRgn(int left, int top, int right, int bottom, const TRect& clip = kNoClip);
// The rectangle with corners rounded by quarters of an ellipse of the given size.
TRegion CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight,
                           const TRect& clip = kNoClip);
// The polygon through the points in order, closed back to the first, filled
// with the winding (non-zero) rule.
TRegion CreatePolygonRgn(std::span<const TPoint> points, const TRect& clip = kNoClip);
// Several closed polygons filled together with the winding rule; for
// polygons all wound the same way that is exactly their union.
TRegion CreatePolyPolygonRgn(std::span<const std::vector<TPoint>> polygons, const TRect& clip = kNoClip);
TRegion CombineRgn(const TRegion& a, const TRegion& b, TCombineMode mode);
