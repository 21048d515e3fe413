// The capture tool window over stand-ins for the screen, the cursor, the
// system's hot keys and the clock.
#include "app/DataFolders.h"
#include "generators/CaptureHotKeys.h"
#include "generators/FormHandleCapture.h"
#include "gif/GIFImage.h"
#include "output/AviWriter.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "tests/common/AviDecode.h"
#include "tests/common/AviInspect.h"
#include "tests/common/AviProbe.h"
#include "tests/common/FakeCaptureServices.h"
#include "tests/generators/CaptureTestSupport.h"
#include "tests/generators/GeneratorTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace {

// The three channels differ, so red and blue swapped on the way would show, and the colour is far
// from the pure red of the fake cursor.
const QColor kScreenColour(10, 200, 30);

// The fake screen, noting the clock's time of every grab.
class TimedScreen : public FakeScreenGrab {
public:
  // It takes a reference to the fixture's pointer, not the pointer's value, because SetUp makes
  // the screen before Show makes a clock. Each grab thus reads the clock of the window shown last.
  // The fixture's pointer has to outlive this object.
  explicit TimedScreen(FakeCaptureClock*& clock) : FakeScreenGrab(QSize(1280, 800), kScreenColour), FClock(clock) {}
  bool Grab(const QRect& area, TBitmap& into) override
  {
    // -1 marks a grab made while there was no clock.
    Times.push_back(FClock ? FClock->Now : -1);
    return FakeScreenGrab::Grab(area, into);
  }
  std::vector<long long> Times;

private:
  FakeCaptureClock*& FClock;
};

// A 4 x 4 cursor in pure red with its hot spot at (1, 2).
class FakeCursor : public TCursorService {
public:
  bool Available() const override { return true; }
  // Where is read at the call, so a test can move the pointer after the window has been shown. The
  // shape is opaque, which makes its 16 pixels countable in a frame.
  std::optional<TCursorShot> Current() override
  {
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 0, 0));
    return TCursorShot{image, QPoint(1, 2), Where};
  }
  std::optional<QPoint> Position() override { return Where; }
  QPoint Where{0, 0};
};

// The size of every frame another program decodes from the file.
std::vector<QSize> DecodedFrameSizes(const QString& path)
{
  // When the file does not open, has no video stream or its decoder does not start, the list comes
  // back empty, so the caller's comparison fails instead of the program.
  std::vector<QSize> sizes;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
    return sizes;
  // The owner closes the file on every return below. It is declared before the decoder's owner and
  // is therefore destroyed after it. The lambda is needed because the closing function wants the
  // address of the pointer.
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatOwner(
      format, [](AVFormatContext* f) { avformat_close_input(&f); });
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0)
    return sizes;
  const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> context(
      avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
  // The decoder has to know the stream's size and format before it is opened; uncompressed frames
  // do not carry them.
  avcodec_parameters_to_context(context.get(), format->streams[index]->codecpar);
  if (avcodec_open2(context.get(), codec, nullptr) < 0)
    return sizes;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // One packet may give no frame or several, so frames are taken until the decoder has none ready.
  const auto take = [&] {
    while (avcodec_receive_frame(context.get(), frame) == 0)
      sizes.emplace_back(frame->width, frame->height);
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(context.get(), packet) == 0)
      take();
    // Each packet read holds a reference of its own, so it is released even when it belonged to
    // another stream or was refused.
    av_packet_unref(packet);
  }
  // A null packet tells the decoder that the input is over, and take then collects the frames it
  // still held back.
  avcodec_send_packet(context.get(), nullptr);
  take();
  av_frame_free(&frame);
  av_packet_free(&packet);
  return sizes;
}

// A test calls Start for the main window and its settings, changes what it needs, then Show for
// the tool, and only then Click or HotKey. SetUp puts in the fake screen and cursor, Show the fake
// clock. The services own the fakes, and the raw pointers here are for steering and reading them.
class HandleCaptureTest : public GeneratorTest {
protected:
  void SetUp() override
  {
    GeneratorTest::SetUp();
    auto screenFake = std::make_unique<TimedScreen>(clock);
    // The raw pointer is taken before ownership moves to the service. It stays good until TearDown
    // puts the previous service back.
    screen = screenFake.get();
    previousScreen = SetScreenGrabService(std::move(screenFake));
    auto cursorFake = std::make_unique<FakeCursor>();
    cursor = cursorFake.get();
    previousCursor = SetCursorService(std::move(cursorFake));
  }
  void TearDown() override
  {
    // The window goes first, while the fakes it was using are still in place. The globals are
    // cleared so that the next test finds no pointer to a destroyed window.
    tool.reset();
    FormHandleCapture = nullptr;
    SetScreenGrabService(std::move(previousScreen));
    SetCursorService(std::move(previousCursor));
    GeneratorTest::TearDown();
    AVIForm = nullptr;
  }

  // The main window with the default capture settings, the cursor off,
  // the codec chosen for the area's size.
  TAVIForm& Start(bool manual = true, Edition edition = Edition::Russian, int kind = 0)
  {
    // In kind, 0 makes an AVI and 1 a GIF.
    TAVIForm& form = Make(edition);
    AVIForm = &form;
    DefaultCaptureSettings(form, dir);
    form.FCaptureManual = manual;
    form.FCaptureCursor = false;
    form.FCaptureOutputKind = kind;
    // This equals the 100 x 100 area of the default settings. With another size here the stop
    // would reset the codec, which some tests do on purpose.
    form.FAviOptionsWidth = 100;
    form.FAviOptionsHeight = 100;
    return form;
  }
  TFormHandleCapture& Show()
  {
    tool = std::make_unique<TFormHandleCapture>(nullptr);
    FormHandleCapture = tool.get();
    auto fake = std::make_unique<FakeCaptureClock>();
    clock = fake.get();
    // The clock has to be in before Show, because showing already starts the timer that keeps the
    // window on top. The window owns the clock, so the fixture's pointer is good only as long as
    // this window.
    tool->SetClock(std::move(fake));
    tool->Show();
    return *tool;
  }
  void Click()
  {
    // The button's work hangs on the mouse going down and up, so both handlers are called, in that
    // order.
    tool->ButRunMouseDown(tool->ButRun, mbLeft, {}, 0, 0);
    tool->ButRunMouseUp(tool->ButRun, mbLeft, {}, 0, 0);
  }
  // Slot 0 starts, 1 pauses and 2 stops. The message goes straight to the window, as if the system
  // had sent it.
  void HotKey(int slot)
  {
    TMessage message{WM_HOTKEY, static_cast<WPARAM>(HotKeyIds[slot]), 0, 0};
    tool->Dispatch(message);
  }
  QString Status() const { return tool->StatusBar1->SimpleText(); }
  int Frames() const { return static_cast<int>(tool->FCapturedFrames.size()); }
  QString Path(const QString& name) const { return dir + name; }

  FakeHotKeyScope keys;
  FakeCaptureClock* clock = nullptr;
  TimedScreen* screen = nullptr;
  FakeCursor* cursor = nullptr;
  std::unique_ptr<TFormHandleCapture> tool;

private:
  std::unique_ptr<TScreenGrabService> previousScreen;
  std::unique_ptr<TCursorService> previousCursor;
};

} // namespace

TEST_F(HandleCaptureTest, AutomaticTenFramesOneASecondThenDone)
{
  Start(false);
  Show();
  EXPECT_EQ(Status(), "Авто");
  EXPECT_TRUE(tool->ButPause->Visible());
  EXPECT_FALSE(tool->ButPause->Enabled());
  EXPECT_FALSE(tool->ButExit->Enabled());
  Click();
  EXPECT_EQ(Status(), "Пуск");
  EXPECT_FALSE(tool->ButRun->Enabled());
  EXPECT_TRUE(tool->ButPause->Enabled());
  EXPECT_TRUE(tool->ButExit->Enabled());
  // The first grab belongs to the click itself, after its short wait of at most 10 ms, and not to
  // the first tick of the timer.
  ASSERT_EQ(screen->Times.size(), 1u);
  const long long first = screen->Times[0];
  EXPECT_LE(first, 10);
  // Nine more seconds bring nine more frames; the 20 ms over leave room for the wait before the
  // first grab.
  clock->Advance(9020);
  ASSERT_EQ(Frames(), 10);
  EXPECT_EQ(tool->Label1->Caption(), " 10 кадров");
  // Each time is compared with the first and not with the one before, so a small delay adding up
  // from frame to frame would be noticed.
  for (size_t i = 0; i < screen->Times.size(); ++i)
    EXPECT_NEAR(screen->Times[i] - first, 1000.0 * static_cast<double>(i), 20.0) << i;
  EXPECT_EQ(Status(), "Пуск");
  // About a second after the tenth the run ends without an eleventh grab.
  clock->Advance(1000);
  EXPECT_EQ(Status(), "Готово!");
  EXPECT_EQ(Frames(), 10);
  EXPECT_TRUE(tool->ButRun->Enabled());
  EXPECT_FALSE(tool->ButPause->Enabled());
  EXPECT_EQ(tool->CaptureTimerId, 0u);
  // Only the topmost timer is left.
  EXPECT_EQ(clock->Running(), 1u);
  clock->Advance(5000);
  EXPECT_EQ(Frames(), 10);
}

TEST_F(HandleCaptureTest, APauseKeepsTheFramesAndAStartContinuesTheRun)
{
  Start(false);
  Show();
  Click();
  // One frame at the click and three on the timer make four.
  clock->Advance(3020);
  ASSERT_EQ(Frames(), 4);
  // The addresses are kept to show later that the pause and the second start left the very same
  // bitmaps in place.
  std::vector<const TBitmap*> kept;
  for (const auto& frame : tool->FCapturedFrames)
    kept.push_back(frame.get());
  tool->ButPause->Click();
  EXPECT_EQ(Status(), "Пауза");
  EXPECT_TRUE(tool->ButRun->Enabled());
  EXPECT_FALSE(tool->ButPause->Enabled());
  clock->Advance(5000);
  EXPECT_EQ(Frames(), 4);
  Click();
  // A start after a pause grabs at once, just as the first one does.
  EXPECT_EQ(Frames(), 5);
  // Five seconds would do for the missing frames. The long wait shows that the limit of ten counts
  // the frames from before the pause.
  clock->Advance(20000);
  ASSERT_EQ(Frames(), 10);
  EXPECT_EQ(Status(), "Готово!");
  for (size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(tool->FCapturedFrames[i].get(), kept[i]) << i;
  // A start after the end begins afresh.
  Click();
  EXPECT_EQ(Frames(), 1);
  EXPECT_EQ(Status(), "Пуск");
}

TEST_F(HandleCaptureTest, AStartDuringARunIsIgnored)
{
  Start(false);
  Show();
  Click();
  clock->Advance(1020);
  ASSERT_EQ(Frames(), 2);
  // Running alone would not show a timer stopped and started anew, so the number of starts is
  // compared too.
  const int timers = clock->Started;
  HotKey(0);
  Click();
  EXPECT_EQ(Frames(), 2);
  EXPECT_EQ(clock->Started, timers);
  // The two are the topmost timer and the capture timer.
  EXPECT_EQ(clock->Running(), 2u);
  // The third frame comes on the beat of the first start, which the ignored ones did not shift.
  clock->Advance(1000);
  EXPECT_EQ(Frames(), 3);
}

TEST_F(HandleCaptureTest, ManualModeGrabsOneFramePerClickWithoutALimit)
{
  Start(true);
  Show();
  EXPECT_EQ(Status(), "Ручной");
  EXPECT_FALSE(tool->ButPause->Visible());
  EXPECT_EQ(tool->Label1->Caption(), " 0 кадр");
  EXPECT_EQ(tool->ButRun->Hint(), "Захватить (Alt+R)");
  EXPECT_EQ(tool->ButPause->Hint(), "Пауза (Alt+P)");
  EXPECT_EQ(tool->ButExit->Hint(), "Завершить захватывание экрана и создать AVI и (Alt+F)");
  EXPECT_EQ(tool->Caption(), "Захват");
  // Twelve goes past the ten at which the automatic run ends.
  for (int i = 1; i <= 12; ++i) {
    Click();
    EXPECT_EQ(Frames(), i);
  }
  EXPECT_EQ(tool->Label1->Caption(), " 12 кадров");
  EXPECT_EQ(Status(), "Ручной");
  EXPECT_EQ(clock->Running(), 1u);
  // One wait of 10 ms for each click.
  EXPECT_EQ(clock->Waits, std::vector<int>(12, 10));
  // Every frame is the area's size in the screen's format.
  EXPECT_EQ(tool->FCapturedFrames[0]->Width(), 100);
  EXPECT_EQ(tool->FCapturedFrames[0]->Height(), 100);
  EXPECT_EQ(tool->FCapturedFrames[0]->PixelFormat(), pf32bit);
  EXPECT_EQ(tool->FCapturedFrames[0]->PixelColor(50, 50), RGB(10, 200, 30));
}

TEST_F(HandleCaptureTest, TheEnglishEditionsTexts)
{
  Start(true, Edition::English, 1);
  Show();
  EXPECT_EQ(tool->Caption(), "Capture");
  EXPECT_EQ(Status(), "Hand");
  // The word follows the number: 0 takes the plural, 1 the singular.
  EXPECT_EQ(tool->Label1->Caption(), " 0 frames");
  EXPECT_EQ(tool->ButRun->Hint(), "Capture (Alt+R)");
  EXPECT_EQ(tool->ButExit->Hint(), "Finish capture, create GIF and exit (Alt+F)");
  Click();
  EXPECT_EQ(tool->Label1->Caption(), " 1 frame");
  // The English edition's button grabs without waiting.
  EXPECT_EQ(clock->Waits, std::vector<int>{0});
}

TEST_F(HandleCaptureTest, TheGifHintNamesGif)
{
  Start(true, Edition::Russian, 1);
  Show();
  EXPECT_EQ(tool->ButExit->Hint(), "Завершить захватывание экрана и создать GIF и (Alt+F)");
}

TEST_F(HandleCaptureTest, HotKeysStartPauseAndAreHeldOnlyWhileShown)
{
  Start(false);
  Show();
  // One key each for start, pause and stop.
  EXPECT_EQ(keys->Grabbed().size(), 3u);
  HotKey(0);
  EXPECT_EQ(Frames(), 1);
  // The hot key waits longer, so the window is surely away.
  EXPECT_EQ(clock->Waits, std::vector<int>{60});
  HotKey(1);
  EXPECT_EQ(Status(), "Пауза");
  // A hidden window does nothing with a key.
  tool->Hide();
  HotKey(0);
  HotKey(2);
  EXPECT_EQ(Frames(), 1);
  // Hiding left the frame in place, but showing the window again begins with none.
  tool->Show();
  EXPECT_EQ(Frames(), 0);
  tool->Close();
  EXPECT_TRUE(keys->Grabbed().empty());
}

TEST_F(HandleCaptureTest, TheStopHotKeyWithoutAFrameDoesNothing)
{
  Start(true);
  Show();
  StopDialogs dialogs;
  // With no frame there is nothing to write, so the key must not end the session either: the
  // window, its keys and the topmost timer all stay.
  HotKey(2);
  EXPECT_TRUE(dialogs.Shown.empty());
  EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(tool->Visible());
  EXPECT_EQ(keys->Grabbed().size(), 3u);
  EXPECT_EQ(clock->Running(), 1u);
}

TEST_F(HandleCaptureTest, TheCursorShapeTakenAtShowIsDrawnAtThePointer)
{
  struct Case {
    Edition Kind;
    bool WithCursor;
    QPoint Pointer;
    bool Drawn;
  } const cases[] = {
      {Edition::Russian, true, QPoint(31, 42), true},   {Edition::Russian, true, QPoint(300, 300), false},
      {Edition::Russian, false, QPoint(31, 42), false}, {Edition::English, true, QPoint(31, 42), true},
      {Edition::English, false, QPoint(31, 42), false},
  };
  for (const Case& c : cases) {
    // The number tells the cases apart in a failure: pointer x 31 with the cursor on gives 1031
    // for the Russian edition and 11031 for the English one.
    SCOPED_TRACE(c.Pointer.x() + 1000 * c.WithCursor + 10000 * (c.Kind == Edition::English));
    TAVIForm& form = Start(true, c.Kind);
    form.FCaptureLeft = 20;
    form.FCaptureTop = 30;
    form.FCaptureCursor = c.WithCursor;
    Show();
    // The pointer moves after Show, so the place has to be read at the grab, although the shape
    // was taken earlier.
    cursor->Where = c.Pointer;
    Click();
    ASSERT_EQ(Frames(), 1);
    const TBitmap& frame = *tool->FCapturedFrames[0];
    // Pointer (31, 42) less the hot spot (1, 2) less the area's origin (20, 30).
    int red = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        if (frame.PixelColor(x, y) == RGB(255, 0, 0)) {
          ++red;
          // 31 - 1 - 20 = 10 and 42 - 2 - 30 = 10, so the 4 x 4 cursor covers 10 to 13 both ways.
          EXPECT_TRUE(x >= 10 && x < 14 && y >= 10 && y < 14) << x << "," << y;
        }
    // At (300, 300) the cursor lies wholly outside the 100 x 100 area, and no red may appear.
    EXPECT_EQ(red, c.Drawn ? 16 : 0);
    tool.reset();
  }
}

TEST_F(HandleCaptureTest, TwoStopsWriteCaptureAviAndCapture1AviAtOneFramePerSecond)
{
  for (const Edition edition : {Edition::Russian, Edition::English}) {
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    TAVIForm& form = Start(true, edition);
    // The folder is not emptied between the two stops, so the second finds Capture.avi taken and
    // gets a number: directly after the name in the Russian edition, after an underscore in the
    // English one.
    for (const char* second : {"Capture.avi", edition == Edition::Russian ? "Capture1.avi" : "Capture_1.avi"}) {
      Show();
      // The main window is hidden by hand, so that seeing it later proves that the stop brought it
      // back.
      form.Hide();
      Click();
      Click();
      StopDialogs dialogs;
      tool->ButExit->Click();
      // The order matters: the codec is chosen before the file is written, and the confirmation
      // comes after it.
      EXPECT_EQ(dialogs.Shown, (std::vector<std::string>{"TFormSelCodec", "TFormConfirm"}));
      EXPECT_EQ(form.FOutputFileName, Path(second));
      EXPECT_FALSE(tool->Visible());
      EXPECT_TRUE(form.Visible());
      EXPECT_EQ(Frames(), 0);
      EXPECT_TRUE(keys->Grabbed().empty());
      // Not even the topmost timer is left once the window has closed.
      EXPECT_EQ(clock->Running(), 0u);
      const AviInspect avi(ReadFileBytes(Path(second)));
      ASSERT_TRUE(avi.Valid) << second;
      // The rate divided by the scale is the number of frames per second: 1000 / 1000 = 1.
      EXPECT_EQ(avi.Strh(0, 20), 1000u); // dwScale
      EXPECT_EQ(avi.Strh(0, 24), 1000u); // dwRate
      EXPECT_EQ(avi.Strh(0, 32), 2u);    // dwLength
      // Bytes 4 and 8 of the stream format hold the picture's width and height.
      EXPECT_EQ(AviInspect::U32(avi.Streams[0].Strf, 4), 100u);
      EXPECT_EQ(AviInspect::U32(avi.Streams[0].Strf, 8), 100u);
      EXPECT_EQ(DecodedFrameSizes(Path(second)), std::vector<QSize>(2, QSize(100, 100)));
    }
    tool.reset();
  }
}

// The screen's frames are 32-bit; the file has the 24 bits the codec
// dialog shows, so other programs read opaque frames of the screen's colour.
// 32 bits chosen give 32-bit frames, opaque as well.
TEST_F(HandleCaptureTest, TheAviHasTheDepthTheCodecDialogShowsAndOpaqueFrames)
{
  for (const int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    TAVIForm& form = Start(true);
    Show();
    Click();
    // This is the depth before the stop; the 24 bits in the file come from a conversion while
    // writing.
    ASSERT_EQ(tool->FCapturedFrames[0]->PixelFormat(), pf32bit);
    StopDialogs dialogs;
    dialogs.OnCodec = [&form, bits](TFormSelCodec&) {
      // The dialog comes up after the stop has settled the options and before the file is written.
      // What is set here therefore reaches the file; the bit count and the pixel format are
      // changed together.
      EXPECT_EQ(form.FAviBitsPerPixel, 24);
      if (bits == 32) {
        form.FAviBitsPerPixel = 32;
        form.FAviPixelFormat = pf32bit;
      }
    };
    tool->ButExit->Click();
    const AviProbe probe = ProbeAvi(Path("Capture.avi"));
    ASSERT_TRUE(probe.Opened);
    EXPECT_EQ(probe.BitsPerSample, bits);
    EXPECT_EQ(probe.PixelFormat, bits == 24 ? "bgr24" : "bgra");
    EXPECT_EQ(probe.Decoded, 1);
    EXPECT_FALSE(probe.Transparent);
    int width = 0, height = 0;
    const auto frames = DecodeAvi(Path("Capture.avi"), width, height);
    ASSERT_EQ(frames.size(), 1u);
    const Rgb screenColour{kScreenColour.red(), kScreenColour.green(), kScreenColour.blue()};
    // Every pixel is compared, so swapped channels or a damaged row would be found.
    EXPECT_EQ(frames[0], std::vector<Rgb>(static_cast<size_t>(width * height), screenColour));
    tool.reset();
  }
}

TEST_F(HandleCaptureTest, AnotherAreaSizeResetsTheCodecTheSameSizeKeepsIt)
{
  TAVIForm& form = Start(true);
  // The options look as if chosen for an earlier area of 320 x 240. The area is now 100 x 100, so
  // the name, the depth, the size and the handler must all be replaced.
  form.FAviOptionsWidth = 320;
  form.FAviOptionsHeight = 240;
  form.FAviBitsPerPixel = 16;
  form.FAviCodecName = "MJPG";
  form.FAviCompressOptions.fccHandler = 0x47504A4D;
  {
    Show();
    Click();
    StopDialogs dialogs;
    dialogs.OnCodec = [&form](TFormSelCodec&) {
      EXPECT_EQ(form.FAviCodecName, "без сжатия");
      EXPECT_EQ(form.FAviBitsPerPixel, 24);
      EXPECT_EQ(form.FAviOptionsWidth, 100);
      EXPECT_EQ(form.FAviOptionsHeight, 100);
      EXPECT_EQ(form.FAviCompressOptions.fccHandler, 0u);
      // The same size keeps whatever is chosen now.
      form.FAviCodecName = "kept";
    };
    tool->ButExit->Click();
    // The checks above run only inside the dialog, so the count proves that they ran at all.
    EXPECT_EQ(dialogs.Count("TFormSelCodec"), 1);
  }

  // The first stop noted 100 x 100 as the size, so this second one finds no difference and leaves
  // the options alone.
  Show();
  Click();
  StopDialogs again;
  again.OnCodec = [&form](TFormSelCodec&) { EXPECT_EQ(form.FAviCodecName, "kept"); };
  tool->ButExit->Click();
  EXPECT_EQ(again.Count("TFormSelCodec"), 1);
}

TEST_F(HandleCaptureTest, TheEnglishCodecResetNamesNoCompression)
{
  TAVIForm& form = Start(true, Edition::English);
  // A difference in the width alone is enough for the reset.
  form.FAviOptionsWidth = 1;
  Show();
  Click();
  StopDialogs dialogs;
  dialogs.OnCodec = [&form](TFormSelCodec&) { EXPECT_EQ(form.FAviCodecName, "without compression"); };
  tool->ButExit->Click();
  EXPECT_EQ(dialogs.Count("TFormSelCodec"), 1);
}

TEST_F(HandleCaptureTest, TheGifLoopsOnFrameZeroWithDelaysOfTheDuration)
{
  TAVIForm& form = Start(true, Edition::Russian, 1);
  Show();
  Click();
  Click();
  Click();
  StopDialogs dialogs;
  tool->ButExit->Click();
  // A GIF needs no codec, so the confirmation is the only dialog.
  EXPECT_EQ(dialogs.Shown, std::vector<std::string>{"TFormConfirm"});
  ASSERT_EQ(form.FOutputFileName, Path("Capture.gif"));
  const QByteArray bytes = ReadFileBytes(Path("Capture.gif"));
  // The delay 64 00 is 100 hundredths of a second, low byte first: one second, as for the AVI.
  const QByteArray control = QByteArray::fromHex("21F90400640000"
                                                 "00");
  EXPECT_EQ(bytes.count(control), 3);
  EXPECT_EQ(bytes.count("NETSCAPE2.0"), 1);
  // The loop comes before the first picture only.
  EXPECT_LT(bytes.indexOf("NETSCAPE2.0"), bytes.indexOf(control));
  TGIFImage image;
  image.LoadFromFile(Path("Capture.gif"));
  // The three pictures are all alike, yet each keeps an image of its own and with it its share of
  // the time.
  ASSERT_EQ(image.Images().GetCount(), 3);
  EXPECT_EQ(image.Width(), 100);
  EXPECT_EQ(image.Height(), 100);
}

namespace {

// Once the writer has put `after` frames in, does what it is given (once).
QTimer* WhenWritten(TFormHandleCapture& tool, int after, std::function<void()> action)
{
  // The interval of 0 makes the timer fire whenever events are handled, which the writer does
  // between frames. It has to be started before the stop button is clicked, because that click
  // returns only when the writing is over. The window owns the timer.
  auto* timer = new QTimer(&tool);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [&tool, timer, after, action = std::move(action)] {
    // The progress bar exists only during writing, so before that the timer just comes round
    // again.
    auto* bar = tool.StatusBar1->findChild<TProgressBar*>();
    if (!bar || bar->Position() < after)
      return;
    // It is stopped first, since the action may handle events itself and would then be called a
    // second time.
    timer->stop();
    action();
  });
  timer->start();
  return timer;
}

} // namespace

TEST_F(HandleCaptureTest, ABreakDuringTheGifSavesNothingAndKeepsTheFrames)
{
  Start(true, Edition::Russian, 1);
  Show();
  for (int i = 0; i < 5; ++i)
    Click();
  bool breakShown = false;
  // Two of the five frames are in when the break comes, so a file has been begun but is not
  // complete.
  WhenWritten(*tool, 2, [&] {
    // The button shows only during writing, so its state is noted here and checked after the stop
    // has returned.
    breakShown = tool->ToolButBreak->Visible();
    tool->ToolButBreak->Click();
  });
  StopDialogs dialogs;
  tool->ButExit->Click();
  EXPECT_TRUE(breakShown);
  EXPECT_EQ(Status(), "Прервано юзером");
  EXPECT_TRUE(dialogs.Shown.empty());
  // A GIF broken off leaves no file, unlike an AVI, which keeps the part written so far.
  EXPECT_FALSE(QFile::exists(Path("Capture.gif")));
  EXPECT_TRUE(tool->Visible());
  EXPECT_EQ(Frames(), 5);
  EXPECT_FALSE(tool->ToolButBreak->Visible());
  EXPECT_TRUE(tool->ButExit->Enabled());
  // A request left standing would break off the next stop as well.
  EXPECT_FALSE(tool->FBreakRequested);
  // Stopped as the stop button stops: no timers, no keys.
  EXPECT_EQ(clock->Running(), 0u);
  EXPECT_TRUE(keys->Grabbed().empty());
  EXPECT_EQ(tool->StatusBar1->findChild<TProgressBar*>(), nullptr);
}

TEST_F(HandleCaptureTest, ABreakDuringTheAviKeepsAValidPartWithoutTheDoneDialog)
{
  Start(true);
  Show();
  for (int i = 0; i < 6; ++i)
    Click();
  WhenWritten(*tool, 3, [&] { tool->ToolButBreak->Click(); });
  StopDialogs dialogs;
  tool->ButExit->Click();
  // The codec dialog came before the writing; the confirmation is missing because of the break.
  EXPECT_EQ(dialogs.Shown, std::vector<std::string>{"TFormSelCodec"});
  const AviInspect avi(ReadFileBytes(Path("Capture.avi")));
  ASSERT_TRUE(avi.Valid);
  // The header counts the three frames written, not the six captured.
  EXPECT_EQ(avi.Strh(0, 32), 3u);
  EXPECT_TRUE(tool->Visible());
  EXPECT_EQ(Frames(), 6);
}

TEST_F(HandleCaptureTest, WhileWritingOnlyTheBreakButtonActs)
{
  Start(true, Edition::Russian, 1);
  Show();
  for (int i = 0; i < 4; ++i)
    Click();
  bool checked = false;
  WhenWritten(*tool, 1, [&] {
    checked = true;
    EXPECT_FALSE(tool->ButRun->Enabled());
    EXPECT_FALSE(tool->ButExit->Enabled());
    // Closing would free the frames that the writer is still using, so the window has to refuse.
    tool->Close();
    EXPECT_TRUE(tool->Visible());
    HotKey(0);
    HotKey(1);
    HotKey(2);
    // The handlers are called directly because a disabled button would swallow a click. They have
    // to turn the call down themselves.
    tool->ButPauseClick(nullptr);
    tool->ButExitClick(nullptr);
    tool->ButRunMouseDown(nullptr, mbLeft, {}, 0, 0);
    tool->ButRunMouseUp(nullptr, mbLeft, {}, 0, 0);
    EXPECT_EQ(Frames(), 4);
  });
  StopDialogs dialogs;
  tool->ButExit->Click();
  // Without this the test would pass even if the action had never run.
  EXPECT_TRUE(checked);
  // The file is finished and the window closes as usual.
  EXPECT_EQ(dialogs.Shown, std::vector<std::string>{"TFormConfirm"});
  EXPECT_FALSE(tool->Visible());
  EXPECT_EQ(Frames(), 0);
  TGIFImage image;
  image.LoadFromFile(Path("Capture.gif"));
  EXPECT_EQ(image.Images().GetCount(), 4);
}

TEST_F(HandleCaptureTest, AFolderThatCannotBeWrittenKeepsTheFrames)
{
  // Both editions are tried because the message is translated.
  for (const Edition edition : {Edition::Russian, Edition::English}) {
    TAVIForm& form = Start(true, edition);
    // Root may write anywhere but into /proc.
    const QString folder = ::geteuid() == 0 ? QStringLiteral("/proc/") : dir + "locked/";
    if (::geteuid() != 0) {
      QDir().mkpath(folder);
      // The folder can be entered and read but not written to. For root such permissions are no
      // obstacle, hence the other folder.
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    form.FCaptureFolder = folder;
    Show();
    Click();
    DialogScript script;
    // The answer has to be queued before the click, since the message box opens inside it.
    script.Queue(DialogAnswer::Button(IDOK));
    StopDialogs dialogs;
    tool->ButExit->Click();
    ASSERT_EQ(script.Log().size(), 1u);
    const QString expected =
        edition == Edition::Russian ? "Не удаётся создать файл " : "It is impossible to create file ";
    EXPECT_EQ(script.Log()[0].Text, expected + folder + "Capture.avi");
    EXPECT_EQ(dialogs.Count("TFormConfirm"), 0);
    // The capture is not lost: with the frames still there the user can choose another folder and
    // stop again.
    EXPECT_EQ(Frames(), 1);
    EXPECT_TRUE(tool->Visible());
    // The permission is given back so that no locked folder is left behind.
    if (::geteuid() != 0)
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    tool.reset();
  }
}

TEST_F(HandleCaptureTest, ACodecThatRefusesTheFramesShowsItsTextAndKeepsThem)
{
  TAVIForm& form = Start(true);
  Show();
  Click();
  StopDialogs dialogs;
  // A codec no encoder here knows, chosen for this very size.
  dialogs.OnCodec = [&form](TFormSelCodec&) {
    form.FAviCompressOptions.fccType = 0x73646976;    // "vids"
    form.FAviCompressOptions.fccHandler = 0x5A5A5A5A; // "ZZZZ"
  };
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  tool->ButExit->Click();
  ASSERT_EQ(script.Log().size(), 1u);
  // The box must give a real reason for the failure, neither an empty text nor the one for
  // success.
  EXPECT_NE(script.Log()[0].Text, "Success");
  EXPECT_FALSE(script.Log()[0].Text.isEmpty());
  // It is left open which of the five errors is reported; the text only has to be that of one of
  // them.
  bool known = false;
  for (const int code :
       {AVIERR_NOCOMPRESSOR, AVIERR_UNSUPPORTED, AVIERR_BADFORMAT, AVIERR_COMPRESSOR, REGDB_E_CLASSNOTREG})
    known = known || script.Log()[0].Text == AviResultText(code);
  EXPECT_TRUE(known) << script.Log()[0].Text.toStdString();
  EXPECT_EQ(dialogs.Count("TFormConfirm"), 0);
  EXPECT_EQ(Frames(), 1);
  EXPECT_TRUE(tool->Visible());
  EXPECT_FALSE(QFile::exists(Path("Capture.avi")));
}

TEST_F(HandleCaptureTest, AFolderThatIsNoPathIsTheImagesFolder)
{
  TAVIForm& form = Start(true, Edition::Russian, 1);
  form.FCaptureFolder = "Error";
  Show();
  Click();
  StopDialogs dialogs;
  tool->ButExit->Click();
  const QString images = GetDataFolder(form.FVersionText, form.FImagesFolderName);
  // The folder found is also stored in the settings in place of the word.
  EXPECT_EQ(form.FCaptureFolder, images);
  EXPECT_EQ(form.FOutputFileName, images + "Capture.gif");
  EXPECT_TRUE(QFile::exists(images + "Capture.gif"));
  // The word must not be taken for a name relative to the current folder.
  EXPECT_FALSE(QFile::exists(QDir::current().filePath("Error")));
  // This file lies outside the test's own folder, which SetUp empties, so it is removed here. Left
  // behind, it would take the name Capture.gif from the next run.
  QFile::remove(images + "Capture.gif");
}

TEST_F(HandleCaptureTest, WithoutAnImagesFolderTheUserChoosesOne)
{
  TAVIForm& form = Start(true, Edition::Russian, 1);
  form.FCaptureFolder = "Error";
  Show();
  Click();
  // It is made only after the window is up and lasts to the end of the test, so neither stop finds
  // an images folder.
  NoDataFolder none;
  const QString chosen = dir + "chosen/";
  QDir().mkpath(chosen);
  {
    DialogScript script;
    // The block ends this script before the next one is made.
    script.Queue(DialogAnswer::Cancel());
    StopDialogs dialogs;
    tool->ButExit->Click();
    // Cancelled: nothing written, the frames stay.
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(Frames(), 1);
  }
  DialogScript script;
  // No new click is needed: the frame from before the cancelled stop is still there, and the user
  // is asked for a folder again.
  script.Queue(DialogAnswer::Folder(chosen));
  StopDialogs dialogs;
  tool->ButExit->Click();
  EXPECT_TRUE(QFile::exists(chosen + "Capture.gif"));
}

TEST_F(HandleCaptureTest, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten)
{
  TAVIForm& form = Start(true, Edition::Russian, 1);
  // A plain file stands where a folder would be needed, so nothing can be made below it, not even
  // by root.
  WriteFileBytes(dir + "file", "x");
  form.FCaptureFolder = dir + "file/sub/";
  Show();
  Click();
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  StopDialogs dialogs;
  tool->ButExit->Click();
  ASSERT_EQ(script.Log().size(), 1u);
  // The standard exception box ends the message with a point.
  EXPECT_EQ(script.Log()[0].Text, "One cannot create " + dir + "file/sub/.");
  EXPECT_EQ(Frames(), 1);
  EXPECT_TRUE(tool->Visible());
}

TEST_F(HandleCaptureTest, ClosingStopsTimersFreesFramesLetsKeysGoAndShowsTheMainWindow)
{
  TAVIForm& form = Start(false);
  Show();
  // Hidden by hand, so that its return can be seen at the end.
  form.Hide();
  Click();
  clock->Advance(2020);
  ASSERT_EQ(Frames(), 3);
  // The run is still going, with three frames held and both timers active, so closing has to end
  // all of it by itself.
  tool->Close();
  EXPECT_FALSE(tool->Visible());
  EXPECT_EQ(Frames(), 0);
  EXPECT_EQ(clock->Running(), 0u);
  EXPECT_EQ(tool->CaptureTimerId, 0u);
  EXPECT_TRUE(keys->Grabbed().empty());
  EXPECT_TRUE(form.Visible());
}
