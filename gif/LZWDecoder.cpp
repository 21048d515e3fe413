#include "gif/LZWDecoder.h"

#include "gif/GIFMessages.h"
#include "gif/GIFStreamIO.h"
#include "platform/Streams.h"

#include <algorithm>

void TLZWDecoder::Decode(const TRowAt& rowAt, int width, int height, bool interlaced)
{
  uint8_t size = 0;
  if (!TryReadByte(Stream, size))
    return;
  // A clear code of 4096 or more does not fit the table: the frame keeps its
  // fill and the file goes on with the next block.
  if (size > 11) {
    Warn(GIFMessages::sInvalidData);
    SkipSubBlocks();
    return;
  }
  CodeSize = size;
  ClearCode = 1 << CodeSize;
  EndCodeValue = ClearCode + 1;
  // The table starts zeroed (a decoder reads one frame); only the roots are
  // set, so a frame of one pixel costs as little as its data.
  for (int i = 0; i < ClearCode; ++i)
    Suffix[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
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

bool TLZWDecoder::FillRow(uint8_t* out, int count)
{
  int x = 0;
  while (x < count) {
    if (StackPointer == 0 && DecodeString() < 0)
      return false;
    // The stack holds the string last pixel first.
    const int n = std::min(StackPointer, count - x);
    const uint8_t* top = Stack.data() + StackPointer;
    for (int i = 0; i < n; ++i)
      out[x + i] = top[-1 - i];
    StackPointer -= n;
    x += n;
  }
  return true;
}

void TLZWDecoder::RaiseCircular() { RaiseGIFError(GIFMessages::sDecodeCircular); }

void TLZWDecoder::ResetTable()
{
  for (int i = ClearCode; i < HighWater && i < TableSize; ++i) {
    Prefix[static_cast<size_t>(i)] = 0;
    Suffix[static_cast<size_t>(i)] = 0;
  }
  CodeWidth = CodeSize + 1;
  GrowAt = 2 * ClearCode;
  NextFree = ClearCode + 2;
  HighWater = NextFree;
  StackPointer = 0;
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
  while (TryReadByte(Stream, length) && length != 0)
    SkipBytes(Stream, length);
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
    FirstPixel = code;
    PreviousCode = code;
    stack[StackPointer++] = static_cast<uint8_t>(code);
    return 0;
  }
  if (code == EndCodeValue)
    return EndCode();

  const int clear = ClearCode;
  int current = code;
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
  if (!TryReadByte(Stream, length))
    return false;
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
