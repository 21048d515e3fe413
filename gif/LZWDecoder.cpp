#include "gif/LZWDecoder.h"

#include "gif/GIFMessages.h"
#include "gif/GIFStreamIO.h"
#include "platform/Streams.h"

void TLZWDecoder::Decode(uint8_t* pixels, int width, int height, bool interlaced)
{
  uint8_t size = 0;
  if (!TryReadByte(Stream, size))
    return;
  // A clear code of 4096 or more does not fit the table.
  if (size > 11)
    RaiseGIFError(GIFMessages::sInvalidData);
  CodeSize = size;
  ClearCode = 1 << CodeSize;
  EndCodeValue = ClearCode + 1;
  for (int i = 0; i < TableSize; ++i) {
    Prefix[static_cast<size_t>(i)] = 0;
    Suffix[static_cast<size_t>(i)] = i < ClearCode ? static_cast<uint8_t>(i) : 0;
  }
  CodeWidth = CodeSize + 1;
  GrowAt = 2 * ClearCode;
  NextFree = ClearCode + 2;
  HighWater = NextFree;

  if (pixels && width > 0 && height > 0) {
    const size_t rowBytes = static_cast<size_t>(width);
    int row = 0;
    int step = 8;
    int pass = 0;
    for (int done = 0; done < height; ++done) {
      const size_t y = interlaced ? static_cast<size_t>(row) : static_cast<size_t>(done);
      uint8_t* out = pixels + y * rowBytes;
      for (int x = 0; x < width; ++x) {
        const int pixel = NextPixel();
        if (pixel < 0)
          goto finished;
        out[x] = static_cast<uint8_t>(pixel);
      }
      if (interlaced && done + 1 < height) {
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
finished:
  // An end code after the last pixel is consumed; whatever else the frame's
  // data holds is skipped, so the next block is read from its start.
  NextPixel();
  if (!Ended && !TerminatorRead)
    SkipSubBlocks();
}

void TLZWDecoder::Push(uint8_t value)
{
  // Longer strings than the table can hold come only from a looping table.
  if (StackPointer >= StackSize)
    RaiseGIFError(GIFMessages::sDecodeCircular);
  Stack[static_cast<size_t>(StackPointer++)] = value;
}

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
    return static_cast<uint8_t>(code);
  }
  if (code == EndCodeValue)
    return EndCode();

  int current = code;
  if (code >= NextFree) {
    // The string being defined: the previous one and its own first pixel.
    Push(static_cast<uint8_t>(FirstPixel));
    current = PreviousCode;
  }
  while (current >= ClearCode) {
    Push(Suffix[static_cast<size_t>(current)]);
    if (Prefix[static_cast<size_t>(current)] == current)
      RaiseGIFError(GIFMessages::sDecodeCircular);
    current = Prefix[static_cast<size_t>(current)];
  }
  FirstPixel = Suffix[static_cast<size_t>(current)];
  Push(static_cast<uint8_t>(FirstPixel));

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
  return Stack[static_cast<size_t>(--StackPointer)];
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

int TLZWDecoder::GetCode()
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
      BitBuffer |= static_cast<uint32_t>(Block[static_cast<size_t>(BlockPosition++)]) << BitCount;
      BitCount += 8;
      continue;
    }
    const bool terminatorBefore = TerminatorRead;
    if (!FetchBlock()) {
      if (terminatorBefore)
        Warn(GIFMessages::sDecodeTooFewBits);
      return -1;
    }
  }
  const int code = static_cast<int>(BitBuffer & ((1u << CodeWidth) - 1));
  BitBuffer >>= CodeWidth;
  BitCount -= CodeWidth;
  return code;
}
