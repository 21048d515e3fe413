// AVI files as other players meet them, read frame by frame in any order:
// each frame equals the ffmpeg program's picture for it (its own output
// for the same file, each picture at its own time), exactly; a frame whose
// picture cannot be made gives the message and shows nothing.
#include "output/AviToBitmap.h"

#include "platform/AviFile.h"
#include "platform/Bitmap.h"
#include "platform/Edition.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "tests/common/GraphicTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/common/AviReferenceDecode.h"
#include "tests/common/FfmpegJudge.h"
#include "tests/output/OpenDmlFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>

namespace {

QString Fixture(const std::string& name) { return QString::fromStdString(TestDataPath("avi/" + name)); }

std::vector<int> Visits(const std::string& order, int count)
{
  std::vector<int> v(static_cast<size_t>(count));
  std::iota(v.begin(), v.end(), 0);
  if (order == "reverse") {
    std::reverse(v.begin(), v.end());
  } else if (order == "random") {
    std::mt19937 random(11);
    std::vector<int> more;
    for (int round = 0; round < 2; ++round) {
      std::shuffle(v.begin(), v.end(), random);
      more.insert(more.end(), v.begin(), v.end());
    }
    v = more;
  } else if (order == "fresh-last") { // a fresh reader for each frame, the last first
    std::reverse(v.begin(), v.end());
  }
  return v;
}

// The size of the pictures of the file's first video stream, as ffprobe
// states it (with the probe left out where it fails, as ffmpeg goes on).
std::pair<int, int> PictureSize(const QString& path)
{
  for (const QStringList& extra : {QStringList{}, QStringList{"-nofind_stream_info"}}) {
    bool ran = false;
    const QByteArray out = FfmpegJudgeDetail::Run(
        "ffprobe", QStringList{"-v", "error", "-f", "avi"} + extra +
                       QStringList{"-select_streams", "v:0", "-show_entries", "stream=width,height", "-of", "csv=p=0",
                                   FfmpegJudgeDetail::Url(path)},
        ran);
    const QList<QByteArray> f = out.trimmed().split(',');
    if (ran && f.size() == 2 && f[0].toInt() > 0 && f[1].toInt() > 0)
      return {f[0].toInt(), f[1].toInt()};
  }
  return {0, 0};
}

// How a file is judged: Intact, the same recording whole (its first
// picture's time places every picture; empty: the file is whole itself);
// Whole: every picture shown must be the intact file's for its frame;
// OwnOnly: a picture at ffmpeg's time for the frame (or the one held
// before it), never the intact file's by its place (a file that lost a
// packet is not on the intact file's frames); Count: the frames the packets
// must span (-1: any); Unshown: where the frames given the message in the
// first order are counted.
struct Judging {
  QString Intact = QString();
  int* Unshown = nullptr;
  std::vector<std::string> Orders = {"forward", "reverse", "random", "fresh-last"};
  bool Whole = false, OwnOnly = false;
  int Count = -1;
};

class AviAsPlayersReadTest : public ::testing::Test {
protected:
  void SetUp() override { SetEdition(Edition::Russian); }
  DialogScript script;

  // Reads every frame of path in the given orders against ffmpeg's own
  // output: the frame count is the frames the packets span, each picture
  // shown is ffmpeg's for its frame, a frame ffmpeg shows exactly as the
  // intact file does is never refused, and a refused frame gives the
  // message.
  void ExpectAsFfmpeg(const QString& path, const Judging& how = {})
  {
    const FfmpegJudge judge(path, how.Intact);
    ASSERT_TRUE(judge.Ran());
    ASSERT_GT(judge.FrameCount(), 0);
    if (how.Count >= 0) {
      ASSERT_EQ(judge.FrameCount(), how.Count);
    }
    const auto [w, h] = PictureSize(path);
    ASSERT_GT(w, 0);
    const int count = static_cast<int>(judge.FrameCount());
    bool first = true;
    for (const std::string& order : how.Orders) {
      SCOPED_TRACE(order);
      std::unique_ptr<TAviToBitmap> reader;
      auto open = [&] {
        reader = std::make_unique<TAviToBitmap>();
        ASSERT_TRUE(reader->Open(path));
        PAVISTREAM stream;
        ASSERT_TRUE(reader->GetStream(stream, 0));
        AVISTREAMINFO info;
        ASSERT_TRUE(reader->ReadStreamInfo(stream, info));
        ASSERT_EQ(static_cast<int>(info.dwLength), count);
        ASSERT_TRUE(reader->OpenVideoStream());
      };
      open();
      auto target = BlankBitmap(w, h, pf24bit);
      int refused = 0;
      for (int frame : Visits(order, count)) {
        if (order == "fresh-last")
          open();
        const size_t boxes = script.Log().size();
        script.Queue(DialogAnswer::Button(IDOK));
        if (reader->GetFrame(frame, target.get())) {
          script.DiscardAnswers();
          ASSERT_EQ(script.Log().size(), boxes) << "frame " << frame;
          const QByteArray md5 = Bgr24Md5(*target);
          if (how.Whole) {
            ASSERT_EQ(md5, judge.Intact(frame)) << "frame " << frame;
          } else if (how.OwnOnly) {
            const QByteArray own = judge.Own(frame);
            ASSERT_EQ(md5, own.isEmpty() ? judge.Held(frame) : own) << "frame " << frame;
          } else {
            ASSERT_TRUE(judge.Shows(frame, md5)) << "frame " << frame;
          }
        } else {
          ++refused;
          ASSERT_FALSE(judge.Lost(frame)) << "frame " << frame;
          ASSERT_EQ(script.Log().size(), boxes + 1) << "frame " << frame;
          ASSERT_EQ(script.Log().back().Text, "Не удаётся загрузить отдельные кадры");
        }
      }
      if (first && how.Unshown)
        *how.Unshown = refused;
      first = false;
    }
  }

  // The packets span count frames, and the reader shows each in every
  // order as ffmpeg does.
  void ExpectEveryFrameAsFfmpeg(const QString& path, int count)
  {
    int unshown = 0;
    ExpectAsFfmpeg(path, {.Unshown = &unshown, .Count = count});
    EXPECT_EQ(unshown, 0);
  }
};

// Reads every frame of path in the four orders: each frame shown is its own
// picture, ffmpeg's for the same file and, with whole, the intact file's; a
// frame whose picture is not sure gives the message. Returns how many frames
// gave it in the forward order (-1: not judged).
int ReadOwnPicturesOrMessage(DialogScript& script, const QString& path, const QString& intact, bool whole)
{
  const FfmpegJudge judge(path, intact);
  EXPECT_TRUE(judge.Ran());
  const auto [w, h] = PictureSize(path);
  if (!judge.Ran() || w <= 0)
    return -1;
  int refused = -1;
  for (const std::string order : {"forward", "reverse", "random", "fresh-last"}) {
    SCOPED_TRACE(order);
    std::unique_ptr<TAviToBitmap> reader;
    auto open = [&] {
      reader = std::make_unique<TAviToBitmap>();
      EXPECT_TRUE(reader->Open(path) && reader->OpenVideoStream());
    };
    open();
    auto target = BlankBitmap(w, h, pf24bit);
    int messages = 0;
    for (int frame : Visits(order, static_cast<int>(judge.FrameCount()))) {
      if (order == "fresh-last")
        open();
      const size_t boxes = script.Log().size();
      script.Queue(DialogAnswer::Button(IDOK));
      if (reader->GetFrame(frame, target.get())) {
        script.DiscardAnswers();
        EXPECT_EQ(script.Log().size(), boxes) << "frame " << frame;
        EXPECT_TRUE(judge.Shows(frame, *target)) << "frame " << frame;
        if (whole) {
          EXPECT_EQ(Bgr24Md5(*target), judge.Intact(frame)) << "frame " << frame;
        }
      } else {
        ++messages;
        EXPECT_EQ(script.Log().size(), boxes + 1) << "frame " << frame;
        if (script.Log().size() == boxes + 1) {
          EXPECT_EQ(script.Log().back().Text, "Не удаётся загрузить отдельные кадры");
        }
      }
    }
    if (refused < 0)
      refused = messages;
  }
  return refused;
}

// Whether ffmpeg shows every frame of a file exactly as in another (intact).
bool SameFrames(const QString& path, const QString& intact)
{
  const FfmpegJudge judge(path, intact);
  if (!judge.Ran() || judge.FrameCount() <= 0)
    return false;
  for (int64_t frame = 0; frame < judge.FrameCount(); ++frame)
    if (judge.Own(frame) != judge.Intact(frame))
      return false;
  return true;
}

// Each kind made by make_avi_fixtures.sh with Debian's ffmpeg: every frame
// shown (none of these files is damaged), each exactly libavcodec's.
TEST_F(AviAsPlayersReadTest, EveryKindOfFileReadsAsFfmpegDecodesIt)
{
  const char* const names[] = {
      "w40-h264.avi",      "w40-h264-422.avi", "w40-mpeg4.avi",     "w40-mjpg.avi",     "xvid-packed.avi",
      "gaps-mjpg.avi",     "gaps-mpeg4.avi",   "gaps-h264.avi",     "mpeg4-g12.avi",    "h264-opengop.avi",
      "mpeg4-odd.avi",     "mjpg-odd.avi",     "mpeg4-bframes.avi", "h264-pyramid.avi", "mjpg-moving.avi",
      "rgb24.avi",         "vp8.avi",          "vp9.avi",           "prores.avi"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    int unshown = 0;
    ExpectAsFfmpeg(Fixture(name), {.Unshown = &unshown});
    EXPECT_EQ(unshown, 0);
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

// Files whose last pictures come out only at the end of the stream (open
// runs, three B-frames, interlaced flags), an intra-refresh stream (no key
// frame after the first, only recovery points that count frames), and
// packed B-frames without an index (whose not-coded placeholders are no
// key frames): every frame reads exactly as libavcodec decodes the file
// from its start, the last ones reached first included.
TEST_F(AviAsPlayersReadTest, StreamTailsIntraRefreshAndUnindexedPackedFramesReadAsFfmpegDecodesThem)
{
  QByteArray packed = ReadFileBytes(Fixture("xvid-packed.avi"));
  packed.replace(packed.lastIndexOf("idx1"), 4, "JUNK");
  const QString unindexed = TestTempDir() + "/xvid-packed-no-index.avi";
  WriteFileBytes(unindexed, packed);
  for (const QString& path : {Fixture("h264-opengop-53.avi"), Fixture("h264-opengop-tff.avi"),
                              Fixture("h264-intra-refresh.avi"), unindexed}) {
    SCOPED_TRACE(path.toStdString());
    int unshown = 0;
    ExpectAsFfmpeg(path, {.Unshown = &unshown});
    EXPECT_EQ(unshown, 0);
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

// A stream cut in the middle (its headers still tell the whole) or with a
// damaged key frame: every frame shown is libavcodec's picture of it. A
// cut file reads exactly as libavcodec decodes it, its last frames
// included: the pictures the end of the stream lets out follow each other
// there as in a player (where the cut took a picture's B-frames, the last
// frame shows a moment the whole recording shows a frame or two later).
TEST_F(AviAsPlayersReadTest, CutFilesAndDamagedKeyFramesShowNoOtherFramesPicture)
{
  struct Case {
    const char* Name;
    double Cut; // the share of the data kept; 0: the key frame at Key damaged instead
    int Key;
  };
  const Case cases[] = {{"h264-opengop-53.avi", 0.62, 0}, {"h264-opengop-53.avi", 0.75, 0},
                        {"h264-pyramid.avi", 0.9, 0},     {"mpeg4-g12.avi", 2.0 / 3, 0},
                        {"mpeg4-g12.avi", 0.92, 0},       {"h264-opengop.avi", 0, 50},
                        {"mpeg4-g12.avi", 0, 58}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.Cut) + " " + std::to_string(c.Key));
    const QString source = Fixture(c.Name);
    QByteArray bytes = ReadFileBytes(source);
    const int64_t whole = ProbePackets(source).Span();
    const QString path = TestTempDir() + "/cut-or-damaged.avi";
    if (c.Cut > 0) {
      const int movi = bytes.indexOf("movi") + 4, idx = bytes.lastIndexOf("idx1");
      WriteFileBytes(path, bytes.left(movi + static_cast<int>((idx - movi) * c.Cut)));
      ASSERT_LT(static_cast<int64_t>(DemuxedPackets(path).size()), whole);
      ExpectAsFfmpeg(path, {.Intact = source});
    } else {
      const DemuxedPacket key = DemuxedPackets(source).at(static_cast<size_t>(c.Key));
      ASSERT_TRUE(key.Key);
      // Its last two thirds turned over.
      for (int k = key.Size / 3; k < key.Size; ++k)
        bytes[static_cast<int>(key.Offset + k)] = static_cast<char>(~bytes[static_cast<int>(key.Offset + k)]);
      WriteFileBytes(path, bytes);
      ASSERT_EQ(ProbePackets(path).Span(), whole);
      ReadOwnPicturesOrMessage(script, path, source, false);
    }
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

// A recording never closed ends inside a chunk: libavformat hands the
// decoder the bytes that are there, and the pictures the end of the stream
// lets out follow each other. Every frame reads as libavcodec decodes the
// cut file, its last ones included (they had given the message).
TEST_F(AviAsPlayersReadTest, ARecordingCutInsideAChunkShowsItsLastFramesAsFfmpegDoes)
{
  for (const char* name : {"h264-opengop-k14.avi", "h264-pyramid.avi", "mpeg4-bframes.avi"}) {
    const QByteArray bytes = ReadFileBytes(Fixture(name));
    const std::vector<DemuxedPacket> chunks = DemuxedPackets(Fixture(name));
    for (const size_t k : {chunks.size() / 2 + 1, chunks.size() * 3 / 4, chunks.size() - 2}) {
      SCOPED_TRACE(std::string(name) + " cut inside chunk " + std::to_string(k));
      const DemuxedPacket chunk = chunks.at(k);
      ASSERT_GE(chunk.Size, 2);
      const QString path = TestTempDir() + "/cut-inside-a-chunk.avi";
      WriteFileBytes(path, bytes.left(static_cast<int>(chunk.Offset + chunk.Size / 2)));
      // The demuxer hands out the half chunk that is there.
      const std::vector<DemuxedPacket> cut = DemuxedPackets(path);
      ASSERT_EQ(cut.size(), k + 1);
      EXPECT_EQ(cut.back().Size, chunk.Size / 2);
      ExpectAsFfmpeg(path, {.Intact = Fixture(name)});
    }
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

// VP8 and VP9 whose first packet is lost (its chunk renamed, as a damaged
// header reads): libavcodec shows nothing until the next key frame and
// every picture from there on. So does the reader, in any order, each
// frame the intact file's picture of the place after it; the stream lasts
// the 11 frames its packets span.
TEST_F(AviAsPlayersReadTest, VpxWithItsFirstPacketLostShowsEveryFrameFromTheNextKey)
{
  for (const char* name : {"vp8.avi", "vp9.avi"}) {
    SCOPED_TRACE(name);
    const FfmpegJudge whole(Fixture(name));
    ASSERT_TRUE(whole.Ran());
    ASSERT_EQ(whole.FrameCount(), 12);
    QByteArray bytes = ReadFileBytes(Fixture(name));
    bytes.replace(bytes.indexOf("movi") + 4, 4, "JUNK");
    const QString path = TestTempDir() + "/first-packet-lost.avi";
    WriteFileBytes(path, bytes);
    // The key frame every 4: the next is the intact file's frame 4.
    EXPECT_EQ(ReferenceDecode(path).size(), 8u);
    // Timed by the intact file's delay (its first picture is lost here).
    const FfmpegJudge want(path, Fixture(name));
    ASSERT_TRUE(want.Ran());
    ASSERT_EQ(want.FrameCount(), 11);
    for (int frame = 0; frame < 11; ++frame)
      ASSERT_EQ(want.Own(frame), frame < 3 ? QByteArray() : whole.Own(frame + 1)) << frame;
    // Each frame is ffmpeg's picture at its time, not the intact file's at its place.
    ExpectAsFfmpeg(path, {.Intact = Fixture(name), .OwnOnly = true, .Count = 11});
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

// A VP9 key frame whose header states a picture larger than a picture may
// be here: the decoder refuses it. libavcodec, which has no such limit,
// cannot decode it either, and draws the frames after it on the pictures
// before it. The reader shows those it can make as libavcodec does; the
// next key frame's run shows whole again, as there (it had given the
// message to the end of the stream). A size libavcodec refuses as well
// leaves its decoder without one to the end, and so shows nothing more.
TEST_F(AviAsPlayersReadTest, AKeyFrameTooLargeToDecodeLosesOnlyItsOwnRun)
{
  const QString source = Fixture("vp9.avi");
  ASSERT_EQ(ProbePackets(source).Span(), 12);
  const DemuxedPacket key = DemuxedPackets(source).at(4);
  // A decoder left without any size by the refusal is replaced by a fresh
  // one, which goes on at the next key frame: frames 8 to 11 are the intact
  // file's pictures, also where libavcodec's own check refuses the size too
  // and its decoder shows nothing more (a key frame's picture is the same
  // whichever decoder makes it).
  struct Case {
    unsigned Side;     // 9600: just over the limit; 20000: past libavcodec's own
    bool NextRunShown; // by libavcodec: frames 8 to 11
  };
  for (const Case& c : {Case{9600, true}, Case{20000, false}}) {
    SCOPED_TRACE(c.Side);
    QByteArray bytes = ReadFileBytes(source);
    // A profile 0 key frame's width and height less one, 16 bits each,
    // from its 37th bit on.
    auto put16 = [&](int bit, unsigned value) {
      for (int b = 0; b < 16; ++b, ++bit) {
        char& byte = bytes[static_cast<int>(key.Offset) + bit / 8];
        const char mask = static_cast<char>(0x80 >> (bit % 8));
        byte = static_cast<char>((value >> (15 - b)) & 1 ? byte | mask : byte & ~mask);
      }
    };
    ASSERT_EQ(bytes.mid(static_cast<int>(key.Offset) + 1, 3), QByteArray("\x49\x83\x42"));
    put16(36, c.Side - 1);
    put16(52, c.Side - 1);
    const QString path = TestTempDir() + "/key-too-large.avi";
    WriteFileBytes(path, bytes);
    const FfmpegJudge want(path, source);
    ASSERT_TRUE(want.Ran());
    ASSERT_EQ(want.FrameCount(), 12);
    ASSERT_FALSE(want.Lost(4));
    for (int frame : {0, 1, 2, 3})
      ASSERT_TRUE(want.Lost(frame)) << "frame " << frame;
    for (int frame : {8, 9, 10, 11})
      ASSERT_EQ(want.Lost(frame), c.NextRunShown) << "frame " << frame;
    // Frames 8 to 11 show the intact file's pictures (the judge takes them
    // for their own), frames 4 to 7 the message.
    EXPECT_EQ(ReadOwnPicturesOrMessage(script, path, source, false), 4);
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

// Dropped frames keep their places: a gap repeats the picture before it.
TEST_F(AviAsPlayersReadTest, ADroppedFrameRepeatsThePictureBeforeIt)
{
  for (const char* name : {"gaps-mjpg.avi", "gaps-mpeg4.avi", "gaps-h264.avi"}) {
    SCOPED_TRACE(name);
    const FfmpegJudge judge(Fixture(name));
    ASSERT_TRUE(judge.Ran());
    ASSERT_EQ(judge.FrameCount(), 22);
    // Frames 5, 9, 10 and 14 of the source were dropped: 18 pictures.
    EXPECT_EQ(judge.PictureCount(), 18);
    for (int frame : {5, 9, 10, 14}) {
      EXPECT_TRUE(judge.Own(frame).isEmpty()) << frame;
      const QByteArray before = judge.Own(frame - 1).isEmpty() ? judge.Held(frame - 1) : judge.Own(frame - 1);
      EXPECT_EQ(judge.Held(frame), before) << frame;
    }
    int unshown = 0;
    ExpectAsFfmpeg(Fixture(name), {.Unshown = &unshown});
    EXPECT_EQ(unshown, 0);
  }
}

// Frames dropped at the end (empty chunks, no packets) are not played: the
// stream lasts to its last packet, whatever its header says; the entries a
// shortened index leaves behind, which a walk through the file takes for
// empty chunks, are no frames either.
TEST_F(AviAsPlayersReadTest, DroppedFramesAtTheEndAreNotPlayed)
{
  const QByteArray bytes = ReadFileBytes(Fixture("cinepak.avi")); // 12 frames
  const int idx = bytes.lastIndexOf("idx1");
  const int lastChunk = bytes.lastIndexOf("00dc", idx);
  ASSERT_GT(lastChunk, 0);
  auto put32 = [](QByteArray b, int at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
      b[at + k] = static_cast<char>(v >> (8 * k));
    return b;
  };
  const struct {
    const char* Name;
    QByteArray Bytes;
    int Frames;
  } cases[] = {
      {"last-dropped", put32(bytes, lastChunk + 4, 0), 11},
      {"index-cut-short", put32(bytes, idx + 4, 22), 12}, // one entry and a bit: 11 stale ones behind it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = TestTempDir() + "/ends-" + c.Name + ".avi";
    WriteFileBytes(path, c.Bytes);
    ExpectAsFfmpeg(path, {.Intact = Fixture("cinepak.avi"), .Count = c.Frames});
  }
  {
    // With a delay of two pictures: the stream ends with its last packet
    // all the same.
    SCOPED_TRACE("delayed");
    const QString path = Fixture("h264-noindex-last-emptied.avi");
    int unshown = 0;
    ExpectAsFfmpeg(path, {.Unshown = &unshown, .Count = 23});
    EXPECT_EQ(unshown, 0);
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

// The index and file damaged as players meet them. Each is read as
// libavformat and libavcodec read the same damaged file; frames whose
// picture cannot be made give the message, the others are exact.
TEST_F(AviAsPlayersReadTest, DamagedIndexesAndCutFilesReadAsFfmpegReadsThem)
{
  const QString source = Fixture("mpeg4-g12.avi");
  const QByteArray bytes = ReadFileBytes(source);
  const int idx = bytes.lastIndexOf("idx1");
  ASSERT_GT(idx, 0);
  const int moviData = bytes.indexOf("movi") + 4;
  struct Case {
    const char* Name;
    std::function<QByteArray(QByteArray)> Damage;
    int Count; // the frames the damaged file holds
  };
  auto put32 = [](QByteArray& b, int at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
      b[at + k] = static_cast<char>(v >> (8 * k));
  };
  auto get32 = [](const QByteArray& b, int at) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
      v |= uint32_t(uint8_t(b[at + k])) << (8 * k);
    return v;
  };
  const Case cases[] = {
      // No index: its chunk is renamed to one nobody reads.
      {"no index", [](QByteArray b) { return b.replace(b.lastIndexOf("idx1"), 4, "JUNK"); }, 60},
      // An index of the first 20 chunks only.
      {"short index",
       [&](QByteArray b) {
         const uint32_t size = get32(b, idx + 4);
         put32(b, idx + 4, 20 * 16);
         // The rest of the old index becomes a chunk of its own.
         b.replace(idx + 8 + 20 * 16, 8, "JUNK0000");
         put32(b, idx + 8 + 20 * 16 + 4, size - 20 * 16 - 8);
         return b;
       },
       60},
      // Every offset 4 bytes off.
      {"wrong offsets",
       [&](QByteArray b) {
         const uint32_t size = get32(b, idx + 4);
         for (uint32_t e = 0; e < size / 16; ++e)
           put32(b, idx + 8 + 16 * e + 8, get32(b, idx + 8 + 16 * e + 8) + 4);
         return b;
       },
       60},
      // A writer stopped before its index, its RIFF and "movi" sizes still 0.
      {"sizes never filled",
       [&](QByteArray b) {
         b = b.left(idx);
         put32(b, 4, 0);
         put32(b, moviData - 8, 0);
         return b;
       },
       60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = TestTempDir() + "/damaged-" + QString::fromLatin1(c.Name).replace(' ', '-') + ".avi";
    WriteFileBytes(path, c.Damage(bytes));
    ExpectAsFfmpeg(path, {.Intact = source, .Count = c.Count});
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

// A chunk whose picture the decoder cannot make: its frame (and any whose
// picture depends on it, as the decoder tells) gives the message; the
// others keep their own pictures, in any order.
TEST_F(AviAsPlayersReadTest, AFrameThatCannotBeDecodedGivesTheMessage)
{
  for (const char* name : {"mpeg4-bframes.avi", "h264-opengop.avi", "mjpg-moving.avi"}) {
    const QString source = Fixture(name);
    const std::vector<DemuxedPacket> chunks = DemuxedPackets(source);
    for (size_t packet : {size_t{2}, size_t{7}}) {
      SCOPED_TRACE(std::string(name) + " chunk " + std::to_string(packet));
      QByteArray bytes = ReadFileBytes(source);
      // Scrambled: every byte after the first few turned over.
      for (int k = 4; k < chunks[packet].Size; ++k)
        bytes[static_cast<int>(chunks[packet].Offset + k)] = static_cast<char>(~bytes[static_cast<int>(chunks[packet].Offset + k)]);
      const QString damaged = TestTempDir() + QStringLiteral("/damaged-%1.avi").arg(packet);
      WriteFileBytes(damaged, bytes);
      int unshown = 0;
      // A decoder that has met damage keeps guesses about the stream (an
      // MPEG-4 header's field widths) across a seek, in libavcodec's own
      // players too, so pictures after a jump back may differ from a decode
      // from the start: a fresh reader per frame is the fair comparison.
      ExpectAsFfmpeg(damaged, {.Intact = source, .Unshown = &unshown, .Orders = {"forward", "fresh-last"}});
      EXPECT_GT(unshown, 0);
    }
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

// The last chunk's picture start damaged into a layer header: the decoder
// makes no picture of it, and at the end lets out again the picture it
// showed last, stamped with that picture's time. The last frame has no
// picture of its own, not the one before it.
TEST_F(AviAsPlayersReadTest, APictureTheEndLetsOutAgainKeepsItsOwnTime)
{
  const QString path = Fixture("mpeg4-last-vop-damaged.avi");
  const FfmpegJudge judge(path);
  ASSERT_TRUE(judge.Ran());
  ASSERT_EQ(judge.FrameCount(), 16);
  ASSERT_TRUE(judge.Own(15).isEmpty());
  ASSERT_FALSE(judge.Own(14).isEmpty());
  int unshown = 0;
  ExpectAsFfmpeg(path, {.Unshown = &unshown});
  EXPECT_EQ(unshown, 1);
  // H.264 packets carry no such times: there, pictures the end lets out
  // (all of them, where a damaged parameter set states a reordering longer
  // than the stream) follow one another.
  const QString reordered = Fixture("h264-422-reorder-damaged.avi");
  ExpectAsFfmpeg(reordered);
}

// A frame no decode from a later start can confirm (here a damaged
// parameter set raises the reordering part-way, and a decode that lets
// damaged pictures out raises it elsewhere) still gets the picture the
// forward decode gave it, by that decode again, in every order.
TEST_F(AviAsPlayersReadTest, AFrameNoLaterStartConfirmsTakesTheForwardDecodesPicture)
{
  ExpectEveryFrameAsFfmpeg(Fixture("h264-opengop-vui-damaged.avi"), 30);
  EXPECT_TRUE(script.Errors().isEmpty());
}

// An MJPEG picture whose start marker is damaged into a scan's: a decoder
// that fails on errors refuses the picture, but a player's only skips the
// marker and draws the picture whole, the intact file's. It is shown.
TEST_F(AviAsPlayersReadTest, AStrayMarkerThePictureDoesNotNeedLosesNothing)
{
  const QString original = Fixture("mjpg.avi");
  const int at = static_cast<int>(DemuxedPackets(original).at(2).Offset);
  QByteArray bytes = ReadFileBytes(original);
  ASSERT_EQ(bytes.mid(at, 2), QByteArray("\xFF\xD8"));
  bytes[at + 1] = static_cast<char>(0xDA);
  const QString path = TestTempDir() + "/mjpeg-stray-marker.avi";
  WriteFileBytes(path, bytes);
  EXPECT_TRUE(SameFrames(path, original));
  ExpectEveryFrameAsFfmpeg(path, 3);
  EXPECT_TRUE(script.Errors().isEmpty());
}

// Files past 1 GiB, laid out at a small size: the frames of every RIFF part
// read in any order as libavformat and libavcodec read the same file (which
// are also those of the plain file the parts were made from), the count is
// the whole file's, and the standard indexes are what the chunks come from.
TEST_F(AviAsPlayersReadTest, OpenDmlFilesReadEveryPartAsFfmpegReadsThem)
{
  for (const char* name : {"mpeg4-g12.avi", "h264-opengop.avi", "xvid-packed.avi", "mjpg-moving.avi"}) {
    SCOPED_TRACE(name);
    const QByteArray plain = ReadFileBytes(Fixture(name));
    const int n = static_cast<int>(OpenDmlDetail::ReadPlain(plain).Frames.size());
    // Three parts, none a whole number of key-frame runs.
    const OpenDmlFile odml = MakeOpenDml(plain, {n * 2 / 5, n / 3, n - n * 2 / 5 - n / 3});
    const QString path = TestTempDir() + "/opendml-" + name;
    WriteFileBytes(path, odml.Bytes);
    ASSERT_EQ(ProbePackets(path).Span(), n);
    EXPECT_TRUE(SameFrames(path, Fixture(name)));
    AviFile file;
    ASSERT_EQ(file.Open(path), AviFile::Ok);
    EXPECT_EQ(file.FileInfo().dwLength, static_cast<uint32_t>(n));
    EXPECT_EQ(file.StreamInfo(0).dwLength, static_cast<uint32_t>(n));
    int unshown = 0;
    ExpectAsFfmpeg(path, {.Intact = Fixture(name), .Unshown = &unshown});
    EXPECT_EQ(unshown, 0);
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

// A video format whose chunk states fewer bytes than its 40-byte header:
// players read the header whole and go on after it, so the stream is
// decoded and the chunks behind it (an OpenDML file's index) still found.
TEST_F(AviAsPlayersReadTest, AVideoFormatStatingLessThanItsHeaderIsReadWhole)
{
  auto withFormatSize = [](QByteArray b, uint32_t size) {
    const int strf = b.indexOf("strf");
    for (int k = 0; k < 4; ++k)
      b[strf + 4 + k] = static_cast<char>(size >> (8 * k));
    return b;
  };
  const QByteArray cinepak = ReadFileBytes(Fixture("cinepak.avi"));
  const QByteArray plain = ReadFileBytes(Fixture("mpeg4-g12.avi"));
  const int n = static_cast<int>(OpenDmlDetail::ReadPlain(plain).Frames.size());
  const QByteArray odml = MakeOpenDml(plain, {n / 2, n - n / 2}).Bytes;
  const struct {
    const char* Name;
    QByteArray Bytes;
    bool OpenDml;
  } cases[] = {
      {"one-byte", withFormatSize(cinepak, 1), false},
      {"one-short", withFormatSize(cinepak, 39), false},
      {"opendml", withFormatSize(odml, 4), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = TestTempDir() + "/format-" + c.Name + ".avi";
    WriteFileBytes(path, c.Bytes);
    AviFile file;
    ASSERT_EQ(file.Open(path), AviFile::Ok);
    ASSERT_EQ(file.StreamAt(0).Format.size(), 40u);
    ExpectEveryFrameAsFfmpeg(path, c.OpenDml ? n : 12);
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

// Header lists whose sizes are damaged: players read the header's chunks
// in file order whatever the lists state, so nothing of it is lost.
TEST_F(AviAsPlayersReadTest, HeaderListsOfDamagedSizesLoseNothing)
{
  const QByteArray bytes = ReadFileBytes(Fixture("cinepak.avi"));
  auto withListSize = [&](const char* type, auto size) {
    QByteArray b = bytes;
    const int list = b.indexOf(type) - 8;
    const uint32_t stated = uint8_t(b[list + 4]) | uint32_t(uint8_t(b[list + 5])) << 8 |
                            uint32_t(uint8_t(b[list + 6])) << 16 | uint32_t(uint8_t(b[list + 7])) << 24;
    const uint32_t v = size(stated);
    for (int k = 0; k < 4; ++k)
      b[list + 4 + k] = static_cast<char>(v >> (8 * k));
    return b;
  };
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {
      {"stream-list-cut-short", withListSize("strl", [](uint32_t) { return 40u; })},
      {"header-list-cut-short", withListSize("hdrl", [](uint32_t) { return 38u; })},
      {"stream-list-too-long", withListSize("strl", [](uint32_t n) { return n + 4000; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = TestTempDir() + "/lists-" + c.Name + ".avi";
    WriteFileBytes(path, c.Bytes);
    ExpectEveryFrameAsFfmpeg(path, 12);
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

// Damaged OpenDML indexes: the chunks come from a walk through every
// part's "movi" list instead, and every frame still reads exactly; a cut
// file holds the frames of its whole chunks. Nothing stated in a damaged
// index is allocated or followed before it is checked.
TEST_F(AviAsPlayersReadTest, DamagedOpenDmlIndexesAreWalkedInstead)
{
  using OpenDmlDetail::Get32;
  using OpenDmlDetail::Put32;
  const QByteArray plain = ReadFileBytes(Fixture("mpeg4-g12.avi"));
  const OpenDmlFile odml = MakeOpenDml(plain, {25, 20, 15});
  const QString intact = TestTempDir() + "/opendml-intact.avi";
  WriteFileBytes(intact, odml.Bytes);
  ASSERT_EQ(ProbePackets(intact).Span(), 60);
  const int super = odml.SuperIndexData, entries = super + 24;
  const int ix1 = odml.StandardIndexes[1] + 8, ix2 = odml.StandardIndexes[2] + 8;
  struct Case {
    const char* Name;
    std::function<void(QByteArray&)> Damage;
  };
  const Case cases[] = {
      {"no indexes",
       [&](QByteArray& b) {
         b.replace(super - 8, 4, "JUNK");
         b.replace(odml.Idx1, 4, "JUNK");
       }},
      {"super index entry past the file", [&](QByteArray& b) { Put32(b, entries + 16 + 4, 0x100); }},
      {"super index states more entries than it holds", [&](QByteArray& b) { Put32(b, super + 4, 0xFFFFFFFFu); }},
      {"super index lists one standard index twice",
       [&](QByteArray& b) { b.replace(entries + 32, 16, b.mid(entries + 16, 16)); }},
      {"super index of another kind", [&](QByteArray& b) { b[super + 3] = 1; }},
      {"standard index states more entries than it holds", [&](QByteArray& b) { Put32(b, ix1 + 4, 0xFFFFFFFFu); }},
      {"standard index of another stream", [&](QByteArray& b) { b.replace(ix1 + 8, 2, "01"); }},
      {"standard index base past the file", [&](QByteArray& b) { Put32(b, ix2 + 16, 7); }},
      {"standard index entry past the file", [&](QByteArray& b) { Put32(b, ix2 + 24, 0x7FFFFFF0u); }},
      {"standard index offsets 4 bytes off",
       [&](QByteArray& b) {
         for (int e = 0; e < 15; ++e)
           Put32(b, ix2 + 24 + 8 * e, Get32(b, ix2 + 24 + 8 * e) + 4);
       }},
      {"standard index stops short", [&](QByteArray& b) { Put32(b, ix1 + 4, 12); }},
      {"a part without a standard index", [&](QByteArray& b) { Put32(b, super + 4, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QByteArray bytes = odml.Bytes;
    c.Damage(bytes);
    const QString path = TestTempDir() + "/opendml-damaged.avi";
    WriteFileBytes(path, bytes);
    int unshown = 0;
    ExpectAsFfmpeg(path, {.Intact = intact, .Unshown = &unshown, .Whole = true, .Count = 60});
    EXPECT_EQ(unshown, 0);
  }
  // Cut in the middle of the last part: its standard index is gone. The
  // last places, which only the end of the cut stream fills, may give the
  // message; every frame shown is the intact file's picture.
  const QString cut = TestTempDir() + "/opendml-cut.avi";
  WriteFileBytes(cut, odml.Bytes.left(odml.Parts[2] + (odml.StandardIndexes[2] - odml.Parts[2]) / 2));
  const FfmpegJudge cutJudge(cut, intact);
  ASSERT_TRUE(cutJudge.Ran());
  const int held = cutJudge.PictureCount();
  ASSERT_GT(held, 45);
  ASSERT_LT(held, 60);
  EXPECT_LE(ReadOwnPicturesOrMessage(script, cut, intact, true), 3);
  // The writer stopped there: the last part's RIFF and "movi" sizes are still 0.
  QByteArray killed = odml.Bytes.left(odml.Parts[2] + (odml.StandardIndexes[2] - odml.Parts[2]) / 2);
  ASSERT_EQ(killed.mid(odml.Parts[2] + 12, 4), "LIST");
  Put32(killed, odml.Parts[2] + 4, 0);
  Put32(killed, odml.Parts[2] + 16, 0);
  const QString unfilled = TestTempDir() + "/opendml-unfilled.avi";
  WriteFileBytes(unfilled, killed);
  ASSERT_EQ(FfmpegJudge(unfilled, intact).PictureCount(), held);
  EXPECT_LE(ReadOwnPicturesOrMessage(script, unfilled, intact, true), 3);
  EXPECT_TRUE(script.Errors().isEmpty());
}

// An 8-bit uncompressed AVI of FRAMES pictures whose palette changes
// ("00pc" chunks) before frames 7, 15 and 22; every picture has the same
// indices shifted by one, so only the palette tells some frames apart.
QByteArray PaletteChangingAvi()
{
  using namespace OpenDmlDetail;
  constexpr int w = 8, h = 4, frames = 30;
  QByteArray avih(56, '\0');
  Put32(avih, 0, 40000);
  Put32(avih, 12, 0x10); // has an index
  Put32(avih, 16, frames);
  Put32(avih, 24, 1);
  Put32(avih, 32, w);
  Put32(avih, 36, h);
  QByteArray strh(56, '\0');
  strh.replace(0, 4, "vids");
  Put32(strh, 20, 1);
  Put32(strh, 24, 25);
  Put32(strh, 32, frames);
  Put32(strh, 36, w * h);
  QByteArray strf(40, '\0');
  Put32(strf, 0, 40);
  Put32(strf, 4, w);
  Put32(strf, 8, h);
  strf[12] = 1;
  strf[14] = 8;
  Put32(strf, 20, w * h);
  Put32(strf, 32, 256);
  for (int e = 0; e < 256; ++e) // blue, green, red, 0: greys
    strf += QByteArray(3, static_cast<char>(e)) + QByteArray(1, '\0');
  const QByteArray hdrl = List("LIST", "hdrl", Chunk("avih", avih) + List("LIST", "strl", Chunk("strh", strh) + Chunk("strf", strf)));
  QByteArray movi, idx1;
  auto add = [&](const char* id, const QByteArray& data, uint32_t flags) {
    idx1 += QByteArray(id, 4) + Le32(flags) + Le32(static_cast<uint32_t>(movi.size() + 4)) +
            Le32(static_cast<uint32_t>(data.size()));
    movi += Chunk(id, data);
  };
  for (int f = 0; f < frames; ++f) {
    if (f == 7 || f == 15 || f == 22) {
      // First entry, count, flags; then red, green, blue and a flag byte each.
      const int first = f, count = 20;
      QByteArray change = QByteArray(1, static_cast<char>(first)) + QByteArray(1, static_cast<char>(count)) + QByteArray(2, '\0');
      for (int k = 0; k < count; ++k)
        change += QByteArray(1, static_cast<char>(40 * k + f)) + QByteArray(1, static_cast<char>(255 - 9 * k)) +
                  QByteArray(1, static_cast<char>(f * 11)) + QByteArray(1, '\0');
      add("00pc", change, 0x100);
    }
    QByteArray picture(w * h, '\0');
    for (int i = 0; i < w * h; ++i)
      picture[i] = static_cast<char>(i + f);
    add("00db", picture, 0x10);
  }
  const QByteArray body = hdrl + List("LIST", "movi", movi) + Chunk("idx1", idx1);
  return QByteArray("RIFF") + Le32(static_cast<uint32_t>(body.size() + 4)) + QByteArray("AVI ") + body;
}

// A palette change applies to the frames after it, in a plain file and in
// one past 1 GiB (whose standard indexes list pictures only), as libavformat
// and libavcodec read the same files.
TEST_F(AviAsPlayersReadTest, PaletteChangesApplyInPlainAndOpenDmlFiles)
{
  const QByteArray plainBytes = PaletteChangingAvi();
  const QString plain = TestTempDir() + "/palette.avi";
  WriteFileBytes(plain, plainBytes);
  ExpectAsFfmpeg(plain, {.Count = 30});
  // The first palette is grey; the first change colours frame 7 on (the
  // reader's pictures, each ffmpeg's as judged above).
  auto grey = [](const TBitmap& p) {
    for (int y = 0; y < p.Height(); ++y)
      for (int x = 0; x < p.Width(); ++x) {
        const uint8_t* px = p.ScanLine(y) + 3 * x;
        if (px[0] != px[1] || px[0] != px[2])
          return false;
      }
    return true;
  };
  TAviToBitmap reader;
  ASSERT_TRUE(reader.Open(plain) && reader.OpenVideoStream());
  auto target = BlankBitmap(8, 4, pf24bit);
  ASSERT_TRUE(reader.GetFrame(6, target.get()));
  EXPECT_TRUE(grey(*target));
  ASSERT_TRUE(reader.GetFrame(7, target.get()));
  EXPECT_FALSE(grey(*target));

  const OpenDmlFile odml = MakeOpenDml(plainBytes, {12, 10, 8});
  const QString big = TestTempDir() + "/palette-opendml.avi";
  WriteFileBytes(big, odml.Bytes);
  EXPECT_TRUE(SameFrames(big, plain));
  ExpectAsFfmpeg(big, {.Intact = plain, .Whole = true, .Count = 30});
  EXPECT_TRUE(script.Errors().isEmpty());
}

// A change whose chunk states a byte fewer than its entries take (the last
// one in the chunk's pad byte) still changes the palette: players read the
// entries its header states.
TEST_F(AviAsPlayersReadTest, APaletteChangeStatingTooFewBytesStillApplies)
{
  const QByteArray intact = PaletteChangingAvi();
  WriteFileBytes(TestTempDir() + "/palette-intact.avi", intact);
  QByteArray bytes = intact;
  const int pc = bytes.indexOf("00pc");
  ASSERT_GT(pc, 0);
  const uint32_t size = uint8_t(bytes[pc + 4]) | uint32_t(uint8_t(bytes[pc + 5])) << 8;
  ASSERT_EQ(size % 2, 0u);
  bytes[pc + 4] = static_cast<char>(size - 1);
  bytes[pc + 5] = static_cast<char>((size - 1) >> 8);
  const QString path = TestTempDir() + "/palette-short.avi";
  WriteFileBytes(path, bytes);
  EXPECT_TRUE(SameFrames(path, TestTempDir() + "/palette-intact.avi"));
  ExpectAsFfmpeg(path, {.Intact = TestTempDir() + "/palette-intact.avi", .Whole = true, .Count = 30});
  EXPECT_TRUE(script.Errors().isEmpty());
}

// 8-bit rows whose header states another height: the decoder takes the
// chunk's size over the height as the distance between rows. Where each
// row still lies in the chunk the pictures read as libavcodec makes them;
// where the chunk runs out first, the rest of libavcodec's picture is
// memory it never drew, and every frame gives the message instead.
TEST_F(AviAsPlayersReadTest, RowsAChunkCannotHoldGiveTheMessage)
{
  const QByteArray intact = PaletteChangingAvi(); // 8 x 4, 32-byte chunks
  const int strf = intact.indexOf("strf");
  ASSERT_GT(strf, 0);
  for (const auto& [height, whole] : {std::pair{2, true}, {3, true}, {5, false}, {-7, false}}) {
    SCOPED_TRACE(height);
    QByteArray bytes = intact;
    for (int k = 0; k < 4; ++k)
      bytes[strf + 16 + k] = static_cast<char>(static_cast<uint32_t>(height) >> (8 * k));
    const QString path = TestTempDir() + "/rows-restated.avi";
    WriteFileBytes(path, bytes);
    ASSERT_EQ(ProbePackets(path).Span(), 30);
    if (whole)
      ExpectEveryFrameAsFfmpeg(path, 30);
    else
      EXPECT_EQ(ReadOwnPicturesOrMessage(script, path, QString(), false), 30);
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

} // namespace
