/*
 * Writes generated frames as GIF data, reads them back and expects the same pixels and, on a
 * second save, the same bytes. One checking routine serves two parameterized suites and a flat
 * large frame, over both compressions, plain and interlaced row order, several table sizes and
 * three kinds of pixel content. The pixels come from seeded generators, so a failing case can be
 * repeated. A separate test unpacks the LZW codes of a saved frame with a small reader of its own,
 * to see where the encoder clears its table, which a round trip alone would not show.
 */
#include "gif/GIFImage.h"
#include "tests/gif/GIFTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>

namespace {

enum class Pattern { Random, Flat, Runs };

Bytes MakePixels(Pattern pattern, int width, int height, int colors, uint32_t seed)
{
  std::mt19937 random(seed);
  Bytes pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  switch (pattern) {
  case Pattern::Random:
    for (auto& p : pixels)
      p = static_cast<uint8_t>(random() % static_cast<uint32_t>(colors));
    break;
  case Pattern::Flat:
    // The highest index of the table, for example 255 with 256 colours, so a flat frame also uses
    // the top of the code range.
    std::fill(pixels.begin(), pixels.end(), static_cast<uint8_t>(colors - 1));
    break;
  case Pattern::Runs:
    // Runs of random lengths, often repeating the previous value's length.
    for (size_t at = 0; at < pixels.size();) {
      // Runs are 1 to 9 pixels long, or up to 700 in about one case of four; the inner loop cuts
      // the last one at the end of the frame.
      const size_t run = 1 + random() % (random() % 4 == 0 ? 700 : 9);
      const auto value = static_cast<uint8_t>(random() % static_cast<uint32_t>(colors));
      for (size_t i = 0; i < run && at < pixels.size(); ++i)
        pixels[at++] = value;
    }
    break;
  }
  return pixels;
}

// Saves, loads and saves again: the pixels come back and the second file is
// byte for byte the first.
void CheckRoundTrip(TGIFCompression compression, bool interlaced, int width, int height, int bits, Pattern pattern)
{
  const int colors = 1 << bits;
  // Each case gets a seed computed from its own parameters, so its pixels do not depend on which
  // other cases run.
  const uint32_t seed = static_cast<uint32_t>(width * 7919 + height * 131 + bits * 17 + static_cast<int>(pattern));
  TGIFImage image;
  image.SetCompression(compression);
  TGIFSubImage* first = AddFrame(image, width, height, colors, MakePixels(pattern, width, height, colors, seed),
                                 interlaced);
  // A second frame checks that the reader ends the first one at its terminator.
  TGIFSubImage* second = AddFrame(image, 3, 2, 4, {3, 2, 1, 0, 1, 2});
  const Bytes saved = SaveBytes(image);

  TGIFImage loaded;
  // Declared after the image, so it is destroyed first and can still detach its handler from a
  // living image.
  WarningLog log(loaded);
  // The second save must use the same coder as the first, or the byte comparison at the end would
  // compare two different encodings.
  loaded.SetCompression(compression);
  LoadBytes(loaded, saved);
  EXPECT_TRUE(log.messages.isEmpty()) << log.messages.join(QStringLiteral("; ")).toStdString();
  ASSERT_EQ(loaded.Images().GetCount(), 2);
  const TGIFSubImage* back = loaded.Images()[0];
  EXPECT_EQ(back->GetBoundsRect(), first->GetBoundsRect());
  EXPECT_EQ(back->GetInterlaced(), interlaced);
  // Holds because the count is a power of two, the only table sizes a GIF can state; 5 colours
  // would come back as 8.
  EXPECT_EQ(back->ColorMap()->GetCount(), colors);
  EXPECT_TRUE(FramePixels(*back) == FramePixels(*first)) << "pixels differ";
  EXPECT_EQ(FramePixels(*loaded.Images()[1]), FramePixels(*second));
  EXPECT_TRUE(SaveBytes(loaded) == saved) << "second save differs";
}

using SmallCase = std::tuple<TGIFCompression, bool, int, int, Pattern>;

class GIFRoundTripSmall : public ::testing::TestWithParam<SmallCase> {};

TEST_P(GIFRoundTripSmall, SaveLoadSaveIsIdentical)
{
  const auto [compression, interlaced, height, bits, pattern] = GetParam();
  CheckRoundTrip(compression, interlaced, 13, height, bits, pattern);
}

std::string SmallName(const ::testing::TestParamInfo<SmallCase>& info)
{
  const auto [compression, interlaced, height, bits, pattern] = info.param;
  static const char* patterns[] = {"Random", "Flat", "Runs"};
  // The test framework needs unique names of letters, digits and underscores; here RLE, not
  // interlaced, height 1, 8 bits, flat gives "RLEPlainH1B8Flat". The pattern's name is looked up
  // by enum value, so the array must keep the order of the enum.
  return std::string(compression == gcLZW ? "LZW" : "RLE") + (interlaced ? "Interlaced" : "Plain") + "H" +
         std::to_string(height) + "B" + std::to_string(bits) + patterns[static_cast<int>(pattern)];
}

// Range leaves out its end: heights run from 1 to 9 and bits from 1 to 8. The low heights leave
// some interlace passes without rows; at height 1 only the first pass has one, and from height 5
// on all four do.
INSTANTIATE_TEST_SUITE_P(Frames, GIFRoundTripSmall,
                         ::testing::Combine(::testing::Values(gcLZW, gcRLE), ::testing::Bool(),
                                            ::testing::Range(1, 10), ::testing::Range(1, 9),
                                            ::testing::Values(Pattern::Random, Pattern::Flat, Pattern::Runs)),
                         SmallName);

// Frames large enough to fill the code table several times.
using LargeCase = std::tuple<TGIFCompression, bool, int, Pattern>;

class GIFRoundTripLarge : public ::testing::TestWithParam<LargeCase> {};

TEST_P(GIFRoundTripLarge, SaveLoadSaveIsIdentical)
{
  const auto [compression, interlaced, bits, pattern] = GetParam();
  CheckRoundTrip(compression, interlaced, 301, 173, bits, pattern);
}

std::string LargeName(const ::testing::TestParamInfo<LargeCase>& info)
{
  const auto [compression, interlaced, bits, pattern] = info.param;
  static const char* patterns[] = {"Random", "Flat", "Runs"};
  return std::string(compression == gcLZW ? "LZW" : "RLE") + (interlaced ? "Interlaced" : "Plain") + "B" +
         std::to_string(bits) + patterns[static_cast<int>(pattern)];
}

INSTANTIATE_TEST_SUITE_P(Frames, GIFRoundTripLarge,
                         ::testing::Combine(::testing::Values(gcLZW, gcRLE), ::testing::Bool(),
                                            ::testing::Values(1, 2, 4, 8),
                                            ::testing::Values(Pattern::Random, Pattern::Flat, Pattern::Runs)),
                         LargeName);

TEST(GIFRoundTrip, FlatVgaFrameWithRunLengthCoding)
{
  CheckRoundTrip(gcRLE, false, 640, 480, 8, Pattern::Flat);
  CheckRoundTrip(gcLZW, false, 640, 480, 8, Pattern::Flat);
}

// The codes of a frame's image data as a decoder reads them (widths grow as
// the decoder's table fills; a clear code starts over).
std::vector<int> ReadCodes(const Bytes& data)
{
  const int codeSize = data[0];
  Bytes packed;
  // Joins the sub-blocks: each starts with its length, and a length of 0 ends the data. Codes may
  // straddle two blocks, so they are cut from the joined bytes.
  for (size_t at = 1; at < data.size() && data[at] != 0; at += 1 + data[at])
    packed.insert(packed.end(), data.begin() + static_cast<std::ptrdiff_t>(at + 1),
                  data.begin() + static_cast<std::ptrdiff_t>(at + 1 + data[at]));
  const int clear = 1 << codeSize;
  int width = codeSize + 1;
  int next = clear + 2;
  bool first = true;
  std::vector<int> codes;
  uint64_t buffer = 0;
  int bits = 0;
  size_t at = 0;
  for (;;) {
    while (bits < width && at < packed.size()) {
      buffer |= static_cast<uint64_t>(packed[at++]) << bits;
      bits += 8;
    }
    // The bytes ran out before an end code; the codes read so far are returned, and the caller
    // sees that the last is not the end code.
    if (bits < width)
      break;
    const int code = static_cast<int>(buffer & ((1u << width) - 1));
    buffer >>= width;
    bits -= width;
    codes.push_back(code);
    if (code == clear + 1)
      break;
    if (code == clear) {
      width = codeSize + 1;
      next = clear + 2;
      first = true;
      continue;
    }
    // The first code after a clear adds no string; each later one adds one until the table is
    // full. With code size 8, next goes from 258 to 512 in 254 steps, so after 255 codes the width
    // becomes 10. It stops growing at 12 bits.
    if (!first && next < 4096 && ++next == (1 << width) && width < 12)
      ++width;
    first = false;
  }
  return codes;
}

TEST(GIFRoundTrip, LzwStartsANewTableAfterCode4094)
{
  // Random pixels make a new string at almost every pixel.
  TGIFImage image;
  Bytes pixels(4000 * 5);
  std::mt19937 random(3);
  for (auto& p : pixels)
    p = static_cast<uint8_t>(random());
  AddFrame(image, 4000, 5, 256, pixels);
  const Bytes saved = SaveBytes(image);
  // Skips the 13 bytes of header and screen descriptor, the 10 of the image descriptor and the 768
  // of 256 local colours, and drops the file's trailer byte. The frame must therefore come without
  // extensions or a global table.
  const Bytes data(saved.begin() + 13 + 10 + 768, saved.end() - 1);
  const std::vector<int> codes = ReadCodes(data);
  ASSERT_EQ(codes.front(), 256);
  EXPECT_EQ(codes.back(), 257);
  EXPECT_LE(*std::max_element(codes.begin(), codes.end()), 4094);
  // Strings 258 to 4094 are made from 3837 codes; the 3838th string makes
  // the encoder clear the table.
  std::vector<size_t> clears;
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == 256)
      clears.push_back(i);
  ASSERT_GE(clears.size(), 3u);
  EXPECT_EQ(clears[1] - clears[0] - 1, 3838u);
  EXPECT_EQ(clears[2] - clears[1] - 1, 3838u);

  TGIFImage loaded;
  LoadBytes(loaded, saved);
  EXPECT_EQ(FramePixels(*loaded.Images()[0]), pixels);
  EXPECT_EQ(SaveBytes(loaded), saved);
}

} // namespace
