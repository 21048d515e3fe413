#pragma once

#include "gif/GIFTypes.h"

#include <array>
#include <cstdint>
#include <functional>

class TStream;

// Reads GIF image data (the code-size byte, LZW codes in sub-blocks, the
// terminator) into a frame's pixel buffer. Short or damaged data ends the
// frame: the pixels not reached keep what the buffer held. Every table and
// stack access is bounded.
class TLZWDecoder {
public:
  using TWarn = std::function<void(const char* message)>;
  TLZWDecoder(TStream& stream, TWarn warn) : Stream(stream), Warn(std::move(warn)) {}

  // Raises GIFException for a string table that loops on itself. Missing
  // data and a code size outside 1 to 11 leave the frame as it was filled
  // (with a warning).
  // Once per decoder. rowAt(y) answers where row y of the frame is stored; it is asked just
  // before the row is decoded, so storage can grow with the data.
  using TRowAt = std::function<uint8_t*(int row)>;
  void Decode(const TRowAt& rowAt, int width, int height, bool interlaced);
  // The most pixels the codes read so far can give: a code gives at most
  // 4096, and at most one more than the code before it since the last
  // clear code (the entry it names is at most that long). A frame asking
  // more keeps the fill in the rest whatever its data says.
  uint64_t PixelCapacity() const { return Capacity + CodesYield(CodesSinceClear); }

private:
  static constexpr int TableSize = 4096;
  static constexpr int StackSize = 8192;
  static constexpr int EndOfData = -2;

  // The next pixel, or a negative value when the data ends.
  int NextPixel()
  {
    if (StackPointer == 0) {
      const int status = DecodeString();
      if (status < 0)
        return status;
    }
    return Stack[static_cast<size_t>(--StackPointer)];
  }
  // Puts the next code's string on the stack (last pixel at the bottom);
  // negative when the data ends.
  int DecodeString();
  int GetCode()
  {
    if (BitCount >= CodeWidth && !FirstCode) {
      const int code = static_cast<int>(BitBuffer & ((1u << CodeWidth) - 1u));
      BitBuffer >>= CodeWidth;
      BitCount -= CodeWidth;
      return code;
    }
    return GetCodeSlow();
  }
  int GetCodeSlow();
  // Fills count pixels from the stack and the codes that follow; false when
  // the data ended first.
  bool FillRow(uint8_t* out, int count);
  // Copies up to count pixels of the pending string; the number copied.
  int DrainStack(uint8_t* out, int count);
  bool FetchBlock();
  void ResetTable();
  int EndCode();
  void SkipSubBlocks();
  // With the stream just after a code-size byte that is also a block's
  // first byte (0x21, 0x2C, 0x3B): whether the frame's data follows it (the
  // byte is a damaged code size) rather than the next block beginning there
  // (the frame has no data).
  bool DataFollowsBlockByte(uint8_t byte);
  [[noreturn]] static void RaiseCircular();
  // The most pixels n codes after a clear code can give.
  static uint64_t CodesYield(uint64_t n);

  TStream& Stream;
  TWarn Warn;

  int CodeSize = 0;
  int ClearCode = 0;
  int EndCodeValue = 0;
  int CodeWidth = 0;
  int GrowAt = 0;
  int NextFree = 0;
  int HighWater = 0; // entries below it may hold strings of an earlier table
  std::array<uint16_t, TableSize> Prefix{};
  std::array<uint8_t, TableSize> Suffix{};
  // String lengths, kept while every code since the last clear was one the
  // table defines: then each string ends at a root within Length steps and
  // FillRow writes it straight into the row.
  std::array<uint16_t, TableSize> Length{};
  bool Sane = false;
  std::array<uint8_t, StackSize> Stack{};
  int StackPointer = 0;
  int FirstPixel = 0;
  int PreviousCode = 0;

  std::array<uint8_t, 256> Block{};
  int BlockLength = 0;
  int BlockPosition = 0;
  uint64_t BitBuffer = 0;
  int BitCount = 0;
  bool TerminatorRead = false;
  // The stream ended where a sub-block's length was due.
  bool DataEnded = false;
  bool FirstCode = true;
  bool Ended = false;
  // Pixel codes read since the last clear code, and what the codes before
  // it could give.
  uint64_t CodesSinceClear = 0;
  uint64_t Capacity = 0;
};
