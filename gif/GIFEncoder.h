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
  bool AdvancePixel();
  uint8_t Pixel() const { return Pixels[CurrentPixel]; }
  void CheckPixel(int value) const;
  static uint16_t CodeLimit(int bits) { return static_cast<uint16_t>((1u << bits) - 1); }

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

// Strings of the LZW table, found by hashing (prefix code, pixel) keys into
// 8009 slots with open addressing.
class THashTable {
public:
  static constexpr int Size = 8009;
  THashTable() { Reset(); }
  void Reset() { Slots.fill(0xFFFFFFFFu); }
  // False when no free slot can be reached (the caller then starts a new table).
  bool Store(uint32_t key, int code);
  int Find(uint32_t key) const;

private:
  static int SlotOf(uint32_t key) { return static_cast<int>((key ^ (key >> 4)) % Size); }
  static int NextSlot(int slot)
  {
    slot -= slot == 0 ? 1 : Size - slot;
    return slot < 0 ? slot + Size : slot;
  }
  std::array<uint32_t, Size> Slots;
};

class TLZWEncoder : public TGIFEncoder {
protected:
  void PutCode(int code) override;
  void PutClear() override;
  void EncodeImage() override;

private:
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
