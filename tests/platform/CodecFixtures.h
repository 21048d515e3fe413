/*
 * Gives codec tests the expected colour of a pixel from its coordinates, and lets them read and
 * patch PNG and JPEG bytes in memory. A PNG edit goes in order: PngChunks lists the chunks,
 * FindChunk picks one, the test changes its bytes, and FixChunkCrc makes the checksum match again.
 * Chunk offsets are plain positions in the vector, so list the chunks anew after a change that
 * moves bytes.
 */
#pragma once

// Pixel formulas of the fixtures in tests/data/codecs (the generators there
// use the same ones) and byte helpers for the codec tests.

#include "platform/Bitmap.h"
#include "platform/Graphic.h"
#include "platform/Streams.h"
#include "tests/common/TestSupport.h"
#include "tests/common/GraphicTestSupport.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace CodecFixtures {

struct Rgb {
  int r, g, b;
};

inline Rgb PngRgb(int x, int y) { return {(x * 37 + y * 11) & 255, (x * 5 + y * 53) & 255, (x * y * 7 + 90) & 255}; }
inline int PngAlpha(int x, int y) { return (x * 29 + y * 71) & 255; }
// A grey sample at its own bit depth (8 for the 8- and 16-bit files).
inline int PngGrey(int x, int y, int depth)
{
  // Below 8 bits the sample wraps at the depth's range: at depth 2, x = 3 and y = 1 give 14 % 4 =
  // 2.
  return depth < 8 ? (x * 3 + y * 5) % (1 << depth) : (x * 17 + y * 5) & 255;
}
inline int PngPaletteIndex(int x, int y, int count) { return (x + 2 * y) % count; }
// The mask wraps negative values too: for i = 20 blue is 255 - 260 = -5, which becomes 251.
inline Rgb PngPaletteEntry(int i) { return {(i * 67) & 255, (i * 31 + 7) & 255, (255 - i * 13) & 255}; }

inline Rgb JpegGradient(int x, int y) { return {(x * 8) & 255, (y * 10) & 255, (200 - x * 3) & 255}; }
inline int JpegGreyRamp(int x, int y) { return (x * 8 + y * 4) & 255; }

inline std::vector<uint8_t> Fixture(const std::string& name) { return ReadFixture("codecs/" + name); }

inline Rgb PixelAt(const TBitmap& bitmap, int x, int y)
{
  const TColor c = bitmap.PixelColor(x, y);
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

inline uint32_t Crc32(const uint8_t* data, size_t size)
{
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline uint32_t ReadBe32(const std::vector<uint8_t>& b, size_t at)
{
  // Each byte is widened before its shift, since a byte from 0x80 up shifted by 24 does not fit an
  // int. The caller keeps at + 3 inside b.
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

inline void WriteBe32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

struct PngChunk {
  size_t offset; // of the length field
  uint32_t length;
  std::string type;
};

inline std::vector<PngChunk> PngChunks(const std::vector<uint8_t>& png)
{
  std::vector<PngChunk> chunks;
  // The chunks start after the 8-byte signature; 12 bytes are the least a chunk takes: length,
  // type and CRC.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = ReadBe32(png, at);
    chunks.push_back({at, length, std::string(png.begin() + at + 4, png.begin() + at + 8)});
    // The length counts the data alone: an IHDR at 8 with 13 data bytes puts the next chunk at 33.
    at += 12 + length;
  }
  return chunks;
}

// The result refers into chunks, so that vector must outlive it; do not pass a temporary and keep
// the reference.
inline const PngChunk& FindChunk(const std::vector<PngChunk>& chunks, const std::string& type)
{
  for (const PngChunk& c : chunks)
    if (c.type == type)
      return c;
  throw std::runtime_error("no chunk " + type);
}

inline void FixChunkCrc(std::vector<uint8_t>& png, const PngChunk& c)
{
  // The CRC covers type and data but not the length field, and is stored right after the data.
  WriteBe32(png, c.offset + 8 + c.length, Crc32(png.data() + c.offset + 4, c.length + 4));
}

// Offset just past the marker segment of the given type (FFC0 = SOF0, FFDA = SOS, ...).
inline size_t JpegSegmentEnd(const std::vector<uint8_t>& jpeg, uint8_t marker, size_t* start = nullptr)
{
  // Starts past the two bytes of SOI. A segment's length counts its own two bytes but not the
  // marker: length 17 at offset 2 ends at 21.
  for (size_t at = 2; at + 4 <= jpeg.size();) {
    const size_t length = (size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
    if (jpeg[at + 1] == marker) {
      if (start)
        *start = at;
      return at + 2 + length;
    }
    at += 2 + length;
  }
  throw std::runtime_error("no marker");
}

} // namespace CodecFixtures
