/*
 * Recolours a picture through a hue-based model, each pixel from its own bytes and values fixed
 * beforehand, so all three filters write in place. FilterHLS does its own forward conversion in
 * ShiftHls, while FilterColorTone and FilterAutoColor use the paired conversions of ColorModel.
 * FilterAutoColor needs two passes, since the extremes of the whole picture have to be known
 * before its first pixel changes.
 */
#include "filters/pixels/ColorModelFilters.h"

#include "filters/pixels/ColorModel.h"
#include "filters/pixels/PixelRows.h"

#include <array>
#include <cmath>

using PixelRows::Usable;

namespace {

double Limit(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The HLS round trip of one pixel with the offsets added.
void ShiftHls(uint8_t* p, double dH, double dL, double dS)
{
  const int B = p[0], G = p[1], R = p[2];
  int mn, mx;
  char k;
  if (G > R) {
    mn = R;
    mx = G;
    k = 'g';
  } else {
    mn = G;
    mx = R;
    k = 'r';
  }
  if (B < mn) {
    mn = B;
  } else if (B > mx) {
    mx = B;
    k = 'b';
  }
  double H, L, S;
  if (mx == mn) {
    L = mn / 255.0;
    S = 0;
    H = 0;
  } else {
    L = (mn + mx) / 510.0;
    S = L <= 0.5 ? static_cast<double>(mx - mn) / (mn + mx) : static_cast<double>(mx - mn) / (510 - mn - mx);
    const double spread = mx - mn;
    // The 360 added for red keeps the hue from going negative: red 255, green 0, blue 128 gives 60
    // * -128 / 255 + 360, about 330.
    if (k == 'r')
      H = 60 * (G - B) / spread + 360;
    else if (k == 'g')
      H = 60 * (B - R) / spread + 120;
    else
      H = 60 * (R - G) / spread + 240;
    if (H >= 360)
      H -= 360;
  }
  // The hue stops at the ends instead of going round: 300 shifted by 150 ends at 360. A grey
  // counts as hue 0, so raising the saturation of a mid grey alone tints it red.
  H = Limit(H + dH, 0, 360);
  L = Limit(L + dL, 0, 1);
  S = Limit(S + dS, 0, 1);
  if (S > 0) {
    const double m2 = L <= 0.5 ? L * (1 + S) : L + S - L * S;
    const double m1 = 2 * L - m2;
    // H - 120 and H + 120 stay in -120..480, within the one turn HlsHueToChannel corrects.
    p[0] = static_cast<uint8_t>(HlsHueToChannel(H - 120, m2, m1));
    p[1] = static_cast<uint8_t>(HlsHueToChannel(H, m2, m1));
    p[2] = static_cast<uint8_t>(HlsHueToChannel(H + 120, m2, m1));
  } else {
    p[0] = p[1] = p[2] = PixelRows::ClampTrunc(L * 255);
  }
}

// The colour residue of a pixel: how far each channel lies below the
// brightest one.
void Residue(const uint8_t* p, int mx, uint8_t* residue)
{
  residue[0] = static_cast<uint8_t>(mx - p[0]);
  residue[1] = static_cast<uint8_t>(mx - p[1]);
  residue[2] = static_cast<uint8_t>(mx - p[2]);
}

int Brightest(const uint8_t* p) { return std::max<int>(p[0], std::max<int>(p[1], p[2])); }

} // namespace

double HlsHueOffset(int index) { return (index - 15) * 10; }
double HlsLightnessOffset(int index) { return (index - 10) / 10.0; }
double HlsSaturationOffset(int index) { return HlsLightnessOffset(index); }

void FilterHLS(TBitmap& bitmap, int hueIndex, int lightnessIndex, int saturationIndex)
{
  if (!Usable(bitmap) || hueIndex < 0 || hueIndex > 30 || lightnessIndex < 0 || lightnessIndex > 20 ||
      saturationIndex < 0 || saturationIndex > 20)
    return;
  const double dH = HlsHueOffset(hueIndex), dL = HlsLightnessOffset(lightnessIndex),
               dS = HlsSaturationOffset(saturationIndex);
  // Each pixel's result depends on that pixel alone, so the round trip is
  // done in place rather than on a copy.
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3)
      ShiftHls(p, dH, dL, dS);
  }
  bitmap.Modify();
}

void FilterColorTone(TBitmap& bitmap, int color)
{
  if (!Usable(bitmap))
    return;
  const uint8_t tone[3] = {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                           static_cast<uint8_t>(color)};
  double H, unusedL, unusedS;
  RgbToHsl(tone, H, unusedL, unusedS);
  // A pixel's result depends only on its luminance y: one colour per y.
  std::array<std::array<uint8_t, 3>, 256> colours{};
  for (int y = 0; y < 256; ++y) {
    const double x = y / 255.0;
    // The unequal powers pull the channels apart; only the resulting lightness and saturation are
    // used, the hue being the tone's. For y = 128 blue is 146 and red 111, so L is about 0.504 and
    // S about 0.138, raised to about 0.21 by the factor 1.5. Black and white have equal channels
    // and stay as they are.
    const uint8_t grey[3] = {PixelRows::ClampTrunc(std::pow(x, 0.8) * 255),
                             PixelRows::ClampTrunc(std::pow(x, 1.0) * 255),
                             PixelRows::ClampTrunc(std::pow(x, 1.2) * 255)};
    double h, L, S;
    RgbToHsl(grey, h, L, S);
    HslToRgb(H, L, S * 150 * 0.01, colours[y].data());
  }
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      // The weights add up to 100, so the index stays in 0..255.
      const auto& c = colours[(59 * p[1] + 30 * p[2] + 11 * p[0]) / 100];
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
    }
  }
  bitmap.Modify();
}

void FilterAutoColor(TBitmap& bitmap)
{
  if (!Usable(bitmap))
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  // The value of a residue is its largest byte / 255: the first pass needs
  // only that byte.
  int vmax = 0, vmin = 255;
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const int mx = Brightest(p);
      const int v = mx - std::min<int>(p[0], std::min<int>(p[1], p[2]));
      vmax = std::max(vmax, v);
      vmin = std::min(vmin, v);
    }
  }
  const double Vmax = vmax / 255.0, Vmin = vmin / 255.0;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const int mx = Brightest(p), k = 255 - mx;
      uint8_t residue[3];
      Residue(p, mx, residue);
      double H, S, V;
      RgbToHsv(residue, H, S, V);
      // A single value for the whole picture leaves nothing to stretch and would divide by 0.
      if (Vmax != Vmin)
        V = (V - Vmin) / (Vmax - Vmin);
      uint8_t r[3];
      HsvToRgb(H, S, V, r);
      // k plus the residue is the inverted pixel, so this inverts back. With extremes 0 and 200,
      // red 200, green 150, blue 100 has k = 55 and V = 0.5 after stretching: r is blue 127, green
      // 63, red 0, and the pixel becomes red 200, green 137, blue 73. The brightest channel keeps
      // its value.
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(255 - std::min(k + r[c], 255));
    }
  }
  bitmap.Modify();
}
