#pragma once

#include "platform/Types.h"

#include <cstdint>

class TBitmap;
class TCanvas;

// Block transfers between canvases with GDI's names and raster operation
// codes. Every ternary raster operation works on a bitmap canvas; a painter
// canvas (see Canvas.h) takes SRCCOPY, SRCAND, SRCPAINT, SRCINVERT,
// NOTSRCCOPY, PATCOPY, PATINVERT, DSTINVERT, BLACKNESS and WHITENESS, and
// the transparent and masked copies.
//
// Geometry: the destination pixels are x, x+1, ... x+w-1 for w > 0 and
// x, x-1, ... x+w+1 for w < 0 (likewise for y, h and the source), and the
// i-th destination pixel takes source pixel floor((2i+1)*|sw| / (2|w|)):
// nearest neighbour, integer zooms replicate pixels, and a destination whose
// extent has the other sign than the source's is mirrored. Pixels outside
// either bitmap are left alone. Source and destination may be the same
// canvas; the source is read before anything is written. On a palette
// bitmap each drawn pixel takes the nearest colour-table entry (an exact
// index copy when both bitmaps share the format and the table), and the
// raster operation combines colour-table indices, as GDI does.
//
// The functions return false when a canvas is missing or cannot serve the
// operation (a painter canvas as source, a code a painter cannot do).
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCPAINT = 0x00EE0086;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCINVERT = 0x00660046;
constexpr uint32_t SRCERASE = 0x00440328;
constexpr uint32_t NOTSRCCOPY = 0x00330008;
constexpr uint32_t NOTSRCERASE = 0x001100A6;
constexpr uint32_t MERGECOPY = 0x00C000CA;
constexpr uint32_t MERGEPAINT = 0x00BB0226;
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t PATPAINT = 0x00FB0A09;
constexpr uint32_t PATINVERT = 0x005A0049;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;
// Ignored here: the screen capture flag GDI combines with SRCCOPY.
constexpr uint32_t CAPTUREBLT = 0x40000000;

// The pattern (P) of the raster operations is the destination canvas's brush colour.
bool BitBlt(TCanvas* dest, int x, int y, int w, int h, TCanvas* src, int sx, int sy, uint32_t rop);
bool StretchBlt(TCanvas* dest, int x, int y, int w, int h, TCanvas* src, int sx, int sy, int sw, int sh,
                uint32_t rop);
// An operation without source (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS...).
bool PatBlt(TCanvas* dest, int x, int y, int w, int h, uint32_t rop);
// A stretching copy that leaves out the source pixels of colour `transparent` (RGB compared).
bool TransparentBlt(TCanvas* dest, int x, int y, int w, int h, TCanvas* src, int sx, int sy, int sw, int sh,
                    TColor transparent);
// A stretching copy through a mask: where the mask pixel of a source pixel is
// 1 the destination is kept, where it is 0 the source is copied. The mask
// pixel of source pixel (sx + i, sy + j) is (mx + i, my + j); outside the
// mask it counts as 0. A pf1bit mask is read by its bits; any other format
// counts every non-black pixel as 1.
bool MaskedStretchBlt(TCanvas* dest, int x, int y, int w, int h, TCanvas* src, int sx, int sy, int sw, int sh,
                      const TBitmap* mask, int mx, int my);
