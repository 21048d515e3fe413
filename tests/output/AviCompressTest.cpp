// Compressed AVI streams as the writer makes them, read back by libavformat
// and libavcodec.
#include "output/AviWriter.h"

#include "platform/AviEncoder.h"
#include "platform/Bitmap.h"
#include "platform/RiffReader.h"
#include "tests/common/AviInspect.h"
#include "tests/common/GraphicTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WavFixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Drives the AVI writer with compressed video and checks the outcome from two sides: AviInspect
// reads header fields straight from the file's bytes, while ReadWithLibav demuxes and decodes the
// same file independently. The tests create a writer, give it options and a sample bitmap, add
// frames and close it before looking at the file on disk. The failure cases check which code comes
// back at which step, whether the error sticks for later calls, and what is left on disk. Frame
// and Options supply the input, and the fixture keeps each test's files in a directory of its own.
constexpr uint32_t kMjpg = MakeFourCC('M', 'J', 'P', 'G');

struct Decoded {
  int Frames = 0;
  int Width = 0;
  int Height = 0;
  uint32_t Tag = 0;
};

// The file's first video stream as libavformat and libavcodec see it.
Decoded ReadWithLibav(const QString& path)
{
  // Stays all zero if the file can't be opened. With a video stream but no usable decoder, Tag is
  // still filled in and Frames stays 0.
  Decoded d;
  AVFormatContext* format = nullptr;
  // On failure libavformat frees the context itself, so the early return has nothing to close.
  if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
    return d;
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index >= 0) {
    const AVCodecParameters* par = format->streams[index]->codecpar;
    d.Tag = par->codec_tag;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, par);
    if (codec && avcodec_open2(ctx, codec, nullptr) == 0) {
      AVPacket* packet = av_packet_alloc();
      AVFrame* frame = av_frame_alloc();
      // One packet may yield no frame or several, so this loops until the decoder wants more input
      // or has ended. Width and Height end up as those of the last frame.
      auto take = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
          ++d.Frames;
          d.Width = frame->width;
          d.Height = frame->height;
          av_frame_unref(frame);
        }
      };
      while (av_read_frame(format, packet) >= 0) {
        // Packets of other streams are skipped, which matters once a file also carries sound.
        if (packet->stream_index == index && avcodec_send_packet(ctx, packet) == 0)
          take();
        av_packet_unref(packet);
      }
      // A null packet puts the decoder into draining mode. Without it, frames still held back for
      // delay would be missing from the count.
      avcodec_send_packet(ctx, nullptr);
      take();
      av_frame_free(&frame);
      av_packet_free(&packet);
    }
    avcodec_free_context(&ctx);
  }
  avformat_close_input(&format);
  return d;
}

// Draws a gradient at 24 bits, then converts, so the fill loop deals with a single pixel layout.
// Here x counts bytes, not pixels, and values wrap at 256: x = 299, y = 0, shade = 0 stores 43.
// Different shades give frames with different content.
std::unique_ptr<TBitmap> Frame(int w, int h, int shade, TPixelFormat format = pf24bit)
{
  auto b = BlankBitmap(w, h, pf24bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < b->BytesPerLine(); ++x)
      b->ScanLine(y)[x] = static_cast<uint8_t>(x + y * 3 + shade);
  b->SetPixelFormat(format);
  return b;
}

AVICOMPRESSOPTIONS Options(uint32_t handler)
{
  AVICOMPRESSOPTIONS o;
  o.fccType = MakeFourCC('v', 'i', 'd', 's');
  o.fccHandler = handler;
  o.dwKeyFrameEvery = 10;
  o.dwQuality = 7500;
  o.dwBytesPerSecond = 300 << 10;
  // The key frame interval and the data rate (307200 bytes per second) count only when their flags
  // are set.
  o.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE;
  return o;
}

class AviCompressTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    dir = TestTempDir() + "/compress-" +
          QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an earlier run would spoil the checks that no file exists.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }
  // The failure setting is static and would carry over into the next test. TearDown runs even when
  // an ASSERT ends the test early.
  void TearDown() override { AviEncoder::FailAtFrameForTests(0); }
  QString Path(const QString& name) const { return dir + "/" + name; }
  QString dir;
};

TEST_F(AviCompressTest, MotionJpegThreeFramesReadBackByLibav)
{
  const QString path = Path("mjpg.avi");
  TAviWriter* w = AviWriterCreate(path, 100);
  const AVICOMPRESSOPTIONS o = Options(kMjpg);
  // Serves only as the format sample; the three stored frames are built in the loop with shades 0,
  // 40 and 80.
  const auto first = Frame(100, 50, 0);
  ASSERT_EQ(AviWriterSetCompression(w, first.get(), &o), 0);
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(AviWriterAddFrame(w, Frame(100, 50, i * 40).get()), 0);
  ASSERT_EQ(AviWriterClose(w), 0);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const AviInspect avi(file.readAll());
  ASSERT_TRUE(avi.Valid);
  // Fatal, because the lines below index Streams[0].
  ASSERT_EQ(avi.Streams.size(), 1u);
  EXPECT_EQ(avi.Strh(0, 0), MakeFourCC('v', 'i', 'd', 's'));
  EXPECT_EQ(avi.Strh(0, 4), kMjpg);
  // Offsets into the BITMAPINFOHEADER: 16 is the compression, 4 the width, 8 the height.
  EXPECT_EQ(AviInspect::U32(avi.Streams[0].Strf, 16), kMjpg);
  EXPECT_EQ(AviInspect::U32(avi.Streams[0].Strf, 4), 100u);
  EXPECT_EQ(AviInspect::U32(avi.Streams[0].Strf, 8), 50u);
  EXPECT_EQ(avi.Movi.size(), 3u);

  const Decoded d = ReadWithLibav(path);
  EXPECT_EQ(d.Frames, 3);
  EXPECT_EQ(d.Width, 100);
  EXPECT_EQ(d.Height, 50);
  EXPECT_EQ(d.Tag, kMjpg);
}

TEST_F(AviCompressTest, EightBitFramesThroughRle8)
{
  const QString path = Path("rle.avi");
  TAviWriter* w = AviWriterCreate(path, 100);
  const AVICOMPRESSOPTIONS o = Options(MakeFourCC('m', 'r', 'l', 'e'));
  // At 31 pixels an 8-bit row is padded to 32 bytes, so row padding is exercised too.
  const auto first = Frame(31, 17, 0, pf8bit);
  ASSERT_EQ(AviWriterSetCompression(w, first.get(), &o), 0);
  ASSERT_EQ(AviWriterAddFrame(w, first.get()), 0);
  ASSERT_EQ(AviWriterAddFrame(w, Frame(31, 17, 9, pf8bit).get()), 0);
  ASSERT_EQ(AviWriterClose(w), 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const AviInspect avi(file.readAll());
  EXPECT_EQ(AviInspect::U32(avi.Streams[0].Strf, 16), 1u); // BI_RLE8
  // Offset 32 is the number of palette colours used.
  EXPECT_EQ(AviInspect::U32(avi.Streams[0].Strf, 32), 256u);
  const Decoded d = ReadWithLibav(path);
  EXPECT_EQ(d.Frames, 2);
  EXPECT_EQ(d.Width, 31);
}

TEST_F(AviCompressTest, AFourCCWithoutEncoderIsNoCompressor)
{
  TAviWriter* w = AviWriterCreate(Path("none.avi"), 100);
  const AVICOMPRESSOPTIONS o = Options(MakeFourCC('Q', 'Q', 'Z', '9'));
  const auto first = Frame(16, 16, 0);
  EXPECT_EQ(AviWriterSetCompression(w, first.get(), &o), AVIERR_NOCOMPRESSOR);
  EXPECT_EQ(AviResultText(AVIERR_NOCOMPRESSOR), "Не удаётся подобрать подходящий кодек.");
  // The failed setup sticks: adding a frame gives the general error rather than falling back to
  // uncompressed video.
  EXPECT_EQ(AviWriterAddFrame(w, first.get()), AVIERR_ERROR);
  AviWriterClose(w);
  EXPECT_FALSE(QFile::exists(Path("none.avi")));
}

TEST_F(AviCompressTest, CinepakAtAnOddSizeIsUnsupportedAndLatches)
{
  TAviWriter* w = AviWriterCreate(Path("cvid.avi"), 100);
  const AVICOMPRESSOPTIONS o = Options(MakeFourCC('c', 'v', 'i', 'd'));
  const auto first = Frame(101, 51, 0);
  const int code = AviWriterSetCompression(w, first.get(), &o);
  // Whether this encoder exists depends on the libavcodec build. The writer is closed first
  // because GTEST_SKIP returns from the test.
  if (code == AVIERR_NOCOMPRESSOR) {
    AviWriterClose(w);
    GTEST_SKIP() << "no cinepak encoder here";
  }
  EXPECT_EQ(code, AVIERR_UNSUPPORTED);
  EXPECT_EQ(AviResultText(code), "Такой тип сжатия не поддерживается в этом случае. Попробуйте выбрать другой кодек.");
  EXPECT_TRUE(w->Failed);
  EXPECT_EQ(AviWriterAddFrame(w, first.get()), AVIERR_ERROR);
  AviWriterClose(w);
}

TEST_F(AviCompressTest, AnEncoderFailingMidFileLeavesNoFile)
{
  const QString path = Path("broken.avi");
  TAviWriter* w = AviWriterCreate(path, 100);
  const AVICOMPRESSOPTIONS o = Options(kMjpg);
  const auto first = Frame(32, 32, 0);
  // With 2, the first frame passes and the second one fails.
  AviEncoder::FailAtFrameForTests(2);
  ASSERT_EQ(AviWriterSetCompression(w, first.get(), &o), 0);
  EXPECT_EQ(AviWriterAddFrame(w, first.get()), 0);
  EXPECT_EQ(AviWriterAddFrame(w, first.get()), AVIERR_COMPRESSOR);
  // Only the failing call reports the compressor error; later calls get the general one, and
  // closing fails as well.
  EXPECT_EQ(AviWriterAddFrame(w, first.get()), AVIERR_ERROR);
  EXPECT_NE(AviWriterClose(w), 0);
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(AviCompressTest, AFrameAfterTheSoundIsRefused)
{
  // The sound flushes the compressor; nothing may follow it in the video.
  const QString path = Path("order.avi");
  TAviWriter* w = AviWriterCreate(path, 100);
  const AVICOMPRESSOPTIONS o = Options(kMjpg);
  const auto first = Frame(32, 32, 0);
  ASSERT_EQ(AviWriterSetCompression(w, first.get(), &o), 0);
  ASSERT_EQ(AviWriterAddFrame(w, first.get()), 0);
  WavSpec spec;
  spec.DataSize = 4000;
  QFile wav(Path("a.wav"));
  ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
  wav.write(MakeWav(spec));
  // Closing flushes the data to disk before the writer opens the file by name.
  wav.close();
  EXPECT_EQ(AviWriterAddWav(w, Path("a.wav"), SND_FILENAME), 0);
  // Unlike an encoder failure, this refusal does not spoil the file: closing still succeeds and
  // the one frame added before the sound can be decoded.
  EXPECT_EQ(AviWriterAddFrame(w, first.get()), AVIERR_COMPRESSOR);
  EXPECT_EQ(AviWriterClose(w), 0);
  EXPECT_EQ(ReadWithLibav(path).Frames, 1);
}

} // namespace
