#pragma once

#include "platform/Bitmap.h"

#include <cstdint>

// The gradient fill of the drawing layer, over a bitmap's pixels: vertices
// carry 16-bit colour components (a byte c is stored as c * 256), meshes are
// rectangles (upper-left and lower-right vertex) or triangles.
struct TRIVERTEX {
  int32_t x = 0;
  int32_t y = 0;
  uint16_t Red = 0;
  uint16_t Green = 0;
  uint16_t Blue = 0;
  uint16_t Alpha = 0;
};

struct GRADIENT_RECT {
  uint32_t UpperLeft = 0;
  uint32_t LowerRight = 0;
};

struct GRADIENT_TRIANGLE {
  uint32_t Vertex1 = 0;
  uint32_t Vertex2 = 0;
  uint32_t Vertex3 = 0;
};

constexpr uint32_t GRADIENT_FILL_RECT_H = 0;
constexpr uint32_t GRADIENT_FILL_RECT_V = 1;
constexpr uint32_t GRADIENT_FILL_TRIANGLE = 2;

// Rectangles include their left and top edges and exclude the right and
// bottom ones; the colour runs linearly from the first vertex's at the
// left (top) edge towards the second's. Triangles are shaded by linear
// interpolation of the three vertex colours at each pixel's integer
// coordinates, with a top-left rule so that neighbouring triangles never
// paint a pixel twice. Pixels outside the bitmap are skipped. Returns 1, or
// 0 for an unknown mode or a vertex index out of range (nothing drawn).
int GradientFill(TBitmap& bitmap, const TRIVERTEX* vertices, uint32_t vertexCount, const void* mesh,
                 uint32_t meshCount, uint32_t mode);
