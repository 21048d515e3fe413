#pragma once

#include <cstdint>

class TBitmap;

// The constant-opacity blend of the drawing layer: a source rectangle laid
// over a destination rectangle of the same size at one opacity for every
// pixel. Each byte of a destination pixel becomes
//   (s * a + d * (255 - a) + 127) div 255
// with s the source byte and a the opacity, so 0 keeps the destination and
// 255 copies the source.
struct BLENDFUNCTION {
  uint8_t BlendOp = 0;
  uint8_t BlendFlags = 0;
  uint8_t SourceConstantAlpha = 255;
  uint8_t AlphaFormat = 0;
};

constexpr uint8_t AC_SRC_OVER = 0x00;
// Per-pixel alpha in the source; not served here (AlphaBlend returns false).
constexpr uint8_t AC_SRC_ALPHA = 0x01;

// Both bitmaps 24 or 32 bits per pixel, of one format (32-bit pixels blend
// all four bytes). The rectangles are clipped to both bitmaps; source and
// destination may be the same bitmap. Returns false, drawing nothing, for
// another format, a scaled copy (sw != w or sh != h), a negative extent, a
// blend operation other than AC_SRC_OVER or per-pixel alpha.
bool AlphaBlend(TBitmap& dest, int x, int y, int w, int h, const TBitmap& src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend);

// One byte of the blend.
constexpr uint8_t BlendByte(uint8_t source, uint8_t dest, uint8_t alpha)
{
  return static_cast<uint8_t>((source * alpha + dest * (255 - alpha) + 127) / 255);
}
