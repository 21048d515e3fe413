#pragma once

#include "platform/Bitmap.h"

#include <array>
#include <cstdint>

// A lens flare: a glow with a red halo and a ring around the flare point and
// 19 discs and rings along the line from it through the picture's centre.

struct LensColour {
  double red = 0, green = 0, blue = 0; // 0..1
};

struct LensFlareElement {
  LensColour Colour;
  double Radius = 0; // pixels
  // Wide enough for any flare point an int can name.
  int64_t CentreX = 0, CentreY = 0;
  int Kind = 1; // 1 soft disc, 2 flat disc, 3 disc with bright rim, 4 thin ring
};

constexpr int kLensElementCount = 19;
using LensFlareElements = std::array<LensFlareElement, kLensElementCount>;

// The elements for the flare point (fx, fy) on a picture of width x height;
// size scales the radii.
LensFlareElements SetupLensFlare(int fx, int fy, int width, int height, double size);

// Moves each channel of the pixel (bytes blue, green, red) toward 255 by
// factor times the colour's component; factors lie in 0..1.
void BrightenTowardsWhite(uint8_t* pixel, double factor, const LensColour& colour);

// Paints the flare around (fx, fy), which may lie outside the picture.
void FilterLensFire(TBitmap& bitmap, int fx, int fy);
