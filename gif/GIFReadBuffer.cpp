/*
 * Serves reads and seeks from one block held in memory and goes to the source when the block runs
 * out or a seek lands outside it. Read, Seek and the destructor share one rule: the source stands
 * at the block's end while the caller may stand anywhere within it. Whatever moves the source must
 * therefore update the block's start and counts together.
 */
#include "gif/GIFReadBuffer.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t BlockSize = 64 * 1024;
}

TGIFReadBuffer::TGIFReadBuffer(TStream& source) : Source(source), BlockStart(source.Position()) {}

TGIFReadBuffer::~TGIFReadBuffer()
{
  // A used-up block means both positions agree. Otherwise the source has read ahead: after 65536
  // bytes taken from 0 and 100 of them used, it goes back to 100.
  if (Cursor == Filled)
    return;
  try {
    Source.Seek(BlockStart + static_cast<int64_t>(Cursor), soFromBeginning);
  } catch (...) {
    // The source's position is all that is lost; the reading is done.
  }
}

bool TGIFReadBuffer::Refill()
{
  if (Block.empty())
    Block.resize(BlockSize);
  BlockStart += static_cast<int64_t>(Filled);
  Filled = Cursor = 0;
  const int64_t got = Source.Read(Block.data(), static_cast<int64_t>(Block.size()));
  Filled = got > 0 ? static_cast<size_t>(got) : 0;
  return Filled > 0;
}

int64_t TGIFReadBuffer::Read(void* buffer, int64_t count)
{
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    if (Cursor == Filled) {
      const int64_t left = count - done;
      if (left >= static_cast<int64_t>(BlockSize)) {
        // A large read goes straight to the caller's memory.
        BlockStart += static_cast<int64_t>(Filled);
        Filled = Cursor = 0;
        const int64_t got = Source.Read(out + done, left);
        if (got <= 0)
          break;
        BlockStart += got;
        done += got;
        continue;
      }
      if (!Refill())
        break;
    }
    const size_t n = std::min(static_cast<size_t>(count - done), Filled - Cursor);
    std::memcpy(out + done, Block.data() + Cursor, n);
    Cursor += n;
    done += static_cast<int64_t>(n);
  }
  return done;
}

int64_t TGIFReadBuffer::Write(const void*, int64_t) { return 0; }

int64_t TGIFReadBuffer::Seek(int64_t offset, TSeekOrigin origin)
{
  const int64_t here = BlockStart + static_cast<int64_t>(Cursor);
  int64_t target = offset;
  if (origin == soFromCurrent)
    target = here + offset;
  else if (origin == soFromEnd)
    target = Size() + offset;
  // The block's end counts as inside, since the next Read refills from there. With BlockStart 1000
  // and Filled 500, targets 1000 to 1500 need no source seek.
  if (target >= BlockStart && target <= BlockStart + static_cast<int64_t>(Filled)) {
    Cursor = static_cast<size_t>(target - BlockStart);
    return target;
  }
  const int64_t reached = Source.Seek(target, soFromBeginning);
  if (reached < 0)
    return reached; // a refused seek leaves the source where it stood
  BlockStart = reached;
  Filled = Cursor = 0;
  return reached;
}

int64_t TGIFReadBuffer::Size()
{
  if (KnownSize < 0)
    KnownSize = Source.Size();
  return KnownSize;
}
