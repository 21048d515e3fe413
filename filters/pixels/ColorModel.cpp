/*
 * Converts pixels to hue, lightness and saturation or to hue, saturation and value, and back. Both
 * forward conversions share HueOf and return before it for greys, whose zero spread it could not
 * divide by. The conversions back end in PackRgbBytes, which also puts the channels in memory
 * order; HlsHueToChannel is a one-channel form working in degrees.
 */
#include "filters/pixels/ColorModel.h"

#include "filters/pixels/PixelRows.h"

#include <algorithm>

namespace {

// The single-precision epsilon: below it a saturation counts as grey.
constexpr double kGrey = 1.1920928955078125e-07;

// The hue (0..1) of a colour whose largest byte is mx, d being the spread
// of its channels divided by 255.
double HueOf(int r, int g, int b, int mx, double d)
{
  const double rf = r / 255.0, gf = g / 255.0, bf = b / 255.0;
  double h;
  // Only the red case can go below 0: red 255, green 0, blue 128 gives about -0.502, a sixth of it
  // is -0.084, and one turn added makes 0.916.
  if (mx == r)
    h = (gf - bf) / d;
  else if (mx == g)
    h = (bf - rf) / d + 2;
  else
    h = (rf - gf) / d + 4;
  h /= 6;
  if (h < 0)
    h += 1;
  return h;
}

} // namespace

int HlsHueToChannel(double h, double m2, double m1)
{
  // One turn is the most that is corrected, so h has to lie between -360 and just below 720.
  if (h >= 360)
    h -= 360;
  else if (h < 0)
    h += 360;
  double v;
  if (h < 60)
    v = m1 + (m2 - m1) * h / 60;
  else if (h < 180)
    v = m2;
  else if (h < 240)
    v = m1 + (m2 - m1) * (240 - h) / 60;
  else
    v = m1;
  return PixelRows::ClampTrunc(v * 255);
}

void RgbToHsl(const uint8_t* bgr, double& hue, double& lightness, double& saturation)
{
  const int b = bgr[0], g = bgr[1], r = bgr[2];
  const int mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
  lightness = (mx + mn) * 0.5 / 255;
  if (mx == mn) {
    hue = 0;
    saturation = 0;
    return;
  }
  const double mxf = mx / 255.0, mnf = mn / 255.0;
  const double d = mxf - mnf;
  saturation = lightness < 0.5 ? d / (mxf + mnf) : d / (2 - mxf - mnf);
  hue = HueOf(r, g, b, mx, d);
}

void HslToRgb(double hue, double lightness, double saturation, uint8_t* bgr)
{
  const double L = lightness, S = saturation;
  if (S < kGrey) {
    PackRgbBytes(L, L, L, bgr);
    return;
  }
  const double m2 = L < 0.5 ? L * (1 + S) : L + S - L * S;
  const double m1 = 2 * L - m2;
  // The same ramp as in HlsHueToChannel, with 60 degrees as the unit. Pure red (hue 0, L 0.5, S 1)
  // has m2 = 1 and m1 = 0: red reads at 2 and gets 1, green at 0 and blue at -2 + 6 = 4 get 0.
  const auto channel = [m1, m2](double x) {
    if (x > 6)
      x -= 6;
    else if (x < 0)
      x += 6;
    if (x < 1)
      return m1 + (m2 - m1) * x;
    if (x < 3)
      return m2;
    if (x < 4)
      return m1 + (m2 - m1) * (4 - x);
    return m1;
  };
  PackRgbBytes(channel(6 * hue + 2), channel(6 * hue), channel(6 * hue - 2), bgr);
}

void PackRgbBytes(double red, double green, double blue, uint8_t* bgr)
{
  bgr[0] = PixelRows::ClampTrunc(blue * 255);
  bgr[1] = PixelRows::ClampTrunc(green * 255);
  bgr[2] = PixelRows::ClampTrunc(red * 255);
}

void RgbToHsv(const uint8_t* bgr, double& hue, double& saturation, double& value)
{
  const int b = bgr[0], g = bgr[1], r = bgr[2];
  const int mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
  value = mx / 255.0;
  if (mx == mn) {
    hue = 0;
    saturation = 0;
    return;
  }
  saturation = static_cast<double>(mx - mn) / mx;
  hue = HueOf(r, g, b, mx, (mx - mn) / 255.0);
  if (hue > 1) // (only when no correction below 0 was made)
    hue -= 1;
}

void HsvToRgb(double hue, double saturation, double value, uint8_t* bgr)
{
  const double S = saturation, V = value;
  if (S < kGrey) {
    PackRgbBytes(V, V, V, bgr);
    return;
  }
  // Hue 1 is the same colour as 0; left at 1 it would give sector 6 and so black.
  const double h = hue == 1 ? 0 : hue;
  const double c = 6 * h;
  // A hue far outside 0..1 falls in no sector; the guard keeps the
  // conversion to int defined for it.
  const int i = c > -1e9 && c < 1e9 ? static_cast<int>(c) : -1;
  const double f = c - i;
  // p is the weakest channel, q falls and t rises across a sector: hue 0.25 with S = V = 1 has i =
  // 1, f = 0.5 and q = 0.5, giving red 0.5, green 1, blue 0.
  const double p = V * (1 - S), q = V * (1 - S * f), t = V * (1 - S * (1 - f));
  switch (i) {
  case 0: PackRgbBytes(V, t, p, bgr); break;
  case 1: PackRgbBytes(q, V, p, bgr); break;
  case 2: PackRgbBytes(p, V, t, bgr); break;
  case 3: PackRgbBytes(p, q, V, bgr); break;
  case 4: PackRgbBytes(t, p, V, bgr); break;
  case 5: PackRgbBytes(V, p, q, bgr); break;
  default: PackRgbBytes(0, 0, 0, bgr); break;
  }
}
