/*
 * Loads an enhanced or placeable metafile into a byte buffer, derives its size from the header and
 * plays it through the player for its format. LoadFromStream works on locals and fills the members
 * only after its last check, so a refused file keeps the old picture, though the stream has moved
 * on. The format flag, window and records offset set there decide how Play reads the buffer; Draw
 * and DrawOn both end in Play.
 */
#include "platform/Metafile.h"

#include "platform/EmfPlayer.h"
#include "platform/GraphicDrawing.h"
#include "platform/WmfPlayer.h"
#include "platform/BmpFormat.h"
#include "platform/Canvas.h"
#include "platform/CodecLimits.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include <QPainter>

#include <algorithm>
#include <climits>

using namespace BmpFormat;

namespace {

constexpr int64_t MaxMetafileBytes = int64_t{256} << 20;
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t PlaceableBytes = 22;
constexpr int ScreenPixelsPerInch = 96;
constexpr int HundredthMmPerInch = 2540;

[[noreturn]] void Invalid() { throw EInvalidGraphic(QStringLiteral("Invalid metafile")); }

// a * b / c rounded to the nearest, halves away from zero.
int MulDiv(int64_t a, int64_t b, int64_t c)
{
  if (c == 0)
    return 0;
  int64_t p = a * b;
  const bool negative = (p < 0) != (c < 0);
  p = p < 0 ? -p : p;
  const int64_t d = c < 0 ? -c : c;
  // Adding half the divisor to the magnitude rounds halves away from zero: 5 / 2 gives (5 + 1) / 2
  // = 3, and -5 / 2 gives -3.
  const int64_t q = (p + d / 2) / d;
  const int64_t r = negative ? -q : q;
  return static_cast<int>(std::clamp<int64_t>(r, INT_MIN, INT_MAX));
}

} // namespace

void TMetafile::SetWidth(int value)
{
  // Changes only the default pixel size; the frame in 0.01 mm and the stored bytes stay as loaded.
  FWidth = value;
  Changed();
}

void TMetafile::SetHeight(int value)
{
  FHeight = value;
  Changed();
}

void TMetafile::LoadFromStream(TStream& stream)
{
  const int64_t available = stream.Size() - stream.Position();
  // Tested before the buffer is allocated, so an oversized stream costs no memory.
  if (available <= 0 || available > MaxMetafileBytes)
    Invalid();
  std::vector<uint8_t> data(static_cast<size_t>(available));
  stream.ReadBuffer(data.data(), available);

  bool enhanced = false;
  int64_t mmWidth = 0, mmHeight = 0;
  QRectF window;
  size_t recordsOffset = 0;
  // The length test comes first because the last field read here occupies bytes 40 to 43.
  if (data.size() >= 44 && GetU32(data.data()) == 1 && GetU32(data.data() + 40) == 0x464D4520) {
    enhanced = true;
    EmfPlayer::Validate(data.data(), data.size());
    // The frame's corners may lie anywhere in 32 bits: their difference needs 64.
    mmWidth = int64_t{GetI32(data.data() + 32)} - GetI32(data.data() + 24);
    mmHeight = int64_t{GetI32(data.data() + 36)} - GetI32(data.data() + 28);
  } else if (data.size() >= PlaceableBytes && GetU32(data.data()) == PlaceableKey) {
    // The placeable header: its box in units of "inch" a inch, and a checksum
    // (the XOR of its first ten words) that the class library insists on.
    const uint8_t* h = data.data();
    uint16_t sum = 0;
    // The ten words cover bytes 0 to 19; the stored checksum follows at byte 20 and is not part of
    // the sum.
    for (int i = 0; i < 10; ++i)
      sum ^= GetU16(h + 2 * i);
    // The casts through int16_t keep coordinates signed: 0xFFFF becomes -1, not 65535.
    const int left = static_cast<int16_t>(GetU16(h + 6)), top = static_cast<int16_t>(GetU16(h + 8));
    const int right = static_cast<int16_t>(GetU16(h + 10)), bottom = static_cast<int16_t>(GetU16(h + 12));
    const int inch = GetU16(h + 14);
    if (sum != GetU16(h + 20) || inch == 0)
      Invalid();
    WmfPlayer::Validate(data.data() + PlaceableBytes, data.size() - PlaceableBytes);
    // A box 1440 units wide at 1440 units per inch gives 2540 here, and 96 pixels further down.
    mmWidth = MulDiv(right - left, HundredthMmPerInch, inch);
    mmHeight = MulDiv(bottom - top, HundredthMmPerInch, inch);
    window = QRectF(left, top, right - left, bottom - top);
    recordsOffset = PlaceableBytes;
  } else {
    Invalid();
  }
  // A frame whose right edge lies left of its left edge counts as zero pixels wide. A frame of
  // 21000, or 210 mm, gives 794 pixels.
  const int width = std::max(0, MulDiv(mmWidth, ScreenPixelsPerInch, HundredthMmPerInch));
  const int height = std::max(0, MulDiv(mmHeight, ScreenPixelsPerInch, HundredthMmPerInch));
  // Drawing costs time as well as memory, so a metafile's picture is held
  // well below the raster limit; only a corrupt header asks for more.
  if (static_cast<int64_t>(width) * height > kMaxMetafilePixels)
    throw EPictureTooLarge(QStringLiteral("Metafile is too large (%1 x %2)").arg(width).arg(height));

  FData.swap(data);
  FEnhanced = enhanced;
  // A frame without height passes the pixel test whatever its width, so the difference may still
  // exceed an int and is clamped.
  FMMWidth = static_cast<int>(std::clamp<int64_t>(mmWidth, INT_MIN, INT_MAX));
  FMMHeight = static_cast<int>(std::clamp<int64_t>(mmHeight, INT_MIN, INT_MAX));
  FWidth = width;
  FHeight = height;
  FWindow = window;
  FRecordsOffset = recordsOffset;
  Changed();
}

void TMetafile::SaveToStream(TStream& stream)
{
  if (!FData.empty())
    stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TMetafile::Play(QPainter& painter, const QRectF& dest) const
{
  // A destination of zero or negative width or height also counts as empty and draws nothing.
  if (Empty() || dest.isEmpty())
    return;
  if (FEnhanced) {
    EmfPlayer::Play(FData.data(), FData.size(), painter, dest);
    return;
  }
  // The player gets the records without the placeable header, so the header's box is passed
  // separately as the window.
  WmfPlayer::Play(FData.data() + FRecordsOffset, FData.size() - FRecordsOffset, FWindow, painter, dest);
}

void TMetafile::DrawOn(TBitmap& bitmap, const TRect& rect) const
{
  PaintOnBitmap(bitmap, [&](QPainter& painter) {
    Play(painter, QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
  });
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect)
{
  // A canvas that has no bitmap is left alone, without an error.
  if (TBitmap* bitmap = canvas.Bitmap())
    DrawOn(*bitmap, rect);
}
