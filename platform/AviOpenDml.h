#pragma once

// The indexes of AVI files past 1 GiB: a super index ("indx") in each
// stream's header list lists standard indexes ("ix##"), each of which gives
// the chunks of one stream in one RIFF part as offsets from a base, with the
// top bit of a size marking a frame that is not a key frame. Nothing here
// trusts a stated count, offset or size: each is checked against the bytes
// the chunk holds and the file's size before it is used.
#include <cstdint>
#include <functional>
#include <vector>

namespace AviOpenDml {

// One standard index as the super index lists it: where its chunk header
// starts and how many bytes the chunk takes, header included.
struct IndexPlace {
  int64_t Offset = 0;
  uint32_t Size = 0;
};

// The standard indexes a super index's data lists; false when it is not a
// super index of chunk indexes or states more entries than it holds.
bool ReadSuperIndex(const std::vector<uint8_t>& data, std::vector<IndexPlace>& out);

// Reads count bytes at an offset of the file; false when they are not all there.
using ReadAtFn = std::function<bool(int64_t offset, void* buffer, int64_t count)>;

// The chunks one standard index lists for stream, in its order: where the
// data of each starts, its size and whether it is a key frame. False when
// the chunk is not a frame index of that stream, states more entries than
// it holds, or its base or an entry lies past the end of the file.
struct Entry {
  int64_t Offset = 0;
  uint32_t Size = 0;
  bool Key = false;
};
bool ReadStandardIndex(const ReadAtFn& readAt, int64_t fileSize, const IndexPlace& place, int stream,
                       std::vector<Entry>& out);

} // namespace AviOpenDml
