#pragma once

#include "platform/Bitmap.h"

// Gradient fills of a rectangle (x2 and y2 excluded) between two colours, in
// the 14 kinds the gradient lists offer:
//  0-3   linear: left to right, diagonal from the top left, top to bottom,
//        diagonal from the top right;
//  4-7   from one corner (top left, top right, bottom right, bottom left);
//  8-11  symmetric: vertical, 45 degrees, horizontal, 135 degrees;
//  12-13 centre: colour1 in the centre (12) or colour2 in the centre (13).
// System colours are resolved first; other kinds draw nothing.
void FillGradient(TBitmap& bitmap, int x1, int y1, int x2, int y2, int kind, TColor colour1, TColor colour2);

// The variants take plain RGB colours and return the gradient call's result
// (0 when k is out of range and nothing is drawn).
int FillGradientLinear(TBitmap& bitmap, int x1, int y1, int x2, int y2, TColor colour1, TColor colour2, int k);
int FillGradientCorner(TBitmap& bitmap, int x1, int y1, int x2, int y2, TColor colour1, TColor colour2, int k);
int FillGradientSymmetric(TBitmap& bitmap, int x1, int y1, int x2, int y2, TColor colour1, TColor colour2, int k);
int FillGradientCentre(TBitmap& bitmap, int x1, int y1, int x2, int y2, TColor centre, TColor corners);
