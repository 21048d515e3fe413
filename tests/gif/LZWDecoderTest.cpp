// The LZW decoder against a plain decoder written from the format's rules,
// on random code streams: valid ones, and damaged ones with codes the table
// does not hold yet, clear and end codes anywhere, and data that stops short.
// The decoder's fast path for well-formed tables must give the same pixels,
// the same stop and the same circular-table error as the plain walk.
#include "gif/LZWDecoder.h"
#include "gif/GIFTypes.h"
#include "platform/Streams.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Codes packed least significant bit first, in sub-blocks of random sizes.
class CodeWriter {
public:
  void Put(int code, int width)
  {
    Buffer |= static_cast<uint64_t>(code) << Bits;
    Bits += width;
    while (Bits >= 8) {
      Packed.push_back(static_cast<uint8_t>(Buffer));
      Buffer >>= 8;
      Bits -= 8;
    }
  }
  Bytes Finish(int codeSize, std::mt19937& random)
  {
    if (Bits > 0)
      Packed.push_back(static_cast<uint8_t>(Buffer));
    Bytes out{static_cast<uint8_t>(codeSize)};
    for (size_t at = 0; at < Packed.size();) {
      const size_t n = std::min<size_t>(Packed.size() - at, 1 + random() % 255);
      out.push_back(static_cast<uint8_t>(n));
      out.insert(out.end(), Packed.begin() + static_cast<std::ptrdiff_t>(at),
                 Packed.begin() + static_cast<std::ptrdiff_t>(at + n));
      at += n;
    }
    out.push_back(0);
    return out;
  }

private:
  Bytes Packed;
  uint64_t Buffer = 0;
  int Bits = 0;
};

// A random code stream that follows the decoder's code widths; damaged
// streams also hold codes past the next free entry.
Bytes RandomStream(int codeSize, int codes, bool damaged, std::mt19937& random)
{
  const int clear = 1 << codeSize, end = clear + 1;
  CodeWriter writer;
  int width = codeSize + 1, nextFree = clear + 2, growAt = 2 * clear;
  bool afterClear = true;
  const auto reset = [&] {
    width = codeSize + 1;
    nextFree = clear + 2;
    growAt = 2 * clear;
    afterClear = true;
  };
  writer.Put(clear, width);
  for (int i = 0; i < codes; ++i) {
    const int roll = static_cast<int>(random() % 1000);
    int code;
    if (roll < 4) {
      writer.Put(clear, width);
      reset();
      continue;
    }
    if (damaged && roll < 12 && nextFree + 1 < (1 << width))
      code = nextFree + 1 + static_cast<int>(random() % static_cast<unsigned>((1 << width) - nextFree - 1));
    else if (damaged && roll < 14)
      code = end;
    else if (afterClear || random() % 3 == 0)
      code = static_cast<int>(random() % static_cast<unsigned>(clear));
    else {
      // A defined string (or the one being defined), long ones favoured.
      const int span = nextFree - end;
      code = end + 1 + static_cast<int>(random() % static_cast<unsigned>(span));
      if (random() % 4 == 0)
        code = nextFree - static_cast<int>(random() % 3);
      if (code <= end)
        code = static_cast<int>(random() % static_cast<unsigned>(clear));
    }
    writer.Put(code, width);
    if (afterClear) {
      afterClear = false;
    } else if (nextFree < 4096) {
      ++nextFree;
      if (nextFree >= growAt && growAt < 4096) {
        growAt *= 2;
        ++width;
      }
    }
  }
  if (!damaged || random() % 2 == 0)
    writer.Put(end, width);
  return writer.Finish(codeSize, random);
}

// The rows in the order the data fills them.
std::vector<int> RowOrder(int height, bool interlaced)
{
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y)
      rows.push_back(y);
    return rows;
  }
  for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
    for (int y = start; y < height; y += step)
      rows.push_back(y);
  return rows;
}

struct Decoded {
  Bytes pixels;
  bool circular = false;
};

// The format's decoder, one string at a time through a stack.
Decoded ReferenceDecode(const Bytes& data, int width, int height, bool interlaced, uint8_t fill)
{
  Decoded result{Bytes(static_cast<size_t>(width) * height, fill)};
  const int codeSize = data[0];
  // The bits of the sub-blocks, in order.
  Bytes bytes;
  for (size_t at = 1; at < data.size() && data[at] != 0; at += 1 + data[at])
    bytes.insert(bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at + 1),
                 data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + 1 + data[at])));
  size_t bitPos = 0;
  int codeWidth = 0;
  const auto next = [&]() -> int {
    if (bitPos + static_cast<size_t>(codeWidth) > bytes.size() * 8)
      return -1;
    int code = 0;
    for (int b = 0; b < codeWidth; ++b, ++bitPos)
      code |= ((bytes[bitPos / 8] >> (bitPos % 8)) & 1) << b;
    return code;
  };
  const int clear = 1 << codeSize, end = clear + 1;
  std::array<int, 4096> prefix{}, suffix{};
  for (int i = 0; i < clear; ++i)
    suffix[static_cast<size_t>(i)] = i;
  int nextFree = 0, growAt = 0, first = 0, previous = 0;
  const auto reset = [&] {
    for (int i = clear; i < 4096; ++i)
      prefix[static_cast<size_t>(i)] = suffix[static_cast<size_t>(i)] = 0;
    codeWidth = codeSize + 1;
    nextFree = clear + 2;
    growAt = 2 * clear;
  };
  reset();
  const std::vector<int> rows = RowOrder(height, interlaced);
  const size_t total = result.pixels.size();
  size_t written = 0;
  const auto put = [&](int pixel) {
    if (written < total) {
      const size_t row = static_cast<size_t>(rows[written / static_cast<size_t>(width)]);
      result.pixels[row * static_cast<size_t>(width) + written % static_cast<size_t>(width)] =
          static_cast<uint8_t>(pixel);
    }
    ++written;
  };
  int code = clear;
  for (;;) {
    if (code == clear) {
      reset();
      do
        code = next();
      while (code == clear);
      if (code < 0 || code == end)
        return result;
      first = previous = code;
      put(code);
    } else {
      std::vector<int> stack;
      int current = code;
      if (code >= nextFree) {
        stack.push_back(first);
        current = previous;
      }
      while (current >= clear) {
        if (prefix[static_cast<size_t>(current)] == current || stack.size() >= 8191) {
          result.circular = true;
          return result;
        }
        stack.push_back(suffix[static_cast<size_t>(current)]);
        current = prefix[static_cast<size_t>(current)];
      }
      first = suffix[static_cast<size_t>(current)];
      stack.push_back(first);
      for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        put(*it);
      if (nextFree < 4096) {
        prefix[static_cast<size_t>(nextFree)] = previous;
        suffix[static_cast<size_t>(nextFree)] = first & 0xFF;
        ++nextFree;
        if (nextFree >= growAt && growAt < 4096) {
          growAt *= 2;
          ++codeWidth;
        }
      }
      previous = code;
    }
    // Once the frame is full the decoder still reads the code that follows
    // (normally the end code), so a looping table there is still an error.
    if (written > total)
      return result;
    code = next();
    if (code < 0 || code == end)
      return result;
  }
}

Decoded OurDecode(const Bytes& data, int width, int height, bool interlaced, uint8_t fill)
{
  Decoded result{Bytes(static_cast<size_t>(width) * height, fill)};
  TMemoryStream stream;
  stream.Write(data.data(), static_cast<int64_t>(data.size()));
  stream.SetPosition(0);
  TLZWDecoder decoder(stream, [](const char*) {});
  try {
    decoder.Decode([&](int row) { return result.pixels.data() + static_cast<size_t>(row) * width; }, width, height,
                   interlaced);
  } catch (const GIFException&) {
    result.circular = true;
  }
  return result;
}

TEST(LZWDecoder, MatchesThePlainDecoderOnRandomStreams)
{
  std::mt19937 random(12345);
  int circular = 0;
  for (int round = 0; round < 3000; ++round) {
    // Every code size the 12-bit codes hold, 2 to 11 (1 widens its codes
    // earlier than this plain decoder does; the GIF tests compare it with giflib).
    const int codeSize = 2 + static_cast<int>(random() % 10);
    const bool damaged = round % 3 == 0;
    const int codes = 1 + static_cast<int>(random() % (round % 10 == 0 ? 6000 : 400));
    const Bytes data = RandomStream(codeSize, codes, damaged, random);
    const int width = 1 + static_cast<int>(random() % 70);
    const int height = 1 + static_cast<int>(random() % 40);
    const bool interlaced = random() % 4 == 0;
    const Decoded expected = ReferenceDecode(data, width, height, interlaced, 0xEE);
    const Decoded got = OurDecode(data, width, height, interlaced, 0xEE);
    ASSERT_EQ(got.circular, expected.circular) << "round " << round;
    if (!expected.circular) {
      ASSERT_EQ(got.pixels, expected.pixels) << "round " << round << " code size " << codeSize << " " << width << "x"
                                             << height << (interlaced ? " interlaced" : "");
    }
    circular += expected.circular;
  }
  // The damaged streams reach the looping-table error now and then.
  EXPECT_GT(circular, 0);
}

} // namespace
