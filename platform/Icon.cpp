/*
 * Loads an icon file, settles on one of its images and paints that image on bitmaps.
 * LoadFromStream reads the directory, lets ChooseEntry pick an entry, and decodes that entry's
 * bytes, either a PNG or a bitmap, into ARGB colours plus a mask when no alpha is present. The raw
 * bytes of the whole file are kept beside the decoded image, so saving gives back the images that
 * were not picked too. DrawOn and ToImage work from the decoded colours and consult the mask only
 * when FHasAlpha is false.
 */
#include "platform/Icon.h"

#include "platform/DibImage.h"
#include "platform/BitmapPixels.h"
#include "platform/BmpFormat.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

using namespace BmpFormat;

namespace {

constexpr int SystemIconSize = 32;
constexpr int64_t MaxIconFileBytes = int64_t{256} << 20;

[[noreturn]] void InvalidIcon() { throw EInvalidGraphic(QStringLiteral("Invalid icon image")); }

struct Entry {
  int width = 0;
  int height = 0;
  int colors = 0; // as counted for the choice: "more than 256" is INT_MAX
  uint32_t bytes = 0;
  uint32_t offset = 0;
};

// The class library's icon does not take the first image of the file: it
// looks for the one nearest the system icon size (32 x 32) with the most
// colours the screen shows. Starting from the first entry, a later entry
// replaces the pick when its colour count is at least the pick's and its
// size is no farther from 32 in either direction, and not larger than 32
// unless it is also smaller than the pick. A directory colour count of 0
// means more than 256 colours; our screens show true colour, so every count
// is acceptable. Equal entries: the later one wins.
bool BetterSize(const Entry& pick, const Entry& e)
{
  // The sign of the distance settles ties between sizes equally far from 32. With a 48 pick (ox =
  // 16) a 16 entry (nx = -16) wins; with a 16 pick a 48 entry loses, because 16 is neither <= 0
  // nor <= -16. So 16 beats 48 in either order.
  const int nx = e.width - SystemIconSize, ny = e.height - SystemIconSize;
  const int ox = pick.width - SystemIconSize, oy = pick.height - SystemIconSize;
  return std::abs(nx) <= std::abs(ox) && (nx <= 0 || nx <= ox) && std::abs(ny) <= std::abs(oy) &&
         (ny <= 0 || ny <= oy);
}

// Needs at least one entry, which ReadDirectory guarantees by rejecting a count of 0.
size_t ChooseEntry(const std::vector<Entry>& entries)
{
  size_t pick = 0;
  // Colours come before size: a 48 x 48 pick with count 0 (INT_MAX) is not replaced by a later 32
  // x 32 entry of 16 colours.
  for (size_t i = 1; i < entries.size(); ++i)
    if (entries[i].colors >= entries[pick].colors && BetterSize(entries[pick], entries[i]))
      pick = i;
  return pick;
}

std::vector<Entry> ReadDirectory(const std::vector<uint8_t>& data)
{
  // The length test must come first, since the two reads after it touch the first four bytes.
  if (data.size() < 6 || GetU16(data.data()) != 0 || GetU16(data.data() + 2) != 1)
    InvalidIcon();
  const size_t count = GetU16(data.data() + 4);
  // Covers every read in the loop below: 6 header bytes and 16 for each entry. The count is a
  // 16-bit number, so the product stays near 1 MB at most.
  if (count == 0 || data.size() < 6 + count * 16)
    InvalidIcon();
  std::vector<Entry> entries;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data.data() + 6 + i * 16;
    Entry e;
    // One byte cannot hold 256, so the format writes 0 for it.
    e.width = p[0] ? p[0] : 256;
    e.height = p[1] ? p[1] : 256;
    e.colors = p[2] ? p[2] : INT_MAX;
    // The range is stored unchecked; LoadFromStream tests it for the chosen entry alone, so a bad
    // range in another entry does not reject the file.
    e.bytes = GetU32(p + 8);
    e.offset = GetU32(p + 12);
    entries.push_back(e);
  }
  return entries;
}

bool IsPng(const uint8_t* p, size_t size)
{
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::equal(signature, signature + 8, p);
}

} // namespace

void TIcon::SetWidth(int) { throw EInvalidGraphicOperation(QStringLiteral("Cannot change the size of an icon")); }
void TIcon::SetHeight(int) { throw EInvalidGraphicOperation(QStringLiteral("Cannot change the size of an icon")); }

// Everything is decoded into locals and moved into the fields at the end, so an exception on the
// way leaves the previous icon whole.
void TIcon::LoadFromStream(TStream& stream)
{
  const int64_t available = stream.Size() - stream.Position();
  // Rejects an exhausted stream and bounds the allocation that follows.
  if (available <= 0 || available > MaxIconFileBytes)
    InvalidIcon();
  std::vector<uint8_t> data(static_cast<size_t>(available));
  stream.ReadBuffer(data.data(), available);

  const std::vector<Entry> entries = ReadDirectory(data);
  const Entry& e = entries[ChooseEntry(entries)];
  // The offset is tested first so that the subtraction cannot wrap. In a 1000-byte file an entry
  // at 900 may have up to 100 bytes; 101 is refused.
  if (e.offset > data.size() || e.bytes > data.size() - e.offset || e.bytes == 0)
    InvalidIcon();
  const uint8_t* image = data.data() + e.offset;

  QImage colors;
  std::vector<uint8_t> mask;
  bool hasAlpha = false;
  // The image's own first bytes decide how it is decoded; nothing in the directory is asked.
  if (IsPng(image, e.bytes)) {
    QImage png;
    if (!png.loadFromData(image, static_cast<int>(e.bytes), "PNG") || png.isNull())
      InvalidIcon();
    colors = png.convertToFormat(QImage::Format_ARGB32);
    // Set even for a PNG without transparency: its pixels convert to alpha 255, which blends as a
    // plain copy, so no mask is needed.
    hasAlpha = true;
  } else {
    // A bitmap image: its height field counts the colour rows and the mask rows.
    if (e.bytes < InfoHeaderSize || GetU32(image) < InfoHeaderSize)
      InvalidIcon();
    const int32_t width = GetI32(image + 4);
    // A stored height of 64 means 32 colour rows and 32 mask rows. Negative heights, and 1, which
    // halves to 0, fail the test below.
    const int32_t height = GetI32(image + 8) / 2;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
      InvalidIcon();
    TBitmap xorPart;
    DibImage::Load(image, e.bytes, xorPart, height);
    colors = xorPart.ToImage().convertToFormat(QImage::Format_ARGB32);
    // Alpha counts only if some pixel has a nonzero value. When all are zero, hasAlpha stays false
    // and the AND mask is read instead; otherwise the whole icon would be invisible.
    if (xorPart.PixelFormat() == pf32bit) {
      for (int y = 0; y < height; ++y) {
        const uint8_t* row = xorPart.ScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(colors.scanLine(y));
        for (int x = 0; x < width; ++x) {
          out[x] = qRgba(qRed(out[x]), qGreen(out[x]), qBlue(out[x]), row[4 * x + 3]);
          hasAlpha = hasAlpha || row[4 * x + 3] != 0;
        }
      }
    }
    if (!hasAlpha) {
      // The AND mask follows the colour rows: one bit a pixel, rows from the bottom.
      const size_t bitsOffset = DibImage::BitsOffset(image, e.bytes);
      const size_t xorStride = static_cast<size_t>(TBitmap::BytesPerLineFor(width, xorPart.PixelFormat()));
      const size_t maskOffset = bitsOffset + xorStride * static_cast<size_t>(height);
      // Mask rows are padded to 4 bytes: a width of 32 takes 4 bytes, a width of 33 takes (64 /
      // 32) * 4 = 8.
      const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
      if (maskOffset > e.bytes || maskStride * static_cast<size_t>(height) > e.bytes - maskOffset)
        InvalidIcon();
      mask.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
      for (int y = 0; y < height; ++y) {
        const uint8_t* row = image + maskOffset + maskStride * static_cast<size_t>(height - 1 - y);
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        for (int x = 0; x < width; ++x)
          mask[static_cast<size_t>(y) * width + x] = (row[x / 8] >> (7 - x % 8)) & 1;
      }
    }
  }
  if (colors.isNull())
    InvalidIcon();

  // From here nothing is rejected any more. Changed comes after all four fields agree with each
  // other.
  FData.swap(data);
  FColors = colors;
  FMask.swap(mask);
  FHasAlpha = hasAlpha;
  Changed();
}

void TIcon::SaveToStream(TStream& stream)
{
  if (!FData.empty())
    stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TIcon::Draw(TCanvas& canvas, const TRect& rect)
{
  if (TBitmap* bitmap = canvas.Bitmap())
    DrawOn(*bitmap, rect);
}

void TIcon::DrawOn(TBitmap& bitmap, const TRect& rect) const
{
  const int rw = rect.Width(), rh = rect.Height();
  if (Empty() || rw <= 0 || rh <= 0 || bitmap.Empty())
    return;
  // Only the loop bounds are clipped. The scaling below still measures from the full rect, so an
  // icon partly outside the bitmap is cut off, not squeezed.
  const int x0 = std::max(rect.Left, 0), x1 = std::min(rect.Right, bitmap.Width());
  const int y0 = std::max(rect.Top, 0), y1 = std::min(rect.Bottom, bitmap.Height());
  if (x0 >= x1 || y0 >= y1)
    return;
  const int iw = Width(), ih = Height();
  std::vector<uint8_t> bgr(static_cast<size_t>(bitmap.Width()) * 3);
  BitmapPixels::NearestIndex nearest(bitmap.ColorTable());
  for (int y = y0; y < y1; ++y) {
    // Maps a target row to a source row, rounding down: a 32-row icon drawn 16 high takes row 10
    // for the sixth row (5 * 32 / 16). As y stays below rect.Bottom, the result stays below ih.
    const int sy = static_cast<int>(static_cast<int64_t>(y - rect.Top) * ih / rh);
    const auto* src = reinterpret_cast<const QRgb*>(FColors.constScanLine(sy));
    uint8_t* row = bitmap.ScanLine(y);
    // The whole row goes through BGR and back, so the mixing below is the same for every pixel
    // format and x can index the buffer directly.
    BitmapPixels::RowToBgr(row, bitmap.Width(), bitmap.PixelFormat(), bitmap.ColorTable(), bgr.data());
    for (int x = x0; x < x1; ++x) {
      const int sx = static_cast<int>(static_cast<int64_t>(x - rect.Left) * iw / rw);
      const QRgb c = src[sx];
      uint8_t* d = bgr.data() + 3 * static_cast<size_t>(x);
      const int colour[3] = {qBlue(c), qGreen(c), qRed(c)};
      if (FHasAlpha) {
        const int a = qAlpha(c);
        // Adding 127 rounds to the nearest value: colour 200 at alpha 128 over 100 gives 38427 /
        // 255 = 150. Alpha 255 yields the colour exactly, alpha 0 the background.
        for (int k = 0; k < 3; ++k)
          d[k] = static_cast<uint8_t>((colour[k] * a + d[k] * (255 - a) + 127) / 255);
      } else {
        const bool keep = FMask[static_cast<size_t>(sy) * iw + sx] != 0;
        // With the mask bit set, white inverts the background (200 ^ 255 = 55); with it clear, the
        // colour replaces the background.
        for (int k = 0; k < 3; ++k)
          d[k] = static_cast<uint8_t>((keep ? d[k] : 0) ^ colour[k]);
      }
    }
    BitmapPixels::BgrToRow(bgr.data(), bitmap.Width(), bitmap.PixelFormat(), nearest, row);
  }
  bitmap.Modify();
}

QImage TIcon::ToImage() const
{
  if (FHasAlpha || Empty())
    return FColors;
  // The copy shares its pixels with FColors until the non-const scanLine detaches it, so the icon
  // itself is not altered.
  QImage image = FColors;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // ARGB cannot express inversion, so a mask pixel becomes transparent whatever its colour. The
    // others are forced opaque because a 32-bit image with all-zero alpha still carries those
    // zeros.
    for (int x = 0; x < image.width(); ++x)
      row[x] = FMask[static_cast<size_t>(y) * image.width() + x] ? qRgba(0, 0, 0, 0) : (row[x] | 0xFF000000u);
  }
  return image;
}
