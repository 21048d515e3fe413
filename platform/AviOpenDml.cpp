#include "platform/AviOpenDml.h"

#include "platform/BmpFormat.h"

using BmpFormat::GetU16;
using BmpFormat::GetU32;

namespace AviOpenDml {

namespace {

constexpr uint8_t kIndexOfIndexes = 0;
constexpr uint8_t kIndexOfChunks = 1;
constexpr int64_t kHeaderSize = 24; // both kinds of index start with 24 bytes
constexpr uint32_t kNotKey = 0x80000000u;

uint64_t GetU64(const uint8_t* p) { return GetU32(p) | (static_cast<uint64_t>(GetU32(p + 4)) << 32); }

// The stream number of a chunk id such as "00dc"; -1 for other ids.
int StreamOfId(uint32_t id)
{
  const int hi = static_cast<int>(id & 0xFF) - '0';
  const int lo = static_cast<int>((id >> 8) & 0xFF) - '0';
  return hi < 0 || hi > 9 || lo < 0 || lo > 9 ? -1 : hi * 10 + lo;
}

} // namespace

bool ReadSuperIndex(const std::vector<uint8_t>& data, std::vector<IndexPlace>& out)
{
  out.clear();
  if (static_cast<int64_t>(data.size()) < kHeaderSize)
    return false;
  const uint8_t* d = data.data();
  // Four longs an entry: a 64-bit offset, a size and a duration.
  if (GetU16(d) != 4 || d[2] != 0 || d[3] != kIndexOfIndexes)
    return false;
  const uint64_t count = GetU32(d + 4);
  if (count > (data.size() - kHeaderSize) / 16)
    return false;
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* e = d + kHeaderSize + 16 * i;
    const uint64_t offset = GetU64(e);
    if (offset > static_cast<uint64_t>(INT64_MAX))
      return false;
    out.push_back({static_cast<int64_t>(offset), GetU32(e + 8)});
  }
  return true;
}

bool ReadStandardIndex(const ReadAtFn& readAt, int64_t fileSize, const IndexPlace& place, int stream,
                       std::vector<Entry>& out)
{
  out.clear();
  uint8_t h[8 + kHeaderSize];
  if (place.Offset < 0 || place.Offset > fileSize - static_cast<int64_t>(sizeof h) || !readAt(place.Offset, h, sizeof h))
    return false;
  const uint8_t* d = h + 8;
  // Two longs an entry: an offset from the base and a size; field indexes
  // (three longs) are not frame indexes.
  if (GetU16(d) != 2 || d[2] != 0 || d[3] != kIndexOfChunks || StreamOfId(GetU32(d + 8)) != stream)
    return false;
  const int64_t chunkSize = GetU32(h + 4);
  const int64_t count = GetU32(d + 4);
  if (count > (chunkSize - kHeaderSize) / 8 || place.Offset + 8 + kHeaderSize + 8 * count > fileSize)
    return false;
  const uint64_t base = GetU64(d + 12);
  if (base >= static_cast<uint64_t>(fileSize))
    return false;
  std::vector<uint8_t> entries(static_cast<size_t>(count) * 8);
  if (count > 0 && !readAt(place.Offset + 8 + kHeaderSize, entries.data(), count * 8))
    return false;
  out.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* e = entries.data() + 8 * i;
    const int64_t offset = static_cast<int64_t>(base) + GetU32(e);
    const uint32_t size = GetU32(e + 4);
    if (offset + (size & ~kNotKey) > fileSize)
      return false;
    out.push_back({offset, size & ~kNotKey, (size & kNotKey) == 0});
  }
  return true;
}

} // namespace AviOpenDml
