// The reader's frame n is the n-th picture shown, whatever order the codec
// stores its pictures in (B-frames, open runs, several key frames, B-frames
// that others refer to): every frame, visited in any order, equals the
// picture libavcodec hands out n-th when it decodes the whole file.
#include "output/AviToBitmap.h"
#include "output/AviWriter.h"

#include "platform/AvHandles.h"
#include "platform/AviContainer.h"
#include "platform/AviDemuxer.h"
#include "platform/AviFile.h"
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "platform/Edition.h"
#include "platform/Streams.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "tests/common/GraphicTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/common/AviReferenceDecode.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

namespace {

// The fixtures of tests/data/avi made by make_avi_fixtures.sh.
const char* const kFixtures[] = {"avi/mpeg4-bframes.avi", "avi/h264-pyramid.avi", "avi/mjpg-moving.avi",
                                 "avi/rgb24.avi"};

QString Fixture(const char* name) { return QString::fromStdString(TestDataPath(name)); }

std::vector<int> Visits(const char* order, int count)
{
  std::vector<int> v(static_cast<size_t>(count));
  std::iota(v.begin(), v.end(), 0);
  if (std::string(order) == "reverse") {
    std::reverse(v.begin(), v.end());
  } else if (std::string(order) == "random") {
    std::mt19937 random(7);
    std::vector<int> more;
    for (int round = 0; round < 3; ++round) {
      std::shuffle(v.begin(), v.end(), random);
      more.insert(more.end(), v.begin(), v.end());
    }
    v = more;
  }
  return v;
}

class AviFrameOrderTest : public ::testing::Test {
protected:
  void SetUp() override { SetEdition(Edition::Russian); }
  DialogScript script; // any message box fails the test
};

// Reads every frame of path in the three orders and compares each with want.
void ExpectFramesInAnyOrder(const QString& path, const std::vector<const ReferencePicture*>& want)
{
  const int count = static_cast<int>(want.size());
  for (const char* order : {"forward", "reverse", "random"}) {
    SCOPED_TRACE(order);
    TAviToBitmap reader;
    ASSERT_TRUE(reader.Open(path) && reader.OpenVideoStream());
    auto target = BlankBitmap(want[0]->Width, want[0]->Height, pf24bit);
    for (int frame : Visits(order, count)) {
      ASSERT_TRUE(reader.GetFrame(frame, target.get())) << frame;
      ASSERT_TRUE(SamePicture(*target, *want[static_cast<size_t>(frame)])) << "frame " << frame;
    }
  }
}

TEST_F(AviFrameOrderTest, EveryFrameIsTheDecodersPictureOfItsPlaceInAnyOrder)
{
  for (const char* name : kFixtures) {
    const std::vector<ReferencePicture> reference = ReferenceDecode(Fixture(name));
    ASSERT_GE(reference.size(), 8u) << name;
    // Each picture differs from the one before, so a wrong pick shows.
    for (size_t i = 1; i < reference.size(); ++i)
      ASSERT_NE(reference[i].Rows, reference[i - 1].Rows) << name << " " << i;
    const int count = static_cast<int>(reference.size());
    for (const char* order : {"forward", "reverse", "random"}) {
      SCOPED_TRACE(std::string(name) + " " + order);
      TAviToBitmap reader;
      ASSERT_TRUE(reader.Open(Fixture(name)));
      PAVISTREAM stream;
      ASSERT_TRUE(reader.GetStream(stream, 0));
      AVISTREAMINFO info;
      ASSERT_TRUE(reader.ReadStreamInfo(stream, info));
      ASSERT_EQ(static_cast<int>(info.dwLength), count);
      ASSERT_TRUE(reader.OpenVideoStream());
      auto target = BlankBitmap(reference[0].Width, reference[0].Height, pf24bit);
      for (int frame : Visits(order, count)) {
        ASSERT_TRUE(reader.GetFrame(frame, target.get())) << frame;
        ASSERT_TRUE(SamePicture(*target, reference[static_cast<size_t>(frame)])) << "frame " << frame;
      }
      EXPECT_FALSE(reader.GetFrame(count, target.get()));
    }
  }
  EXPECT_TRUE(script.Log().empty());
}

// RLE8 (our writer's), whose delta frames draw over the frame before.
TEST_F(AviFrameOrderTest, Rle8FramesAreTheDecodersPictures)
{
  const QString path = TestTempDir() + "/order-rle8.avi";
  TAviWriter* w = AviWriterCreate(path, 40);
  AVICOMPRESSOPTIONS o;
  o.fccType = MakeFourCC('v', 'i', 'd', 's');
  o.fccHandler = MakeFourCC('M', 'R', 'L', 'E');
  o.dwKeyFrameEvery = 4;
  o.dwFlags = AVICOMPRESSF_KEYFRAMES;
  for (int i = 0; i < 10; ++i) {
    auto frame = BlankBitmap(24, 16, pf24bit);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) // a square moving over a flat ground
        frame->ScanLine(y)[3 * x + 1] = (x >= i && x < i + 6 && y >= 4 && y < 10) ? 255 : 40;
    frame->SetPixelFormat(pf8bit);
    if (i == 0) {
      ASSERT_EQ(AviWriterSetCompression(w, frame.get(), &o), 0);
    }
    ASSERT_EQ(AviWriterAddFrame(w, frame.get()), 0);
  }
  ASSERT_EQ(AviWriterClose(w), 0);
  const std::vector<ReferencePicture> reference = ReferenceDecode(path);
  ASSERT_EQ(reference.size(), 10u);
  std::vector<const ReferencePicture*> want;
  for (const ReferencePicture& p : reference)
    want.push_back(&p);
  ExpectFramesInAnyOrder(path, want);
}

// An empty chunk shows the picture before it again, and costs no decoding.
TEST_F(AviFrameOrderTest, AnEmptyChunkShowsThePictureBeforeIt)
{
  const QString source = Fixture("avi/mjpg-moving.avi");
  const std::vector<ReferencePicture> reference = ReferenceDecode(source);
  AviFile file;
  ASSERT_EQ(file.Open(source), AviFile::Ok);
  const AviFile::Stream& stream = file.StreamAt(0);
  const QByteArray bytes = ReadFileBytes(source);
  const std::vector<DemuxedPacket> packets = DemuxedPackets(source);
  ASSERT_EQ(packets.size(), reference.size());
  const QString path = TestTempDir() + "/order-gap.avi";
  std::vector<const ReferencePicture*> want;
  {
    TFileStream out(path, fmCreate);
    AviContainer avi(out);
    const int s = avi.AddStream(stream.Header);
    avi.SetFormat(s, stream.Format);
    for (size_t c = 0; c < packets.size(); ++c) {
      const QByteArray data = bytes.mid(static_cast<int>(packets[c].Offset), packets[c].Size);
      ASSERT_TRUE(avi.WriteChunk(s, reinterpret_cast<const uint8_t*>(data.constData()),
                                 static_cast<uint32_t>(data.size()), 1, AVIIF_KEYFRAME));
      want.push_back(&reference[c]);
      if (c == 3 || c == 5) {
        ASSERT_TRUE(avi.WriteChunk(s, nullptr, 0, 1, 0));
        want.push_back(&reference[c]);
      }
    }
    ASSERT_TRUE(avi.Finish());
  }
  ExpectFramesInAnyOrder(path, want);
  AviFrameSource frames(path);
  TBitmap picture;
  for (int frame = 0; frame < static_cast<int>(want.size()); ++frame)
    ASSERT_EQ(frames.Decode(frame, picture), AviFrameSource::Ok);
  // Read forward, no packet is decoded twice (the walk's pictures serve).
  EXPECT_LE(frames.PacketsDecoded(), static_cast<int64_t>(reference.size()));
}

// What the first picture costs a decoder of the reader's own: its packet
// and those the decoder holds back before it lets a picture out
// (B-frames). Jumps are judged beyond it.
int64_t DecoderDelay(const QString& path)
{
  const std::unique_ptr<AviDemuxer> demuxer = AviDemuxer::Open(path);
  EXPECT_TRUE(demuxer);
  if (!demuxer)
    return 0;
  AviDemuxer::Decoder decoder = demuxer->OpenDecoder(1);
  AvPacketPtr packet(av_packet_alloc());
  AvFramePtr frame(av_frame_alloc());
  int64_t sent = 0;
  while (decoder && demuxer->Read(packet.get())) {
    demuxer->Send(decoder, packet.get());
    av_packet_unref(packet.get());
    ++sent;
    if (avcodec_receive_frame(decoder.get(), frame.get()) == 0)
      break;
  }
  return sent - 1;
}

// Stepping on decodes each packet once; a jump (once the decode of the
// whole stream has passed the frame, on a reader that has stepped through
// the file or on a fresh one) decodes no more than the run of its frame and
// the run before it, and what the decoder holds back (each checked against
// what the whole stream's decode gave it).
TEST_F(AviFrameOrderTest, SteppingOnNeverDecodesFromTheKeyFrameAgain)
{
  for (const char* name : {"avi/mpeg4-bframes.avi", "avi/h264-pyramid.avi"}) {
    SCOPED_TRACE(name);
    const std::vector<DemuxedPacket> chunks = DemuxedPackets(Fixture(name));
    const int count = static_cast<int>(chunks.size());
    std::vector<int> keys;
    for (int c = 0; c < count; ++c)
      if (chunks[static_cast<size_t>(c)].Key)
        keys.push_back(c);
    ASSERT_GE(keys.size(), 3u);
    const int64_t delay = DecoderDelay(Fixture(name));
    TBitmap picture;
    AviFrameSource forward(Fixture(name));
    for (int frame = 0; frame < count; ++frame)
      ASSERT_EQ(forward.Decode(frame, picture), AviFrameSource::Ok) << frame;
    EXPECT_LE(forward.PacketsDecoded(), count);

    // The longest two neighbouring runs, and a little of the third that
    // brings the last pictures of a run out of the decoder.
    int longest = 0;
    keys.push_back(count);
    for (size_t k = 2; k < keys.size(); ++k)
      longest = std::max(longest, keys[k] - keys[k - 2]);
    for (int frame : Visits("random", count)) {
      const int64_t before = forward.PacketsDecoded();
      ASSERT_EQ(forward.Decode(frame, picture), AviFrameSource::Ok) << frame;
      EXPECT_LE(forward.PacketsDecoded() - before, longest + 4 + delay) << frame;
      AviFrameSource fresh(Fixture(name));
      ASSERT_EQ(fresh.Decode(frame, picture), AviFrameSource::Ok) << frame;
      EXPECT_LE(fresh.PacketsDecoded(), std::min(frame, longest) + 4 + delay) << frame;
    }
  }
}

// A jump to a frame the forward decode has passed lands on a fresh
// decoder: it decodes about one key-frame run, the run of its frame. Only
// pictures shown before their key frame's own (the first ones of an open
// run) need the run before, so on average a jump costs no more than the
// longest run beyond what the decoder holds back. With intra refresh a key
// picture is whole only some packets on: a reader that has met that goes
// to the key before at once, rather than decoding on from the near one
// until it gives up.
TEST_F(AviFrameOrderTest, AJumpDecodesAboutOneRun)
{
  for (const char* name : {"avi/h264-opengop.avi", "avi/mpeg4-g12.avi", "avi/h264-intra-refresh.avi"}) {
    SCOPED_TRACE(name);
    const std::vector<DemuxedPacket> chunks = DemuxedPackets(Fixture(name));
    const int count = static_cast<int>(chunks.size());
    int longest = 0, key = 0;
    for (int c = 1; c <= count; ++c)
      if (c == count || chunks[static_cast<size_t>(c)].Key) {
        longest = std::max(longest, c - key);
        key = c;
      }
    ASSERT_LT(longest, count);
    const int64_t delay = DecoderDelay(Fixture(name));
    TBitmap picture;
    AviFrameSource jump(Fixture(name));
    ASSERT_EQ(jump.Decode(count - 1, picture), AviFrameSource::Ok);
    int64_t total = 0;
    for (int frame = 0; frame < count; ++frame) {
      // Each jump from the far end of the file, so no decode goes on.
      ASSERT_EQ(jump.Decode(frame % 2 ? count - 1 : 0, picture), AviFrameSource::Ok) << frame;
      const int64_t before = jump.PacketsDecoded();
      ASSERT_EQ(jump.Decode(frame, picture), AviFrameSource::Ok) << frame;
      total += jump.PacketsDecoded() - before;
    }
    EXPECT_LE(static_cast<double>(total) / count, longest + 2 + delay);
  }
}

} // namespace
