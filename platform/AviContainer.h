#pragma once

#include "platform/Streams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The stream header ("strh") of an AVI stream, as stored.
struct AVISTREAMHEADER {
  uint32_t fccType = 0;
  uint32_t fccHandler = 0;
  uint32_t dwFlags = 0;
  uint16_t wPriority = 0;
  uint16_t wLanguage = 0;
  uint32_t dwInitialFrames = 0;
  uint32_t dwScale = 0;
  uint32_t dwRate = 0;
  uint32_t dwStart = 0;
  uint32_t dwLength = 0;
  uint32_t dwSuggestedBufferSize = 0;
  uint32_t dwQuality = 0;
  uint32_t dwSampleSize = 0;
  int16_t rcFrame[4] = {0, 0, 0, 0};
};

constexpr uint32_t AVIIF_KEYFRAME = 0x10;

// Writes a RIFF AVI 1.0 file to a stream: the header list at the start
// (room kept for it and filled in by Finish, when the lengths are known),
// then the "movi" list with the chunks in the order they were written, then
// the "idx1" index. The room for the headers is sized when the first chunk
// is written, from the streams' formats then known (a codec's set-up data
// can take kilobytes) plus room for one more stream (the sound added after
// the frames). The writer never grows the RIFF past riffLimit (4 GiB less
// one by default, what its 32-bit sizes can state): a chunk that would is
// refused, and LimitReached tells so.
class AviContainer {
public:
  explicit AviContainer(TStream& stream, uint64_t riffLimit = 0xFFFFFFFFull);

  // A new stream; its index. dwLength is counted by WriteChunk.
  int AddStream(const AVISTREAMHEADER& header);
  void SetFormat(int stream, std::vector<uint8_t> format);
  // The compressor's FOURCC in the stream header.
  void SetHandler(int stream, uint32_t handler) { FStreams[stream].Header.fccHandler = handler; }
  int StreamCount() const { return static_cast<int>(FStreams.size()); }
  const AVISTREAMHEADER& Header(int stream) const { return FStreams[stream].Header; }
  const std::vector<uint8_t>& Format(int stream) const { return FStreams[stream].Format; }

  // One chunk of the stream holding `length` samples; false on a short
  // write or when the file would pass the limit.
  bool WriteChunk(int stream, const void* data, uint32_t size, uint32_t length, uint32_t flags);
  // Whether a chunk of this size still fits under the limit.
  bool Fits(uint32_t size) const;
  // The index and the headers; false on a short write or when they do not fit.
  bool Finish();
  // True once a chunk or the index was refused because the file would pass the limit.
  bool LimitReached() const { return FLimitReached; }

  // The least room kept for the headers, and the step it grows in.
  static constexpr int64_t MinHeaderRoom = 2048;
  // Where the "movi" list starts (fixed by the first chunk).
  int64_t MoviOffset() const { return FMoviOffset; }

private:
  struct Stream {
    AVISTREAMHEADER Header;
    std::vector<uint8_t> Format;
    uint32_t MaxChunk = 0;
  };
  struct IndexEntry {
    uint32_t ChunkId;
    uint32_t Flags;
    uint32_t Offset;
    uint32_t Size;
  };
  bool WriteAt(int64_t offset, const std::vector<uint8_t>& bytes);
  // Fixes the header room and writes it as zeros; false on a short write.
  bool Start();
  std::vector<uint8_t> HeaderList() const;
  uint32_t ChunkId(int stream) const;

  TStream& FStream;
  uint64_t FRiffLimit;
  std::vector<Stream> FStreams;
  std::vector<IndexEntry> FIndex;
  int64_t FMoviOffset = MinHeaderRoom;
  int64_t FEnd = 0; // end of the last chunk written
  bool FStarted = false;
  bool FLimitReached = false;
};
