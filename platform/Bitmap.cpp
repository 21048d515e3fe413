/*
 * Holds a picture as one block of 4-byte-padded rows beside its size, format and colour table, and
 * resizes, converts and copies it or exchanges it with QImage. Most changes build new storage
 * first and then swap it in with the matching fields, so a failed allocation leaves the old pixels
 * in place. Conversions pass each row through a B,G,R buffer. The palette handle is a cache of the
 * colour table, so code that replaces the table must also reset the handle. Changed() comes last,
 * when all fields agree again.
 */
#include "platform/Bitmap.h"

#include "platform/BitmapPixels.h"
#include "platform/Canvas.h"
#include "platform/CodecLimits.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <climits>
#include <cstring>

TBitmap::TBitmap() = default;

// Defined here, where Canvas.h is included, because destroying the unique_ptr to TCanvas needs the
// complete type.
TBitmap::~TBitmap() = default;

// The default case gives pf24bit, pfDevice and pfCustom the same 24 bits.
int TBitmap::BitsFor(TPixelFormat format)
{
  switch (format) {
  case pf1bit: return 1;
  case pf4bit: return 4;
  case pf8bit: return 8;
  case pf15bit:
  case pf16bit: return 16;
  case pf32bit: return 32;
  default: return 24;
  }
}

// Rounds the row up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
// words, so 12 bytes with 3 of padding. The product is taken in 64 bits so that a large width
// cannot overflow an int.
int TBitmap::BytesPerLineFor(int width, TPixelFormat format)
{
  const int64_t bits = static_cast<int64_t>(width) * BitsFor(format);
  return static_cast<int>(((bits + 31) / 32) * 4);
}

namespace {
enum class TFill { Zeros, Nothing };
// Storage for a size and format; throws before anything is changed. Zeros
// gives it zeroed; Nothing gives it empty with the room reserved, for a
// caller that appends every byte (new memory is then written once).
std::vector<uint8_t> AllocatePixels(int width, int height, TPixelFormat format, TFill fill = TFill::Zeros)
{
  if (width < 0 || height < 0)
    throw EInvalidGraphicOperation(QStringLiteral("Invalid bitmap size"));
  // Worked out in 64 bits rather than through BytesPerLineFor, whose cast to int would hide a
  // stride past INT_MAX from the check below.
  const int64_t stride = ((static_cast<int64_t>(width) * TBitmap::BitsFor(format) + 31) / 32) * 4;
  if (stride > INT_MAX)
    OutOfResources();
  const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
  if (fill == TFill::Nothing)
    return WithMemory([&] {
      std::vector<uint8_t> bits;
      bits.reserve(size);
      return bits;
    });
  return WithMemory([&] { return std::vector<uint8_t>(size, 0); });
}
} // namespace

// Discards the old pixels and leaves zeroed ones. The colour table, the cached palette and the
// call to Changed() are left to the caller.
void TBitmap::Reallocate(int width, int height, TPixelFormat format)
{
  std::vector<uint8_t> bits = AllocatePixels(width, height, format);
  FBits.swap(bits);
  FWidth = width;
  FHeight = height;
  FPixelFormat = format;
}

void TBitmap::SetSize(int width, int height)
{
  if (width == FWidth && height == FHeight)
    return;
  // The old pixels stay until the new storage exists, so a failed resize leaves the bitmap whole.
  std::vector<uint8_t> bits = AllocatePixels(width, height, FPixelFormat, TFill::Nothing);
  // The white row below is matched against the colour table, so a palette format needs one by now.
  if ((FPixelFormat == pf1bit || FPixelFormat == pf4bit || FPixelFormat == pf8bit) && FColorTable.empty())
    DefaultColorTable();
  // A new bitmap, and the part a resize adds, is white: the colour in the
  // formats with colours, the table's white in the palette ones.
  const size_t stride = static_cast<size_t>(BytesPerLineFor(width, FPixelFormat));
  // One complete row of white in the current format, used as the source for every added pixel.
  std::vector<uint8_t> white(stride, 0);
  {
    const std::vector<uint8_t> bgr(static_cast<size_t>(width) * 3, 0xFF);
    BitmapPixels::NearestIndex nearest(FColorTable);
    BitmapPixels::BgrToRow(bgr.data(), width, FPixelFormat, nearest, white.data());
  }
  const size_t oldStride = static_cast<size_t>(BytesPerLine());
  const int rows = std::min(FHeight, height);
  // Counted in bits because 1- and 4-bit pixels can end inside a byte. Only whole bytes are copied
  // in the first loop; the second merges what is left over.
  const int64_t keepBits = static_cast<int64_t>(std::min(FWidth, width)) * BitsPerPixel();
  const size_t keepBytes = static_cast<size_t>(keepBits / 8);
  // Each row is written once: its kept pixels, then white to its end.
  // A zero-width bitmap has rows of no bytes: nothing to fill or keep.
  for (int y = 0; stride != 0 && y < height; ++y) {
    const size_t kept = y < rows ? keepBytes : 0;
    if (kept != 0) {
      const uint8_t* old = FBits.data() + y * oldStride;
      bits.insert(bits.end(), old, old + kept);
    }
    bits.insert(bits.end(), white.begin() + static_cast<std::ptrdiff_t>(kept), white.end());
  }
  for (int y = 0; stride != 0 && y < rows; ++y) {
    if (keepBits % 8) { // a partly kept byte of a 1- or 4-bit row
      // Selects the kept pixels, which sit in the high bits. Keeping 10 pixels of pf1bit gives 1
      // whole byte and 2 bits, so the mask is 0xC0: two old pixels, then six bits of the white
      // row.
      const uint8_t mask = static_cast<uint8_t>(0xFF << (8 - keepBits % 8));
      uint8_t& byte = bits[y * stride + keepBytes];
      byte = static_cast<uint8_t>((FBits[y * oldStride + keepBytes] & mask) | (byte & ~mask));
    }
  }
  FBits.swap(bits);
  FWidth = width;
  FHeight = height;
  Changed();
}

uint8_t* TBitmap::ScanLine(int y)
{
  if (y < 0 || y >= FHeight)
    throw EInvalidGraphicOperation(QStringLiteral("Scan line index out of range"));
  // The offset is widened to size_t before multiplying, since a large bitmap can hold more bytes
  // than an int counts.
  return FBits.data() + static_cast<size_t>(y) * BytesPerLine();
}

const uint8_t* TBitmap::ScanLine(int y) const { return const_cast<TBitmap*>(this)->ScanLine(y); }

namespace {
// The fixed table a palette format starts with: black/white, the 16 VGA colours or the fixed 256.
std::vector<TRGBQuad> FixedColorTable(TPixelFormat format)
{
  static const std::vector<PALETTEENTRY> mono = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  const std::vector<PALETTEENTRY>* entries = nullptr;
  switch (format) {
  case pf1bit: entries = &mono; break;
  case pf4bit: entries = &VgaPaletteEntries(); break;
  case pf8bit: entries = &Fixed256PaletteEntries(); break;
  default: return {};
  }
  std::vector<TRGBQuad> table;
  // PALETTEENTRY starts with red and TRGBQuad with blue, so the channels are named one by one.
  for (const PALETTEENTRY& e : *entries)
    table.push_back({e.peBlue, e.peGreen, e.peRed, 0});
  return table;
}
} // namespace

void TBitmap::DefaultColorTable() { FColorTable = FixedColorTable(FPixelFormat); }

void TBitmap::SetColorTable(std::vector<TRGBQuad> table)
{
  FColorTable = std::move(table);
  // Drops the handle made from the old table; Palette() builds another on demand.
  FPalette.reset();
  PaletteModified = true;
  Changed();
}

// Creates the handle on first use and caches it, which is why FPalette is mutable. The bitmap
// keeps ownership, so callers must not delete the result or hold it across a change of table or
// format.
HPALETTE TBitmap::Palette() const
{
  if (!FPalette && !FColorTable.empty()) {
    std::vector<PALETTEENTRY> entries;
    for (const TRGBQuad& q : FColorTable)
      entries.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
    FPalette.reset(CreatePalette(entries.data(), static_cast<int>(entries.size())));
  }
  return FPalette.get();
}

void TBitmap::SetPalette(HPALETTE palette)
{
  // The bitmap already owns this handle; going on would release it in SetColorTable and then adopt
  // it again.
  if (palette == FPalette.get())
    return;
  std::vector<TRGBQuad> table;
  const int n = GetPaletteSize(palette);
  std::vector<PALETTEENTRY> entries(static_cast<size_t>(n));
  GetPaletteEntries(palette, 0, n, entries.data());
  for (const PALETTEENTRY& e : entries)
    table.push_back({e.peBlue, e.peGreen, e.peRed, 0});
  SetColorTable(std::move(table));
  // Must follow SetColorTable, which resets FPalette.
  FPalette.reset(palette); // the bitmap owns the handle it was given
}

// Unlike ScanLine, answers a position outside the bitmap with clNone instead of throwing.
TColor TBitmap::PixelColor(int x, int y) const
{
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    return clNone;
  const uint8_t* row = ScanLine(y);
  return BitmapPixels::ReadPixel(row, x, FPixelFormat, FColorTable);
}

TColor TBitmap::TransparentColor() const
{
  // A fixed mode whose colour is still clDefault falls through to the bottom-left pixel, as tmAuto
  // does.
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault)
    return FTransparentColor;
  if (Empty())
    return clDefault;
  return PixelColor(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor color)
{
  FTransparentColor = color;
  FTransparentMode = color == clDefault ? tmAuto : tmFixed;
  Changed();
}

TCanvas* TBitmap::Canvas()
{
  if (!FCanvas)
    FCanvas = std::make_unique<TCanvas>(this);
  return FCanvas.get();
}

// Anything that is not a TBitmap, a null pointer included, goes to the base class.
void TBitmap::Assign(const TPersistent* source)
{
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    Assign(*bitmap);
    return;
  }
  TGraphic::Assign(source);
}

void TBitmap::Assign(const TBitmap& source)
{
  if (&source == this)
    return;
  // Copied first: a failed copy changes nothing.
  std::vector<TRGBQuad> table = WithMemory([&] { return source.FColorTable; });
  // Only the byte counts must match, not the shapes: 4x1 in pf8bit and 1x1 in pf32bit both take 4
  // bytes. TakePixels sets the size and format afterwards.
  if (FBits.size() == source.FBits.size()) {
    // As many bytes as this bitmap holds (a film's frames one after the
    // other): copied into them, with no new memory to fault in.
    std::vector<uint8_t> bits;
    // Lifts the storage out so that TakePixels can swap it back in; FBits is empty in between.
    bits.swap(FBits);
    std::copy(source.FBits.begin(), source.FBits.end(), bits.begin());
    TakePixels(source, bits, table);
    return;
  }
  std::vector<uint8_t> bits = WithMemory([&] { return source.FBits; });
  TakePixels(source, bits, table);
}

void TBitmap::Assign(TBitmap&& source)
{
  if (&source == this)
    return;
  // The swap hands this bitmap's old pixels and table to the source, and the lines below then
  // release them.
  TakePixels(source, source.FBits, source.FColorTable);
  source.Reallocate(0, 0, source.FPixelFormat);
  source.FColorTable.clear();
  source.FPalette.reset();
}

// The vectors must fit the source's size and format, and come back holding this bitmap's old
// contents. They may be the source's own members, as in the move overload.
void TBitmap::TakePixels(const TBitmap& source, std::vector<uint8_t>& bits, std::vector<TRGBQuad>& table)
{
  FBits.swap(bits);
  FColorTable.swap(table);
  FWidth = source.FWidth;
  FHeight = source.FHeight;
  FPixelFormat = source.FPixelFormat;
  FPalette.reset();
  FTransparentColor = source.FTransparentColor;
  FTransparentMode = source.FTransparentMode;
  TGraphic::SetTransparent(source.Transparent());
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
  // Mapped before the comparison, so asking a pf24bit bitmap for pfDevice changes nothing.
  if (format == pfDevice || format == pfCustom)
    format = pf24bit;
  if (format == FPixelFormat)
    return;
  const bool toPalette = format == pf1bit || format == pf4bit || format == pf8bit;
  // The new storage and table are made before the old ones go, so a failure leaves the bitmap whole.
  std::vector<uint8_t> bits = AllocatePixels(FWidth, FHeight, format);
  std::vector<TRGBQuad> table;
  // A table of exactly 2^bits entries is kept: 16 entries set on a true-colour bitmap survive a
  // change to pf4bit, while going from 256 entries to pf4bit takes the VGA colours.
  if (toPalette)
    table = FColorTable.size() == (size_t{1} << BitsFor(format)) ? FColorTable : FixedColorTable(format);
  const size_t oldStride = static_cast<size_t>(BytesPerLine());
  const size_t stride = static_cast<size_t>(BytesPerLineFor(FWidth, format));
  BitmapPixels::NearestIndex nearest(table);
  std::vector<uint8_t> bgr(static_cast<size_t>(FWidth) * 3);
  for (int y = 0; y < FHeight; ++y) {
    // Decodes with the old format and table, so those fields may only change after the loop.
    BitmapPixels::RowToBgr(FBits.data() + y * oldStride, FWidth, FPixelFormat, FColorTable, bgr.data());
    BitmapPixels::BgrToRow(bgr.data(), FWidth, format, nearest, bits.data() + y * stride);
  }
  FBits.swap(bits);
  FColorTable.swap(table);
  FPixelFormat = format;
  FPalette.reset();
  PaletteModified = true;
  Changed();
}

// Writing through the view changes the bitmap without notifying anyone; call Modify() afterwards.
QImage TBitmap::ImageView()
{
  QImage::Format format;
  switch (FPixelFormat) {
  case pf1bit: format = QImage::Format_Mono; break;
  case pf8bit: format = QImage::Format_Indexed8; break;
  case pf15bit: format = QImage::Format_RGB555; break;
  case pf16bit: format = QImage::Format_RGB16; break;
  case pf24bit: format = QImage::Format_BGR888; break;
  case pf32bit: format = QImage::Format_RGB32; break;
  default: return {};
  }
  if (Empty())
    return {};
  QImage image(FBits.data(), FWidth, FHeight, BytesPerLine(), format);
  if (!FColorTable.empty()) {
    // The colours are copied, so a view already handed out does not follow a later SetColorTable.
    QList<QRgb> colors;
    for (const TRGBQuad& q : FColorTable)
      colors.append(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
    image.setColorTable(colors);
  }
  return image;
}

QImage TBitmap::ToImage() const
{
  QImage image(FWidth, FHeight, QImage::Format_RGB32);
  std::vector<uint8_t> bgr(static_cast<size_t>(FWidth) * 3);
  for (int y = 0; y < FHeight; ++y) {
    BitmapPixels::RowToBgr(ScanLine(y), FWidth, FPixelFormat, FColorTable, bgr.data());
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    // qRgb sets alpha to 255, so the fourth byte of a pf32bit pixel is not carried over.
    for (int x = 0; x < FWidth; ++x)
      out[x] = qRgb(bgr[3 * x + 2], bgr[3 * x + 1], bgr[3 * x]);
  }
  return image;
}

void TBitmap::FromImage(const QImage& image, bool keepAlpha)
{
  // Converting first leaves just two source layouts to handle, both with 4-byte pixels. A null
  // image has size 0x0 and makes the bitmap empty.
  const QImage src = image.convertToFormat(keepAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  Reallocate(src.width(), src.height(), keepAlpha ? pf32bit : pf24bit);
  FColorTable.clear();
  FPalette.reset();
  for (int y = 0; y < FHeight; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    uint8_t* out = ScanLine(y);
    if (keepAlpha) {
      std::memcpy(out, in, static_cast<size_t>(FWidth) * 4); // ARGB32 is B,G,R,A in memory
      continue;
    }
    for (int x = 0; x < FWidth; ++x) {
      out[3 * x] = static_cast<uint8_t>(qBlue(in[x]));
      out[3 * x + 1] = static_cast<uint8_t>(qGreen(in[x]));
      out[3 * x + 2] = static_cast<uint8_t>(qRed(in[x]));
    }
  }
  Changed();
}
