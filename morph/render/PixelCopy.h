#pragma once

#include "platform/Bitmap.h"

class TRegion;

// The wipe frames' block transfers over 24-bit bitmaps, all SRCCOPY. The
// copies take positive extents; pixels outside either bitmap are left alone.
// Both bitmaps must be pf24bit (the functions do nothing otherwise).

// BitBlt: the w x h block of src at (sx, sy) to (x, y).
void CopyRect(TBitmap& dest, int x, int y, int w, int h, const TBitmap& src, int sx, int sy);

// BitBlt of the whole of src to (0, 0) with the region as the clip region:
// only the pixels the region holds change.
void CopyThroughRegion(TBitmap& dest, const TBitmap& src, const TRegion& region);

// StretchBlt in GDI's default stretch mode, BLACKONWHITE: the block of src
// at (sx, sy), sw x sh, drawn into the block w x h at (x, y). Along an axis
// that shrinks, every destination pixel is the AND of the source pixels that
// fall on it (source pixel s falls on floor((2s + 1) * w / (2 * sw))); along
// one that grows or keeps its size, it takes the nearest source pixel,
// floor((2d + 1) * sw / (2 * w)).
void StretchBltBlackOnWhite(TBitmap& dest, int x, int y, int w, int h, const TBitmap& src, int sx, int sy, int sw,
                            int sh);
