#pragma once

#include "platform/Streams.h"

#include <QString>

#include <cstdint>
#include <memory>

// The multimedia I/O errors a RIFF step reports, with their system numbers,
// so that a box showing the code tells the same as on Windows.
constexpr int MMIOERR_CANNOTREAD = 261;
constexpr int MMIOERR_CANNOTSEEK = 263;
constexpr int MMIOERR_CHUNKNOTFOUND = 265;

// A four-character code, first character in the lowest byte.
constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// One chunk found by a descent: its id, the size its header states, where
// its data starts in the file and, for "RIFF" and "LIST", its form type.
struct RiffChunk {
  uint32_t Id = 0;
  uint64_t Size = 0;
  int64_t DataOffset = 0;
  uint32_t FormType = 0;
  // The end of the data as stated (it may lie past the end of the file).
  int64_t End() const { return DataOffset + static_cast<int64_t>(Size); }
};

// Reads the chunks of a RIFF file (WAV, AVI): a descent finds a chunk
// inside a parent and leaves the position at its data. Chunks start on even
// offsets. A stated size is not trusted: callers compare End() with
// FileSize() before they read that far. Every step returns 0 or an MMIOERR_
// code; nothing throws once the file is open.
class RiffReader {
public:
  // Null when the file cannot be opened for reading.
  static std::unique_ptr<RiffReader> Open(const QString& fileName);
  explicit RiffReader(std::unique_ptr<TStream> stream);

  int64_t FileSize() const { return FFileSize; }

  // The first "RIFF" chunk of the file, whatever its form type.
  int DescendRiff(RiffChunk& chunk);
  // The first chunk with this id whose header starts at or after the
  // current position and inside parent's data.
  int Descend(RiffChunk& chunk, const RiffChunk& parent, uint32_t id);
  // Moves to an absolute offset.
  int Seek(int64_t offset);
  // Reads up to count bytes from the current position; the count read.
  int64_t Read(void* buffer, int64_t count);

private:
  std::unique_ptr<TStream> FStream;
  int64_t FFileSize = 0;
};
