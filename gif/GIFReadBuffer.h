#pragma once

#include "platform/Streams.h"

#include <cstdint>
#include <vector>

// A stream read through in large blocks, for the GIF readers: they look a
// byte ahead and step back at every block, and ask for the position and
// size after every frame. On a file each of those asked the system; here
// they are answered from memory, and the file is read in order once.
// Read-only. When it goes, the source stands where the reading stopped.
class TGIFReadBuffer : public TStream {
public:
  explicit TGIFReadBuffer(TStream& source);
  ~TGIFReadBuffer() override;
  TGIFReadBuffer(const TGIFReadBuffer&) = delete;
  TGIFReadBuffer& operator=(const TGIFReadBuffer&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override;

private:
  // Reads the next block; false at the end of the source.
  bool Refill();

  TStream& Source;
  std::vector<uint8_t> Block;
  // The source stands at BlockStart + Filled; the reader at BlockStart + Cursor.
  int64_t BlockStart = 0;
  size_t Filled = 0;
  size_t Cursor = 0;
  int64_t KnownSize = -1;
};
