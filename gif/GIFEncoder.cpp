#include "gif/GIFEncoder.h"

#include "gif/GIFMessages.h"
#include "gif/GIFStreamIO.h"
#include "platform/Streams.h"

#include <algorithm>

void TGIFWriter::Write(const uint8_t* bytes, int count)
{
  for (int i = 0; i < count; ++i)
    PutByte(bytes[i]);
}

void TGIFWriter::EmitBlock()
{
  Buffer[0] = static_cast<uint8_t>(Count - 1);
  WriteExact(Target, Buffer.data(), Count);
  Count = 1;
}

void TGIFEncoder::Encode(TStream& stream, int bitsPerPixel, int colorLimit, const uint8_t* pixels, bool interlaced,
                         int height, int width)
{
  PixelBits = std::max(bitsPerPixel, 2);
  PutStreamByte(stream, static_cast<uint8_t>(PixelBits));
  ColorLimit = colorLimit;
  Pixels = pixels;
  IsInterlaced = interlaced;
  FrameHeight = height;
  FrameWidth = width;
  StartCodeBits = PixelBits + 1;
  CodeBits = StartCodeBits;
  MaxCodeValue = CodeLimit(CodeBits);
  ClearCodeValue = 1 << PixelBits;
  EndCodeValue = ClearCodeValue + 1;
  FirstFreeCode = ClearCodeValue + 2;
  BitAccumulator = 0;
  AccumulatedBits = 0;
  JustCleared = false;
  CurrentPixel = 0;
  RowRemaining = interlaced ? width : static_cast<int64_t>(width) * height;
  CurrentRow = 0;
  PassIndex = 0;

  TGIFWriter writer(stream);
  BlockWriter = &writer;
  try {
    if (pixels && height > 0 && width > 0)
      EncodeImage();
    PutCode(EndCodeValue);
  } catch (...) {
    // What was coded so far stays in the stream, without the terminator.
    try {
      writer.Flush();
    } catch (...) {
    }
    BlockWriter = nullptr;
    throw;
  }
  writer.Flush();
  BlockWriter = nullptr;
  PutStreamByte(stream, 0);
}

void TGIFEncoder::PutCode(int code)
{
  if (AccumulatedBits == 0)
    BitAccumulator = static_cast<uint32_t>(code);
  else
    BitAccumulator = (static_cast<uint32_t>(code) << AccumulatedBits) |
                     (BitAccumulator & ((1u << AccumulatedBits) - 1));
  AccumulatedBits += CodeBits;
  while (AccumulatedBits >= 8) {
    BlockWriter->PutByte(static_cast<uint8_t>(BitAccumulator));
    BitAccumulator >>= 8;
    AccumulatedBits -= 8;
  }
  if (code == EndCodeValue) {
    // The data ends on a byte boundary.
    while (AccumulatedBits > 0) {
      BlockWriter->PutByte(static_cast<uint8_t>(BitAccumulator));
      BitAccumulator >>= 8;
      AccumulatedBits -= 8;
    }
    AccumulatedBits = 0;
  }
}

void TGIFEncoder::PutClear()
{
  JustCleared = true;
  PutCode(ClearCodeValue);
}

bool TGIFEncoder::AdvancePixel()
{
  if (--RowRemaining > 0) {
    ++CurrentPixel;
    return true;
  }
  if (!IsInterlaced)
    return false;
  // Interlaced rows: 0, 8, 16, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...
  static constexpr int passStart[4] = {0, 4, 2, 1};
  static constexpr int passStep[4] = {8, 8, 4, 2};
  RowRemaining = FrameWidth;
  CurrentRow += passStep[PassIndex];
  while (CurrentRow >= FrameHeight) {
    if (++PassIndex >= 4)
      return false;
    CurrentRow = passStart[PassIndex];
  }
  CurrentPixel = static_cast<size_t>(CurrentRow) * static_cast<size_t>(FrameWidth);
  return true;
}

void TGIFEncoder::CheckPixel(int value) const
{
  if (value >= ColorLimit)
    RaiseGIFError(GIFMessages::sInvalidColor);
}

// Hash table

bool THashTable::Store(uint32_t key, int code)
{
  int slot = SlotOf(key);
  // The probe sequence may not reach every slot; give up after a full round.
  for (int probes = 0; probes < Size; ++probes) {
    if (Slots[static_cast<size_t>(slot)] == 0xFFFFFFFFu) {
      Slots[static_cast<size_t>(slot)] = (key << 12) | (static_cast<uint32_t>(code) & 0xFFF);
      return true;
    }
    slot = NextSlot(slot);
  }
  return false;
}

int THashTable::Find(uint32_t key) const
{
  int slot = SlotOf(key);
  const uint32_t wanted = key << 12;
  for (int probes = 0; probes < Size; ++probes) {
    const uint32_t value = Slots[static_cast<size_t>(slot)];
    if (value >= 0xFFFFF000u)
      return -1;
    if ((value & 0xFFFFF000u) == wanted)
      return static_cast<int>(value & 0xFFF);
    slot = NextSlot(slot);
  }
  return -1;
}

// LZW

void TLZWEncoder::PutCode(int code)
{
  TGIFEncoder::PutCode(code);
  if (JustCleared) {
    CodeBits = StartCodeBits;
    MaxCodeValue = CodeLimit(StartCodeBits);
    JustCleared = false;
  } else if (FreeCode > MaxCodeValue) {
    ++CodeBits;
    MaxCodeValue = CodeBits == 12 ? 4096 : CodeLimit(CodeBits);
  }
}

void TLZWEncoder::PutClear()
{
  TGIFEncoder::PutClear();
  Table->Reset();
  FreeCode = ClearCodeValue + 2;
}

void TLZWEncoder::EncodeImage()
{
  Table = std::make_unique<THashTable>();
  struct TableRelease {
    std::unique_ptr<THashTable>& table;
    ~TableRelease() { table.reset(); }
  } release{Table};

  PutClear();
  CurrentPrefix = Pixel();
  CheckPixel(CurrentPrefix);
  while (AdvancePixel()) {
    const int c = Pixel();
    CheckPixel(c);
    const uint32_t key = (static_cast<uint32_t>(CurrentPrefix) << 8) | static_cast<uint32_t>(c);
    const int code = Table->Find(key);
    if (code >= 0) {
      CurrentPrefix = code;
      continue;
    }
    PutCode(CurrentPrefix);
    CurrentPrefix = c;
    if (FreeCode < 4095 && Table->Store(key, FreeCode))
      ++FreeCode;
    else
      PutClear();
  }
  PutCode(CurrentPrefix);
}
