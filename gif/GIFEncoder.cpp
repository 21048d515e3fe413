/*
 * Turns a frame's palette indices into GIF image data. Encode derives the special codes from the
 * pixel depth and leaves the choice of codes to the subclass's EncodeImage; they pass through a
 * bit accumulator into a block writer that lives only for that call. The LZW subclass finds
 * repeated pixel strings in a hash table and clears it when the codes run out.
 */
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
  // Count includes the length byte, so a full buffer of 256 goes out with length 255.
  Buffer[0] = static_cast<uint8_t>(Count - 1);
  WriteExact(Target, Buffer.data(), Count);
  Count = 1;
}

void TGIFEncoder::Encode(TStream& stream, int bitsPerPixel, int colorLimit, const uint8_t* pixels, bool interlaced,
                         int height, int width)
{
  // Depth 1 is coded as 2, giving clear code 4, end code 5, first free code 6 and codes of 3 bits
  // at the start.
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
    // The end code makes WriteCode push out the leftover bits, so it must come before the writer
    // is flushed.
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

void TGIFEncoder::PutCode(int code) { WriteCode(code); }

void TGIFEncoder::FlushBits()
{
  // The data ends on a byte boundary.
  while (AccumulatedBits > 0) {
    BlockWriter->PutByte(static_cast<uint8_t>(BitAccumulator));
    BitAccumulator >>= 8;
    AccumulatedBits -= 8;
  }
  AccumulatedBits = 0;
}

void TGIFEncoder::PutClear()
{
  JustCleared = true;
  PutCode(ClearCodeValue);
}

bool TGIFEncoder::AdvanceRow()
{
  if (!IsInterlaced)
    return false;
  // Interlaced rows: 0, 8, 16, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...
  static constexpr int passStart[4] = {0, 4, 2, 1};
  static constexpr int passStep[4] = {8, 8, 4, 2};
  RowRemaining = FrameWidth;
  CurrentRow += passStep[PassIndex];
  // A low frame can have passes without rows: at height 3, row 0 steps to 8, pass 1 starts at 4,
  // still too far, and pass 2 gives row 2.
  while (CurrentRow >= FrameHeight) {
    if (++PassIndex >= 4)
      return false;
    CurrentRow = passStart[PassIndex];
  }
  CurrentPixel = static_cast<size_t>(CurrentRow) * static_cast<size_t>(FrameWidth);
  return true;
}

void TGIFEncoder::RaiseBadColor() { RaiseGIFError(GIFMessages::sInvalidColor); }

// Hash table

bool THashTable::Store(uint32_t key, int code)
{
  int slot = SlotOf(key);
  for (int probes = 0; probes < Size; ++probes) {
    if (Slots[static_cast<size_t>(slot)] == Empty) {
      // The key fills the upper 20 bits. TLZWEncoder stores codes up to 4094, so no entry equals
      // Empty.
      Slots[static_cast<size_t>(slot)] = (key << 12) | (static_cast<uint32_t>(code) & 0xFFF);
      return true;
    }
    slot = NextSlot(slot);
  }
  return false;
}

// LZW

void TLZWEncoder::PutClear()
{
  // The clear code still goes out at the old width; PutLZWCode resets the width after it.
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
  THashTable& table = *Table;

  PutClear();
  CurrentPrefix = Pixel();
  CheckPixel(CurrentPrefix);
  // Row by row in file order (the whole frame is one row when not
  // interlaced); the same pixel order as AdvancePixel, without its per-pixel
  // bookkeeping.
  const uint8_t* row = Pixels + 1;
  int64_t length = RowRemaining - 1;
  for (;;) {
    int prefix = CurrentPrefix;
    for (const uint8_t* end = row + length; row < end; ++row) {
      const int c = *row;
      CheckPixel(c);
      const uint32_t key = (static_cast<uint32_t>(prefix) << 8) | static_cast<uint32_t>(c);
      const int code = table.Find(key);
      if (code >= 0) {
        prefix = code;
        continue;
      }
      PutLZWCode(prefix);
      prefix = c;
      // Once code 4094 is assigned, the next miss sends a clear code instead, and coding goes on
      // from the pixel kept in prefix.
      if (FreeCode < 4095 && table.Store(key, FreeCode))
        ++FreeCode;
      else
        PutClear();
    }
    // The open string carries over into the next row and is sent after the last one.
    CurrentPrefix = prefix;
    if (!AdvanceRow())
      break;
    row = Pixels + CurrentPixel;
    length = RowRemaining;
  }
  PutLZWCode(CurrentPrefix);
}
