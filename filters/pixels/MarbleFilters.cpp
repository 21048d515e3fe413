/*
 * Bends a picture by sending each source pixel to a computed place, and shades a picture by a
 * tiled pattern. The marble variants only choose a row term, a column term and a way to combine
 * them; Marble does the work, reading from a 24-bit copy. The watermark changes each pixel where
 * it stands.
 */
#include "filters/pixels/MarbleFilters.h"

#include "filters/pixels/PixelMapping.h"
#include "filters/pixels/PixelRows.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using PixelMapping::Trunc;
using PixelRows::Usable;

namespace {

// Each variant gives the row term, the column term and how the two combine.
enum class Combine { MinusPlus, PlusMinus, Plus };

// Pushes pixels rather than fetching them: where several land on one place the last in scan order
// wins, and a place that none reaches keeps its old colour. With FilterMarble1 and s = 10, pixel
// (0, 0) gets A = 10 and B = 0, so X = -10, Y = 10 and it lands on (10, 10).
template <class RowTerm, class ColumnTerm>
void Marble(TBitmap& bitmap, int turbulence, double s, RowTerm rowTerm, ColumnTerm columnTerm, Combine combine)
{
  if (!Usable(bitmap) || turbulence < 1 || s == 0)
    return;
  const int w = bitmap.Width(), h = bitmap.Height();
  TBitmap source;
  PixelRows::Copy24(source, bitmap);
  for (int y = 0; y < h; ++y) {
    const double A = rowTerm((y % turbulence) / s);
    const uint8_t* p = source.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const double B = columnTerm((x % turbulence) / s);
      double X, Y;
      switch (combine) {
      case Combine::MinusPlus:
        X = x + B - A;
        Y = y + A - B;
        break;
      case Combine::PlusMinus:
        X = x - B + A;
        Y = y - A + B;
        break;
      default: X = x + B + A; Y = y + A + B;
      }
      // llabs folds places left of or above the picture back over the edge; those too far right or
      // below are dropped, as is the kOutside that Trunc gives for huge tangents.
      const int64_t tx = std::llabs(Trunc(X)), ty = std::llabs(Trunc(Y));
      if (tx < w && ty < h)
        std::memcpy(bitmap.ScanLine(static_cast<int>(ty)) + 3 * tx, p, 3);
    }
  }
  bitmap.Modify();
}

} // namespace

void FilterMarble1(TBitmap& bitmap, int turbulence, double s)
{
  Marble(
      bitmap, turbulence, s, [s](double v) { return s * std::cos(v); }, [s](double v) { return -s * std::sin(v); },
      Combine::MinusPlus);
}

void FilterMarble2(TBitmap& bitmap, int turbulence, double s)
{
  Marble(
      bitmap, turbulence, s, [s](double v) { return s * std::cos(v); }, [s](double v) { return -s * std::sin(v); },
      Combine::PlusMinus);
}

void FilterMarble3(TBitmap& bitmap, int turbulence, double s)
{
  Marble(
      bitmap, turbulence, s, [s](double v) { return s * std::sin(v); }, [s](double v) { return -s * std::cos(v); },
      Combine::Plus);
}

void FilterMarble4(TBitmap& bitmap, int turbulence, double s)
{
  Marble(
      bitmap, turbulence, s, [s](double v) { return s * std::cos(v); }, [s](double v) { return -s * std::sin(v); },
      Combine::Plus);
}

void FilterMarble5(TBitmap& bitmap, int turbulence, double s)
{
  Marble(
      bitmap, turbulence, s, [s](double v) { return s * std::cos(v); }, [s](double v) { return -std::tan(v) / s; },
      Combine::Plus);
}

void FilterMarble6(TBitmap& bitmap, int turbulence, double s)
{
  Marble(
      bitmap, turbulence, s, [s](double v) { return s * std::sin(v); },
      [s](double v) { return -std::tan(v) / (s * s); }, Combine::Plus);
}

void FilterWatermark(TBitmap& bitmap, const TBitmap& pattern, int amount, bool invert)
{
  if (!Usable(bitmap) || pattern.Empty())
    return;
  // The 24-bit copy lets the loop read three bytes per pattern pixel whatever the pattern's
  // format.
  TBitmap tile;
  PixelRows::Copy24(tile, pattern);
  const int w = bitmap.Width(), h = bitmap.Height(), pw = tile.Width(), ph = tile.Height();
  for (int y = 0; y < h; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    const uint8_t* row = tile.ScanLine(y % ph);
    for (int x = 0; x < w; ++x, p += 3) {
      const uint8_t* q = row + 3 * (x % pw);
      // Cut toward zero: with amount 100, a white pattern pixel (sum 765) gives 49 and darkens, a
      // black one gives -50 and lightens.
      int64_t f = (int64_t(q[0] + q[1] + q[2]) - 384) * amount / 765;
      if (invert)
        f = -f;
      for (int c = 0; c < 3; ++c) {
        const int64_t v = p[c] - f;
        p[c] = static_cast<uint8_t>(v >= 255 ? 255 : (v <= 0 ? 0 : v));
      }
    }
  }
  bitmap.Modify();
}
