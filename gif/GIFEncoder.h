#pragma once

#include <array>
#include <cstdint>
#include <memory>

class TStream;

// Writes bytes as GIF data sub-blocks: a length byte (1..255) and the bytes.
// Full blocks go out as soon as they fill; Flush writes the last one.
class TGIFWriter {
public:
  explicit TGIFWriter(TStream& target) : Target(target) {}
  void PutByte(uint8_t value)
  {
    Buffer[Count++] = value;
    if (Count == 256)
      EmitBlock();
  }
  void Write(const uint8_t* bytes, int count);
  void EmitBlock();
  // Writes the pending, partly filled block.
  void Flush()
  {
    if (Count > 1)
      EmitBlock();
  }

private:
  TStream& Target;
  std::array<uint8_t, 256> Buffer{};
  int Count = 1; // byte 0 holds the length
};

// Writes a frame's pixels as GIF image data: the code-size byte, the codes
// in sub-blocks, the terminator. The subclasses choose the codes.
class TGIFEncoder {
public:
  virtual ~TGIFEncoder() = default;
  // Raises "Color not in color table" for a pixel at or above colorLimit; the
  // blocks written before stay in the stream.
  void Encode(TStream& stream, int bitsPerPixel, int colorLimit, const uint8_t* pixels, bool interlaced, int height,
              int width);

protected:
  virtual void PutCode(int code);
  virtual void PutClear();
  virtual void EncodeImage() = 0;
  // Moves to the next pixel in file order; false after the last.
  bool AdvancePixel()
  {
    if (--RowRemaining > 0) {
      ++CurrentPixel;
      return true;
    }
    return AdvanceRow();
  }
  uint8_t Pixel() const { return Pixels[CurrentPixel]; }
  void CheckPixel(int value) const
  {
    if (value >= ColorLimit)
      RaiseBadColor();
  }
  // The bits of one code into the accumulator, full bytes to the writer.
  void WriteCode(int code)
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
    if (code == EndCodeValue)
      FlushBits();
  }
  static uint16_t CodeLimit(int bits) { return static_cast<uint16_t>((1u << bits) - 1); }

  // Moves to the start of the next row in file order (interlaced frames);
  // false after the last.
  bool AdvanceRow();

private:
  void FlushBits();
  [[noreturn]] static void RaiseBadColor();

protected:

  int ColorLimit = 0;
  int PixelBits = 0;
  int FrameWidth = 0;
  int FrameHeight = 0;
  bool IsInterlaced = false;
  const uint8_t* Pixels = nullptr;
  TGIFWriter* BlockWriter = nullptr;
  uint32_t BitAccumulator = 0;
  int AccumulatedBits = 0;
  bool JustCleared = false;
  int CodeBits = 0;
  int StartCodeBits = 0;
  int MaxCodeValue = 0;
  int ClearCodeValue = 0;
  int EndCodeValue = 0;
  int FirstFreeCode = 0;
  size_t CurrentPixel = 0;
  int64_t RowRemaining = 0;
  int CurrentRow = 0;
  int PassIndex = 0;
};

// Strings of the LZW table: (prefix code, pixel) keys hashed into a table
// of open addressing with linear probing. At most 4094 strings are stored,
// so the table is never more than a quarter full.
class THashTable {
public:
  static constexpr int Size = 16384;
  THashTable() { Reset(); }
  void Reset() { Slots.fill(Empty); }
  // False when no free slot is left (the caller then starts a new table).
  bool Store(uint32_t key, int code);
  // The code of the string, or -1.
  int Find(uint32_t key) const
  {
    int slot = SlotOf(key);
    const uint32_t wanted = key << 12;
    for (int probes = 0; probes < Size; ++probes) {
      const uint32_t value = Slots[static_cast<size_t>(slot)];
      if (value == Empty)
        return -1;
      if ((value & 0xFFFFF000u) == wanted)
        return static_cast<int>(value & 0xFFF);
      slot = NextSlot(slot);
    }
    return -1;
  }

private:
  static constexpr uint32_t Empty = 0xFFFFFFFFu;
  // Keys have 20 bits: prefix code (12) and pixel (8).
  static int SlotOf(uint32_t key) { return static_cast<int>((key * 2654435761u) >> 18); }
  static int NextSlot(int slot) { return (slot + 1) & (Size - 1); }
  std::array<uint32_t, Size> Slots;
};

class TLZWEncoder : public TGIFEncoder {
protected:
  void PutCode(int code) override { PutLZWCode(code); }
  void PutClear() override;
  void EncodeImage() override;

private:
  // PutCode without the virtual call, for the pixel loop.
  void PutLZWCode(int code)
  {
    WriteCode(code);
    if (JustCleared) {
      CodeBits = StartCodeBits;
      MaxCodeValue = CodeLimit(StartCodeBits);
      JustCleared = false;
    } else if (FreeCode > MaxCodeValue) {
      ++CodeBits;
      MaxCodeValue = CodeBits == 12 ? 4096 : CodeLimit(CodeBits);
    }
  }

  int CurrentPrefix = 0;
  int FreeCode = 0;
  std::unique_ptr<THashTable> Table;
};

// Run-length coding written as LZW codes that every decoder reads: the codes
// are chosen so that the decoder's table holds runs of one pixel value.
class TRLEEncoder : public TGIFEncoder {
protected:
  void PutClear() override;
  void EncodeImage() override;

private:
  void PutPlainCode(int code);
  void OpenClearLimit() { ClearAt = MaxCodesOut; }
  void RestoreClearLimit();
  void FlushRun(int64_t count);
  void FlushRunAfterClear(int64_t count);
  void FlushRunByClearOrRepeat(int64_t count);
  void FlushRunByTable(int64_t count);

  int MaxCodesOut = 0;
  int NextWidthAtStart = 0;
  int ClearAtStart = 0;
  int RunPixel = -1;
  int TableMaxRun = 0;
  int TablePixel = 0;
  int CodesOut = 0;
  int ClearAt = 0;
  int NextWidthAt = 0;
};

// Codes a run of count pixels takes from a fresh table, limit codes a table.
int64_t TriangleCost(int64_t count, int64_t limit);
int64_t IntSqrt(int64_t x);
