#pragma once

#include "gif/GIFStreamIO.h"
#include "platform/Streams.h"

#include <cstdint>

// For a reader that must tell two readings of damaged bytes apart: looks
// at the bytes ahead from the stream's position, and leaves the stream
// there when it goes.
class TGIFLookAhead {
public:
  explicit TGIFLookAhead(TStream& stream) : Stream(stream), Start(stream.Position()), Size(stream.Size()) {}
  ~TGIFLookAhead() { Stream.SetPosition(Start); }
  TGIFLookAhead(const TGIFLookAhead&) = delete;
  TGIFLookAhead& operator=(const TGIFLookAhead&) = delete;

  // The byte at a position, or -1 past the end.
  int At(int64_t position)
  {
    if (position < 0 || position >= Size)
      return -1;
    Stream.SetPosition(position);
    uint8_t b = 0;
    return TryReadByte(Stream, b) ? b : -1;
  }
  // Where data sub-blocks starting at a position end (after their
  // terminator), or -1 when they run past the end. Past a number of them
  // that only data has, they are data without looking further: a file of
  // many frames whose bytes look like long chains costs no more than a
  // few looks each.
  static constexpr int ManyBlocks = 64;
  int64_t SubBlocksEnd(int64_t position, bool& many)
  {
    many = false;
    int blocks = 0;
    for (int length = At(position); length != 0; length = At(position)) {
      if (length < 0)
        return -1;
      position += 1 + length;
      if (++blocks == ManyBlocks) {
        many = true;
        return position;
      }
    }
    return position + 1;
  }
  // Whether a block (an extension, an image or the trailer) or the end of
  // the stream is at a position; the bytes of 0 a reader skips between
  // blocks are skipped.
  bool BlockOrEndAt(int64_t position)
  {
    int b = At(position);
    for (int zeros = 0; b == 0 && zeros < ManyZeros; ++zeros)
      b = At(++position);
    return b <= 0 || b == 0x21 || b == 0x2C || b == 0x3B;
  }
  // A run of this many bytes of 0 passes for what a reader skips before a
  // block, without looking for its end.
  static constexpr int ManyZeros = 256;
  // Whether data sub-blocks start at a position and a block or the end
  // follows them.
  bool SubBlocksAt(int64_t position)
  {
    bool many = false;
    const int64_t end = SubBlocksEnd(position, many);
    return end >= 0 && (many || BlockOrEndAt(end));
  }

  TStream& Stream;
  const int64_t Start;
  const int64_t Size;
};

