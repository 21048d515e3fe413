// Reading BMP files into a TBitmap.
#include "platform/Bitmap.h"
#include "platform/BmpFormat.h"
#include "platform/CodecLimits.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

using namespace BmpFormat;

namespace {

[[noreturn]] void Invalid(const char* why)
{
  throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid: %1").arg(QLatin1String(why)));
}

// The bytes of one BMP file inside a stream, counted from where the file
// starts; every read is checked against what the stream holds.
class BmpSource {
public:
  explicit BmpSource(TStream& stream) : FStream(stream), FStart(stream.Position())
  {
    const int64_t size = stream.Size();
    FAvailable = FStart >= 0 && size > FStart ? static_cast<uint64_t>(size - FStart) : 0;
  }

  uint64_t Available() const { return FAvailable; }

  void ReadAt(uint64_t offset, void* buffer, uint64_t count, const char* what)
  {
    if (offset > FAvailable || count > FAvailable - offset)
      Invalid(what);
    const int64_t pos = FStart + static_cast<int64_t>(offset);
    if (FStream.Seek(pos, soFromBeginning) != pos)
      Invalid(what);
    Read(buffer, count, what);
  }

  void SeekTo(uint64_t offset, const char* what) { ReadAt(offset, nullptr, 0, what); }

  // Reads on from the current position.
  void Read(void* buffer, uint64_t count, const char* what)
  {
    if (count > 0 && FStream.Read(buffer, static_cast<int64_t>(count)) != static_cast<int64_t>(count))
      Invalid(what);
  }

private:
  TStream& FStream;
  int64_t FStart;
  uint64_t FAvailable = 0;
};

struct BmpHeader {
  uint32_t headerSize = 0;
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitCount = 0;
  uint32_t compression = BI_RGB;
  uint32_t sizeImage = 0;
  uint32_t clrUsed = 0;
  uint32_t masks[4] = {}; // red, green, blue, alpha
  uint64_t tableOffset = 0;
  uint32_t entrySize = 4;
  uint64_t offBits = 0;
};

BmpHeader ReadHeader(BmpSource& src)
{
  if (src.Available() == 0)
    Invalid("there is no data");
  uint8_t fh[FileHeaderSize + 4];
  src.ReadAt(0, fh, sizeof fh, "the file header is truncated");
  if (fh[0] != 'B' || fh[1] != 'M')
    Invalid("the data does not start with \"BM\"");
  BmpHeader h;
  h.offBits = GetU32(fh + 10);
  h.headerSize = GetU32(fh + 14);
  switch (h.headerSize) {
  case CoreHeaderSize:
  case InfoHeaderSize:
  case 52: // the info header with the three colour masks
  case 56: // ... and the alpha mask
  case V4HeaderSize:
  case V5HeaderSize: break;
  default: Invalid("the bitmap header has an unsupported size");
  }
  uint8_t ih[V5HeaderSize] = {};
  src.ReadAt(FileHeaderSize, ih, h.headerSize, "the bitmap header is truncated");
  h.tableOffset = FileHeaderSize + h.headerSize;

  if (h.headerSize == CoreHeaderSize) {
    h.width = GetU16(ih + 4);
    h.height = GetU16(ih + 6);
    h.bitCount = GetU16(ih + 10);
    h.entrySize = 3;
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24)
      Invalid("the bit count is not supported");
  } else {
    const int32_t width = GetI32(ih + 4);
    int32_t height = GetI32(ih + 8);
    if (height == INT32_MIN)
      Invalid("the height is out of range");
    if (height < 0) {
      h.topDown = true;
      height = -height;
    }
    h.width = width;
    h.height = height;
    h.bitCount = GetU16(ih + 14);
    h.compression = GetU32(ih + 16);
    h.sizeImage = GetU32(ih + 20);
    h.clrUsed = GetU32(ih + 32);
    if (h.headerSize >= 52)
      for (int i = 0; i < 3; ++i)
        h.masks[i] = GetU32(ih + 40 + 4 * i);
    if (h.headerSize >= 56)
      h.masks[3] = GetU32(ih + 52);
    if (h.compression == BI_BITFIELDS && h.headerSize == InfoHeaderSize) {
      uint8_t m[12];
      src.ReadAt(h.tableOffset, m, sizeof m, "the colour masks are truncated");
      for (int i = 0; i < 3; ++i)
        h.masks[i] = GetU32(m + 4 * i);
      h.tableOffset += sizeof m;
    }
  }
  if (h.width <= 0 || h.height <= 0)
    Invalid("the width or height is zero or negative");

  bool matches = false;
  switch (h.compression) {
  case BI_RGB:
    matches = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16 || h.bitCount == 24 ||
              h.bitCount == 32;
    break;
  case BI_RLE8: matches = h.bitCount == 8; break;
  case BI_RLE4: matches = h.bitCount == 4; break;
  case BI_BITFIELDS:
    matches = h.bitCount == 16 || h.bitCount == 32;
    if (matches && (h.masks[0] | h.masks[1] | h.masks[2]) == 0)
      Invalid("the colour masks are empty");
    break;
  default: Invalid("the compression is not supported");
  }
  if (!matches)
    Invalid("the bit count does not suit the compression");
  return h;
}

// Reads the colour table and settles where the pixels start. The table keeps
// the entries the file gives and is padded with black to 2^bits, so every
// index a pixel can hold is valid.
std::vector<TRGBQuad> ReadColorTable(BmpSource& src, BmpHeader& h)
{
  const bool indexed = h.bitCount <= 8;
  const uint64_t full = indexed ? uint64_t{1} << h.bitCount : 0;
  const uint64_t declared = h.clrUsed ? h.clrUsed : full;
  if (h.offBits == 0) // some writers leave it out: the pixels follow the table
    h.offBits = h.tableOffset + declared * h.entrySize;
  else if (h.offBits < h.tableOffset)
    Invalid("the pixel data offset points into the header");
  if (h.offBits > src.Available())
    Invalid("the pixel data offset is past the end of the data");
  if (!indexed)
    return {};

  // A table that overlaps the pixels is cut where they start.
  const uint64_t count = std::min({declared, full, (h.offBits - h.tableOffset) / h.entrySize});
  std::vector<uint8_t> raw(count * h.entrySize);
  src.ReadAt(h.tableOffset, raw.data(), raw.size(), "the colour table is truncated");
  std::vector<TRGBQuad> table(full);
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* e = raw.data() + i * h.entrySize;
    table[i] = {e[0], e[1], e[2], 0};
  }
  return table;
}

// Scales a bit-field channel to 8 bits.
class MaskChannel {
public:
  explicit MaskChannel(uint32_t mask) : FMask(mask)
  {
    if (mask) {
      FShift = std::countr_zero(mask);
      FBits = 32 - std::countl_zero(mask >> FShift);
      FMax = FBits >= 32 ? UINT32_MAX : (uint32_t{1} << FBits) - 1;
    }
  }
  uint8_t operator()(uint32_t pixel) const
  {
    if (!FMask)
      return 0;
    const uint32_t v = (pixel & FMask) >> FShift;
    if (FBits >= 8)
      return static_cast<uint8_t>(v >> (FBits - 8));
    return static_cast<uint8_t>((v * 255 + FMax / 2) / FMax);
  }

private:
  uint32_t FMask = 0;
  int FShift = 0;
  int FBits = 0;
  uint32_t FMax = 1;
};

// How the file's rows become the bitmap's.
struct Layout {
  TPixelFormat format = pf24bit;
  bool copyRows = true; // else bit fields are unpacked to B,G,R(,A)
};

Layout ChooseLayout(const BmpHeader& h)
{
  const uint32_t r = h.masks[0], g = h.masks[1], b = h.masks[2];
  switch (h.bitCount) {
  case 1: return {pf1bit, true};
  case 4: return {pf4bit, true};
  case 8: return {pf8bit, true};
  case 16:
    if (h.compression == BI_RGB || (r == 0x7C00 && g == 0x03E0 && b == 0x001F))
      return {pf15bit, true};
    if (r == 0xF800 && g == 0x07E0 && b == 0x001F)
      return {pf16bit, true};
    return {pf24bit, false};
  case 32:
    if (h.compression == BI_RGB || (r == 0xFF0000 && g == 0xFF00 && b == 0xFF))
      return {pf32bit, true};
    return {pf32bit, false};
  default: return {pf24bit, true};
  }
}

uint64_t FileStride(const BmpHeader& h) { return ((static_cast<uint64_t>(h.width) * h.bitCount + 31) / 32) * 4; }
uint64_t RowBytes(const BmpHeader& h) { return (static_cast<uint64_t>(h.width) * h.bitCount + 7) / 8; }

void ReadUncompressed(BmpSource& src, const BmpHeader& h, const Layout& layout, TBitmap& out)
{
  const uint64_t stride = FileStride(h);
  const uint64_t rowBytes = RowBytes(h);
  src.SeekTo(h.offBits, "the pixel data is truncated");
  std::vector<uint8_t> line(stride);
  // Bits of the last byte that lie past the width stay zero in the bitmap.
  const int tailBits = static_cast<int>((static_cast<uint64_t>(h.width) * h.bitCount) % 8);
  const uint8_t tailMask = tailBits ? static_cast<uint8_t>(0xFF << (8 - tailBits)) : 0xFF;
  const MaskChannel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  const int outBytes = layout.format == pf32bit ? 4 : 3;
  for (int i = 0; i < h.height; ++i) {
    // The last row may come without its padding.
    src.Read(line.data(), i + 1 < h.height ? stride : rowBytes, "the pixel data is truncated");
    uint8_t* row = out.ScanLine(h.topDown ? i : h.height - 1 - i);
    if (layout.copyRows) {
      std::memcpy(row, line.data(), rowBytes);
      row[rowBytes - 1] &= tailMask;
      continue;
    }
    for (int x = 0; x < h.width; ++x) {
      const uint32_t px = h.bitCount == 16 ? GetU16(line.data() + 2 * x) : GetU32(line.data() + 4 * x);
      uint8_t* o = row + static_cast<size_t>(x) * outBytes;
      o[0] = blue(px);
      o[1] = green(px);
      o[2] = red(px);
      if (outBytes == 4)
        o[3] = alpha(px);
    }
  }
}

// RLE8 and RLE4: runs, end of line, end of bitmap, delta moves and literal
// runs. Pixels the data skips stay index 0. A run or move that leaves the
// image is an error, and so is data that stops before the last row.
void ReadRle(BmpSource& src, const BmpHeader& h, TBitmap& out)
{
  uint64_t size = src.Available() - h.offBits;
  if (h.sizeImage) {
    if (h.sizeImage > size)
      Invalid("the compressed data is truncated");
    size = h.sizeImage;
  }
  std::vector<uint8_t> data(size);
  src.ReadAt(h.offBits, data.data(), size, "the compressed data is truncated");

  const bool rle4 = h.compression == BI_RLE4;
  const int64_t width = h.width, height = h.height;
  auto rowAt = [&](int64_t y) { return out.ScanLine(static_cast<int>(h.topDown ? y : height - 1 - y)); };
  auto put = [rle4](uint8_t* row, int64_t x, uint8_t value) {
    if (!rle4)
      row[x] = value;
    else if (x & 1)
      row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0xF0) | value);
    else
      row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0x0F) | (value << 4));
  };
  auto checkRun = [&](int64_t x, int64_t y, int64_t n) {
    if (y >= height || x + n > width)
      Invalid("the compressed data runs past the image");
  };

  int64_t x = 0, y = 0; // y counts rows in file order
  size_t i = 0;
  for (;;) {
    if (size - i < 2) {
      if (i == size && y >= height - 1) // a missing end-of-bitmap mark after the last row is forgiven
        return;
      Invalid("the compressed data is truncated");
    }
    const uint8_t n = data[i], c = data[i + 1];
    i += 2;
    if (n > 0) { // a run of n pixels
      checkRun(x, y, n);
      uint8_t* row = rowAt(y);
      for (int k = 0; k < n; ++k)
        put(row, x + k, rle4 ? static_cast<uint8_t>((k & 1) ? c & 0x0F : c >> 4) : c);
      x += n;
    } else if (c == 0) { // end of line
      x = 0;
      ++y;
    } else if (c == 1) { // end of bitmap
      return;
    } else if (c == 2) { // delta move
      if (size - i < 2)
        Invalid("the compressed data is truncated");
      x += data[i];
      y += data[i + 1];
      i += 2;
      if (x > width || y > height)
        Invalid("the compressed data moves past the image");
    } else { // c literal pixels, padded to a whole word
      const size_t bytes = rle4 ? (c + 1u) / 2 : c;
      if (size - i < bytes)
        Invalid("the compressed data is truncated");
      checkRun(x, y, c);
      uint8_t* row = rowAt(y);
      for (int k = 0; k < c; ++k) {
        const uint8_t v = data[i + (rle4 ? k / 2 : k)];
        put(row, x + k, rle4 ? static_cast<uint8_t>((k & 1) ? v & 0x0F : v >> 4) : v);
      }
      x += c;
      i += std::min(size - i, (bytes + 1) & ~size_t{1});
    }
  }
}

} // namespace

void TBitmap::LoadFromStream(TStream& stream)
{
  BmpSource src(stream);
  BmpHeader h = ReadHeader(src);
  std::vector<TRGBQuad> table = ReadColorTable(src, h);
  const Layout layout = ChooseLayout(h);

  CheckPictureSize("BMP", h.width, h.height, BitsFor(layout.format));
  const bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
  if (!rle && FileStride(h) * static_cast<uint64_t>(h.height - 1) + RowBytes(h) > src.Available() - h.offBits)
    Invalid("the pixel data is truncated");

  TBitmap image;
  image.Reallocate(h.width, h.height, layout.format);
  if (rle)
    ReadRle(src, h, image);
  else
    ReadUncompressed(src, h, layout, image);

  FBits.swap(image.FBits);
  FWidth = image.FWidth;
  FHeight = image.FHeight;
  FPixelFormat = image.FPixelFormat;
  FColorTable = std::move(table);
  FPalette.reset();
  PaletteModified = !FColorTable.empty();
  Changed();
}
