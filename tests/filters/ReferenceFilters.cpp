/*
 * Computes convolutions, border tracing, streaks, tone curves and colour-model changes directly
 * from their formulas, one pixel at a time. The three kernel filters pick a kernel by type and run
 * it through OnCopy in one of two engines: the integer one repeats the edge pixels outwards, the
 * float one leaves the outermost ring unchanged. Filters that need the value range of the whole
 * picture scan it fully before writing. Pixels are addressed as three bytes in blue, green, red
 * order, so filters working directly on their argument need a 24-bit bitmap.
 */
#include "tests/filters/ReferenceFilters.h"

#include "filters/pixels/ColorModel.h"

#include <cmath>
#include <cstdlib>

namespace Reference {
namespace {

int Clamp(int v) { return v >= 255 ? 255 : (v <= 0 ? 0 : v); }

// Does no range check: callers keep x and y inside the picture.
uint8_t* At(TBitmap& bitmap, int x, int y) { return bitmap.ScanLine(y) + 3 * x; }

void CopyPixel(TBitmap& to, int tx, int ty, TBitmap& from, int fx, int fy)
{
  for (int c = 0; c < 3; ++c)
    At(to, tx, ty)[c] = At(from, fx, fy)[c];
}

// The format is set after Assign so that the result has three bytes per pixel whatever the source
// had.
void Copy(TBitmap& to, const TBitmap& from)
{
  to.Assign(from);
  to.SetPixelFormat(pf24bit);
}

} // namespace

// Works on a copy with a one-pixel frame, so every pixel, edges included, has nine neighbours. The
// bitmap must hold at least one pixel, as the corners are read unconditionally, and the divisor
// must not be zero.
void ConvolveInt3x3(const TIntKernel& kernel, uint16_t divisor, TBitmap& bitmap)
{
  const int w = bitmap.Width(), h = bitmap.Height();
  TBitmap temp;
  temp.SetPixelFormat(pf24bit);
  temp.SetSize(w + 2, h + 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      CopyPixel(temp, x + 1, y + 1, bitmap, x, y);
  // The frame repeats the nearest edge pixel. Leaving it unfilled would let undefined colours leak
  // into the outer rows and columns.
  for (int x = 0; x < w; ++x) {
    CopyPixel(temp, x + 1, 0, bitmap, x, 0);
    CopyPixel(temp, x + 1, h + 1, bitmap, x, h - 1);
  }
  for (int y = 0; y < h; ++y) {
    CopyPixel(temp, 0, y + 1, bitmap, 0, y);
    CopyPixel(temp, w + 1, y + 1, bitmap, w - 1, y);
  }
  CopyPixel(temp, 0, 0, bitmap, 0, 0);
  CopyPixel(temp, w + 1, 0, bitmap, w - 1, 0);
  CopyPixel(temp, 0, h + 1, bitmap, 0, h - 1);
  CopyPixel(temp, w + 1, h + 1, bitmap, w - 1, h - 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        uint32_t s = 0; // 32-bit sums, wrapping like the original's
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i)
            s += static_cast<uint32_t>(kernel[3 * j + i]) * At(temp, x + i, y + j)[c];
        // The cast brings the sign back before dividing; a negative sum taken as unsigned would
        // clamp to 255 instead of 0. The division truncates towards zero.
        const int v = static_cast<int32_t>(s) / divisor;
        At(bitmap, x, y)[c] = static_cast<uint8_t>(Clamp(v));
      }
}

void ConvolveKernel3x3(TBitmap& bitmap, int offset, const TConvolutionKernel& kernel)
{
  const int w = bitmap.Width(), h = bitmap.Height();
  // The kernel is normalised by its own sum. Edge kernels such as 1, 2, 1, 0, 0, 0, -1, -2, -1 sum
  // to zero, and they and negative sums use 1 instead.
  float divisor = 0.0f;
  for (int i = 0; i < 9; ++i)
    divisor = divisor + kernel[i];
  if (!(divisor > 0.0f))
    divisor = 1.0f;
  // Starting from a full copy keeps the outermost ring, which the loops skip, and lets the sums
  // read unfiltered neighbours from bitmap.
  TBitmap out;
  Copy(out, bitmap);
  for (int y = 1; y <= h - 2; ++y)
    for (int x = 1; x <= w - 2; ++x)
      for (int c = 0; c < 3; ++c) {
        float s = 0.0f;
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) {
            // Float addition depends on order. Adding the products in another sequence can shift
            // the last bits and carry a result across a whole number before truncation.
            const float product = kernel[3 * j + i] * static_cast<float>(At(bitmap, x - 1 + i, y - 1 + j)[c]);
            s = s + product;
          }
        const float quotient = s / divisor;
        const float v = static_cast<float>(offset) + quotient;
        // The fraction is dropped before clamping, so 99.9 becomes 99.
        At(out, x, y)[c] = static_cast<uint8_t>(Clamp(static_cast<int>(std::trunc(v))));
      }
  bitmap.Assign(out);
}

namespace {

// Copy, filter the copy, copy back: the frame the three kernel filters share.
template <class F> void OnCopy(TBitmap& bitmap, F filter)
{
  TBitmap copy;
  Copy(copy, bitmap);
  filter(copy);
  bitmap.Assign(copy);
}

} // namespace

// For types 0 to 2 the amount sets the centre weight; for 3 to 5 it is added to each interior
// result. Type 0 with a = 15 has centre 0 and weights summing to 16, which keeps flat areas
// unchanged, while a = 30 turns a flat 100 into 1700 / 16 = 106. Other types apply no kernel.
void FilterSoften(TBitmap& bitmap, int type, int a)
{
  OnCopy(bitmap, [&](TBitmap& b) {
    if (type == 0)
      Reference::ConvolveInt3x3({2, 2, 2, 2, a / 15 - 1, 2, 2, 2, 2}, 16, b);
    else if (type == 1)
      Reference::ConvolveInt3x3({3, 3, 3, 3, a / 5 + 7, 3, 3, 3, 3}, 32, b);
    else if (type == 2)
      Reference::ConvolveInt3x3({0, 1, 0, 1, a / 15 + 1, 1, 0, 1, 0}, 6, b);
    else if (type == 3)
      Reference::ConvolveKernel3x3(b, a, {5, 0, 0, 0, 0, 0, 0, 0, 5});
    else if (type == 4)
      Reference::ConvolveKernel3x3(b, a, {0.111f, 0.111f, 0.111f, 0.111f, 0.111f, 0.111f, 0.111f, 0.111f, 0.111f});
    else if (type == 5)
      Reference::ConvolveKernel3x3(b, a, {0.0625f, 0.125f, 0.0625f, 0.125f, 0.25f, 0.125f, 0.0625f, 0.125f, 0.0625f});
  });
}

// Types 2 to 5 have weights summing to zero, so a flat interior comes out as the amount itself:
// mid-grey for 128. In types 0 and 1 the amount changes the centre weight, and flat areas keep
// their brightness at a = 30 and a = 50.
void FilterEmboss(TBitmap& bitmap, int type, int a)
{
  OnCopy(bitmap, [&](TBitmap& b) {
    if (type == 0)
      Reference::ConvolveInt3x3({1, 0, 1, 0, a / 30 - 1, 0, 1, 0, -2}, 1, b);
    else if (type == 1)
      Reference::ConvolveInt3x3({1, 1, 1, 1, a / 25 - 3, 1, -1, -1, -1}, 1, b);
    else if (type == 2)
      Reference::ConvolveKernel3x3(b, a, {1, 2, 1, 0, 0, 0, -1, -2, -1});
    else if (type == 3)
      Reference::ConvolveKernel3x3(b, a, {1, 0, -1, 2, 0, -2, 1, 0, -1});
    else if (type == 4)
      Reference::ConvolveKernel3x3(b, a, {1, 1, 1, 0, 0, 0, -1, -1, -1});
    else if (type == 5)
      Reference::ConvolveKernel3x3(b, a, {1, 0, -1, 1, 0, -1, 1, 0, -1});
  });
}

// Type 0 keeps flat areas when a = 10: the centre is 16, the sum 8 and the divisor 8. Types 2 and
// 3 have weights summing to 1, so the amount is a plain brightness offset there.
void FilterSharpness(TBitmap& bitmap, int type, int a)
{
  OnCopy(bitmap, [&](TBitmap& b) {
    if (type == 0)
      Reference::ConvolveInt3x3({-1, -1, -1, -1, a / 10 + 15, -1, -1, -1, -1}, 8, b);
    else if (type == 1)
      Reference::ConvolveInt3x3({0, -1, 0, -1, a / 20 + 5, -1, 0, -1, 0}, 1, b);
    else if (type == 2)
      Reference::ConvolveKernel3x3(b, a, {0, -1, 0, -1, 5, -1, 0, -1, 0});
    else if (type == 3)
      Reference::ConvolveKernel3x3(b, a, {-1, -1, -1, -1, 9, -1, -1, -1, -1});
  });
}

// Blackens one pixel at each border between palette indexes. The first border found fixes r, the
// index of the neighbour there, and from then on a border touching r is drawn on its other side.
// Where neither side is r, the current pixel is blackened. A picture one pixel wide or high stays
// unchanged.
void FilterTrace(TBitmap& bitmap, int passes)
{
  const int w = bitmap.Width(), h = bitmap.Height();
  TBitmap copy;
  // Comparisons use this 8-bit copy, which is never painted, so black pixels already drawn create
  // no new borders.
  copy.Assign(bitmap);
  copy.SetPixelFormat(pf8bit);
  const auto index = [&](int x, int y) { return copy.ScanLine(y)[x]; };
  const auto black = [&](int x, int y) { At(bitmap, x, y)[0] = At(bitmap, x, y)[1] = At(bitmap, x, y)[2] = 0; };
  bool taken = false;
  int r = 0;
  // The loop starts at 1, so passes = 2 means one round. With the copy and r fixed, rounds after
  // the second repaint the same pixels.
  for (int pass = 1; pass < passes; ++pass) {
    for (int y = 0; y <= h - 2; ++y)
      for (int x = 0; x <= w - 2; ++x) {
        if (index(x + 1, y) != index(x, y)) {
          if (!taken) {
            r = index(x + 1, y);
            taken = true;
            black(x, y);
          } else if (index(x, y) == r) {
            black(x + 1, y);
          } else {
            black(x, y);
          }
        }
        if (index(x, y + 1) != index(x, y)) {
          if (!taken) {
            r = index(x, y + 1);
            taken = true;
            black(x, y);
          } else if (index(x, y) == r) {
            black(x, y + 1);
          } else {
            black(x, y);
          }
        }
      }
    // Going backwards, the current pixel is the right or lower one of the two, so borders without
    // r get a line on their second side as well.
    if (pass >= 2)
      for (int y = h - 1; y >= 1; --y)
        for (int x = w - 1; x >= 1; --x) {
          if (index(x - 1, y) != index(x, y)) {
            if (!taken) {
              r = index(x - 1, y);
              taken = true;
              black(x, y);
            } else if (index(x, y) == r) {
              black(x - 1, y);
            } else {
              black(x, y);
            }
          }
          if (index(x, y - 1) != index(x, y)) {
            if (!taken) {
              r = index(x, y - 1);
              taken = true;
              black(x, y);
            } else if (index(x, y) == r) {
              black(x, y - 1);
            } else {
              black(x, y);
            }
          }
        }
  }
}

// Rounds each byte down to a multiple of step, which must not be zero: with step 100, 250 becomes
// 200.
void FilterPosterized(TBitmap& bitmap, int step)
{
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      for (int c = 0; c < 3; ++c)
        At(bitmap, x, y)[c] = static_cast<uint8_t>(step * (At(bitmap, x, y)[c] / step));
}

void FilterWind(TBitmap& bitmap, int strength)
{
  if (strength < 5)
    return;
  // D is forced odd so that a band of D rows has a middle row H: strength 6 gives D = 7 and H = 3.
  const int D = 2 * (strength / 2) + 1, H = D / 2;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const int m = y - D * (y / D);
    // The column spacing rises towards the middle of the band and falls again. The band's first
    // row gets -1, whose remainder is always 0, so that row stays as it is.
    int f = m - 1;
    if (f > H)
      f = 2 * H - f;
    if (f == 0)
      f = D;
    // e is at least H, and H is at least 2 here, so the remainder below is defined.
    const int e = std::abs(H - y - D * (y / D)) + H;
    uint8_t held[3] = {At(bitmap, 0, y)[0], At(bitmap, 0, y)[1], At(bitmap, 0, y)[2]};
    for (int x = 0; x < bitmap.Width(); ++x) {
      // A new colour is picked up at these columns and smeared to the right until the next. In row
      // 1 with D = 5, f is 5 and e is 3, so the pickups are columns 0, 1, 4, 5, 7, 10 and so on.
      if (x % f == 0 || x % e == 1)
        for (int c = 0; c < 3; ++c)
          held[c] = At(bitmap, x, y)[c];
      for (int c = 0; c < 3; ++c)
        At(bitmap, x, y)[c] = held[c];
    }
  }
}

void FilterSplitLight(TBitmap& bitmap, int passes)
{
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        for (int c = 0; c < 3; ++c) {
          // Maps the byte along the first quarter of a sine, which lifts the middle tones: 128
          // becomes 180. The result is cut to a byte in every pass, so several passes can't be
          // merged into one formula without changing bytes.
          const double v = 255 * std::sin(At(bitmap, x, y)[c] / 255.0 * static_cast<double>(1.5707964f));
          At(bitmap, x, y)[c] = static_cast<uint8_t>(Clamp(static_cast<int>(v)));
        }
}

void FilterRGB(TBitmap& bitmap, int dR, int dG, int dB)
{
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      uint8_t* p = At(bitmap, x, y);
      p[2] = static_cast<uint8_t>(Clamp(p[2] + dR));
      p[1] = static_cast<uint8_t>(Clamp(p[1] + dG));
      p[0] = static_cast<uint8_t>(Clamp(p[0] + dB));
    }
}

void FilterGamma(TBitmap& bitmap, int v)
{
  // v must be above -2 to keep the gamma positive. 8 gives 1.0 and changes nothing; higher values
  // brighten.
  const double g = (v + 2) * 0.1;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      for (int c = 0; c < 3; ++c) {
        uint8_t& b = At(bitmap, x, y)[c];
        b = static_cast<uint8_t>(Clamp(static_cast<int>(std::pow(b / 255.0, 1 / g) * 255 + 0.5)));
      }
}

void FilterContrast(TBitmap& bitmap, int a)
{
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      for (int c = 0; c < 3; ++c) {
        uint8_t& b = At(bitmap, x, y)[c];
        // Scales the distance from 128 in percent, truncating towards zero: a = 37 turns 100 into
        // -1036 / 100 + 128 = 118.
        b = static_cast<uint8_t>(Clamp(a * (b - 128) / 100 + 128));
      }
}

void FilterLightness(TBitmap& bitmap, int a)
{
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      for (int c = 0; c < 3; ++c) {
        uint8_t& b = At(bitmap, x, y)[c];
        // Moves the byte by a / 255 of its distance to white: a = 100 turns 55 into 55 + 78 = 133.
        b = static_cast<uint8_t>(Clamp(b + a * (255 - b) / 255));
      }
}

// Stretches each channel separately to 0..255, so the colour balance can shift.
void FilterAutoContrast(TBitmap& bitmap)
{
  TBitmap copy;
  Copy(copy, bitmap);
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (int y = 0; y < copy.Height(); ++y)
    for (int x = 0; x < copy.Width(); ++x)
      for (int c = 0; c < 3; ++c) {
        const int v = At(copy, x, y)[c];
        if (v < lo[c])
          lo[c] = v;
        if (v > hi[c])
          hi[c] = v;
      }
  int t[3][256] = {};
  for (int c = 0; c < 3; ++c) {
    // A channel with a single value keeps it, which also avoids dividing by zero. Otherwise, with
    // a range of 90 to 147, 109 becomes 19 * 255 / 57 = 85.
    if (hi[c] == lo[c])
      t[c][lo[c]] = lo[c];
    else
      for (int i = lo[c]; i <= hi[c]; ++i)
        t[c][i] = (i - lo[c]) * 255 / (hi[c] - lo[c]);
  }
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      for (int c = 0; c < 3; ++c)
        At(bitmap, x, y)[c] = static_cast<uint8_t>(t[c][At(copy, x, y)[c]]);
}

void FilterHLS(TBitmap& bitmap, int hi, int li, int si)
{
  // 15, 10 and 10 are the neutral settings. A step is 10 degrees of hue, or a tenth of lightness
  // or saturation.
  const double dH = (hi - 15) * 10, dL = (li - 10) / 10.0, dS = (si - 10) / 10.0;
  TBitmap copy;
  Copy(copy, bitmap);
  for (int y = 0; y < copy.Height(); ++y)
    for (int x = 0; x < copy.Width(); ++x) {
      uint8_t* p = At(copy, x, y);
      const int B = p[0], G = p[1], R = p[2];
      // k records which channel is largest: 0 blue, 1 green, 2 red. It selects the hue formula
      // below.
      int mn, mx, k;
      if (G > R) {
        mn = R, mx = G, k = 1;
      } else {
        mn = G, mx = R, k = 2;
      }
      if (B < mn)
        mn = B;
      else if (B > mx)
        mx = B, k = 0;
      double H, L, S;
      // Greys get hue 0 and saturation 0, so raising the saturation setting tints them too.
      if (mx == mn) {
        L = mn / 255.0, S = 0, H = 0;
      } else {
        L = (mn + mx) / 510.0;
        if (L <= 0.5)
          S = (mx - mn) / static_cast<double>(mn + mx);
        else
          S = (mx - mn) / static_cast<double>(510 - mn - mx);
        // The 360 keeps the hue from going negative when blue exceeds green: red 200, green 50,
        // blue 100 gives -20 + 360 = 340. Values from 360 up are brought back below.
        if (k == 2)
          H = 60 * (G - B) / static_cast<double>(mx - mn) + 360;
        else if (k == 1)
          H = 60 * (B - R) / static_cast<double>(mx - mn) + 120;
        else
          H = 60 * (R - G) / static_cast<double>(mx - mn) + 240;
        if (H >= 360)
          H = H - 360;
      }
      // The shifted hue stops at the ends instead of going round: 340 + 30 gives 360, not 10.
      H = std::min(std::max(H + dH, 0.0), 360.0);
      L = std::min(std::max(L + dL, 0.0), 1.0);
      S = std::min(std::max(S + dS, 0.0), 1.0);
      if (S > 0) {
        const double m2 = L <= 0.5 ? L * (1 + S) : L + S - L * S;
        const double m1 = 2 * L - m2;
        // The three channels read the same hue curve 120 degrees apart, so the helper is handed
        // angles from -120 to 480.
        p[0] = static_cast<uint8_t>(HlsHueToChannel(H - 120, m2, m1));
        p[1] = static_cast<uint8_t>(HlsHueToChannel(H, m2, m1));
        p[2] = static_cast<uint8_t>(HlsHueToChannel(H + 120, m2, m1));
      } else {
        p[0] = p[1] = p[2] = static_cast<uint8_t>(static_cast<int>(L * 255));
      }
    }
  bitmap.Assign(copy);
}

void FilterColorTone(TBitmap& bitmap, int color)
{
  // The low byte of color is red; the array is turned into the blue, green, red order of the
  // pixels.
  const uint8_t tone[3] = {static_cast<uint8_t>((color >> 16) & 255), static_cast<uint8_t>((color >> 8) & 255),
                           static_cast<uint8_t>(color & 255)};
  double H, L0, S0;
  // Only the hue of the tone is used later. Lightness and saturation come from each pixel.
  RgbToHsl(tone, H, L0, S0);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      uint8_t* p = At(bitmap, x, y);
      const int lum = (59 * p[1] + 30 * p[2] + 11 * p[0]) / 100;
      const double v = lum / 255.0;
      // Different exponents spread the luminance into a slightly bluish grey, which gives it some
      // saturation: 128 yields 146 for blue and 111 for red.
      const uint8_t grey[3] = {static_cast<uint8_t>(static_cast<int>(std::pow(v, 0.8) * 255)),
                               static_cast<uint8_t>(static_cast<int>(std::pow(v, 1.0) * 255)),
                               static_cast<uint8_t>(static_cast<int>(std::pow(v, 1.2) * 255))};
      double h, L, S;
      RgbToHsl(grey, h, L, S);
      HslToRgb(H, L, S * 150 * 0.01, p);
    }
}

// Splits each pixel into a black part k and a colour residue, stretches the residue's V over the
// range found in the whole picture, and puts the two together again. The first loop must finish
// before the second starts overwriting pixels.
void FilterAutoColor(TBitmap& bitmap)
{
  double Vmax = 0.0, Vmin = 1.0;
  const auto residue = [](const uint8_t* p, int& k, uint8_t* res) {
    // Bytes 40, 90, 200 give k = 55 and residues 160, 110, 0. Without a stretch, 255 - (55 + 160)
    // leads back to 40.
    const int mx = std::max<int>(p[0], std::max<int>(p[1], p[2]));
    k = 255 - mx;
    res[0] = static_cast<uint8_t>(mx - p[0]);
    res[1] = static_cast<uint8_t>(mx - p[1]);
    res[2] = static_cast<uint8_t>(mx - p[2]);
  };
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      int k;
      uint8_t res[3];
      residue(At(bitmap, x, y), k, res);
      double H, S, V;
      RgbToHsv(res, H, S, V);
      Vmax = std::max(Vmax, V);
      Vmin = std::min(Vmin, V);
    }
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      uint8_t* p = At(bitmap, x, y);
      int k;
      uint8_t res[3];
      residue(p, k, res);
      double H, S, V;
      RgbToHsv(res, H, S, V);
      // When all pixels share one V, as in a grey picture, the stretch is skipped because it would
      // divide by zero.
      if (Vmax != Vmin)
        V = (V - Vmin) / (Vmax - Vmin);
      uint8_t r[3];
      HsvToRgb(H, S, V, r);
      // The stretch can raise r while k stays, so the sum may pass 255; without the limit the byte
      // would wrap round to a bright value.
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(255 - std::min(k + r[c], 255));
    }
}

} // namespace Reference
