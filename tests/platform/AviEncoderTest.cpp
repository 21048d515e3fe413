// The compressors behind compressed AVI streams: our RLE8, the listing of
// this machine's encoders, and a frame through each listed encoder and back
// through its decoder.
#include "platform/AviEncoder.h"
#include "platform/AviCodec.h"
#include "platform/Bitmap.h"
#include "platform/RiffReader.h"
#include "platform/Rle8Encoder.h"
#include "tests/common/GraphicTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

namespace {

constexpr uint32_t kMjpg = MakeFourCC('M', 'J', 'P', 'G');
constexpr uint32_t kCvid = MakeFourCC('c', 'v', 'i', 'd');
constexpr uint32_t kMrle = MakeFourCC('m', 'r', 'l', 'e');

// A frame with a colour gradient, so that lossy encoders keep something to compare.
std::unique_ptr<TBitmap> Picture(int width, int height, TPixelFormat format)
{
  // The gradient is written at 3 bytes a pixel, so the bitmap has to start as 24-bit and is
  // converted to the wanted format at the end.
  auto b = BlankBitmap(width, height, pf24bit);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = b->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      // The last column reaches 255: at width 64, x = 63 gives 63 * 255 / 63. The lower bound of 1
      // keeps a picture one pixel wide from dividing by zero.
      row[3 * x] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
      row[3 * x + 1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
      row[3 * x + 2] = 128;
    }
  }
  b->SetPixelFormat(format);
  return b;
}

struct Packet {
  std::vector<uint8_t> Bytes;
  bool Key;
};

// The sink copies each packet's bytes, so they can be examined after the encoder has returned. It
// holds the vector by reference, which must therefore outlive it.
AviPacketSink Collect(std::vector<Packet>& packets)
{
  return [&packets](const uint8_t* data, size_t size, bool key) {
    packets.push_back({std::vector<uint8_t>(data, data + size), key});
    return true;
  };
}

bool HasHandler(const std::vector<AviEncoderInfo>& list, uint32_t handler)
{
  return std::any_of(list.begin(), list.end(), [&](const AviEncoderInfo& e) { return e.Handler == handler; });
}

} // namespace

TEST(Rle8Row, RunsAbsoluteStretchesAndShortLiterals)
{
  struct Case {
    std::vector<uint8_t> Row;
    std::vector<uint8_t> Expected;
  };
  // A run is written as count and value, a literal stretch as 0, count and the bytes, padded to an
  // even number. Stretches of one or two pixels must become runs of one, because 0 1 and 0 2 mean
  // end of bitmap and delta in RLE8. That is why {1, 2} gives {1, 1, 1, 2} and {1, 2, 3} gives a
  // literal with a padding zero.
  const Case cases[] = {
      {{5, 5, 5, 5}, {4, 5}},
      {{1, 2}, {1, 1, 1, 2}},
      {{1, 2, 3}, {0, 3, 1, 2, 3, 0}},
      {{1, 2, 3, 4, 9, 9, 9}, {0, 4, 1, 2, 3, 4, 3, 9}},
      {{7, 7, 1, 2, 2, 2}, {2, 7, 1, 1, 3, 2}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    Rle8EncodeRow(c.Row.data(), static_cast<int>(c.Row.size()), out);
    EXPECT_EQ(out, c.Expected);
  }
}

TEST(Rle8Row, LongRunsSplitAt255)
{
  const std::vector<uint8_t> row(300, 4);
  std::vector<uint8_t> out;
  Rle8EncodeRow(row.data(), 300, out);
  // The count is a single byte, so 300 equal pixels become runs of 255 and 45.
  EXPECT_EQ(out, (std::vector<uint8_t>{255, 4, 45, 4}));
}

TEST(AviEncoder, Rle8TakesOnly8BitFrames)
{
  AviEncoderSettings s;
  s.Handler = kMrle;
  std::unique_ptr<AviEncoder> encoder;
  EXPECT_EQ(AviEncoder::Create(s, *Picture(8, 4, pf24bit), encoder), AviEncoder::Result::Refused);
  ASSERT_EQ(AviEncoder::Create(s, *Picture(8, 4, pf8bit), encoder), AviEncoder::Result::Ok);
  const std::vector<uint8_t> format = encoder->StreamFormat();
  // The stream format is a 40-byte BITMAPINFOHEADER followed by 256 colours of 4 bytes. Offset 14
  // in it is the bit count and offset 16 the compression.
  ASSERT_EQ(format.size(), 40u + 1024u);
  EXPECT_EQ(format[16], 1); // BI_RLE8
  EXPECT_EQ(format[14], 8);
}

TEST(AviEncoder, UnknownFourCCHasNoEncoder)
{
  AviEncoderSettings s;
  s.Handler = MakeFourCC('Q', 'Q', 'Z', '9');
  std::unique_ptr<AviEncoder> encoder;
  EXPECT_EQ(AviEncoder::Create(s, *Picture(16, 16, pf24bit), encoder), AviEncoder::Result::NoEncoder);
  EXPECT_FALSE(encoder);
}

TEST(AviEncoder, CinepakRefusesOddSizes)
{
  AviEncoderSettings s;
  s.Handler = kCvid;
  std::unique_ptr<AviEncoder> encoder;
  const auto result = AviEncoder::Create(s, *Picture(101, 51, pf24bit), encoder);
  // A machine without the encoder answers NoEncoder, which says nothing about sizes; the refusal
  // can be tested just where the encoder exists.
  if (result == AviEncoder::Result::NoEncoder)
    GTEST_SKIP() << "no cinepak encoder here";
  EXPECT_EQ(result, AviEncoder::Result::Refused);
  // The list must agree with Create: the encoder is missing at the size it refuses and offered at
  // 100x52, where both sides are multiples of 4.
  EXPECT_FALSE(HasHandler(ListAviEncoders(101, 51, 24, 1000), kCvid));
  EXPECT_TRUE(HasHandler(ListAviEncoders(100, 52, 24, 1000), kCvid));
}

TEST(AviEncoder, ListHasMotionJpegAndRle8OnlyAt8Bits)
{
  const auto at24 = ListAviEncoders(100, 50, 24, 1000);
  EXPECT_TRUE(HasHandler(at24, kMjpg));
  EXPECT_FALSE(HasHandler(at24, kMrle));
  EXPECT_TRUE(HasHandler(ListAviEncoders(100, 50, 8, 1000), kMrle));
  for (const AviEncoderInfo& e : at24) {
    EXPECT_FALSE(e.Description.isEmpty());
    EXPECT_FALSE(e.Driver.isEmpty());
  }
}

// Every encoder the list offers writes a frame that its decoder reads back
// at the same size, from every depth the program can hand it.
TEST(AviEncoder, EveryListedEncoderRoundTrips)
{
  const int width = 64, height = 48;
  for (TPixelFormat depth : {pf8bit, pf24bit}) {
    const int bits = TBitmap::BitsFor(depth);
    for (const AviEncoderInfo& info : ListAviEncoders(width, height, bits, 1000)) {
      SCOPED_TRACE(FourCCText(info.Handler).toStdString() + " at " + std::to_string(bits));
      AviEncoderSettings s;
      s.Handler = info.Handler;
      s.KeyFrameEvery = 10;
      const auto frame = Picture(width, height, depth);
      std::unique_ptr<AviEncoder> encoder;
      ASSERT_EQ(AviEncoder::Create(s, *frame, encoder), AviEncoder::Result::Ok);
      std::vector<Packet> packets;
      ASSERT_TRUE(encoder->Encode(*frame, Collect(packets)));
      // An encoder may hold a frame back until it is flushed. Both calls collect into the same
      // vector, so the single packet may come from either.
      ASSERT_TRUE(encoder->Flush(Collect(packets)));
      ASSERT_EQ(packets.size(), 1u);
      // The first frame has nothing before it to build on, so it must be a key frame.
      EXPECT_TRUE(packets[0].Key);
      // The decoder is set up from nothing but the encoder's stream format, the way a reader of
      // the AVI file would do it.
      auto decoder = AviCodec::Create(encoder->StreamFormat());
      ASSERT_TRUE(decoder) << "no decoder";
      TBitmap out;
      ASSERT_TRUE(decoder->Send(packets[0].Bytes.data(), packets[0].Bytes.size()));
      int got = decoder->Receive(&out);
      // 0 means that no picture is ready yet. Sending null marks the end of the data and makes a
      // decoder that delays its output give up the frame.
      if (got == 0) {
        decoder->Send(nullptr, 0);
        got = decoder->Receive(&out);
      }
      ASSERT_EQ(got, 1);
      EXPECT_EQ(out.Width(), width);
      EXPECT_EQ(out.Height(), height);
    }
  }
}

TEST(AviEncoder, Rle8DecodesToTheSamePixels)
{
  AviEncoderSettings s;
  s.Handler = kMrle;
  // The width of 37 is no multiple of 4, so the rows carry padding that must not end up in the
  // picture.
  const auto frame = Picture(37, 9, pf8bit);
  std::unique_ptr<AviEncoder> encoder;
  ASSERT_EQ(AviEncoder::Create(s, *frame, encoder), AviEncoder::Result::Ok);
  std::vector<Packet> packets;
  ASSERT_TRUE(encoder->Encode(*frame, Collect(packets)));
  auto decoder = AviCodec::Create(encoder->StreamFormat());
  ASSERT_TRUE(decoder);
  TBitmap out;
  ASSERT_TRUE(decoder->Send(packets[0].Bytes.data(), packets[0].Bytes.size()));
  ASSERT_EQ(decoder->Receive(&out), 1);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 37; ++x)
      ASSERT_EQ(out.PixelColor(x, y), frame->PixelColor(x, y)) << x << "," << y;
}

TEST(AviEncoder, AFrameOfAnotherSizeFails)
{
  AviEncoderSettings s;
  s.Handler = kMjpg;
  std::unique_ptr<AviEncoder> encoder;
  ASSERT_EQ(AviEncoder::Create(s, *Picture(32, 32, pf24bit), encoder), AviEncoder::Result::Ok);
  std::vector<Packet> packets;
  // The size is fixed when the encoder is created; another frame size makes Encode return false.
  EXPECT_FALSE(encoder->Encode(*Picture(16, 32, pf24bit), Collect(packets)));
}

TEST(AviEncoder, QualityRulesTheQuantiser)
{
  const auto frame = Picture(160, 120, pf24bit);
  // Compresses the same frame at one quality and returns the packet's size. The checks inside are
  // EXPECT because ASSERT cannot be used in a function that returns a value; with no packet the
  // size is 0, which fails the comparisons below without touching packets[0].
  auto bytesAt = [&](uint32_t quality) {
    AviEncoderSettings s;
    s.Handler = kMjpg;
    s.Quality = quality;
    std::unique_ptr<AviEncoder> encoder;
    EXPECT_EQ(AviEncoder::Create(s, *frame, encoder), AviEncoder::Result::Ok);
    std::vector<Packet> packets;
    EXPECT_TRUE(encoder->Encode(*frame, Collect(packets)));
    EXPECT_TRUE(encoder->Flush(Collect(packets)));
    return packets.empty() ? size_t{0} : packets[0].Bytes.size();
  };
  const size_t low = bytesAt(0), middle = bytesAt(7500), high = bytesAt(10000);
  EXPECT_LT(low, middle);
  EXPECT_LT(middle, high);
}

// A trial that breaks down gives its worker back: on one worker the trials
// behind it still run, and the list comes back without that encoder.
TEST(AviEncoderList, AThrowingTrialCannotHangTheList)
{
  // Leaves one worker and makes the trial of the Motion JPEG encoder throw. If that worker were
  // lost, nobody would run the remaining trials.
  SetAviEncoderTrialsForTests(1, kMjpg);
  // The thread is detached and may outlive a failed test, so the promise is shared with it. A
  // future taken from a promise does not wait when destroyed, as one from std::async would, so a
  // hang ends as a failure after the time limit.
  auto done = std::make_shared<std::promise<std::vector<AviEncoderInfo>>>();
  auto result = done->get_future();
  // A size no other test lists, so no trial's answer is kept from before.
  std::thread([done] { done->set_value(ListAviEncoders(46, 30, 24, 77)); }).detach();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "the list hangs";
  // Returns to the normal settings for the tests that follow, once the list is complete.
  SetAviEncoderTrialsForTests(0, 0);
  const auto list = result.get();
  EXPECT_FALSE(HasHandler(list, kMjpg));
  EXPECT_GE(list.size(), 2u);
}
