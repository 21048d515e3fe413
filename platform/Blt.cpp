/*
 * Copies, stretches, mirrors and fills pixel blocks on a bitmap or painter canvas. The public
 * functions and TBitmap::Draw reduce their arguments to a one-byte raster code and a Key, then
 * call BltCore, which settles whether a source is needed and picks the path by the destination.
 * MapAxis first turns each direction into a clipped list of source coordinates, so the pixel loops
 * need no geometry. The bitmap path combines stored pixel values with Rop3, while the painter path
 * builds an image and lets Qt compose it. Both paths call Changing before they draw and Changed
 * afterwards.
 */
#include "platform/Blt.h"

#include "platform/Bitmap.h"
#include "platform/BitmapPixels.h"
#include "platform/Canvas.h"
#include "platform/CanvasPixels.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using CanvasPixels::Storage;

// The truth table of the operation sits in bits 16 to 23: 0x00CC0020 gives 0xCC. Flags above them,
// such as CAPTUREBLT, drop out here.
uint8_t RopCode(uint32_t rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }
// The destination bit is the lowest input of the truth table, so an operation ignores it when each
// odd bit equals the even bit below. For 0xCC both sides are 0x44, so no read is needed; for 0x66
// they are 0x11 and 0x44.
constexpr bool RopUsesDest(uint8_t code) { return ((code >> 1) & 0x55) != (code & 0x55); }

// Pixels the copy leaves out: none, a colour, or a mask's 1 bits.
struct Key {
  enum Kind { None, Color, Mask } kind = None;
  TColor color = 0;
  const TBitmap* mask = nullptr;
  // Mask pixel (mx, my) lies over source pixel (sx, sy).
  int mx = 0, my = 0, sx = 0, sy = 0;
};

// One axis of a transfer: destination pixel d0 + dStep * i takes source
// pixel s0 + sStep * floor((2i + 1) * sCount / (2 * dCount)).
struct Axis {
  int64_t d0, dStep, dCount, s0, sStep, sCount;
};

// The sign of an extent goes into the step and its size into the count. Widening before llabs
// keeps INT_MIN defined.
Axis MakeAxis(int d, int dExtent, int s, int sExtent)
{
  return {d, dExtent < 0 ? -1 : 1, std::llabs(static_cast<int64_t>(dExtent)), s, sExtent < 0 ? -1 : 1,
          std::llabs(static_cast<int64_t>(sExtent))};
}

// The visible destination coordinates first.. and the source coordinate of
// each (-1 where it falls outside the source).
struct Mapping {
  int first = 0;
  std::vector<int> source;
};

// Clips to the destination first, so the loop visits visible pixels only. Stretching 2 source
// pixels over 4 gives j = 2/8, 6/8, 10/8, 14/8, that is 0, 0, 1, 1. dCount must not be 0, which
// BltCore ensures, and an axis wholly out of view yields an empty list that callers test for.
Mapping MapAxis(const Axis& a, int destLimit, int sourceLimit)
{
  // A negative extent runs down from d0: d0 = 5 with 3 pixels covers 3 to 5, so lo is 5 - 2.
  int64_t lo = a.dStep > 0 ? a.d0 : a.d0 - (a.dCount - 1);
  int64_t hi = a.dStep > 0 ? a.d0 + a.dCount - 1 : a.d0;
  lo = std::max<int64_t>(lo, 0);
  hi = std::min<int64_t>(hi, static_cast<int64_t>(destLimit) - 1);
  Mapping m;
  m.first = static_cast<int>(lo);
  for (int64_t d = lo; d <= hi; ++d) {
    const int64_t i = (d - a.d0) * a.dStep;
    // 128-bit: extents near the int limits must not overflow.
    const auto j = static_cast<int64_t>((static_cast<__int128>(2 * i + 1) * a.sCount) / (2 * a.dCount));
    const int64_t s = a.s0 + a.sStep * j;
    m.source.push_back(s >= 0 && s < sourceLimit ? static_cast<int>(s) : -1);
  }
  return m;
}

// Coordinates outside the mask count as 0, so source pixels there are copied. A pf1bit mask is
// judged by its stored bit, so its colour table plays no part.
bool MaskBit(const TBitmap& mask, int x, int y)
{
  if (x < 0 || y < 0 || x >= mask.Width() || y >= mask.Height())
    return false;
  if (mask.PixelFormat() == pf1bit)
    return CanvasPixels::GetValue(mask.ScanLine(y), x, pf1bit) != 0;
  return (mask.PixelColor(x, y) & 0xFFFFFF) != 0;
}

// Converts the mapped pixels of one source row to destination values and
// marks those to draw.
class SourceRows {
public:
  // The column mapping and the key are kept by reference and must outlive this object.
  SourceRows(const TBitmap* src, TBitmap& dst, const Mapping& cols, const Key& key)
      : FSrc(src), FCols(cols), FKey(key), FMap(dst)
  {
    if (src)
      FSame = Storage(src->PixelFormat()) == Storage(dst.PixelFormat()) && src->ColorTable() == dst.ColorTable();
  }
  bool SameDomain() const { return FSame; }

  // Fills one entry of both arrays per mapped column. Where draw is 0 the value may be left over
  // from an earlier row, so callers must test draw before using it.
  void Fetch(int srcY, uint32_t* values, uint8_t* draw)
  {
    const size_t n = FCols.source.size();
    // This test has to come before the one on srcY. Without a source the mapped coordinates mean
    // nothing, and a fill with negative height maps most rows to -1 yet must still be drawn.
    if (!FSrc) {
      std::fill_n(values, n, 0u);
      std::fill_n(draw, n, uint8_t{1});
      return;
    }
    if (srcY < 0) {
      std::fill_n(draw, n, uint8_t{0});
      return;
    }
    const TPixelFormat sf = Storage(FSrc->PixelFormat());
    const uint8_t* row = FSrc->ScanLine(srcY);
    const std::vector<TRGBQuad>& table = FSrc->ColorTable();
    for (size_t k = 0; k < n; ++k) {
      const int sx = FCols.source[k];
      draw[k] = sx >= 0;
      if (sx < 0)
        continue;
      // With mx = 0 and sx = 20, source column 23 tests mask column 3.
      if (FKey.kind == Key::Mask && MaskBit(*FKey.mask, FKey.mx + sx - FKey.sx, FKey.my + srcY - FKey.sy)) {
        draw[k] = 0;
        continue;
      }
      // Equal format and table let the stored value move unchanged. A colour key still needs the
      // decoded colour, so it takes the longer way below.
      if (FSame && FKey.kind != Key::Color) {
        values[k] = CanvasPixels::GetValue(row, sx, sf);
        continue;
      }
      const TColor c = BitmapPixels::ReadPixel(row, sx, sf, table) & 0xFFFFFF;
      if (FKey.kind == Key::Color && c == (FKey.color & 0xFFFFFF)) {
        draw[k] = 0;
        continue;
      }
      values[k] = FSame ? CanvasPixels::GetValue(row, sx, sf) : FMap(c);
    }
  }

private:
  const TBitmap* FSrc;
  const Mapping& FCols;
  const Key& FKey;
  CanvasPixels::ValueMapper FMap;
  bool FSame = false;
};

// A plain same-format copy without stretch, mirror or key: whole row pieces.
bool TryRowCopy(TBitmap& dst, const TBitmap& src, const Mapping& cols, const Mapping& rows, const Axis& ax,
                const Axis& ay)
{
  const int bits = TBitmap::BitsFor(Storage(dst.PixelFormat()));
  // Pixels under 8 bits share bytes and cannot be moved as whole bytes. A bitmap copied onto
  // itself is excluded because memcpy must not overlap. Returning false sends the caller on to its
  // pixel loop.
  if (&src == &dst || bits < 8 || ax.dCount != ax.sCount || ay.dCount != ay.sCount || ax.dStep != ax.sStep ||
      ay.dStep != ay.sStep || ax.dStep < 0 || ay.dStep < 0)
    return false;
  const size_t bpp = static_cast<size_t>(bits / 8);
  const auto valid = [](int v) { return v >= 0; };
  const auto firstCol = std::find_if(cols.source.begin(), cols.source.end(), valid);
  // No column falls inside the source, so there is nothing to copy and the work counts as done.
  if (firstCol == cols.source.end())
    return true;
  const auto lastCol = std::find_if(cols.source.rbegin(), cols.source.rend(), valid);
  const size_t k0 = static_cast<size_t>(firstCol - cols.source.begin());
  // At equal scale the valid columns form one unbroken run. For sources -1, -1, 0, 1, 2, -1, k0 is
  // 2, the end is 5 and the count is 3.
  const size_t count = static_cast<size_t>(cols.source.rend() - lastCol) - k0;
  for (size_t r = 0; r < rows.source.size(); ++r) {
    if (rows.source[r] < 0)
      continue;
    uint8_t* out = dst.ScanLine(rows.first + static_cast<int>(r)) + (cols.first + k0) * bpp;
    const uint8_t* in = src.ScanLine(rows.source[r]) + static_cast<size_t>(*firstCol) * bpp;
    std::memcpy(out, in, count * bpp);
  }
  return true;
}

bool BltToBitmap(TCanvas& dest, const Axis& ax, const Axis& ay, const TBitmap* src, uint8_t code, const Key& key)
{
  TBitmap& dst = *dest.Bitmap();
  const Mapping cols = MapAxis(ax, dst.Width(), src ? src->Width() : INT32_MAX);
  const Mapping rows = MapAxis(ay, dst.Height(), src ? src->Height() : INT32_MAX);
  // Nothing visible is a success, and no change is announced.
  if (cols.source.empty() || rows.source.empty())
    return true;
  dest.Changing();
  SourceRows fetch(src, dst, cols, key);
  if (src && code == 0xCC && key.kind == Key::None && fetch.SameDomain() &&
      TryRowCopy(dst, *src, cols, rows, ax, ay)) {
    dest.Changed();
    return true;
  }
  const TPixelFormat df = Storage(dst.PixelFormat());
  CanvasPixels::ValueMapper map(dst);
  // Rop3 works on stored values, so the brush colour is first converted to the destination's own
  // form, an index on a palette bitmap.
  const uint32_t pattern = map(ColorToRGB(dest.Brush()->Color()) & 0xFFFFFF);
  // Inverting operations also set bits above the pixel's width; this mask removes them before the
  // value is stored.
  const uint32_t mask = CanvasPixels::ValueMask(df);
  const bool usesDest = RopUsesDest(code);
  const size_t n = cols.source.size();

  // Reading the source before writing lets a bitmap copy onto itself.
  const bool snapshot = src == &dst;
  // A self-copy needs room for all rows at once; otherwise one row is reused.
  std::vector<uint32_t> values(n * (snapshot ? rows.source.size() : 1));
  std::vector<uint8_t> draw(values.size());
  if (snapshot)
    for (size_t r = 0; r < rows.source.size(); ++r)
      fetch.Fetch(rows.source[r], values.data() + r * n, draw.data() + r * n);

  CanvasPixels::WithFormat(df, [&](auto tag) {
    constexpr TPixelFormat F = decltype(tag)::value;
    // Source rows are -1 or higher, so -2 forces the first fetch. When zooming in, neighbouring
    // destination rows with the same source row share one fetch.
    int fetched = -2;
    for (size_t r = 0; r < rows.source.size(); ++r) {
      const uint32_t* v = values.data();
      const uint8_t* d = draw.data();
      if (snapshot) {
        v += r * n;
        d += r * n;
      } else if (rows.source[r] != fetched) {
        fetched = rows.source[r];
        fetch.Fetch(fetched, values.data(), draw.data());
      }
      uint8_t* row = dst.ScanLine(rows.first + static_cast<int>(r));
      for (size_t k = 0; k < n; ++k) {
        if (!d[k])
          continue;
        const int x = cols.first + static_cast<int>(k);
        const uint32_t old = usesDest ? CanvasPixels::Get<F>(row, x) : 0;
        CanvasPixels::Put<F>(row, x, CanvasPixels::Rop3(code, pattern, v[k], old) & mask);
      }
    }
  });
  dest.Changed();
  return true;
}

QColor QtColor(TColor c)
{
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// A painter target: the same mapping, drawn as an image through Qt's composition.
bool BltToPainter(TCanvas& dest, const Axis& ax, const Axis& ay, const TBitmap* src, uint8_t code, const Key& key)
{
  QPainter& painter = *dest.Painter();
  const TRect clip = dest.ClipRect();
  QPainter::CompositionMode composition;
  // A code without a matching composition returns false before the painter or the change handlers
  // are touched.
  switch (code) {
  // SourceOver honours alpha, which is what lets left-out pixels keep the destination.
  case 0xCC: composition = QPainter::CompositionMode_SourceOver; break;
  case 0x66: composition = QPainter::RasterOp_SourceXorDestination; break;
  case 0x88: composition = QPainter::RasterOp_SourceAndDestination; break;
  case 0xEE: composition = QPainter::RasterOp_SourceOrDestination; break;
  case 0x33: composition = QPainter::RasterOp_NotSource; break;
  case 0xF0:
  case 0x00:
  case 0xFF: composition = QPainter::CompositionMode_Source; break;
  case 0x5A: composition = QPainter::RasterOp_SourceXorDestination; break;
  case 0x55: composition = QPainter::RasterOp_NotDestination; break;
  default: return false;
  }
  // The keyed copies rely on alpha blending, so they are limited to the plain copy.
  if (key.kind != Key::None && code != 0xCC)
    return false;
  const Mapping cols = MapAxis(ax, clip.Right, src ? src->Width() : INT32_MAX);
  const Mapping rows = MapAxis(ay, clip.Bottom, src ? src->Height() : INT32_MAX);
  if (cols.source.empty() || rows.source.empty())
    return true;
  dest.Changing();
  painter.save();
  painter.setCompositionMode(composition);
  // The target is already clipped and the image gets exactly its size, so Qt does no scaling of
  // its own.
  const QRect target(cols.first, rows.first, static_cast<int>(cols.source.size()), static_cast<int>(rows.source.size()));
  if (!src) {
    const QColor color = code == 0x00 ? QColor(Qt::black) : code == 0xFF ? QColor(Qt::white) : QtColor(dest.Brush()->Color());
    painter.fillRect(target, color);
  } else {
    QImage image(target.size(), QImage::Format_ARGB32);
    for (size_t r = 0; r < rows.source.size(); ++r) {
      auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(r)));
      const int sy = rows.source[r];
      for (size_t k = 0; k < cols.source.size(); ++k) {
        const int sx = cols.source[k];
        // Alpha 0 is the starting state; pixels that are outside the source, masked or of the key
        // colour stay that way. qRgb below makes the others opaque.
        out[k] = 0;
        if (sx < 0 || sy < 0)
          continue;
        if (key.kind == Key::Mask && MaskBit(*key.mask, key.mx + sx - key.sx, key.my + sy - key.sy))
          continue;
        const TColor c = src->PixelColor(sx, sy) & 0xFFFFFF;
        if (key.kind == Key::Color && c == (key.color & 0xFFFFFF))
          continue;
        out[k] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
      }
    }
    painter.drawImage(target.topLeft(), image);
  }
  painter.restore();
  dest.Changed();
  return true;
}

// Returns true when there is nothing to draw and false when the request cannot be served. A bitmap
// takes precedence over a painter.
bool BltCore(TCanvas* dest, int x, int y, int w, int h, const TBitmap* src, int sx, int sy, int sw, int sh,
             uint8_t code, const Key& key)
{
  if (!dest)
    return false;
  // A key is tested against source pixels, so it requires a source whatever the code says.
  const bool usesSource = CanvasPixels::Rop3UsesSource(code) || key.kind != Key::None;
  if (!usesSource) {
    src = nullptr;
    // Equal extents give the unused source axis a 1:1 mapping and a nonzero count.
    sw = w;
    sh = h;
  } else if (!src) {
    return false;
  }
  // Zero extents must stop here, since MapAxis divides by the count.
  if (w == 0 || h == 0 || sw == 0 || sh == 0 || (src && src->Empty()))
    return true;
  const Axis ax = MakeAxis(x, w, sx, sw), ay = MakeAxis(y, h, sy, sh);
  if (dest->Bitmap())
    return BltToBitmap(*dest, ax, ay, src, code, key);
  if (dest->Painter())
    return BltToPainter(*dest, ax, ay, src, code, key);
  return false;
}

// A painter canvas yields null here, which makes BltCore refuse operations that read a source.
const TBitmap* SourceOf(TCanvas* src) { return src ? src->Bitmap() : nullptr; }

} // namespace

bool BitBlt(TCanvas* dest, int x, int y, int w, int h, TCanvas* src, int sx, int sy, uint32_t rop)
{
  return BltCore(dest, x, y, w, h, SourceOf(src), sx, sy, w, h, RopCode(rop), {});
}

bool StretchBlt(TCanvas* dest, int x, int y, int w, int h, TCanvas* src, int sx, int sy, int sw, int sh,
                uint32_t rop)
{
  return BltCore(dest, x, y, w, h, SourceOf(src), sx, sy, sw, sh, RopCode(rop), {});
}

bool PatBlt(TCanvas* dest, int x, int y, int w, int h, uint32_t rop)
{
  if (CanvasPixels::Rop3UsesSource(RopCode(rop)))
    return false;
  return BltCore(dest, x, y, w, h, nullptr, 0, 0, w, h, RopCode(rop), {});
}

bool TransparentBlt(TCanvas* dest, int x, int y, int w, int h, TCanvas* src, int sx, int sy, int sw, int sh,
                    TColor transparent)
{
  Key key;
  key.kind = Key::Color;
  key.color = ColorToRGB(transparent);
  return BltCore(dest, x, y, w, h, SourceOf(src), sx, sy, sw, sh, 0xCC, key);
}

bool MaskedStretchBlt(TCanvas* dest, int x, int y, int w, int h, TCanvas* src, int sx, int sy, int sw, int sh,
                      const TBitmap* mask, int mx, int my)
{
  Key key;
  // Without a mask the key stays None and this becomes a plain stretching copy.
  if (mask) {
    key.kind = Key::Mask;
    key.mask = mask;
    key.mx = mx;
    key.my = my;
    key.sx = sx;
    key.sy = sy;
  }
  return BltCore(dest, x, y, w, h, SourceOf(src), sx, sy, sw, sh, 0xCC, key);
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect)
{
  if (Empty())
    return;
  // A transparent bitmap is drawn with the plain copy code and ignores the canvas's CopyMode,
  // which applies to opaque bitmaps only.
  if (Transparent()) {
    Key key;
    key.kind = Key::Color;
    key.color = TransparentColor();
    BltCore(&canvas, rect.Left, rect.Top, rect.Width(), rect.Height(), this, 0, 0, FWidth, FHeight, 0xCC, key);
    return;
  }
  BltCore(&canvas, rect.Left, rect.Top, rect.Width(), rect.Height(), this, 0, 0, FWidth, FHeight,
          RopCode(canvas.CopyMode()), {});
}
