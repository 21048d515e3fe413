// AVI files made to hurt the reader, and files at sizes and depths where
// the conversion shows, read in four orders (forward, reverse, random, a
// fresh reader for each frame). The rule for every one: no crash, memory
// bounded by the file's size, and every frame either exactly libavcodec's
// picture for it (libavformat and libavcodec reading the same file here)
// or refused (the converter's message) - never another frame's picture.
#include "output/AviToBitmap.h"
#include "output/AviWriter.h"

#include "platform/AviFile.h"
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "platform/Edition.h"
#include "platform/Rle8Encoder.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "tests/common/GraphicTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/common/AllocationMeter.h"
#include "tests/common/AviReferenceDecode.h"
#include "tests/common/FfmpegClip.h"
#include "tests/common/FfmpegJudge.h"
#include "tests/output/OpenDmlFixture.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <sstream>

namespace {

using OpenDmlDetail::Chunk;
using OpenDmlDetail::Get32;
using OpenDmlDetail::Le32;
using OpenDmlDetail::List;
using OpenDmlDetail::Put32;

QString Fixture(const std::string& name) { return QString::fromStdString(TestDataPath("avi/" + name)); }

QString Temp(const QString& name) { return TestTempDir() + u'/' + name; }

// One chunk of the data: its id, bytes and whether the index marks it a key frame.
struct Piece {
  QByteArray Id, Data;
  bool Key = true;
};

// A plain AVI of one video stream, with its "idx1" index or without.
QByteArray MakeAvi(int w, int h, const QByteArray& handler, const QByteArray& strf, const std::vector<Piece>& pieces,
                   bool index = true)
{
  const int frames = static_cast<int>(std::count_if(pieces.begin(), pieces.end(),
                                                    [](const Piece& p) { return !p.Id.endsWith("pc"); }));
  QByteArray avih(56, '\0');
  Put32(avih, 0, 40000);
  Put32(avih, 12, index ? 0x10 : 0);
  Put32(avih, 16, static_cast<uint32_t>(frames));
  Put32(avih, 24, 1);
  Put32(avih, 32, static_cast<uint32_t>(w));
  Put32(avih, 36, static_cast<uint32_t>(h));
  QByteArray strh(56, '\0');
  strh.replace(0, 4, "vids");
  strh.replace(4, 4, handler);
  Put32(strh, 20, 1);
  Put32(strh, 24, 25);
  Put32(strh, 32, static_cast<uint32_t>(frames));
  const QByteArray hdrl =
      List("LIST", "hdrl", Chunk("avih", avih) + List("LIST", "strl", Chunk("strh", strh) + Chunk("strf", strf)));
  QByteArray movi, idx1;
  for (const Piece& p : pieces) {
    idx1 += p.Id + Le32(p.Id.endsWith("pc") ? 0x100 : (p.Key ? 0x10 : 0)) +
            Le32(static_cast<uint32_t>(movi.size() + 4)) + Le32(static_cast<uint32_t>(p.Data.size()));
    movi += Chunk(p.Id.constData(), p.Data);
  }
  const QByteArray body = hdrl + List("LIST", "movi", movi) + (index ? Chunk("idx1", idx1) : QByteArray());
  return QByteArray("RIFF") + Le32(static_cast<uint32_t>(body.size() + 4)) + QByteArray("AVI ") + body;
}

// The format of 8-bit pictures (rows or RLE8) with a palette of 256 colours.
QByteArray EightBitFormat(int w, int h, uint32_t compression)
{
  QByteArray strf(40, '\0');
  Put32(strf, 0, 40);
  Put32(strf, 4, static_cast<uint32_t>(w));
  Put32(strf, 8, static_cast<uint32_t>(h));
  strf[12] = 1;
  strf[14] = 8;
  Put32(strf, 16, compression);
  Put32(strf, 32, 256);
  for (int e = 0; e < 256; ++e) // blue, green, red, 0
    strf += QByteArray(1, static_cast<char>(e)) + QByteArray(1, static_cast<char>(255 - e)) +
            QByteArray(1, static_cast<char>(e * 7)) + QByteArray(1, '\0');
  return strf;
}

// A palette change: entries first..first+count-1, red, green, blue and a flag each.
QByteArray PaletteChange(int first, int count, int shade)
{
  QByteArray c = QByteArray(1, static_cast<char>(first)) + QByteArray(1, static_cast<char>(count)) + QByteArray(2, '\0');
  for (int k = 0; k < count; ++k)
    c += QByteArray(1, static_cast<char>(shade + 3 * k)) + QByteArray(1, static_cast<char>(shade * 5 + k)) +
         QByteArray(1, static_cast<char>(200 - k)) + QByteArray(1, '\0');
  return c;
}

// 8-bit pictures that move every frame, a palette change before frame 2.
std::vector<Piece> EightBitPieces(int w, int h, int frames, bool rle)
{
  std::vector<Piece> pieces;
  const int stride = (w + 3) / 4 * 4;
  for (int f = 0; f < frames; ++f) {
    if (f == 2)
      pieces.push_back({"00pc", PaletteChange(0, 64, 17)});
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        rows[static_cast<size_t>(y) * stride + x] = static_cast<uint8_t>(x / 3 + 5 * y + 9 * f);
    if (!rle) {
      pieces.push_back({"00db", QByteArray(reinterpret_cast<const char*>(rows.data()), static_cast<int>(rows.size()))});
      continue;
    }
    std::vector<uint8_t> out;
    for (int y = 0; y < h; ++y) {
      Rle8EncodeRow(rows.data() + static_cast<size_t>(y) * stride, w, out);
      out.push_back(0);
      out.push_back(y == h - 1 ? 1 : 0);
    }
    pieces.push_back({"00dc", QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<int>(out.size()))});
  }
  return pieces;
}

QByteArray Pal8Avi() { return MakeAvi(12, 6, QByteArray(4, '\0'), EightBitFormat(12, 6, 0), EightBitPieces(12, 6, 5, false)); }
QByteArray Rle8Avi() { return MakeAvi(12, 6, "mrle", EightBitFormat(12, 6, 1), EightBitPieces(12, 6, 5, true)); }

QByteArray WithoutIndex(QByteArray b)
{
  const int idx = b.lastIndexOf("idx1");
  if (idx > 0)
    b.replace(idx, 4, "JUNK");
  return b;
}

std::vector<int> Visits(const std::string& order, int count)
{
  std::vector<int> v(static_cast<size_t>(count));
  std::iota(v.begin(), v.end(), 0);
  if (order == "reverse" || order == "fresh") {
    std::reverse(v.begin(), v.end());
  } else if (order == "random") {
    std::mt19937 random(5);
    std::vector<int> more;
    for (int round = 0; round < 2; ++round) {
      std::shuffle(v.begin(), v.end(), random);
      more.insert(more.end(), v.begin(), v.end());
    }
    v = more;
  }
  return v;
}

// What reading a file by the rule found: the frames shown and refused in
// every order, and the first breach of the rule ("" when none).
struct Reading {
  int Frames = -1; // -1: the file did not open
  int Shown = 0, Refused = 0;
  std::string Fault;
};

// intact: the same file whole, whose first picture's time places the
// pictures (empty: the file is whole itself).
Reading ReadByTheRule(const QString& path, const QString& intact = QString())
{
  Reading r;
  const FfmpegJudge judge(path, intact);
  if (!judge.Ran()) {
    r.Fault = "ffmpeg or ffprobe could not be run";
    return r;
  }
  for (const std::string order : {"forward", "reverse", "random", "fresh"}) {
    auto source = std::make_unique<AviFrameSource>(path);
    r.Frames = source->FrameCount();
    if (r.Frames != judge.FrameCount()) {
      r.Fault = std::to_string(r.Frames) + " frames where the packets span " + std::to_string(judge.FrameCount());
      return r;
    }
    if (r.Frames <= 0)
      return r;
    TBitmap picture;
    for (int frame : Visits(order, r.Frames)) {
      if (order == "fresh")
        source = std::make_unique<AviFrameSource>(path);
      if (source->Decode(frame, picture) != AviFrameSource::Ok) {
        ++r.Refused;
        continue;
      }
      ++r.Shown;
      if (!judge.Shows(frame, picture)) {
        std::ostringstream s;
        s << order << ": frame " << frame
          << (judge.Own(frame).isEmpty() && judge.Held(frame).isEmpty() ? " shown where ffmpeg has none"
                                                                         : " is not ffmpeg's picture")
          << " (" << Bgr24Md5(picture).toStdString() << " where ffmpeg has " << judge.Own(frame).toStdString() << "/"
          << judge.Held(frame).toStdString() << ")";
        r.Fault = s.str();
        return r;
      }
    }
  }
  return r;
}

// A 48x32 recording at 10 frames a second made by ffmpeg from its test
// source, in the codec given; its video packets (none when ffmpeg failed).
std::vector<DemuxedPacket> SmallRecording(const QString& path, const QString& source, int frames, const QString& codec)
{
  if (!MakeClipWithFfmpeg(path, {"-f", "lavfi", "-i", source + "=size=48x32:rate=10", "-frames:v",
                                 QString::number(frames), "-c:v", codec, "-f", "avi"}))
    return {};
  return DemuxedPackets(path);
}

// Memory the reader takes for a file made to cost it, against the file's
// size: opening it (and the decode of the whole stream that starts then),
// and its first frames decoded.
size_t PeakReading(const QString& path)
{
  const AllocationMeter meter;
  AviFrameSource source(path);
  TBitmap picture;
  for (int frame = 0; frame < std::min(source.FrameCount(), 4); ++frame)
    source.Decode(frame, picture);
  return meter.PeakBytes();
}

class AviHostileFilesTest : public ::testing::Test {
protected:
  void SetUp() override { SetEdition(Edition::Russian); }
  DialogScript script;
};

// An 8-bit file whose format states a header size near 4 GiB: the colour
// table is not looked for past the header's stated size (the bound once
// wrapped in 32 bits and the palette was read 4 GiB away) but where a
// player's demuxer finds it, at the end of the format: every frame is the
// player's picture.
TEST_F(AviHostileFilesTest, AHeaderSizeNearFourGiBPutsNoPaletteOutsideTheFormat)
{
  for (uint32_t size : {0xFFFFFFFCu, 0xFFFFFFFDu, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(size);
    QByteArray bytes = Pal8Avi();
    Put32(bytes, bytes.indexOf("strf") + 8, size);
    const QString path = Temp("huge-bisize.avi");
    WriteFileBytes(path, bytes);
    const Reading r = ReadByTheRule(path);
    EXPECT_EQ(r.Fault, "");
    EXPECT_EQ(r.Frames, 5);
    EXPECT_EQ(r.Refused, 0);
  }
}

// RLE8 runs, literals and moves that go past the end of a row (a run of
// 255 repeated until x passes INT_MAX once wrote far outside the picture):
// each frame is what libavcodec's decoder draws of it, in every order.
TEST_F(AviHostileFilesTest, Rle8RunsAndMovesStayInsideThePicture)
{
  constexpr int w = 16, h = 4;
  auto bytes = [](std::initializer_list<int> v) {
    QByteArray b;
    for (int c : v)
      b += static_cast<char>(c);
    return b;
  };
  std::vector<Piece> pieces;
  // 2^31 / 255 runs and some: x past INT_MAX in one line.
  pieces.push_back({"00dc", bytes({255, 7}).repeated(8421510)});
  // Moves to the right, each within a byte, adding up past INT_MAX.
  pieces.push_back({"00dc", bytes({0, 2, 255, 0}).repeated(8421510)});
  pieces.push_back({"00dc", bytes({17, 1, 0, 1})});                      // a run one pixel past the row
  pieces.push_back({"00dc", bytes({14, 1, 0, 3, 1, 2, 3, 0, 0, 1})});    // a literal that passes the row
  pieces.push_back({"00dc", bytes({0, 2, 3, 5, 1, 1})});                 // a move below the picture
  pieces.push_back({"00dc", bytes({16, 1, 0, 0, 0, 3, 4, 5, 6, 0, 0, 1})}); // a full row, then a literal
  const QString path = Temp("rle8-past-rows.avi");
  WriteFileBytes(path, MakeAvi(w, h, "mrle", EightBitFormat(w, h, 1), pieces));
  const Reading r = ReadByTheRule(path);
  EXPECT_EQ(r.Frames, 6);
  EXPECT_EQ(r.Fault, "");
  EXPECT_GT(r.Shown, 0);
}

// "##pc" entries in the index are not copied on the index's word: only a
// palette change chunk in the data, of a stream with a palette, counts,
// once. The reader keeps no more than the file holds, and a file of many
// changes reads in reverse as fast as forward (no walk through every
// change for each frame) and exactly.
TEST_F(AviHostileFilesTest, PaletteChangesAreBoundedByTheFile)
{
  QByteArray bytes = Pal8Avi();
  // 20000 index entries, each naming a 1028-byte palette change at the
  // first frame's data.
  const int idx = bytes.lastIndexOf("idx1");
  const uint32_t firstFrame = Get32(bytes, idx + 8 + 8);
  QByteArray more;
  for (int k = 0; k < 20000; ++k)
    more += QByteArray("00pc") + Le32(0x100) + Le32(firstFrame) + Le32(1028);
  QByteArray index = bytes.mid(idx + 8, static_cast<int>(Get32(bytes, idx + 4))) + more;
  bytes = bytes.left(idx) + Chunk("idx1", index);
  Put32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
  const QString path = Temp("many-pc-entries.avi");
  WriteFileBytes(path, bytes);
  EXPECT_LT(PeakReading(path), 4 * static_cast<size_t>(bytes.size()));
  EXPECT_EQ(ReadByTheRule(path).Fault, "");

  // 300 frames, a palette change before each: every frame's colours exact in any order.
  std::vector<Piece> pieces;
  for (int f = 0; f < 300; ++f) {
    pieces.push_back({"00pc", PaletteChange(f % 200, 1 + f % 50, f)});
    QByteArray rows(8 * 2, '\0');
    for (int i = 0; i < rows.size(); ++i)
      rows[i] = static_cast<char>((i * 13 + f) % 256);
    pieces.push_back({"00db", rows});
  }
  const QString many = Temp("many-palette-changes.avi");
  WriteFileBytes(many, MakeAvi(8, 2, QByteArray(4, '\0'), EightBitFormat(8, 2, 0), pieces));
  const Reading r = ReadByTheRule(many);
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Frames, 300);
  EXPECT_EQ(r.Refused, 0);
}

// Palette changes that each state 1,028 bytes but hold one entry, 16 bytes
// apart (each overlapping the 63 after it): reading the file costs no copy
// of the bytes each states (1,028 bytes each had been copied, 64 times the
// file), and the colours are libavcodec's. The stream lasts the 5 frames
// its two pictures span (its header states 5).
TEST_F(AviHostileFilesTest, PaletteChangesStatingMoreThanTheyHoldCostWhatTheyHold)
{
  const int changes = 20000;
  const QByteArray rows(12 * 6, '\x05');
  QByteArray movi = Chunk("00db", rows);
  for (int k = 0; k < changes; ++k)
    movi += QByteArray("00pc") + Le32(1028) + PaletteChange(5, 1, k % 256);
  movi += Chunk("00db", rows);
  QByteArray bytes = Pal8Avi();
  const int from = bytes.indexOf("movi") - 8, to = bytes.lastIndexOf("idx1");
  bytes = bytes.left(from) + List("LIST", "movi", movi);
  Put32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
  ASSERT_GT(to, from);
  const QString path = Temp("overlapping-palette-changes.avi");
  WriteFileBytes(path, bytes);
  EXPECT_LT(PeakReading(path), 4 * static_cast<size_t>(bytes.size()));
  const Reading r = ReadByTheRule(path);
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Frames, 2);
  EXPECT_EQ(r.Refused, 0);
}

// A frame and 131,100 empty chunks (dropped frames, 8 bytes each): the
// reader's record of a chunk is compact and its lists grow without copies
// of themselves (a list of 16-byte records that doubled had taken six
// times the file at its peak).
TEST_F(AviHostileFilesTest, EmptyChunksCostLittleMoreThanTheFile)
{
  std::vector<Piece> pieces{{"00db", QByteArray(12 * 6, '\x09')}};
  pieces.resize(131100, Piece{"00db", QByteArray()});
  const QByteArray bytes = MakeAvi(12, 6, QByteArray(4, '\0'), EightBitFormat(12, 6, 0), pieces, false);
  const QString path = Temp("empty-chunks.avi");
  WriteFileBytes(path, bytes);
  EXPECT_LT(PeakReading(path), 7 * static_cast<size_t>(bytes.size()) / 2);
  AviFrameSource source(path);
  // Empty chunks are no packets: the frames are those the packets span.
  ASSERT_EQ(source.FrameCount(), ProbePackets(path).Span());
  TBitmap first, last;
  ASSERT_EQ(source.Decode(0, first), AviFrameSource::Ok);
  ASSERT_EQ(source.Decode(source.FrameCount() - 1, last), AviFrameSource::Ok);
  // The last frame repeats the only picture.
  for (int y = 0; y < 6; ++y)
    EXPECT_EQ(std::memcmp(first.ScanLine(y), last.ScanLine(y), 12 * 3), 0) << y;
}

// A VP8 stream of 48 x 32 whose key frames state 12,000 x 8,000 in their
// own headers (96 megapixels, past what a 24-bit picture may take here;
// libavcodec's decoder believes them, ffmpeg peaks at 480 MB on this 9 KB
// file): the decoder refuses them before it takes memory for one, and
// every frame gives the message.
TEST_F(AviHostileFilesTest, APictureStatedPastTheLimitTakesNoMemoryForIt)
{
  QByteArray bytes = ReadFileBytes(Fixture("vp8.avi"));
  {
    int keys = 0;
    for (const DemuxedPacket& c : DemuxedPackets(Fixture("vp8.avi"))) {
      const int at = static_cast<int>(c.Offset);
      if (c.Size < 10 || bytes.mid(at + 3, 3) != QByteArray("\x9D\x01\x2A", 3))
        continue;
      // Width and height, 14 bits each (and a scale), little-endian.
      bytes[at + 6] = static_cast<char>(12000 & 255);
      bytes[at + 7] = static_cast<char>(12000 >> 8);
      bytes[at + 8] = static_cast<char>(8000 & 255);
      bytes[at + 9] = static_cast<char>(8000 >> 8);
      ++keys;
    }
    ASSERT_EQ(keys, 3);
  }
  const QString path = Temp("picture-past-the-limit.avi");
  WriteFileBytes(path, bytes);
  const AllocationMeter meter;
  AviFrameSource source(path);
  TBitmap picture;
  for (int frame = 0; frame < source.FrameCount(); ++frame)
    EXPECT_EQ(source.Decode(frame, picture), AviFrameSource::Failed) << frame;
  EXPECT_LT(meter.PeakBytes(), size_t{32} << 20);
}

// One "idx1" entry whose chunk runs past the end: the index is not taken
// (the rest of it would give every later frame the next one's picture) and
// the chunks come from the data.
TEST_F(AviHostileFilesTest, AnIndexEntryPastTheEndRebuildsTheIndexFromTheData)
{
  const QByteArray plain = ReadFileBytes(Fixture("mjpg-moving.avi"));
  const int idx = plain.lastIndexOf("idx1");
  for (const char* what : {"size", "offset"}) {
    SCOPED_TRACE(what);
    QByteArray bytes = plain;
    // The fourth frame's entry: its size or its offset runs past the end.
    Put32(bytes, idx + 8 + 16 * 3 + (std::string(what) == "size" ? 12 : 8), 0x7FFFFFF0u);
    const QString path = Temp("entry-past-end.avi");
    WriteFileBytes(path, bytes);
    const Reading r = ReadByTheRule(path);
    EXPECT_EQ(r.Fault, "");
    EXPECT_EQ(r.Frames, 8);
    EXPECT_EQ(r.Refused, 0);
  }
}

// Cut right after "movi": no frame is there, and none is listed (the
// stream's duration libavformat estimates for the cut file, 5 frames, is
// no packet's).
TEST_F(AviHostileFilesTest, AFileCutAfterMoviHoldsNoFrames)
{
  const QByteArray plain = ReadFileBytes(Fixture("mjpg-moving.avi"));
  const QString path = Temp("cut-after-movi.avi");
  WriteFileBytes(path, plain.left(plain.indexOf("movi") + 4));
  EXPECT_TRUE(DemuxedPackets(path).empty());
  TAviToBitmap reader;
  ASSERT_TRUE(reader.Open(path));
  PAVISTREAM stream;
  ASSERT_TRUE(reader.GetStream(stream, 0));
  AVISTREAMINFO info;
  ASSERT_TRUE(reader.ReadStreamInfo(stream, info));
  EXPECT_EQ(info.dwLength, 0u);
  const Reading r = ReadByTheRule(path);
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Shown, 0);
  EXPECT_TRUE(script.Errors().isEmpty());
}

// Cut right after "movi" with the headers stating no length: libavformat
// gives the stream no duration, so the reader counts its packets (there
// are none) and, as nothing can be sought, opens the file afresh to read
// from the start. It once opened itself that way again and again until the
// stack ran out.
TEST_F(AviHostileFilesTest, AFileStatingNoLengthWithNothingToSeekOpensOnce)
{
  QByteArray b = ReadFileBytes(Fixture("mjpg-moving.avi"));
  b = b.left(b.indexOf("movi") + 4);
  const int strh = b.indexOf("strh"), avih = b.indexOf("avih");
  ASSERT_GT(strh, 0);
  ASSERT_GT(avih, 0);
  std::memset(b.data() + strh + 8 + 32, 0, 4); // the stream's length
  std::memset(b.data() + avih + 8 + 16, 0, 4); // the file's frame count
  const QString path = Temp("no-length-nothing-to-seek.avi");
  WriteFileBytes(path, b);
  EXPECT_TRUE(DemuxedPackets(path).empty());
  AviFrameSource source(path);
  EXPECT_EQ(source.FrameCount(), 0);
  TBitmap picture;
  EXPECT_EQ(source.Decode(0, picture), AviFrameSource::NoFrame);
}

// A cut OpenDML file: the reader lists the frames its packets span, every
// one of them read by the rule.
TEST_F(AviHostileFilesTest, ACutOpenDmlFileShowsTheLengthItHolds)
{
  const OpenDmlFile odml = MakeOpenDml(ReadFileBytes(Fixture("mpeg4-g12.avi")), {25, 20, 15});
  const QString path = Temp("opendml-cut-length.avi");
  WriteFileBytes(path, odml.Bytes.left(odml.Parts[2] + (odml.StandardIndexes[2] - odml.Parts[2]) / 2));
  const Reading r = ReadByTheRule(path);
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Frames, ProbePackets(path).Span());
  EXPECT_GT(r.Shown, 0);
}

// 4:2:0 at odd sizes and at 10 bits: libswscale's scaler path, where the
// conversion's flags and chroma siting show. Every frame is exactly what
// `ffmpeg -i file -pix_fmt bgr24 -f rawvideo` gives (the reference converts
// as that command does).
TEST_F(AviHostileFilesTest, OddSizesAndTenBitsConvertAsFfmpegDoes)
{
  for (const char* name : {"h264-17x13.avi", "mpeg4-321x241.avi", "h264-10bit.avi", "mpeg4-odd.avi", "mjpg-odd.avi"}) {
    SCOPED_TRACE(name);
    const Reading r = ReadByTheRule(Fixture(name));
    EXPECT_EQ(r.Fault, "");
    EXPECT_GT(r.Frames, 1);
    EXPECT_EQ(r.Refused, 0);
  }
}

// Our RLE8 writer at 33 x 17: frames whose RLE8 is exactly as long as the
// uncompressed rows (612 bytes) are taken for rows by libavcodec's decoder.
// No frame may have that size; every frame decodes in libavcodec to the
// picture written.
TEST_F(AviHostileFilesTest, OurRle8FramesAreNeverTheSizeOfRawRows)
{
  constexpr int w = 33, h = 17, frames = 12;
  const QString path = Temp("rle8-raw-size.avi");
  TAviWriter* writer = AviWriterCreate(path, 40);
  AVICOMPRESSOPTIONS o{};
  o.fccType = MakeFourCC('v', 'i', 'd', 's');
  o.fccHandler = MakeFourCC('M', 'R', 'L', 'E');
  std::vector<std::unique_ptr<TBitmap>> written;
  for (int f = 0; f < frames; ++f) {
    auto frame = BlankBitmap(w, h, pf8bit);
    // Rows of differing bytes (a literal of 33: 36 bytes) and, in frames
    // 0..7, one flat row (a run: 2 bytes): 16 * 36 + 2 + 17 * 2 = 612.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        frame->ScanLine(y)[x] = static_cast<uint8_t>(y == 5 && f < 8 ? f : (x * 7 + y * 3 + f) % 251);
    if (f == 0) {
      ASSERT_EQ(AviWriterSetCompression(writer, frame.get(), &o), 0);
    }
    ASSERT_EQ(AviWriterAddFrame(writer, frame.get()), 0);
    written.push_back(std::move(frame));
  }
  ASSERT_EQ(AviWriterClose(writer), 0);
  const std::vector<DemuxedPacket> chunks = DemuxedPackets(path);
  ASSERT_EQ(chunks.size(), static_cast<size_t>(frames));
  for (const DemuxedPacket& c : chunks)
    EXPECT_NE(c.Size, 36 * h);
  const std::vector<ReferencePicture> decoded = ReferenceDecode(path);
  ASSERT_EQ(decoded.size(), static_cast<size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    SCOPED_TRACE(f);
    const TBitmap& bmp = *written[static_cast<size_t>(f)];
    const auto& table = bmp.ColorTable();
    bool same = decoded[static_cast<size_t>(f)].Width == w && decoded[static_cast<size_t>(f)].Height == h;
    for (int y = 0; y < h && same; ++y)
      for (int x = 0; x < w && same; ++x) {
        const TRGBQuad c = table[bmp.ScanLine(y)[x]];
        const uint8_t* got = decoded[static_cast<size_t>(f)].Rows.data() + (static_cast<size_t>(y) * w + x) * 3;
        same = got[0] == c.rgbBlue && got[1] == c.rgbGreen && got[2] == c.rgbRed;
      }
    EXPECT_TRUE(same);
  }
  EXPECT_EQ(ReadByTheRule(path).Fault, "");
}

// A chunk the index leaves out, or a chunk header damaged in the data (its
// size past the file, or a little short): the chunks are where libavformat's
// demuxer finds them, and every frame shown is libavcodec's picture for its
// place.
TEST_F(AviHostileFilesTest, TheDataNotTheIndexPlacesTheChunks)
{
  // Five 12 x 6 8-bit pictures (72 bytes each), a palette change before the third.
  const QByteArray plain = Pal8Avi();
  const int idx = plain.lastIndexOf("idx1");
  const int third = plain.indexOf("00db", plain.indexOf("00pc", plain.indexOf("movi")));
  ASSERT_EQ(Get32(plain, third + 4), 72u);
  struct Case {
    const char* Name;
    std::function<void(QByteArray&)> Damage;
    int Frames;
    bool Refuses; // the damaged chunk's frame has no picture
  };
  const Case cases[] = {
      {"the index leaves the third picture out",
       [&](QByteArray& b) {
         // Entries: picture, picture, palette change, picture, ...
         b.remove(idx + 8 + 3 * 16, 16);
         Put32(b, idx + 4, Get32(b, idx + 4) - 16);
         Put32(b, 4, static_cast<uint32_t>(b.size() - 8));
       },
       5, false},
      // The data's reading skips that chunk: 4 packets, though the index
      // names 5.
      {"the third picture's size past the file", [&](QByteArray& b) { Put32(b, third + 4, 0x7FFFFFF0u); }, 4, false},
      // Its rows are more than the chunk holds: the decoder leaves the rest
      // undrawn, so that frame gives the message.
      {"the third picture's size two bytes short", [&](QByteArray& b) { Put32(b, third + 4, 70); }, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QByteArray bytes = plain;
    c.Damage(bytes);
    const QString path = Temp("placed-by-the-data.avi");
    WriteFileBytes(path, bytes);
    const Reading r = ReadByTheRule(path);
    EXPECT_EQ(r.Fault, "");
    EXPECT_EQ(r.Frames, c.Frames);
    EXPECT_EQ(r.Refused > 0, c.Refuses);
  }
}

// A list ahead of the data list that states a size running over it: the
// data list is where a demuxer meets it, stepping into each list in turn,
// and every frame is there. A text list ("INFO") is passed over by its
// size, as a demuxer reads it whole: one whose size runs past the file
// hides the data list from both.
TEST_F(AviHostileFilesTest, AListRunningOverTheDataListHidesNoFrames)
{
  const QByteArray plain = Pal8Avi();
  ASSERT_EQ(plain.mid(12, 4), "LIST");
  ASSERT_EQ(plain.mid(20, 4), "hdrl");
  QByteArray bytes = plain;
  Put32(bytes, 16, Get32(bytes, 16) + 8); // into the data list's header
  const QString path = Temp("header-list-over-data.avi");
  WriteFileBytes(path, bytes);
  const Reading r = ReadByTheRule(path);
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Frames, 5);
  EXPECT_EQ(r.Refused, 0);

  // A text list before the data list, its size past the end of the file.
  const int movi = plain.indexOf("movi") - 8;
  QByteArray info = plain.left(movi) + List("LIST", "INFO", Chunk("ISFT", QByteArray("test\0", 6))) + plain.mid(movi);
  Put32(info, 4, static_cast<uint32_t>(info.size() - 8));
  Put32(info, movi + 4, 0x7FFFFFF0u);
  const QString hidden = Temp("info-list-over-data.avi");
  WriteFileBytes(hidden, info);
  const Reading none = ReadByTheRule(hidden);
  EXPECT_EQ(none.Fault, "");
  EXPECT_EQ(none.Shown, 0);
}

// A file whose main header says its index must be used is read in the
// index's order, as libavformat reads it, though its chunks lie in
// another order in the data.
TEST_F(AviHostileFilesTest, AFileThatMustUseItsIndexIsReadInTheIndexsOrder)
{
  std::vector<Piece> pieces = EightBitPieces(12, 6, 5, false);
  pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.Id == "00pc"; }), pieces.end());
  QByteArray bytes = MakeAvi(12, 6, QByteArray(4, '\0'), EightBitFormat(12, 6, 0), pieces);
  Put32(bytes, bytes.indexOf("avih") + 8 + 12, 0x30); // has an index, must use it
  // The index lists the second and fourth pictures each in the other's place.
  const int idx = bytes.lastIndexOf("idx1") + 8;
  const QByteArray second = bytes.mid(idx + 16, 16);
  bytes.replace(idx + 16, 16, bytes.mid(idx + 48, 16));
  bytes.replace(idx + 48, 16, second);
  const QString path = Temp("must-use-index.avi");
  WriteFileBytes(path, bytes);
  const std::vector<DemuxedPacket> packets = DemuxedPackets(path);
  ASSERT_EQ(packets.size(), 5u);
  EXPECT_GT(packets[1].Offset, packets[3].Offset);
  const Reading r = ReadByTheRule(path);
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Frames, 5);
  EXPECT_EQ(r.Refused, 0);
}

// A stream that lost a chunk near its end to damage (its id renamed, so
// that neither the data nor a demuxer has it): the pictures the end of the
// stream lets out follow each other, as libavcodec places them for the
// same chunks, and every frame up to the last of them is its picture (they
// had given the message). The stream ends short of the 20 frames its
// header states: the two frames after its last picture, whose pictures
// went with the chunk, give the message, as a cut recording's do, rather
// than the last picture again.
TEST_F(AviHostileFilesTest, PicturesTheEndLetsOutOfAStreamThatLostAChunkFollowEachOther)
{
  QByteArray bytes = ReadFileBytes(Fixture("xvid-packed.avi"));
  const int last = bytes.lastIndexOf("00dc", bytes.lastIndexOf("idx1"));
  bytes.replace(last, 4, "JUNK");
  const QString path = Temp("packed-last-chunk-lost.avi");
  WriteFileBytes(path, bytes);
  const Reading r = ReadByTheRule(path);
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Frames, 19); // the packets the data still has span 19
  EXPECT_EQ(r.Refused, 2 * 5); // frames 17 and 18, in each of the five readings
}

// An OpenDML file whose second part's header is renamed a palette change:
// libavformat reads the palette change's entries past its chunk, loses its
// place and skips two pictures, the chunks after them timed by their
// count. The index still lists every picture at its own place, and every
// entry's chunk is there: the frames are the packets' span all the same
// (the index's last entry had given 8).
TEST_F(AviHostileFilesTest, AnOpenDmlPartHeaderRenamedAPaletteChangeListsThePacketsSpan)
{
  QByteArray bytes = MakeOpenDml(ReadFileBytes(Fixture("mjpg-moving.avi")), {3, 3, 2}).Bytes;
  const int second = bytes.indexOf("RIFF", 4);
  ASSERT_GT(second, 0);
  ASSERT_EQ(bytes.mid(second + 8, 4), "AVIX");
  bytes.replace(second, 4, "00pc");
  const QString path = Temp("opendml-part-renamed.avi");
  WriteFileBytes(path, bytes);
  ASSERT_EQ(ProbePackets(path).Span(), 6);
  const Reading r = ReadByTheRule(path);
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Frames, 6);
}

// A PNG recording whose second picture's header states a length far past
// its chunk: libavformat's PNG parser, which finds each picture's end
// itself, skips that length and joins the chunk to every chunk after it.
// Every chunk header and index entry is intact, yet the packets, and the
// frames ffmpeg plays, are two: so are the frames listed (the index's
// entries had given 6), the first showing its own picture.
TEST_F(AviHostileFilesTest, APngPictureStatingAHeaderPastItsChunkListsThePacketsSpan)
{
  const QString whole = Temp("png-whole.avi");
  const std::vector<DemuxedPacket> intact = SmallRecording(whole, "testsrc", 6, "png");
  ASSERT_EQ(intact.size(), 6u);
  QByteArray bytes = ReadFileBytes(whole);
  // The picture's data: its 8-byte signature, then its header's length.
  const int data = static_cast<int>(intact[1].Offset);
  ASSERT_EQ(bytes.mid(data + 1, 3), "PNG");
  bytes.replace(data + 8, 4, QByteArray("\x10\0\0\0", 4));
  const QString path = Temp("png-header-length-damaged.avi");
  WriteFileBytes(path, bytes);
  ASSERT_EQ(ProbePackets(path).Span(), 2);
  const Reading r = ReadByTheRule(path, whole);
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Frames, 2);
  EXPECT_GT(r.Shown, 0);
}

// A huffyuv recording cut inside its second picture, the chunk's bytes no
// whole number of words: the decoder copies the data a word at a time and
// reads what its buffer held before for the last bytes, so the picture
// differs with the decoder's thread (ffmpeg's one-thread and threaded
// decodes differ). The file defines no picture there: the judge leaves the
// frame out; the first frame shows the whole file's picture.
TEST_F(AviHostileFilesTest, AHuffyuvChunkCutShortIsAPictureTheFileDoesNotDefine)
{
  const QString whole = Temp("ffvhuff-whole.avi");
  const std::vector<DemuxedPacket> intact = SmallRecording(whole, "testsrc2", 4, "ffvhuff");
  ASSERT_EQ(intact.size(), 4u);
  const int kept = intact[1].Size * 3 / 4 / 4 * 4 + 3;
  const QString path = Temp("ffvhuff-cut.avi");
  WriteFileBytes(path, ReadFileBytes(whole).left(static_cast<int>(intact[1].Offset) + kept));
  const FfmpegJudge judge(path, whole);
  ASSERT_TRUE(judge.Ran());
  ASSERT_EQ(judge.FrameCount(), 2);
  const UndrawnFrames undrawn(path, 2, judge.Delay());
  EXPECT_FALSE(undrawn(0));
  EXPECT_TRUE(undrawn(1));
  AviFrameSource source(path);
  ASSERT_EQ(source.FrameCount(), 2);
  TBitmap picture;
  ASSERT_EQ(source.Decode(0, picture), AviFrameSource::Ok);
  EXPECT_EQ(Bgr24Md5(picture), judge.Intact(0));
}

// An MJPEG picture whose scan data is damaged: libavcodec puts it out
// unmarked (it only tells the error), the blocks it could not decode
// holding whatever its picture buffer held before, so the file defines no
// picture for its frame, and ffmpeg's there is not the whole file's. The
// frame shows ffmpeg's own picture for it (ffmpeg and the reader start
// from alike buffers) or the message, in a reader that showed others and
// in a fresh one. Every other frame is shown, in its place (the first
// picture, too, from which the stream is timed).
TEST_F(AviHostileFilesTest, AnMjpegPictureTheDecoderCannotReadWholeShowsFfmpegsPictureOrTheMessage)
{
  const QString original = Fixture("mjpg-moving.avi");
  const std::vector<DemuxedPacket> intact = DemuxedPackets(original);
  for (int damaged : {0, 1}) {
    SCOPED_TRACE(damaged);
    const DemuxedPacket chunk = intact.at(static_cast<size_t>(damaged));
    QByteArray bytes = ReadFileBytes(original);
    // Two bytes of the last blocks' data: a DC code the decoder cannot read.
    bytes[static_cast<int>(chunk.Offset + chunk.Size - 46)] = static_cast<char>(0xAA);
    bytes[static_cast<int>(chunk.Offset + chunk.Size - 39)] = static_cast<char>(0x55);
    const QString path = Temp("mjpeg-damaged-scan.avi");
    WriteFileBytes(path, bytes);
    AviFrameSource source(path);
    const FfmpegJudge judge(path, original);
    ASSERT_TRUE(judge.Ran());
    const UndrawnFrames undrawn(path, source.FrameCount(), judge.Delay());
    EXPECT_TRUE(undrawn(damaged));
    // Every other frame shows its own picture, the whole file's.
    ASSERT_EQ(source.FrameCount(), judge.FrameCount());
    TBitmap picture;
    for (int frame = 0; frame < source.FrameCount(); ++frame)
      if (frame != damaged) {
        ASSERT_EQ(source.Decode(frame, picture), AviFrameSource::Ok) << frame;
        EXPECT_TRUE(judge.Shows(frame, picture)) << frame;
        EXPECT_EQ(Bgr24Md5(picture), judge.Intact(frame)) << frame;
      }
    EXPECT_FALSE(judge.Own(damaged).isEmpty());
    EXPECT_FALSE(judge.Lost(damaged));
    AviFrameSource fresh(path);
    for (AviFrameSource* reader : {&source, &fresh}) {
      const AviFrameSource::Result r = reader->Decode(damaged, picture);
      EXPECT_TRUE(r != AviFrameSource::Ok || judge.Shows(damaged, picture));
    }
    EXPECT_EQ(ReadByTheRule(path).Fault, "");
  }
}

// A format whose compression no decoder knows, in a stream whose header
// names a codec that would take the data: the format decides, as it does
// for libavformat (and the system's frame getter), so every frame gives the
// unsupported-format message and shows nothing.
TEST_F(AviHostileFilesTest, AnUnknownCompressionShowsNothingWhateverTheHandler)
{
  QByteArray bytes = ReadFileBytes(Fixture("w40-mpeg4.avi"));
  const int strf = bytes.indexOf("strf") + 8;
  ASSERT_EQ(bytes.mid(strf + 16, 4), "FMP4");
  ASSERT_EQ(bytes.mid(bytes.indexOf("strh") + 12, 4), "FMP4");
  Put32(bytes, strf + 16, 40);
  const QString path = Temp("unknown-compression.avi");
  WriteFileBytes(path, bytes);
  TAviToBitmap reader;
  ASSERT_TRUE(reader.Open(path));
  ASSERT_TRUE(reader.OpenVideoStream());
  auto target = BlankBitmap(40, 24, pf24bit);
  for (int frame : {0, 3}) {
    script.Queue(DialogAnswer::Button(IDOK));
    EXPECT_FALSE(reader.GetFrame(frame, target.get())) << frame;
    ASSERT_FALSE(script.Log().empty());
    EXPECT_EQ(script.Log().back().Text, "Неподдерживаемый DIB формат");
  }
  const Reading r = ReadByTheRule(path);
  EXPECT_EQ(r.Fault, "");
  EXPECT_EQ(r.Shown, 0);
}

// The fixture kinds of the mutation test, each small: a few frames, small pictures.
struct Kind {
  const char* Name;
  std::function<QByteArray()> Make;
};

std::vector<Kind> Kinds()
{
  return {
      {"pal8", Pal8Avi},
      {"rle8", Rle8Avi},
      {"mjpeg", [] { return ReadFileBytes(Fixture("mjpg-moving.avi")); }},
      {"mpeg4-packed", [] { return ReadFileBytes(Fixture("xvid-packed.avi")); }},
      {"h264", [] { return ReadFileBytes(Fixture("w40-h264.avi")); }},
      {"opendml", [] { return MakeOpenDml(ReadFileBytes(Fixture("mjpg-moving.avi")), {3, 3, 2}).Bytes; }},
      {"no-index", [] { return WithoutIndex(ReadFileBytes(Fixture("w40-mpeg4.avi"))); }},
  };
}

// Where a mutation can land: the id or size of every chunk header, every
// word of the headers and indexes, the bytes of every data chunk.
struct Places {
  std::vector<int> Ids, Sizes, Words;
  std::vector<std::pair<int, int>> Data; // start, size
};

void FindPlaces(const QByteArray& b, int begin, int end, Places& p, int depth = 0)
{
  static const QByteArray structured[] = {"avih", "strh", "strf", "indx", "dmlh", "idx1", "ix00"};
  for (int pos = begin; pos + 8 <= end && depth < 5;) {
    const QByteArray id = b.mid(pos, 4);
    const int size = static_cast<int>(std::min<uint32_t>(Get32(b, pos + 4), static_cast<uint32_t>(end - pos - 8)));
    p.Ids.push_back(pos);
    p.Sizes.push_back(pos + 4);
    if (id == "RIFF" || id == "LIST") {
      FindPlaces(b, pos + 12, pos + 8 + size, p, depth + 1);
    } else if (std::find(std::begin(structured), std::end(structured), id) != std::end(structured)) {
      for (int w = pos + 8; w + 4 <= pos + 8 + size; w += 4)
        p.Words.push_back(w);
    } else if (size > 0) {
      p.Data.push_back({pos + 8, size});
    }
    pos += 8 + size + (size & 1);
  }
}

// The seeded mutations of one file, each described for the failure message.
std::vector<std::pair<std::string, QByteArray>> Mutations(const QByteArray& original, unsigned seed, int count)
{
  Places p;
  FindPlaces(original, 0, original.size(), p);
  std::mt19937 random(seed);
  auto pick = [&](const auto& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(random)]; };
  const char* const ids[] = {"00dc", "00db", "00pc", "01wb", "JUNK", "LIST", "RIFF", "movi",
                             "idx1", "ix00", "indx", "rec ", "AVIX", "\xFF\xFF\xFF\xFF"};
  std::vector<std::pair<std::string, QByteArray>> out;
  for (int m = 0; m < count; ++m) {
    QByteArray b = original;
    std::ostringstream what;
    const int kind = m % 5;
    if (kind == 0 && !p.Ids.empty()) {
      const int at = pick(p.Ids);
      const char* id = ids[std::uniform_int_distribution<size_t>(0, std::size(ids) - 1)(random)];
      b.replace(at, 4, QByteArray(id, 4));
      what << "id at " << at << " -> " << std::string(id, 4);
    } else if ((kind == 1 || kind == 2) && !(kind == 1 ? p.Sizes : p.Words).empty()) {
      const int at = pick(kind == 1 ? p.Sizes : p.Words);
      const uint32_t old = Get32(b, at);
      const uint32_t values[] = {0u, 1u, 4u, 8u, 40u, 1028u, old - 1, old + 1, old - 8, old + 8, old * 2,
                                 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFF0u, 0xFFFFFFFCu, 0xFFFFFFFFu,
                                 static_cast<uint32_t>(b.size()), static_cast<uint32_t>(b.size() - at)};
      const uint32_t v = values[std::uniform_int_distribution<size_t>(0, std::size(values) - 1)(random)];
      Put32(b, at, v);
      what << (kind == 1 ? "size" : "word") << " at " << at << ": " << old << " -> " << v;
    } else if (kind == 3 && !p.Data.empty()) {
      const auto [start, size] = pick(p.Data);
      const int flips = 1 + static_cast<int>(random() % 4);
      what << "bytes in the chunk at " << start << ":";
      for (int k = 0; k < flips; ++k) {
        const int at = start + static_cast<int>(random() % static_cast<unsigned>(size));
        b[at] = static_cast<char>(random());
        what << " " << at;
      }
    } else {
      const int at = static_cast<int>(random() % static_cast<unsigned>(b.size()));
      b = b.left(at);
      what << "cut at " << at;
    }
    out.push_back({what.str(), b});
  }
  return out;
}

// Every case of the table is judged. The last ones mended: a first
// picture lost from a file whose probe states a reordering the whole file
// lacks (ffmpeg's times move by it), first pictures stating another size
// (ffmpeg had scaled every later picture to it), and an OpenDML part's
// header renamed a palette change (the count is the packets' span).
// Every fixture kind, intact and under seeded mutations of its headers,
// indexes and chunks, read in the four orders by the rule.
TEST_F(AviHostileFilesTest, MutatedFilesOfEveryKindReadByTheRule)
{
  unsigned seed = 1;
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.Name);
    const QByteArray original = kind.Make();
    const QString intact = Temp(QString::fromLatin1(kind.Name) + ".avi");
    WriteFileBytes(intact, original);
    const Reading whole = ReadByTheRule(intact);
    EXPECT_EQ(whole.Fault, "");
    EXPECT_GT(whole.Frames, 1);
    EXPECT_EQ(whole.Refused, 0);
    // The seeds of the fuzz target, when asked for.
    if (const QByteArray dir = qgetenv("VELTO_AVI_SEEDS"); !dir.isEmpty())
      WriteFileBytes(QString::fromLocal8Bit(dir) + u'/' + QString::fromLatin1(kind.Name) + ".avi", original);
    for (const auto& [what, bytes] : Mutations(original, seed++, 20)) {
      const QString path = Temp(QString::fromLatin1(kind.Name) + "-mutated.avi");
      WriteFileBytes(path, bytes);
      const Reading r = ReadByTheRule(path, intact);
      EXPECT_EQ(r.Fault, "") << what;
    }
  }
}

} // namespace
