#pragma once

#include "platform/Bitmap.h"

// The artistic routines that rebuild the picture from displaced or repeated
// parts of itself; each changes the 24-bit bitmap in place.

// Every n x n block takes the colour of the first pixel of the next block to
// its right and below; the last block column and row keep theirs. Blocks
// below 1 change nothing.
void FilterPixelate(TBitmap& bitmap, int n);
// The picture shrunk (bicubic) to (w / n) x (h / n) and drawn n x n times;
// counts leaving tiles under 5 pixels change nothing.
void FilterTile(TBitmap& bitmap, int n);
// A nearest-pixel thumbnail of side min(size, w / 2, h / 2) tiled over the
// picture (mode not 0) or drawn on a grid of two thirds of its side, each
// draw covering part of the previous ones (mode 0).
void FilterTexture(TBitmap& bitmap, int mode, int size);
// Displaces every pixel by an amount chosen by the red byte of the second
// picture's pixel at the same place; scale is held to 5..w + 5 and
// turbulence to 10..w + 10.
void FilterPlasma(TBitmap& bitmap, const TBitmap& second, int scale, int turbulence);
// Tiles of c x a pixels, each showing the neighbourhood of its centre
// compressed by two.
void FilterGlassTile(TBitmap& bitmap, int c, int a);
// A rotated grid of curved glass tiles, 17 samples averaged per pixel; read
// from the picture while it is rewritten, row by row from the top.
void FilterTileReflection(TBitmap& bitmap, int angle, int size, int curvature);
// n sectors around the centre; every pixel is pulled toward its sector's
// centre line, the more the farther it lies from the centre. Fewer than one
// sector, or a picture without a half diagonal (1x1), change nothing.
void FilterIllusion(TBitmap& bitmap, int n);
