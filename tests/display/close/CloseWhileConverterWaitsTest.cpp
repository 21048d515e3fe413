// The AVI converter on a long recording (the real programs, the sanitizer
// build, on a virtual X server with a window manager): a jump far into the
// file right after it opens waits for the check of the file with the window
// answering, and the main window's close is heard at once.
#include "platform/AviCodec.h"
#include "platform/AviContainer.h"
#include "platform/AviEncoder.h"
#include "platform/Bitmap.h"
#include "platform/Streams.h"
#include "tests/display/close/ConverterWaitFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <memory>
#include <vector>

using namespace close_tests;

namespace {

// The long recording: H.264 at 1280x720 in runs of one key frame and
// kRecordingRun - 1 others, long enough that the check of the whole file
// runs for seconds under the sanitizers. Every run is the same (the same
// packets again), so that it is encoded once.
constexpr int kRecordingWidth = 1280;
constexpr int kRecordingHeight = 720;
constexpr int kRecordingRun = 50;
constexpr int kRecordingRuns = 60;

class CloseWhileConverterWaitsTest : public ConverterWaitFixture {
protected:
  static void SetUpTestSuite()
  {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
      return;
    Pictures = TestTempDir() + QStringLiteral("/converter-waits/");
    QDir(Pictures).removeRecursively();
    QDir().mkpath(Pictures);
    RecordingFile =
        WriteRecording(Pictures + QStringLiteral("recording.avi"), RecordingFirstPicture, RecordingLastPicture);
    StartWindowManager();
  }
  // The long recording; first and last receive its first and last frames'
  // pictures as libavcodec decodes them and the command-line tool converts them.
  static QString WriteRecording(const QString& path, TBitmap& first, TBitmap& last)
  {
    AviEncoderSettings settings;
    settings.Handler = MakeFourCC('H', '2', '6', '4');
    settings.KeyFrameEvery = kRecordingRun;
    settings.PeriodMs = 40;
    // Bands that move each frame over a gradient: a picture of its own every frame.
    auto picture = [](int frame) {
      auto b = std::make_unique<TBitmap>();
      b->SetPixelFormat(pf24bit);
      b->SetSize(kRecordingWidth, kRecordingHeight);
      for (int y = 0; y < kRecordingHeight; ++y) {
        uint8_t* row = b->ScanLine(y);
        for (int x = 0; x < kRecordingWidth; ++x) {
          row[3 * x] = static_cast<uint8_t>((x + 3 * frame) / 5);
          row[3 * x + 1] = static_cast<uint8_t>(y / 3);
          row[3 * x + 2] = static_cast<uint8_t>(((x + y + 7 * frame) / 40) % 2 ? 220 : 40);
        }
      }
      return b;
    };
    std::unique_ptr<AviEncoder> encoder;
    EXPECT_EQ(AviEncoder::Create(settings, *picture(0), encoder), AviEncoder::Result::Ok);
    if (!encoder)
      return QString();
    struct Packet {
      std::vector<uint8_t> Bytes;
      bool Key;
    };
    std::vector<Packet> run;
    const AviPacketSink sink = [&](const uint8_t* data, size_t size, bool key) {
      run.push_back({std::vector<uint8_t>(data, data + size), key});
      return true;
    };
    for (int i = 0; i < kRecordingRun; ++i)
      EXPECT_TRUE(encoder->Encode(*picture(i), sink));
    EXPECT_TRUE(encoder->Flush(sink));
    EXPECT_EQ(run.size(), size_t{kRecordingRun});
    auto decoder = AviCodec::Create(encoder->StreamFormat());
    EXPECT_TRUE(decoder);
    int pictures = 0;
    for (const Packet& p : run) {
      decoder->Send(p.Bytes.data(), p.Bytes.size());
      while (decoder->Receive(pictures == 0 ? &first : &last) == 1)
        ++pictures;
    }
    decoder->Send(nullptr, 0);
    while (decoder->Receive(&last) == 1) {
    }
    AVISTREAMHEADER video;
    video.fccType = streamtypeVIDEO;
    video.fccHandler = settings.Handler;
    video.dwScale = 1;
    video.dwRate = 25;
    video.rcFrame[2] = kRecordingWidth;
    video.rcFrame[3] = kRecordingHeight;
    TFileStream file(path, fmCreate);
    AviContainer avi(file);
    const int s = avi.AddStream(video);
    avi.SetFormat(s, encoder->StreamFormat());
    for (int k = 0; k < kRecordingRuns; ++k)
      for (const Packet& p : run)
        EXPECT_TRUE(avi.WriteChunk(s, p.Bytes.data(), static_cast<uint32_t>(p.Bytes.size()), 1,
                                   p.Key ? AVIIF_KEYFRAME : 0));
    EXPECT_TRUE(avi.Finish());
    return path;
  }
  // Whether the converter's view shows the picture's top left corner: the
  // view's place is looked for around where it lies.
  bool ShowsPicture(xcb_window_t converter, const TBitmap& picture)
  {
    constexpr int kBlock = 48, kSlack = 6;
    std::vector<uint32_t> screen;
    const int left = kViewLeft - kSlack, top = kViewTop - kSlack, side = kBlock + 2 * kSlack;
    if (!x.Pixels(converter, left, top, side, side, screen) || screen.size() < size_t(side) * side)
      return false;
    for (int dy = 0; dy <= 2 * kSlack; ++dy)
      for (int dx = 0; dx <= 2 * kSlack; ++dx) {
        bool same = true;
        for (int y = 0; y < kBlock && same; ++y) {
          const uint8_t* row = picture.ScanLine(y);
          for (int px = 0; px < kBlock && same; ++px) {
            const uint32_t rgb = uint32_t{row[3 * px + 2]} << 16 | uint32_t{row[3 * px + 1]} << 8 | row[3 * px];
            same = screen[size_t(dy + y) * side + size_t(dx + px)] == rgb;
          }
        }
        if (same)
          return true;
      }
    return false;
  }

  inline static QString RecordingFile;
  inline static TBitmap RecordingFirstPicture;
  inline static TBitmap RecordingLastPicture;
};

// A jump to the last frame of a long recording right after it opens in the
// converter: the frame waits for the check of the file, which the status
// bar shows counting on (the window paints), and a close of the main window
// is heard at once; left alone, the jump ends on the last frame's own picture.
TEST_P(CloseWhileConverterWaitsTest, AJumpFarIntoAFreshRecordingWaitsWithTheWindowAnswering)
{
  const EditionCase& edition = GetParam();
  const QString converterTitle = QStringLiteral("AVI");
  ASSERT_FALSE(RecordingFile.isEmpty());
  for (const bool closing : {true, false}) {
    SCOPED_TRACE(closing ? "closed while it waits" : "left to show the frame");
    Start(edition, false, {});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    const xcb_window_t converter = OpenTool(main, 2, converterTitle);
    ASSERT_NE(converter, 0u) << "no converter";
    x.Chord(XK_Control_L, XK_o);
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Открыть|Open"), RecordingFile, converterTitle)) << "no recording";
    // The first frame on view: the frame field takes a number.
    QElapsedTimer wait;
    wait.start();
    while (!ShowsPicture(converter, RecordingFirstPicture) && wait.elapsed() < kPatience &&
           Program->state() == QProcess::Running)
      QThread::msleep(50);
    // The frame field on the tool bar, then the status bar's check panel.
    JumpTo(converter, kRecordingRun * kRecordingRuns);
    ASSERT_TRUE(CheckPanelCounts(converter, kPatience)) << "the status bar did not count on";
    if (closing) {
      QElapsedTimer heard;
      heard.start();
      Close(Way::WindowManager, main);
      // The window goes as soon as the close is heard.
      while (Window(QStringLiteral("^Velto"), 0) != 0 && heard.elapsed() < kPatience)
        QThread::msleep(20);
      EXPECT_LT(heard.elapsed(), 3000) << "the close was heard after " << heard.elapsed() << " ms";
      ExpectCleanEnd();
      continue;
    }
    // The picture, once it shows, at the view's top left corner.
    bool shown = false;
    wait.restart();
    while (!shown && wait.elapsed() < kPatience && Program->state() == QProcess::Running) {
      QThread::msleep(200);
      shown = ShowsPicture(converter, RecordingLastPicture);
    }
    EXPECT_TRUE(shown) << "the last frame's picture did not show";
    Close(Way::WindowManager, main);
    ExpectCleanEnd();
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, CloseWhileConverterWaitsTest, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<EditionCase>& info) { return std::string(info.param.Name); });

} // namespace
