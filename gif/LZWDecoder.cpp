#include "gif/LZWDecoder.h"

#include "gif/GIFLookAhead.h"
#include "gif/GIFMessages.h"
#include "gif/GIFStreamIO.h"
#include "platform/CodecLimits.h"
#include "platform/Streams.h"

#include <algorithm>
#include <cstring>

void TLZWDecoder::Decode(const TRowAt& rowAt, int width, int height, bool interlaced)
{
  uint8_t size = 0;
  if (!TryReadByte(Stream, size)) {
    Warn(GIFMessages::sOutOfData);
    return;
  }
  // A descriptor followed at once by the next block (or the trailer): the
  // frame has no data. It keeps its fill, and that block is read next. The
  // same byte may be a damaged code size with the frame's data after it:
  // which it is, the bytes that follow tell.
  if ((size == 0x21 || size == 0x2C || size == 0x3B) && !DataFollowsBlockByte(size)) {
    Stream.Seek(-1, soFromCurrent);
    Warn(GIFMessages::sOutOfData);
    return;
  }
  // Codes are at most 12 bits wide, so sizes 1 to 11 leave room for the
  // clear and end codes and some strings; 0 cannot code its own end code at
  // its first width, and from 12 on the roots alone overflow the table.
  // Such data is damaged: the frame keeps its fill and the load goes on
  // with the block after its sub-blocks.
  if (size < 1 || size > 11) {
    Warn(GIFMessages::sBadCodeSize);
    SkipSubBlocks();
    return;
  }
  CodeSize = size;
  ClearCode = 1 << CodeSize;
  EndCodeValue = ClearCode + 1;
  // The table starts zeroed (a decoder reads one frame); only the roots are
  // set, so a frame of one pixel costs as little as its data.
  for (int i = 0; i < ClearCode; ++i) {
    Suffix[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    Length[static_cast<size_t>(i)] = 1;
  }
  CodeWidth = CodeSize + 1;
  GrowAt = 2 * ClearCode;
  NextFree = ClearCode + 2;
  HighWater = NextFree;

  if (rowAt && width > 0 && height > 0) {
    if (!interlaced) {
      for (int y = 0; y < height; ++y)
        if (!FillRow(rowAt(y), width))
          break;
    } else {
      int row = 0;
      int step = 8;
      int pass = 0;
      for (int done = 0; done < height; ++done) {
        if (!FillRow(rowAt(row), width))
          break;
        if (done + 1 == height)
          break;
        row += step;
        while (row >= height) {
          if (pass > 0)
            step /= 2;
          ++pass;
          row = step / 2;
        }
      }
    }
  }
  // An end code after the last pixel is consumed; whatever else the frame's
  // data holds is skipped, so the next block is read from its start.
  NextPixel();
  if (!Ended && !TerminatorRead)
    SkipSubBlocks();
}

bool TLZWDecoder::DataFollowsBlockByte(uint8_t byte)
{
  TGIFLookAhead look(Stream);
  const int64_t next = look.Start;
  // Read as the code size: the frame's sub-blocks follow it, and the next
  // block follows them.
  if (byte == 0x3B)
    return look.SubBlocksAt(next);
  // Read as the next block: a whole extension (its label, its sub-blocks),
  // or an image descriptor and its local table followed by image data (or
  // by another block, for a frame without data either).
  bool asBlock = false;
  if (byte == 0x21) {
    asBlock = look.At(next) >= 0 && look.SubBlocksAt(next + 1);
  } else {
    const int packed = look.At(next + 8);
    int field[4] = {};
    for (int i = 0; packed >= 0 && i < 4; ++i)
      field[i] = look.At(next + 2 * i) | look.At(next + 2 * i + 1) << 8;
    const int left = field[0], top = field[1], width = field[2], height = field[3];
    // A frame the reader would take: on a screen a GIF can have, no larger
    // than a picture may be.
    const bool frame = left + width <= 0xFFFF && top + height <= 0xFFFF &&
                       (width == 0 || height == 0 || PictureFits(width, height, 24));
    if (packed >= 0 && frame) {
      const int64_t data = next + 9 + ((packed & 0x80) ? 3 * (2 << (packed & 0x07)) : 0);
      const int codeSize = look.At(data);
      asBlock = codeSize < 0 || codeSize == 0x21 || codeSize == 0x2C || codeSize == 0x3B ||
                (codeSize >= 1 && codeSize <= 11 && look.SubBlocksAt(data + 1));
    }
  }
  return !asBlock && look.SubBlocksAt(next);
}

int TLZWDecoder::DrainStack(uint8_t* out, int count)
{
  // The stack holds the string last pixel first.
  const int n = std::min(StackPointer, count);
  const uint8_t* top = Stack.data() + StackPointer;
  for (int i = 0; i < n; ++i)
    out[i] = top[-1 - i];
  StackPointer -= n;
  return n;
}

bool TLZWDecoder::FillRow(uint8_t* out, int count)
{
  int x = DrainStack(out, count);
  // The decoder's state lives in locals for the loop: stores into the row
  // may alias any member, which would otherwise be reloaded after each pixel.
  const int clear = ClearCode;
  const int endCode = EndCodeValue;
  uint16_t* const prefix = Prefix.data();
  uint8_t* const suffix = Suffix.data();
  uint16_t* const length = Length.data();
  const uint8_t* const block = Block.data();
  while (x < count) {
    uint64_t bits = BitBuffer;
    int bitCount = BitCount;
    int width = CodeWidth;
    int growAt = GrowAt;
    int nextFree = NextFree;
    int previous = PreviousCode;
    int first = FirstPixel;
    int position = BlockPosition;
    const int blockLength = BlockLength;
    uint64_t codes = CodesSinceClear;
    // Codes the table defines, while the bits last in this block.
    while (x < count && Sane && !FirstCode) {
      if (bitCount < width) {
        if (position + 8 <= blockLength) {
          uint64_t word;
          std::memcpy(&word, block + position, sizeof word);
          bits |= word << bitCount;
          position += (63 - bitCount) >> 3;
          bitCount |= 56;
        } else {
          while (bitCount <= 56 && position < blockLength) {
            bits |= static_cast<uint64_t>(block[position++]) << bitCount;
            bitCount += 8;
          }
          if (bitCount < width)
            break;
        }
      }
      const int code = static_cast<int>(bits & ((1u << width) - 1u));
      if (code >= clear && (code <= endCode || code > nextFree))
        break; // clear, end and undefined codes take the general path
      bits >>= width;
      bitCount -= width;
      ++codes;
      if (code < clear) {
        out[x++] = static_cast<uint8_t>(code);
        first = code;
      } else {
        const int len = code < nextFree ? length[code] : length[previous] + 1;
        if (len <= count - x) {
          uint8_t* p = out + x + len - 1;
          int current = code;
          if (code == nextFree) {
            *p-- = static_cast<uint8_t>(first);
            current = previous;
          }
          while (current >= clear) {
            *p-- = suffix[current];
            current = prefix[current];
          }
          *p = static_cast<uint8_t>(current);
          first = current;
          x += len;
        } else {
          // Longer than the row's rest: through the stack, the rest of it
          // starts the next row.
          uint8_t* stack = Stack.data();
          int sp = 0;
          int current = code;
          if (code == nextFree) {
            stack[sp++] = static_cast<uint8_t>(first);
            current = previous;
          }
          while (current >= clear) {
            stack[sp++] = suffix[current];
            current = prefix[current];
          }
          stack[sp++] = static_cast<uint8_t>(current);
          first = current;
          StackPointer = sp;
          x += DrainStack(out + x, count - x);
        }
      }
      if (nextFree < TableSize) {
        prefix[nextFree] = static_cast<uint16_t>(previous);
        suffix[nextFree] = static_cast<uint8_t>(first);
        length[nextFree] = static_cast<uint16_t>(length[previous] + 1);
        ++nextFree;
        if (nextFree >= growAt && growAt < TableSize) {
          growAt *= 2;
          ++width;
        }
      }
      previous = code;
    }
    CodesSinceClear = codes;
    BitBuffer = bits;
    BitCount = bitCount;
    CodeWidth = width;
    GrowAt = growAt;
    NextFree = nextFree;
    HighWater = std::max(HighWater, nextFree);
    PreviousCode = previous;
    FirstPixel = first;
    BlockPosition = position;
    if (x >= count || StackPointer > 0)
      break;
    // A new block, a clear or end code, a code the table does not hold yet,
    // or a damaged table since the last clear.
    if (DecodeString() < 0)
      return false;
    x += DrainStack(out + x, count - x);
  }
  return true;
}

void TLZWDecoder::RaiseCircular() { RaiseGIFError(GIFMessages::sDecodeCircular); }

uint64_t TLZWDecoder::CodesYield(uint64_t n)
{
  // The k-th code after a clear names a string of at most k + 1 pixels, and
  // no string is longer than the table.
  constexpr uint64_t growing = TableSize - 1;
  if (n <= growing)
    return n * (n + 3) / 2;
  return growing * (growing + 3) / 2 + (n - growing) * TableSize;
}

void TLZWDecoder::ResetTable()
{
  Capacity += CodesYield(CodesSinceClear);
  CodesSinceClear = 0;
  for (int i = ClearCode; i < HighWater && i < TableSize; ++i) {
    Prefix[static_cast<size_t>(i)] = 0;
    Suffix[static_cast<size_t>(i)] = 0;
  }
  CodeWidth = CodeSize + 1;
  GrowAt = 2 * ClearCode;
  NextFree = ClearCode + 2;
  HighWater = NextFree;
  StackPointer = 0;
  Sane = true;
}

int TLZWDecoder::EndCode()
{
  if (!Ended && !TerminatorRead)
    SkipSubBlocks();
  Ended = true;
  return EndOfData;
}

void TLZWDecoder::SkipSubBlocks()
{
  uint8_t length = 0;
  bool terminated = false;
  while (!terminated && TryReadByte(Stream, length)) {
    terminated = length == 0;
    SkipBytes(Stream, length);
  }
  // The data ended before its terminator: the file was cut short after
  // this frame's pixels, and whatever followed them is lost.
  if (!terminated && !DataEnded) {
    Warn(GIFMessages::sOutOfData);
    DataEnded = true;
  }
  TerminatorRead = true;
  BlockLength = BlockPosition = 0;
}

int TLZWDecoder::DecodeString()
{
  int code = GetCode();
  if (code < 0)
    return code;
  uint8_t* stack = Stack.data();
  int sp = StackPointer;
  if (code == ClearCode) {
    ResetTable();
    do
      code = GetCode();
    while (code == ClearCode);
    if (code < 0)
      return code;
    if (code == EndCodeValue)
      return EndCode();
    ++CodesSinceClear;
    FirstPixel = code;
    PreviousCode = code;
    if (code >= ClearCode)
      Sane = false; // not a root: the strings built on it are not the table's
    // With a code size of 1 the first free entry (4) needs the wider codes
    // already: the code after this one may be that entry. Other readers
    // widen here; larger sizes reach the point only by adding entries.
    if (NextFree >= GrowAt && GrowAt < TableSize) {
      GrowAt *= 2;
      ++CodeWidth;
    }
    stack[StackPointer++] = static_cast<uint8_t>(code);
    return 0;
  }
  if (code == EndCodeValue)
    return EndCode();
  ++CodesSinceClear;

  const int clear = ClearCode;
  int current = code;
  if (code > NextFree)
    Sane = false;
  if (code >= NextFree) {
    // The string being defined: the previous one and its own first pixel.
    stack[sp++] = static_cast<uint8_t>(FirstPixel);
    current = PreviousCode;
  }
  while (current >= clear) {
    // Longer strings than the table can hold come only from a looping table.
    const int prefix = Prefix[static_cast<size_t>(current)];
    if (prefix == current || sp >= StackSize - 1)
      RaiseCircular();
    stack[sp++] = Suffix[static_cast<size_t>(current)];
    current = prefix;
  }
  FirstPixel = Suffix[static_cast<size_t>(current)];
  stack[sp++] = static_cast<uint8_t>(FirstPixel);
  StackPointer = sp;

  if (NextFree < TableSize) {
    Prefix[static_cast<size_t>(NextFree)] = static_cast<uint16_t>(PreviousCode);
    Suffix[static_cast<size_t>(NextFree)] = static_cast<uint8_t>(FirstPixel);
    Length[static_cast<size_t>(NextFree)] =
        static_cast<uint16_t>(Length[static_cast<size_t>(PreviousCode)] + 1);
    ++NextFree;
    if (NextFree > HighWater)
      HighWater = NextFree;
    if (NextFree >= GrowAt && GrowAt < TableSize) {
      GrowAt *= 2;
      ++CodeWidth;
    }
  }
  PreviousCode = code;
  return 0;
}

bool TLZWDecoder::FetchBlock()
{
  if (TerminatorRead)
    return false;
  uint8_t length = 0;
  if (!TryReadByte(Stream, length)) {
    // The data ended where a sub-block was due (a file cut short there):
    // the pixels still to come keep the fill.
    if (!DataEnded)
      Warn(GIFMessages::sOutOfData);
    DataEnded = true;
    return false;
  }
  if (length == 0) {
    TerminatorRead = true;
    return false;
  }
  const int64_t got = Stream.Read(Block.data(), length);
  if (got < length)
    Warn(GIFMessages::sOutOfData);
  BlockLength = static_cast<int>(got < 0 ? 0 : got);
  BlockPosition = 0;
  return true;
}

int TLZWDecoder::GetCodeSlow()
{
  if (FirstCode) {
    // The table is set up even when the data does not begin with a clear code.
    FirstCode = false;
    return ClearCode;
  }
  if (Ended)
    return EndOfData;
  while (BitCount < CodeWidth) {
    if (BlockPosition < BlockLength) {
      // Take as many bytes of the block as the buffer holds.
      while (BitCount <= 56 && BlockPosition < BlockLength) {
        BitBuffer |= static_cast<uint64_t>(Block[static_cast<size_t>(BlockPosition++)]) << BitCount;
        BitCount += 8;
      }
      continue;
    }
    const bool terminatorBefore = TerminatorRead;
    if (!FetchBlock()) {
      if (terminatorBefore)
        Warn(GIFMessages::sDecodeTooFewBits);
      return -1;
    }
  }
  const int code = static_cast<int>(BitBuffer & ((1u << CodeWidth) - 1u));
  BitBuffer >>= CodeWidth;
  BitCount -= CodeWidth;
  return code;
}
