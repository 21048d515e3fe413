// A frame's picture is ffmpeg's for that frame (the ffmpeg program's own
// output for the same bytes, each picture at its own time), whatever the
// order the frames are read in (forward, reverse, at random, each on a
// fresh reader), or the frame gives the message: damaged files of the
// kinds that once showed another frame's picture.
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "tests/common/TestSupport.h"
#include "tests/common/AviReferenceDecode.h"
#include "tests/common/FfmpegClip.h"
#include "tests/common/FfmpegJudge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <sstream>

namespace {

QString Fixture(const std::string& name) { return QString::fromStdString(TestDataPath("avi/" + name)); }

// What reading a file in every order found: frames shown in the forward
// order, frames refused there where ffmpeg shows a picture (Lost: exactly
// the intact file's picture; Unshown: any), and the first picture that is
// not ffmpeg's for its frame ("" when none).
struct Reading {
  int Frames = 0;
  std::vector<bool> ShownForward;
  int Lost = 0, Unshown = 0;
  std::string Fault;
};

// intact: the same recording whole, whose first picture's time places
// every picture (empty: the file is whole itself).
Reading ReadInEveryOrder(const QString& path, const QString& intact = QString())
{
  Reading r;
  auto source = std::make_unique<AviFrameSource>(path);
  r.Frames = source->FrameCount();
  const FfmpegJudge judge(path, intact);
  if (!judge.Ran()) {
    r.Fault = "ffmpeg or ffprobe could not be run";
    return r;
  }
  if (r.Frames != judge.FrameCount()) {
    r.Fault = std::to_string(r.Frames) + " frames where the packets span " + std::to_string(judge.FrameCount());
    return r;
  }
  if (r.Frames == 0) {
    r.Fault = "no frames";
    return r;
  }
  r.ShownForward.assign(static_cast<size_t>(r.Frames), false);
  for (const std::string order : {"forward", "reverse", "random", "fresh"}) {
    std::vector<int> visits(static_cast<size_t>(r.Frames));
    std::iota(visits.begin(), visits.end(), 0);
    if (order == "reverse" || order == "fresh")
      std::reverse(visits.begin(), visits.end());
    if (order == "fresh") { // each frame costs a decode from the start: some 20 frames, the last among them
      std::vector<int> some;
      for (size_t k = 0; k < visits.size(); k += std::max<size_t>(1, visits.size() / 20))
        some.push_back(visits[k]);
      visits = some;
    }
    if (order == "random") {
      std::mt19937 random(11);
      std::vector<int> twice = visits;
      twice.insert(twice.end(), visits.begin(), visits.end());
      std::shuffle(twice.begin(), twice.end(), random);
      visits = twice;
    }
    if (order != "forward")
      source = std::make_unique<AviFrameSource>(path);
    TBitmap picture;
    for (int frame : visits) {
      if (order == "fresh")
        source = std::make_unique<AviFrameSource>(path);
      if (source->Decode(frame, picture) != AviFrameSource::Ok) {
        r.Lost += order == "forward" && judge.Lost(frame);
        r.Unshown += order == "forward" && !judge.Own(frame).isEmpty();
        continue;
      }
      if (order == "forward")
        r.ShownForward[static_cast<size_t>(frame)] = true;
      if (!judge.Shows(frame, picture)) {
        std::ostringstream s;
        s << order << ": frame " << frame
          << (judge.Own(frame).isEmpty() && judge.Held(frame).isEmpty() ? " shown where ffmpeg has none"
                                                                         : " is not ffmpeg's picture");
        r.Fault = s.str();
        return r;
      }
    }
  }
  return r;
}

QString Damaged(const char* name, const QByteArray& bytes)
{
  const QString path = TestTempDir() + "/identity-" + name + ".avi";
  WriteFileBytes(path, bytes);
  return path;
}

// A recording of the identity sweep's kinds made again by the ffmpeg
// program (bench/avi_sweep_files.py makes them so): the whole file a
// damaged fixture was made from, or one of its kind.
QString SweepKind(const char* name, const QString& source, int frames, const QStringList& options)
{
  const QString path = TestTempDir() + "/kind-" + name + ".avi";
  const bool made = MakeClipWithFfmpeg(path, QStringList{"-f", "lavfi", "-i", source, "-frames:v",
                                                         QString::number(frames)} + options);
  return made ? path : QString();
}

// The first picture cannot be decoded: the stream's delay is measured from
// the first picture out to its own packet, so the later pictures keep their
// places (they had moved up by the pictures lost, in every order).
TEST(AviFrameIdentityTest, AFirstPictureLostMovesNoOtherPicture)
{
  {
    QByteArray b = ReadFileBytes(Fixture("mjpg.avi"));
    ASSERT_EQ(b[5812], 0);
    b[5812] = 0x49;
    const Reading r = ReadInEveryOrder(Damaged("mjpg-first", b), Fixture("mjpg.avi"));
    EXPECT_EQ(r.Fault, "");
    EXPECT_EQ(r.ShownForward, (std::vector<bool>{false, true, true}));
  }
  {
    // H.264 with a key frame every 4 frames: the first run's parameter
    // sets gone, frames 4 to 11 show their own pictures.
    QByteArray b = ReadFileBytes(Fixture("h264-g4.avi"));
    const auto chunks = DataChunks(b);
    ASSERT_EQ(chunks.size(), 12u);
    for (int k = 0; k < 32; ++k)
      b[chunks[0].first + 8 + k] = 0;
    const Reading r = ReadInEveryOrder(Damaged("h264-first", b), Fixture("h264-g4.avi"));
    EXPECT_EQ(r.Fault, "");
    ASSERT_EQ(r.Frames, 12);
    for (int f = 4; f < 12; ++f)
      EXPECT_TRUE(r.ShownForward[static_cast<size_t>(f)]) << f;
  }
  {
    // MPEG-4 whose format holds no stream headers, its first chunk
    // scrambled: the decoder starts with the headers of the first packet
    // that has them, as after a demuxer's probe, and so decodes the
    // pictures after the lost one as a player does, each at ffmpeg's time
    // (the stream's delay of one B-frame: frame 0 at ffmpeg's time 1, as in
    // the whole recording, made again here: only its first chunk differs;
    // the file was made with two encoder threads, and so two slices).
    const QString path = Fixture("mpeg4-first-scrambled.avi");
    const QString whole = SweepKind("mpeg4-bf2", "testsrc2=size=48x32:rate=10", 18,
                                    {"-c:v", "mpeg4", "-g", "8", "-bf", "2", "-threads", "2"});
    ASSERT_FALSE(whole.isEmpty());
    const QByteArray damaged = ReadFileBytes(path), intact = ReadFileBytes(whole);
    const auto chunks = DataChunks(intact);
    ASSERT_GT(chunks.size(), 1u);
    ASSERT_EQ(damaged.size(), intact.size());
    ASSERT_EQ(damaged.left(chunks[0].first + 8), intact.left(chunks[0].first + 8));
    ASSERT_EQ(damaged.mid(chunks[1].first), intact.mid(chunks[1].first));
    const FfmpegJudge judge(path, whole);
    ASSERT_TRUE(judge.Ran());
    EXPECT_EQ(judge.Delay(), 1);
    AviFrameSource source(path);
    ASSERT_EQ(source.FrameCount(), judge.FrameCount());
    TBitmap picture;
    for (int frame = 0; frame < source.FrameCount(); ++frame) {
      ASSERT_EQ(source.Decode(frame, picture), AviFrameSource::Ok) << frame;
      EXPECT_TRUE(judge.Shows(frame, picture)) << frame;
    }
  }
  {
    // H.264 (open GOP) whose format holds no parameter sets, its first
    // chunk damaged: the decoder starts with the parameter sets of the
    // first packet that has them, as after a demuxer's probe. Its whole
    // file is not kept, and x264 does not make the same bytes again on
    // another machine: a recording of its kind made here gives the
    // stream's delay, and every frame ffmpeg gives a picture is shown.
    const QString kind = SweepKind("h264-opengop", "mandelbrot=size=64x48:rate=25:inner=convergence", 30,
                                   {"-c:v", "libx264", "-bf", "3", "-x264-params",
                                    "keyint=10:min-keyint=10:open-gop=1:scenecut=0"});
    ASSERT_FALSE(kind.isEmpty());
    const Reading r = ReadInEveryOrder(Fixture("h264-opengop-first-damaged.avi"), kind);
    EXPECT_EQ(r.Fault, "");
    EXPECT_EQ(r.Unshown, 0);
  }
}

// Intra refresh (a recovery point counting frames, no key frame but the
// first): frames reached in reverse, by a jump or on a fresh reader show
// the forward decode's picture, never one decoded from a recovery point
// whose count has not passed.
TEST(AviFrameIdentityTest, IntraRefreshFramesAreTheForwardDecodesInEveryOrder)
{
  for (const char* name : {"h264-ir-bf3.avi", "h264-intra-refresh.avi"}) {
    SCOPED_TRACE(name);
    const Reading r = ReadInEveryOrder(Fixture(name));
    EXPECT_EQ(r.Fault, "");
    EXPECT_EQ(r.Lost, 0);
  }
}

// A player's demuxer probes an H.264 stream only until its decoder knows
// the pictures' format, and its decoder starts with the reordering delay
// stated then. A damaged chunk further on, which makes a decoder raise the
// delay, times every picture after it by the raised delay only from there.
TEST(AviFrameIdentityTest, TheDelayADamagedChunkRaisesCountsFromThatChunkOn)
{
  const Reading r = ReadInEveryOrder(Fixture("h264-ir-damaged.avi"));
  EXPECT_EQ(r.Frames, 40);
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Lost, 0);
}

// A probe whose decoder cannot read from the parameter sets how far the
// stream reorders (an emulation-prevention byte of the first chunk's
// sequence parameter set lost, so that its timing and reordering fields
// are cut off) decodes seven pictures, and starts a player's decoder with
// the delay it found by then.
TEST(AviFrameIdentityTest, AProbeThatCannotReadTheReorderingDecodesSevenPictures)
{
  QByteArray b = ReadFileBytes(Fixture("h264-pyramid.avi")); // 30 frames, B-frames
  const int sps = b.indexOf(QByteArray("\x00\x00\x00\x01\x67", 5), b.indexOf("movi"));
  ASSERT_GT(sps, 0);
  const int escape = b.indexOf(QByteArray("\x00\x00\x03", 3), sps + 5);
  ASSERT_GT(escape, 0);
  ASSERT_LT(escape, sps + 24);
  b[escape + 2] = 0;
  const Reading r = ReadInEveryOrder(Damaged("sps-escape-lost", b), Fixture("h264-pyramid.avi"));
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Frames, 30);
  EXPECT_EQ(r.Lost, 0);
}

// A player's decoder starts with the colour description its probe's decoder
// found, and pictures whose parameter sets state none take it: here the
// full range that a damaged copy of the parameter sets in the second chunk
// states, which the probe decodes.
TEST(AviFrameIdentityTest, PicturesTakeTheColoursTheProbeFound)
{
  const Reading r = ReadInEveryOrder(Fixture("h264-intra-sps-damaged.avi"));
  EXPECT_EQ(r.Frames, 8);
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Lost, 0);
}

// A player's probe parses the packets it reads, and a packet whose first
// slice states a B picture (here a damaged one) gives a stream without
// reordering a delay of one from its start. The probe reads 5 seconds of
// the stream: a packet past them changes nothing.
TEST(AviFrameIdentityTest, APacketTheProbeTakesForABPictureDelaysTheWholeStream)
{
  const QByteArray bytes = ReadFileBytes(Fixture("h264-5fps.avi")); // 40 frames, 5 a second
  const auto chunks = DataChunks(bytes);
  ASSERT_EQ(chunks.size(), 40u);
  for (int chunk : {9, 25, 26}) { // 25 is the last the probe reads
    SCOPED_TRACE(chunk);
    QByteArray b = bytes;
    const int nal = b.indexOf(QByteArray("\x00\x00\x01\x41", 4), chunks[static_cast<size_t>(chunk)].first);
    ASSERT_GT(nal, 0);
    b[nal + 4] = 0x20; // first macroblock 3, slice type 31: B, as a parser reads it
    b[nal + 5] = 0x20;
    const Reading r = ReadInEveryOrder(Damaged(("slice-type-" + std::to_string(chunk)).c_str(), b), Fixture("h264-5fps.avi"));
    EXPECT_EQ(r.Fault, "");
    EXPECT_EQ(r.Frames, 40);
  }
}

// A chunk whose bytes are scrambled (a key frame, or a picture of Xvid's
// run): the frames after it that the forward decode gives no picture do not
// show the picture held from before the damage; the others are the forward
// decode's.
TEST(AviFrameIdentityTest, AScrambledChunkShowsNoPictureFromBeforeIt)
{
  struct Case {
    const char* Name;
    int Chunk; // -1: the second key frame
  };
  for (const Case& c : {Case{"xvid-g8.avi", 3}, Case{"h264-closed-g6.avi", -1}, Case{"mpeg4-g12.avi", -1}}) {
    SCOPED_TRACE(c.Name);
    QByteArray b = ReadFileBytes(Fixture(c.Name));
    const auto chunks = DataChunks(b);
    int chunk = c.Chunk;
    if (chunk < 0) {
      // The data chunk of the demuxer's second key packet.
      const std::vector<DemuxedPacket> packets = DemuxedPackets(Fixture(c.Name));
      const auto key = std::find_if(packets.begin() + 1, packets.end(), [](const DemuxedPacket& p) { return p.Key; });
      ASSERT_NE(key, packets.end());
      for (size_t k = 0; k < chunks.size() && chunk < 0; ++k)
        if (chunks[k].first + 8 == key->Offset)
          chunk = static_cast<int>(k);
    }
    ASSERT_GT(chunk, 0);
    const auto [at, size] = chunks[static_cast<size_t>(chunk)];
    for (int k = 8 + std::min(8, size / 2); k < 8 + size; ++k)
      b[at + k] = static_cast<char>(k * 73 + 41);
    const Reading r = ReadInEveryOrder(Damaged("scrambled", b), Fixture(c.Name));
    EXPECT_EQ(r.Fault, "");
  }
  // MPEG-1 with its second key frame scrambled: the decoder draws the
  // damaged run into a picture it has already let out and still holds,
  // which a reader that kept that picture by reference showed drawn over.
  EXPECT_EQ(ReadInEveryOrder(Fixture("mpeg1-key-scrambled.avi"), Fixture("mpeg1-bf2.avi")).Fault, "");
}

// Decoders that keep their reference picture across a flush: with the
// first chunk lost, a restart must not draw on the picture of the run
// before (reverse order once showed pictures no forward decode gives). The
// stream lasts the 11 frames its packets span (its header states 12; ffmpeg
// shows 11 pictures, at 0 to 10).
TEST(AviFrameIdentityTest, ARestartedDecoderKeepsNoPicture)
{
  for (const char* name : {"cinepak.avi", "msvideo1.avi", "flv1.avi", "wmv2.avi", "msmpeg4v3.avi"}) {
    SCOPED_TRACE(name);
    QByteArray b = ReadFileBytes(Fixture(name));
    const auto chunks = DataChunks(b);
    ASSERT_EQ(chunks.size(), 12u);
    b.replace(chunks[0].first, 4, "JUNK");
    const Reading r = ReadInEveryOrder(Damaged("first-chunk-renamed", b));
    EXPECT_EQ(r.Fault, "");
    EXPECT_EQ(r.Frames, 11);
  }
}

// One byte of a B picture's data changed (the ninth chunk's, in h264-pyramid):
// libavcodec conceals part of the picture and tells no error, only the
// concealment. A decode on one thread marks that picture damaged; on frame
// threads the mark comes after the picture is out in some runs and not in
// others, and those runs showed it. Each fresh reader gives the message for
// it, and shows the pictures drawn on it as ffmpeg does.
TEST(AviFrameIdentityTest, APictureConcealedWithNoErrorToldGivesTheMessageInEveryRun)
{
  QByteArray b = ReadFileBytes(Fixture("h264-pyramid.avi"));
  const auto chunks = DataChunks(b);
  ASSERT_GT(chunks.size(), 8u);
  ASSERT_EQ(static_cast<uint8_t>(b[chunks[8].first + 8 + 1161]), 0xF4);
  b[chunks[8].first + 8 + 1161] = static_cast<char>(0x9D);
  const QString path = Damaged("concealed-b-picture", b);
  const FfmpegJudge judge(path, Fixture("h264-pyramid.avi"));
  ASSERT_TRUE(judge.Ran());
  // The frames ffmpeg draws otherwise than the whole file: the concealed
  // picture and those drawn on it.
  std::vector<int> differ;
  for (int frame = 0; frame < judge.FrameCount(); ++frame)
    if (judge.Own(frame) != judge.Intact(frame))
      differ.push_back(frame);
  ASSERT_FALSE(differ.empty());
  // In each run one of them, the same, gives the message; the others are ffmpeg's.
  int concealed = -1;
  for (int run = 0; run < 12; ++run) {
    SCOPED_TRACE(run);
    AviFrameSource source(path);
    TBitmap picture;
    std::vector<int> refused;
    for (int frame : differ) {
      if (source.Decode(frame, picture) != AviFrameSource::Ok)
        refused.push_back(frame);
      else
        EXPECT_TRUE(judge.Shows(frame, picture)) << frame;
    }
    ASSERT_EQ(refused.size(), 1u);
    if (concealed < 0)
      concealed = refused[0];
    EXPECT_EQ(refused[0], concealed);
  }
}

// Two chunks exchanged (the index, where there is one, left as it was):
// each frame shows what the forward decode of the exchanged stream gives
// it, in every order.
TEST(AviFrameIdentityTest, ExchangedChunksShowTheForwardDecodesPictures)
{
  struct Case {
    const char* Name;
    bool Indexed;
    int First, Second;
  };
  for (const Case& e : {Case{"ffv1-g4.avi", true, 1, 2}, Case{"ffv1-g4.avi", false, 1, 2},
                        Case{"mpeg4-g12.avi", false, 3, 8}, Case{"h264-closed-g6.avi", false, 3, 8}}) {
    SCOPED_TRACE(std::string(e.Name) + (e.Indexed ? " indexed" : ""));
    QByteArray b = ReadFileBytes(Fixture(e.Name));
    const int idx = b.lastIndexOf("idx1");
    ASSERT_GT(idx, 0);
    if (!e.Indexed)
      b.replace(idx, 4, "JUNK");
    const auto chunks = DataChunks(b);
    ASSERT_GT(chunks.size(), 9u);
    const auto [a, aSize] = chunks[static_cast<size_t>(e.First)];
    const auto [c, cSize] = chunks[static_cast<size_t>(e.Second)];
    const QByteArray first = b.mid(a, 8 + aSize + (aSize & 1)), second = b.mid(c, 8 + cSize + (cSize & 1));
    QByteArray swapped = b.left(a) + second + b.mid(a + first.size(), c - a - first.size()) + first +
                         b.mid(c + second.size());
    const Reading r = ReadInEveryOrder(Damaged("exchanged", swapped));
    EXPECT_EQ(r.Fault, "");
  }
}

// MPEG-1 with B-frames: a demuxer times the first packet by its own place
// (the stream's headers do not tell the reordering delay before a decoder
// has read them) and the pictures after it by the packets that let them
// out, so frame 1 falls on no picture and each later frame shows the
// picture before it in showing order.
TEST(AviFrameIdentityTest, MpegOneFramesFallWhereADemuxerTimesThem)
{
  const Reading r = ReadInEveryOrder(Fixture("mpeg1-bf2.avi"));
  EXPECT_EQ(r.Fault, "");
  ASSERT_EQ(r.Frames, 12);
  EXPECT_FALSE(r.ShownForward[1]);
  EXPECT_EQ(r.Lost, 0);
}

// RLE8 with a palette change, its header stating top-down rows (which RLE
// cannot have: a decoder draws it from the bottom up), intact and with a
// run that overruns its row: each frame is what libavcodec draws of it.
TEST(AviFrameIdentityTest, Rle8FramesAreWhatLibavcodecDraws)
{
  QByteArray damaged = ReadFileBytes(Fixture("rle8-pc.avi"));
  const auto chunks = DataChunks(damaged);
  ASSERT_EQ(chunks.size(), 6u);
  damaged[chunks[3].first + 8] = static_cast<char>(200); // the first run: 200 pixels of a 24-pixel row
  for (const QString& path : {Fixture("rle8-pc.avi"), Damaged("rle8-overrun", damaged)}) {
    SCOPED_TRACE(path.toStdString());
    const Reading r = ReadInEveryOrder(path, Fixture("rle8-pc.avi"));
    EXPECT_EQ(r.Fault, "");
    EXPECT_EQ(r.Frames, 6);
    EXPECT_EQ(r.Lost, 0);
  }
}

// Rows drawn through a colour table take it where a player's demuxer finds
// it, the end of the format, and are laid out as its decoder lays them out,
// whatever a damaged header says of its own size or the picture's width.
TEST(AviFrameIdentityTest, ColourTablesAndRowsAreAPlayersWhateverTheHeaderSays)
{
  struct Case {
    const char* Name;
    const char* File;
    int Offset; // into the format (the "strf" chunk's data); -4: its stated size
    char Value;
  };
  const Case cases[] = {
      {"intact", "pal8-pc.avi", 0, 40},
      {"format stated longer", "rle8-pc.avi", -4, 0x7E},
      {"header stated longer than the format", "pal8-pc.avi", 0, 120},
      {"width 9 of 24", "pal8-pc.avi", 4, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QByteArray b = ReadFileBytes(Fixture(c.File));
    const int format = b.indexOf("strf") + 8;
    ASSERT_GT(format, 8);
    b[format + c.Offset] = c.Value;
    const Reading r = ReadInEveryOrder(Damaged("colour-table", b));
    EXPECT_EQ(r.Fault, "");
    EXPECT_GT(r.Frames, 0);
    EXPECT_EQ(r.Lost, 0);
  }
}

// The palette goes to the decoder with the first packet and with the first
// after each change, as a demuxer gives it: when the decoder refuses the
// first packet (cut short), the frames up to the change are drawn as a
// player draws them, through the decoder's blank palette, and after it in
// their colours.
TEST(AviFrameIdentityTest, APaletteLostWithAFirstPacketCutShortStaysLostUntilItChanges)
{
  QByteArray b = ReadFileBytes(Fixture("pal8-pc.avi")); // 6 frames, a palette change after the second
  const auto chunks = DataChunks(b);
  ASSERT_GE(chunks.size(), 2u);
  b[chunks[0].first + 4] = 4; // the first chunk states 4 bytes of its 384
  b[chunks[0].first + 5] = 0;
  const QString path = Damaged("palette-lost", b);
  const Reading r = ReadInEveryOrder(path, Fixture("pal8-pc.avi"));
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Frames, 6);
  EXPECT_EQ(r.Unshown, 0);
  // A player shows frame 1 black, and frame 2 in the changed palette's colours.
  const FfmpegJudge judge(path, Fixture("pal8-pc.avi"));
  ASSERT_TRUE(judge.Ran());
  TBitmap black;
  black.SetPixelFormat(pf24bit);
  black.SetSize(24, 16);
  for (int y = 0; y < 16; ++y)
    std::memset(black.ScanLine(y), 0, 24 * 3);
  EXPECT_EQ(judge.Own(1), Bgr24Md5(black));
  EXPECT_FALSE(judge.Own(2).isEmpty());
  EXPECT_NE(judge.Own(2), Bgr24Md5(black));
}

} // namespace
