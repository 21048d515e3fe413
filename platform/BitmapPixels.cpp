/*
 * Converts pixel rows between the packed storage formats and plain B,G,R byte triples. RowToBgr
 * copies 24-bit rows as they are, drops the fourth byte of 32-bit pixels and decodes the remaining
 * formats through ReadPixel. BgrToRow packs the other way and asks a NearestIndex for the palette
 * formats. A NearestIndex holds its own copy of one table plus a cache that grows with use, so it
 * suits one table only. Neither x nor width is checked here; the row buffers must be large enough.
 */
#include "platform/BitmapPixels.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace BitmapPixels {

// An index is a byte, so entries past 256 can never be chosen.
NearestIndex::NearestIndex(const std::vector<TRGBQuad>& table)
    : FTable(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(table.size(), 256)))
{
}

// The strict comparison keeps the lowest index among equal distances, and a perfect match ends the
// scan early. The largest distance is 3 * 255 * 255 = 195075, well inside an int. An empty table
// yields 0.
uint8_t NearestIndex::Exact(uint8_t b, uint8_t g, uint8_t r) const
{
  int best = 0;
  int bestDistance = INT_MAX;
  for (size_t i = 0; i < FTable.size(); ++i) {
    const int db = FTable[i].rgbBlue - b, dg = FTable[i].rgbGreen - g, dr = FTable[i].rgbRed - r;
    const int d = db * db + dg * dg + dr * dr;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
      if (d == 0)
        break;
    }
  }
  return static_cast<uint8_t>(best);
}

uint8_t NearestIndex::operator()(uint8_t b, uint8_t g, uint8_t r)
{
  if (FTable.empty())
    return 0;
  // The three bytes pack into a unique key: b=1, g=2, r=3 gives 0x010203. The placeholder 0 is
  // replaced at once when the colour is new, so one lookup serves both hit and miss.
  const uint32_t key = (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(g) << 8) | r;
  auto [it, inserted] = FCache.try_emplace(key, 0);
  if (inserted)
    it->second = Exact(b, g, r);
  return it->second;
}

namespace {
inline TColor FromTable(const std::vector<TRGBQuad>& table, unsigned index)
{
  // A table may be shorter than the format allows, so a stray index reads as black.
  if (index >= table.size())
    return clBlack;
  return RGB(table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue);
}
// Repeating the top bits at the bottom spans the full range: 31 gives 248 | 7 = 255, where a bare
// shift would stop at 248.
inline uint8_t Expand5(unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
inline uint8_t Expand6(unsigned v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }
} // namespace

TColor ReadPixel(const uint8_t* row, int x, TPixelFormat format, const std::vector<TRGBQuad>& table)
{
  switch (format) {
  // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
  case pf1bit: return FromTable(table, (row[x >> 3] >> (7 - (x & 7))) & 1);
  // Even x is the high half of the byte, odd x the low half.
  case pf4bit: return FromTable(table, (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
  case pf8bit: return FromTable(table, row[x]);
  case pf15bit: {
    const unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
    return RGB(Expand5((w >> 10) & 31), Expand5((w >> 5) & 31), Expand5(w & 31));
  }
  case pf16bit: {
    const unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
    return RGB(Expand5((w >> 11) & 31), Expand6((w >> 5) & 63), Expand5(w & 31));
  }
  case pf32bit: return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
  default: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
}

void RowToBgr(const uint8_t* row, int width, TPixelFormat format, const std::vector<TRGBQuad>& table, uint8_t* bgr)
{
  switch (format) {
  case pf24bit:
  case pfDevice:
  case pfCustom:
    std::copy(row, row + static_cast<size_t>(width) * 3, bgr);
    return;
  case pf32bit:
    for (int x = 0; x < width; ++x) {
      bgr[3 * x] = row[4 * x];
      bgr[3 * x + 1] = row[4 * x + 1];
      bgr[3 * x + 2] = row[4 * x + 2];
    }
    return;
  default:
    for (int x = 0; x < width; ++x) {
      const TColor c = ReadPixel(row, x, format, table);
      bgr[3 * x] = GetBValue(c);
      bgr[3 * x + 1] = GetGValue(c);
      bgr[3 * x + 2] = GetRValue(c);
    }
  }
}

void BgrToRow(const uint8_t* bgr, int width, TPixelFormat format, NearestIndex& nearest, uint8_t* row)
{
  for (int x = 0; x < width; ++x) {
    const uint8_t b = bgr[3 * x], g = bgr[3 * x + 1], r = bgr[3 * x + 2];
    switch (format) {
    case pf1bit: {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      if (nearest(b, g, r))
        row[x >> 3] |= bit;
      else
        row[x >> 3] &= static_cast<uint8_t>(~bit);
      break;
    }
    case pf4bit: {
      // The cut to four bits protects the neighbouring pixel in the same byte.
      const uint8_t i = nearest(b, g, r) & 0x0F;
      row[x >> 1] = (x & 1) ? static_cast<uint8_t>((row[x >> 1] & 0xF0) | i)
                            : static_cast<uint8_t>((row[x >> 1] & 0x0F) | (i << 4));
      break;
    }
    case pf8bit: row[x] = nearest(b, g, r); break;
    case pf15bit: {
      // Pure red gives 31 << 10 = 0x7C00, stored low byte first as 00 7C.
      const unsigned w = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
      row[2 * x] = static_cast<uint8_t>(w);
      row[2 * x + 1] = static_cast<uint8_t>(w >> 8);
      break;
    }
    case pf16bit: {
      const unsigned w = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
      row[2 * x] = static_cast<uint8_t>(w);
      row[2 * x + 1] = static_cast<uint8_t>(w >> 8);
      break;
    }
    case pf32bit:
      row[4 * x] = b;
      row[4 * x + 1] = g;
      row[4 * x + 2] = r;
      row[4 * x + 3] = 0;
      break;
    default:
      row[3 * x] = b;
      row[3 * x + 1] = g;
      row[3 * x + 2] = r;
    }
  }
}

} // namespace BitmapPixels
