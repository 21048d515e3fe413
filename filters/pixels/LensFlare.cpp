/*
 * Paints a flare in two parts: glows, a halo and a ring measured from the flare point itself, and
 * a table of discs and rings strung along the line through the picture's centre. SetupLensFlare
 * turns the table into pixel centres and radii once per call; then each pixel passes through the
 * layers in turn. A layer brightens what the previous one left, in place.
 */
#include "filters/pixels/LensFlare.h"

#include "filters/pixels/PixelMapping.h"
#include "filters/pixels/PixelRows.h"

#include <cmath>

using PixelMapping::Trunc;

namespace {

constexpr LensColour Colour(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

struct ElementSpec {
  int kind;
  double radius, k;
  int r, g, b;
};

// k places a centre on the line: -1 is the flare point, 0 the picture's centre, 1 the mirrored
// point. The radius is a share of SetupLensFlare's size. Row order matters, since kMirrored is an
// index into this table.
constexpr ElementSpec kElements[kLensElementCount] = {
    {1, 0.027, 0.6699, 0, 14, 113}, {1, 0.01, 0.2692, 90, 181, 142}, {1, 0.005, -0.0112, 56, 140, 106},
    {2, 0.031, 0.649, 9, 29, 19},   {2, 0.015, 0.4696, 24, 14, 0},   {2, 0.037, 0.4087, 24, 14, 0},
    {2, 0.022, -0.2003, 42, 19, 0}, {2, 0.025, -0.4103, 0, 9, 17},   {2, 0.058, -0.4503, 0, 4, 10},
    {2, 0.017, -0.5112, 5, 5, 14},  {2, 0.2, -1.496, 9, 4, 0},       {2, 0.5, -1.496, 9, 4, 0},
    {3, 0.075, 0.4487, 34, 19, 0},  {3, 0.1, 1, 14, 26, 0},          {3, 0.039, -1.301, 10, 25, 13},
    {4, 0.19, 1.309, 9, 0, 17},     {4, 0.195, 1.309, 9, 16, 5},     {4, 0.2, 1.309, 17, 4, 0},
    {4, 0.038, -1.301, 17, 4, 0}};

constexpr int kMirrored = 13; // placed exactly on the mirrored point

double ElementFactor(int kind, double r, double e, bool& apply)
{
  double t;
  switch (kind) {
  case 1:
    t = (r - e) / r;
    apply = t > 0;
    return t * t;
  case 2:
    t = (r - e) / (r * 0.15);
    apply = t > 0;
    return t > 1 ? 1 : t;
  case 3:
    t = (r - e) / (r * 0.12);
    apply = t > 0;
    return t <= 1 ? t : 1 - t * 0.12;
  default:
    t = std::abs((e - r) / (r * 0.04));
    apply = t < 1;
    return 1 - t;
  }
}

} // namespace

LensFlareElements SetupLensFlare(int fx, int fy, int width, int height, double size)
{
  // 64-bit, so that Wh - fx cannot overflow for a far flare point.
  const int64_t Wh = width / 2, Hh = height / 2;
  const double dx = static_cast<double>(Wh - fx), dy = static_cast<double>(Hh - fy);
  LensFlareElements elements;
  for (int i = 0; i < kLensElementCount; ++i) {
    const ElementSpec& s = kElements[i];
    LensFlareElement& e = elements[i];
    e.Colour = Colour(s.r, s.g, s.b);
    e.Radius = size * s.radius;
    e.Kind = s.kind;
    if (i == kMirrored) {
      e.CentreX = 2 * Wh - fx;
      e.CentreY = 2 * Hh - fy;
    } else {
      e.CentreX = Trunc(Wh + dx * s.k);
      e.CentreY = Trunc(Hh + dy * s.k);
    }
  }
  return elements;
}

void BrightenTowardsWhite(uint8_t* pixel, double factor, const LensColour& colour)
{
  const double components[3] = {colour.blue, colour.green, colour.red};
  for (int c = 0; c < 3; ++c)
    pixel[c] = PixelRows::ClampTrunc(pixel[c] + (255 - pixel[c]) * factor * components[c]);
}

void FilterLensFire(TBitmap& bitmap, int fx, int fy)
{
  if (!PixelRows::Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  // The radii follow the width alone; at w = 640 they are 24, 50, 115, 215 and 54 pixels.
  const double R[5] = {w * 0.0375, w * 0.078125, w * 0.1796875, w * 0.3359375, w * 0.084375};
  const LensColour C[5] = {Colour(239, 239, 239), Colour(245, 245, 245), Colour(255, 38, 43), Colour(69, 59, 64),
                           Colour(80, 15, 4)};
  const LensFlareElements elements = SetupLensFlare(fx, fy, w, h, w);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    const double ry = static_cast<double>(y) - fy;
    for (int x = 0; x < w; ++x, p += 3) {
      const double rx = static_cast<double>(x) - fx;
      const double d = std::trunc(std::sqrt(rx * rx + ry * ry));
      for (int layer = 0; layer < 3; ++layer) {
        const double t = (R[layer] - d) / R[layer];
        if (t > 0)
          BrightenTowardsWhite(p, t * t, C[layer]);
      }
      const double t3 = (R[3] - d) / R[3];
      if (t3 > 0)
        BrightenTowardsWhite(p, t3, C[3]);
      // Below 1 only within 7% of the ring's radius: for 54 pixels, at distances 51 to 57.
      const double t4 = std::abs((d - R[4]) / (R[4] * 0.07));
      if (t4 < 1)
        BrightenTowardsWhite(p, 1 - t4, C[4]);
      for (const LensFlareElement& e : elements) {
        const double ex = static_cast<double>(e.CentreX - x), ey = static_cast<double>(e.CentreY - y);
        const double dist = std::trunc(std::sqrt(ex * ex + ey * ey));
        bool apply = false;
        const double factor = ElementFactor(e.Kind, e.Radius, dist, apply);
        if (apply)
          BrightenTowardsWhite(p, factor, e.Colour);
      }
    }
  }
  bitmap.Modify();
}
