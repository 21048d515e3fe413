// The main window closed while it works: the real programs (the sanitizer
// build) on a virtual X server with a window manager, closed through the
// manager's close request, with Alt+F4, SIGTERM and SIGINT while a project of
// a few hundred pictures opens, while the wizard adds them, while the
// animated GIF or the AVI file is built, while the folder batch runs, while
// the AVI converter exports a clip and while the transition tool builds its
// animation (tool windows' loops that read what the main window's close
// frees). The close waits for the loop (which stops at its next frame) and
// then goes through the close query, which ends the program cleanly: exit
// code 0, no sanitizer report, the registry values written, no file or
// temporary file of the stopped loop left. The window manager's close and
// Alt+F4 also come through while a dialog or a message box is up over the
// main window, which Qt alone would drop.
#include "platform/AviCodec.h"
#include "platform/AviContainer.h"
#include "platform/AviEncoder.h"
#include "platform/AviFile.h"
#include "platform/Bitmap.h"
#include "platform/Streams.h"
#include "tests/common/TestSupport.h"
#include "tests/display/XTestClient.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QRect>
#include <QThread>

#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// How long a wait may last: what a test waits for (a window, the focus, a
// loop's start or end, the program's end) comes as soon as the program gets
// to it, so this limit only ends a test whose program hangs. A slow or busy
// machine (two cores, both editions side by side under the sanitizers) never
// reaches it; CTest's own limit stays above it.
constexpr int kPatience = 10 * 60 * 1000;

// Enough pictures that every loop runs for a while under the sanitizers.
constexpr int kPictures = 240;
constexpr int kLargePictures = 60;
// A project that opens and builds at once, for the boxes that follow a build.
constexpr int kSmallPictures = 6;
// The project file's numbers of the fixed web palette and of no dithering.
constexpr int kWebPaletteReduction = 6;
constexpr int kNoDither = 0;
// The progress bars' colour: a loop runs while the status bar shows it.
// The style shades a bar of a tool window: any shade of that blue counts.
bool BarBlue(uint32_t rgb)
{
  const uint32_t red = rgb >> 16, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
  return red == green && red < 0x60 && blue > 0xA0;
}
// The converter's clip: enough Motion JPEG frames that its exports run for
// seconds under the sanitizers, a few pictures over and over (small file).
constexpr int kClipFrames = 300;
constexpr int kClipPictures = 8;
constexpr int kClipWidth = 320;
constexpr int kClipHeight = 240;
// The converter's long recording: H.264 at 1280x720 in runs of one key
// frame and kRecordingRun - 1 others, long enough that the check of the
// whole file runs for seconds under the sanitizers. Every run is the same
// (the same packets again), so that it is encoded once.
constexpr int kRecordingWidth = 1280;
constexpr int kRecordingHeight = 720;
constexpr int kRecordingRun = 50;
constexpr int kRecordingRuns = 60;
// The transition tool's pictures: large enough that its build of the most
// frames it offers runs for seconds.
constexpr int kTweenWidth = 1024;
constexpr int kTweenHeight = 768;

// Places in the converter window (the same in both editions): the frame
// field, the status bar's panel of the check of the file (from the bottom),
// the view's top left corner.
constexpr int kFrameFieldLeft = 407;
constexpr int kFrameFieldTop = 30;
constexpr int kCheckPanelLeft = 328;
constexpr int kCheckPanelWidth = 76;
constexpr int kViewLeft = 265;
constexpr int kViewTop = 48;

enum class Way { WindowManager, AltF4, Term, Int };
enum class Work { OpenProject, WizardAdd, CreateGif };

struct EditionCase {
  const char* Name;
  const char* Program;
  const char* Key; // the registry key the program opens
};

const EditionCase kEditions[] = {
    {"ru", VELTORU_PATH, "Software\\Velto v4.5rus"},
    {"en", VELTOEN_PATH, "Software\\Velto v4.5"},
};

const char* WayName(Way way)
{
  switch (way) {
  case Way::WindowManager: return "window manager's close";
  case Way::AltF4: return "Alt+F4";
  case Way::Term: return "SIGTERM";
  case Way::Int: return "SIGINT";
  }
  return "";
}

QString RunTool(const QString& program, const QStringList& arguments)
{
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(kPatience);
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

class CloseWhileBusyTest : public ::testing::TestWithParam<EditionCase> {
protected:
  static void SetUpTestSuite()
  {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
      return;
    Pictures = TestTempDir() + QStringLiteral("/close-pictures/");
    QDir(Pictures).removeRecursively();
    QDir().mkpath(Pictures);
    // Noise, so that every frame takes its colour reduction's time.
    QRandomGenerator random(77);
    for (int i = 0; i < kPictures; ++i) {
      QImage picture(120, 90, QImage::Format_RGB32);
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          picture.setPixel(x, y, random.generate() | 0xFF000000u);
      picture.save(Pictures + QStringLiteral("p%1.bmp").arg(i, 3, 10, QLatin1Char('0')));
    }
    QByteArray project = "[Main]\r\nVersion=454\r\n[Parameters]\r\nNumber_frames=" + QByteArray::number(kPictures) +
                         "\r\nWidth=120\r\nHeight=90\r\nThumbnails=0\r\nType=1\r\n[Files]\r\n";
    for (int i = 0; i < kPictures; ++i)
      project += "File_" + QByteArray::number(i + 1) + "=" +
                 QFile::encodeName(Pictures + QStringLiteral("p%1.bmp").arg(i, 3, 10, QLatin1Char('0'))) + "\r\n";
    ProjectFile = Pictures + QStringLiteral("many.mcp");
    WriteFileBytes(ProjectFile, project);
    // Building the GIF of reduced frames is quick: larger frames keep its
    // loop running long enough to be seen and closed. They are reduced to
    // the fixed web palette without dithering, which takes a small part of
    // the time the octree takes on noise: the project opens in seconds, not
    // minutes, and its build is what takes long.
    QByteArray large = "[Main]\r\nVersion=454\r\n[Parameters]\r\nNumber_frames=" + QByteArray::number(kLargePictures) +
                       "\r\nWidth=480\r\nHeight=360\r\nThumbnails=0\r\nType=1\r\n[Files]\r\n";
    for (int i = 0; i < kLargePictures; ++i) {
      QImage picture(480, 360, QImage::Format_RGB32);
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          picture.setPixel(x, y, random.generate() | 0xFF000000u);
      const QString path = Pictures + QStringLiteral("large%1.bmp").arg(i, 3, 10, QLatin1Char('0'));
      picture.save(path);
      large += "File_" + QByteArray::number(i + 1) + "=" + QFile::encodeName(path) + "\r\nColorReduction_" +
               QByteArray::number(i + 1) + "=" + QByteArray::number(kWebPaletteReduction) + "\r\nColorDither_" +
               QByteArray::number(i + 1) + "=" + QByteArray::number(kNoDither) + "\r\n";
    }
    LargeProjectFile = Pictures + QStringLiteral("large.mcp");
    WriteFileBytes(LargeProjectFile, large);
    // The same frames in an AVI project.
    LargeAviProjectFile = Pictures + QStringLiteral("large-avi.mcp");
    WriteFileBytes(LargeAviProjectFile, large.replace("Type=1", "Type=0"));
    QByteArray small = "[Main]\r\nVersion=454\r\n[Parameters]\r\nNumber_frames=" +
                       QByteArray::number(kSmallPictures) + "\r\nWidth=120\r\nHeight=90\r\nThumbnails=0\r\nType=1\r\n[Files]\r\n";
    for (int i = 0; i < kSmallPictures; ++i)
      small += "File_" + QByteArray::number(i + 1) + "=" +
               QFile::encodeName(Pictures + QStringLiteral("p%1.bmp").arg(i, 3, 10, QLatin1Char('0'))) + "\r\n";
    SmallProjectFile = Pictures + QStringLiteral("small.mcp");
    WriteFileBytes(SmallProjectFile, small);
    ClipFile = WriteClip(Pictures + QStringLiteral("clip.avi"), random);
    RecordingFile =
        WriteRecording(Pictures + QStringLiteral("recording.avi"), RecordingFirstPicture, RecordingLastPicture);
    // The transition's two pictures: noise over a gradient, no pixel of the
    // gradient the progress bar's blue.
    QImage first(kTweenWidth, kTweenHeight, QImage::Format_RGB32);
    QImage second(kTweenWidth, kTweenHeight, QImage::Format_RGB32);
    for (int y = 0; y < kTweenHeight; ++y)
      for (int x = 0; x < kTweenWidth; ++x) {
        first.setPixel(x, y, random.generate() | 0xFF000000u);
        second.setPixel(x, y, qRgb(x * 255 / kTweenWidth, y * 255 / kTweenHeight, 128));
      }
    TweenFirst = Pictures + QStringLiteral("tween1.bmp");
    TweenSecond = Pictures + QStringLiteral("tween2.bmp");
    first.save(TweenFirst);
    second.save(TweenSecond);
    WindowManager = new QProcess;
    WindowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    OtherClient x;
    QElapsedTimer wait;
    wait.start();
    while (!x.WindowManagerRuns() && wait.elapsed() < kPatience)
      QThread::msleep(50);
  }
  // A Motion JPEG AVI of noise pictures, as a camera writes them.
  static QString WriteClip(const QString& path, QRandomGenerator& random)
  {
    std::vector<QByteArray> pictures;
    for (int i = 0; i < kClipPictures; ++i) {
      QImage picture(kClipWidth, kClipHeight, QImage::Format_RGB32);
      for (int y = 0; y < kClipHeight; ++y)
        for (int x = 0; x < kClipWidth; ++x)
          picture.setPixel(x, y, random.generate() | 0xFF000000u);
      QBuffer jpeg;
      jpeg.open(QIODevice::WriteOnly);
      EXPECT_TRUE(picture.save(&jpeg, "JPG", 50));
      pictures.push_back(jpeg.data());
    }
    AVISTREAMHEADER video;
    video.fccType = streamtypeVIDEO;
    video.fccHandler = MakeFourCC('M', 'J', 'P', 'G');
    video.dwScale = 1;
    video.dwRate = 25;
    video.rcFrame[2] = kClipWidth;
    video.rcFrame[3] = kClipHeight;
    std::vector<uint8_t> format(40, 0);
    const uint32_t header[] = {40, kClipWidth, kClipHeight};
    std::memcpy(format.data(), header, sizeof header);
    format[12] = 1;  // planes
    format[14] = 24; // bits per pixel
    const uint32_t compression = MakeFourCC('M', 'J', 'P', 'G');
    std::memcpy(format.data() + 16, &compression, sizeof compression);
    const uint32_t size = kClipWidth * kClipHeight * 3;
    std::memcpy(format.data() + 20, &size, sizeof size);
    TFileStream file(path, fmCreate);
    AviContainer avi(file);
    const int s = avi.AddStream(video);
    avi.SetFormat(s, std::move(format));
    for (int i = 0; i < kClipFrames; ++i) {
      const QByteArray& data = pictures[static_cast<size_t>(i % kClipPictures)];
      EXPECT_TRUE(avi.WriteChunk(s, data.constData(), static_cast<uint32_t>(data.size()), 1, AVIIF_KEYFRAME));
    }
    EXPECT_TRUE(avi.Finish());
    return path;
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
  static void TearDownTestSuite()
  {
    if (WindowManager) {
      WindowManager->terminate();
      WindowManager->waitForFinished(5000);
      delete WindowManager;
      WindowManager = nullptr;
    }
  }
  void SetUp() override
  {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
      GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(x.WindowManagerRuns()) << "openbox did not start";
  }

  // Starts the program on a home of its own; the registry key exists (the
  // program never makes it), with the start-up wizard as asked.
  void Start(const EditionCase& edition, bool wizard, const QStringList& arguments)
  {
    Home = TestTempDir() + QStringLiteral("/close-home-%1/").arg(++Runs);
    QDir(Home).removeRecursively();
    QDir().mkpath(Home + "config/velto");
    QDir().mkpath(Home + "data");
    QDir().mkpath(Home + "home");
    Registry = Home + "config/velto/registry.ini";
    WriteFileBytes(Registry, QByteArray("[") + edition.Key + "]\r\nStart_Wizard=dword:0000000" + (wizard ? "1" : "0") +
                                 "\r\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home + "config");
    env.insert(QStringLiteral("XDG_DATA_HOME"), Home + "data");
    env.insert(QStringLiteral("HOME"), Home + "home");
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // What system libraries keep until exit is not ours (the tests' own list).
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               QStringLiteral("suppressions=" VELTO_TEST_DATA "/../common/lsan.supp:print_suppressions=0"));
    Program = std::make_unique<QProcess>();
    Program->setProcessEnvironment(env);
    Program->setWorkingDirectory(Pictures);
    Program->start(QString::fromUtf8(edition.Program), arguments);
    ASSERT_TRUE(Program->waitForStarted(kPatience));
  }

  // The program's visible window whose title matches (any other than
  // except), the largest one when several do; 0 when none shows in time.
  xcb_window_t Window(const QString& title, int milliseconds = kPatience, xcb_window_t except = 0)
  {
    QElapsedTimer wait;
    wait.start();
    do {
      const QStringList ids =
          RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--all"),
                                          QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                          QString::number(Program->processId()), QStringLiteral("--name"), title})
              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      xcb_window_t best = 0;
      int bestArea = 0;
      for (const QString& id : ids) {
        int w = 0, h = 0;
        const auto window = static_cast<xcb_window_t>(id.toULong());
        if (window != except && x.Size(window, w, h) && w > 100 && h > 60 && w * h > bestArea) {
          best = window;
          bestArea = w * h;
        }
      }
      if (best)
        return best;
      QThread::msleep(50);
    } while (wait.elapsed() < milliseconds && Program->state() == QProcess::Running);
    return 0;
  }

  // Whether the window shows the progress bar of a loop: in its status bar
  // at the bottom, or in the area given.
  bool LoopRuns(xcb_window_t window, const QRect& area = QRect())
  {
    int w = 0, h = 0;
    if (!x.Size(window, w, h))
      return false;
    const QRect where = area.isEmpty() ? QRect(0, h - 30, w, 30) : area;
    return x.CountPixelsWhere(window, where.x(), where.y(), where.width(), where.height(), BarBlue) > 10;
  }
  bool WaitForLoop(xcb_window_t window, bool running, int milliseconds = kPatience, const QRect& area = QRect())
  {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < milliseconds && Program->state() == QProcess::Running) {
      if (LoopRuns(window, area) == running)
        return true;
      QThread::msleep(5);
    }
    return false;
  }
  void Activate(xcb_window_t window)
  {
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
  }
  // Keys go where a user's would only once the window has the focus and has
  // settled: typed earlier, they reach the window before it.
  bool ActiveIs(const QString& title)
  {
    const QString active =
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
    return QRegularExpression(title).match(active.trimmed()).hasMatch();
  }
  bool WaitUntilActive(const QString& title, int milliseconds = kPatience)
  {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < milliseconds) {
      if (ActiveIs(title)) {
        QThread::msleep(500);
        return true;
      }
      QThread::msleep(50);
    }
    return false;
  }

  // The program's processor time so far, all its threads, in clock ticks.
  long long CpuTicks() const
  {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Program->processId()));
    if (!stat.open(QIODevice::ReadOnly))
      return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command name, from the state on: user and
    // system time are the twelfth and thirteenth.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
  }
  // Waits until the program has taken in what it was given and sits idle
  // (at most two ticks of processor time in each of two quarter seconds
  // running), as a user waits for a window to answer. A key or click sent
  // earlier reaches a window that is not there yet (a menu still opening, a
  // picture still loading) on a slow enough machine, however long a fixed
  // pause. Only where the program has no loop running.
  bool WaitUntilIdle()
  {
    QElapsedTimer wait;
    wait.start();
    int calm = 0;
    long long last = CpuTicks();
    while (wait.elapsed() < kPatience && Program->state() == QProcess::Running) {
      QThread::msleep(250);
      const long long now = CpuTicks();
      calm = now - last <= 2 ? calm + 1 : 0;
      last = now;
      if (calm == 2)
        return true;
    }
    return false;
  }

  // A left click at a place of the window, as the user's.
  void ClickAt(xcb_window_t window, int left, int top)
  {
    int x0 = 0, y0 = 0;
    ASSERT_TRUE(x.ScreenPlace(window, x0, y0));
    x.MovePointer(x0 + left, y0 + top);
    x.Click();
  }
  // Chooses an item of the window's menu bar by places, not titles (they
  // differ between the editions, the order does not): the menu `left`
  // menus to the left of the first (the bar wraps round to its last), its
  // item at place `item` (from 0, separators not counted).
  void ChooseMenuItem(xcb_window_t window, int left, int item)
  {
    ASSERT_TRUE(WaitUntilIdle());
    ClickAt(window, 20, 8);
    // The keys go to the menu once it is open.
    ASSERT_TRUE(WaitUntilIdle());
    for (int i = 0; i < left; ++i)
      x.Tap(XK_Left);
    // A menu opened from the keyboard has its first item active already,
    // one opened by the click none.
    for (int i = left ? 0 : -1; i < item; ++i)
      x.Tap(XK_Down);
    x.Tap(XK_Return);
  }
  // A tool window shown from the main window's "Utilities" menu (second to
  // last) by its place there, once it has the focus.
  xcb_window_t OpenTool(xcb_window_t main, int place, const QString& title)
  {
    Activate(main);
    if (!WaitUntilActive(QStringLiteral("^Velto")))
      return 0;
    ChooseMenuItem(main, 2, place);
    const xcb_window_t tool = Window(title);
    if (!tool || !WaitUntilActive(title))
      return 0;
    return tool;
  }
  // A file dialog answered with a path once it has the focus; then the
  // window that asked it has the focus again.
  bool AnswerFileDialog(const QString& dialogTitle, const QString& path, const QString& backTo)
  {
    if (!WaitUntilActive(dialogTitle))
      return false;
    x.Type(QFile::encodeName(path).constData());
    x.Tap(XK_Return);
    return backTo.isEmpty() || WaitUntilActive(backTo);
  }

  // The create command's file dialog, asked for until the project is open
  // enough to offer it, answered with a file in the run's home; then the
  // options dialog of that file, whose title names it.
  xcb_window_t CreateUpToOptions(xcb_window_t main, const QString& name)
  {
    Activate(main);
    xcb_window_t files = 0;
    QElapsedTimer wait;
    wait.start();
    while (!files && wait.elapsed() < kPatience && Program->state() == QProcess::Running) {
      x.Chord(XK_Control_L, XK_g);
      files = Window(QStringLiteral("AVI"), 2000, main);
    }
    if (!files || !WaitUntilActive(QStringLiteral("AVI")))
      return 0;
    const QByteArray path = QFile::encodeName(Home + name);
    x.Type(path.constData());
    x.Tap(XK_Return);
    const xcb_window_t options = Window(name);
    if (!options || !WaitUntilActive(name))
      return 0;
    return options;
  }

  // No file of the stopped loop, nor a temporary file of it, in the run's home.
  void ExpectNoFile(const QString& name)
  {
    EXPECT_EQ(QDir(Home).entryList({name + "*"}, QDir::Files | QDir::Hidden), QStringList());
  }

  // The program's top-level window titled exactly title, mapped or not.
  xcb_window_t AnyWindow(const QString& title, int milliseconds = kPatience)
  {
    QElapsedTimer wait;
    wait.start();
    do {
      const QString id = RunTool(QStringLiteral("xdotool"),
                                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--pid"),
                                  QString::number(Program->processId()), QStringLiteral("--name"), title})
                             .section(QLatin1Char('\n'), 0, 0);
      if (!id.isEmpty())
        return static_cast<xcb_window_t>(id.toULong());
      QThread::msleep(50);
    } while (wait.elapsed() < milliseconds && Program->state() == QProcess::Running);
    return 0;
  }
  // Waits until the window manager shows the window as minimised.
  bool WaitUntilIconic(xcb_window_t window, int milliseconds = kPatience)
  {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < milliseconds && Program->state() == QProcess::Running) {
      if (RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_STATE")})
              .contains(QLatin1String("Iconic")))
        return true;
      QThread::msleep(20);
    }
    return false;
  }

  void Close(Way way, xcb_window_t main)
  {
    const auto pid = static_cast<pid_t>(Program->processId());
    switch (way) {
    case Way::WindowManager: x.CloseThroughWindowManager(main); break;
    case Way::AltF4: x.Chord(XK_Alt_L, XK_F4); break; // the main window has the focus
    case Way::Term: ::kill(pid, SIGTERM); break;
    case Way::Int: ::kill(pid, SIGINT); break;
    }
  }

  // The close of the main window while a box is up over it. Alt+F4 reaches
  // the main window, not the box, when it was typed while the program was
  // busy with the main window active and the box came up before the program
  // read it: the program is held still meanwhile, so that it cannot hand
  // the focus over to the box first.
  void CloseBlocked(Way way, xcb_window_t main)
  {
    if (way != Way::AltF4) {
      Close(way, main);
      return;
    }
    const auto pid = static_cast<pid_t>(Program->processId());
    ::kill(pid, SIGSTOP);
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(main)});
    // The window manager's own record of the active window, once it has
    // taken in the change of focus.
    QElapsedTimer wait;
    wait.start();
    while (RunTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed() != QString::number(main) &&
           wait.elapsed() < kPatience)
      QThread::msleep(20);
    x.Chord(XK_Alt_L, XK_F4);
    // Nothing of the manager's answer (a message to the stopped program)
    // can be watched for: a short while for it to be sent.
    QThread::msleep(300);
    ::kill(pid, SIGCONT);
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

  // The program ends by itself, through the close query, cleanly.
  void ExpectCleanEnd(xcb_window_t askingWindow = 0, int exitCode = 0)
  {
    if (askingWindow) {
      // The modified project's save question, answered No (Yes is the
      // default button, No the next) once it has the focus: keys typed
      // earlier go to the window that had it.
      const QString question = QStringLiteral("^(Информация|Information)$");
      const xcb_window_t box = Window(question, kPatience, askingWindow);
      ASSERT_NE(box, 0u) << "no save question";
      Activate(box);
      ASSERT_TRUE(WaitUntilActive(question)) << "the save question took no focus";
      x.Tap(XK_Tab);
      x.Tap(XK_space);
    }
    const bool ended = Program->waitForFinished(kPatience);
    if (!ended) {
      Program->kill();
      Program->waitForFinished();
    }
    const QString errors = QString::fromLocal8Bit(Program->readAllStandardError());
    EXPECT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(Program->exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(Program->exitCode(), exitCode) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QLatin1String("Sanitizer")) || errors.contains(QLatin1String("runtime error")))
        << errors.toStdString();
    // The close query's last steps write the window placement.
    EXPECT_TRUE(ReadFileBytes(Registry).contains("Left=")) << "the close query did not run";
  }

  static QString Pictures;
  static QString ProjectFile;
  static QString LargeProjectFile;
  static QString LargeAviProjectFile;
  static QString SmallProjectFile;
  static QString ClipFile;
  static QString RecordingFile;
  static TBitmap RecordingFirstPicture;
  static TBitmap RecordingLastPicture;
  static QString TweenFirst;
  static QString TweenSecond;
  static QProcess* WindowManager;
  static int Runs;
  OtherClient x;
  QString Home;
  QString Registry;
  std::unique_ptr<QProcess> Program;
};

QString CloseWhileBusyTest::Pictures;
QString CloseWhileBusyTest::ProjectFile;
QString CloseWhileBusyTest::LargeProjectFile;
QString CloseWhileBusyTest::LargeAviProjectFile;
QString CloseWhileBusyTest::SmallProjectFile;
QString CloseWhileBusyTest::ClipFile;
QString CloseWhileBusyTest::RecordingFile;
TBitmap CloseWhileBusyTest::RecordingFirstPicture;
TBitmap CloseWhileBusyTest::RecordingLastPicture;
QString CloseWhileBusyTest::TweenFirst;
QString CloseWhileBusyTest::TweenSecond;
QProcess* CloseWhileBusyTest::WindowManager = nullptr;
int CloseWhileBusyTest::Runs = 0;

const Way kWays[] = {Way::WindowManager, Way::AltF4, Way::Term, Way::Int};

} // namespace

TEST_P(CloseWhileBusyTest, ClosedWhileAProjectOpens)
{
  const EditionCase& edition = GetParam();
  for (const Way way : kWays) {
    SCOPED_TRACE(WayName(way));
    Start(edition, true, {ProjectFile});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    Activate(main);
    ASSERT_TRUE(WaitForLoop(main, true)) << "the project did not start to open";
    Close(way, main);
    // No wizard after the open: the program is closing.
    ExpectCleanEnd();
  }
}

TEST_P(CloseWhileBusyTest, ClosedWhileTheGifIsBuilt)
{
  const EditionCase& edition = GetParam();
  for (const Way way : kWays) {
    SCOPED_TRACE(WayName(way));
    Start(edition, false, {LargeProjectFile});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitForLoop(main, true));
    ASSERT_TRUE(WaitForLoop(main, false)) << "the project did not open";
    Activate(main);
    x.Chord(XK_Control_L, XK_g);
    // The create command's file dialog: a name, then the options dialog
    // (its preview builds the whole animation), confirmed with Enter.
    const xcb_window_t files = Window(QStringLiteral("AVI"));
    ASSERT_NE(files, 0u);
    ASSERT_TRUE(WaitUntilActive(QStringLiteral("AVI"))) << "the file dialog took no focus";
    const QByteArray name = QFile::encodeName(Home + "out.gif");
    x.Type(name.constData());
    x.Tap(XK_Return);
    const xcb_window_t options = Window(QStringLiteral("out.gif"));
    ASSERT_NE(options, 0u);
    ASSERT_TRUE(WaitUntilActive(QStringLiteral("out.gif"))) << "the options dialog took no focus";
    x.Tap(XK_Return);
    ASSERT_TRUE(WaitForLoop(main, true)) << "the GIF build did not start";
    Close(way, main);
    ExpectCleanEnd();
    // The build stopped: no file was written.
    EXPECT_FALSE(QFile::exists(Home + "out.gif"));
  }
}

TEST_P(CloseWhileBusyTest, ClosedWhileTheWizardAddsFiles)
{
  const EditionCase& edition = GetParam();
  // The wizard's and its picture dialog's titles in either edition.
  const QString wizardTitle = QStringLiteral("Мастер|wizard");
  for (const Way way : kWays) {
    SCOPED_TRACE(WayName(way));
    Start(edition, true, {});
    // The wizard at start: Enter takes it on, field by field and page by
    // page, to the file page, where it presses "add" (the focus is there
    // while the list is empty).
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    const xcb_window_t wizard = Window(QStringLiteral("."), kPatience, main);
    ASSERT_NE(wizard, 0u);
    ASSERT_TRUE(WaitUntilActive(wizardTitle)) << "the wizard took no focus";
    const QString pictureDialog = QStringLiteral("Открыть|Open");
    bool opened = false;
    for (int key = 0; key < 12 && !opened; ++key) {
      x.Tap(XK_Return);
      ASSERT_TRUE(WaitUntilIdle());
      opened = ActiveIs(pictureDialog);
    }
    // The picture dialog opens in the program's working folder, the
    // pictures': every file selected in its list, opened.
    ASSERT_TRUE(opened && WaitUntilActive(pictureDialog)) << "no picture dialog";
    x.Chord(XK_Shift_L, XK_Tab);
    x.Chord(XK_Control_L, XK_a);
    ASSERT_TRUE(WaitUntilIdle());
    x.Tap(XK_Return);
    // The rows are listed (the wizard lets messages through meanwhile);
    // "Create project" then adds them to a new project.
    ASSERT_TRUE(WaitUntilActive(wizardTitle)) << "the picture dialog did not close";
    ASSERT_TRUE(WaitUntilIdle());
    int left = 0, top = 0;
    ASSERT_TRUE(x.ScreenPlace(wizard, left, top));
    x.MovePointer(left + 213, top + 314);
    x.Click();
    ASSERT_TRUE(WaitForLoop(main, true)) << "the wizard did not start to add files";
    Close(way, main);
    // The frames added so far make a modified project: its question comes.
    ExpectCleanEnd(main);
  }
}

TEST_P(CloseWhileBusyTest, ClosedWhileTheAviIsBuilt)
{
  const EditionCase& edition = GetParam();
  for (const Way way : kWays) {
    SCOPED_TRACE(WayName(way));
    Start(edition, false, {LargeAviProjectFile});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitForLoop(main, true));
    ASSERT_TRUE(WaitForLoop(main, false)) << "the project did not open";
    ASSERT_NE(CreateUpToOptions(main, QStringLiteral("out.avi")), 0u) << "no AVI options dialog";
    // The focus is in the frame time box: Enter there moves it to the
    // create button, a second Enter presses it.
    x.Tap(XK_Return);
    ASSERT_TRUE(WaitUntilIdle());
    x.Tap(XK_Return);
    ASSERT_TRUE(WaitForLoop(main, true)) << "the AVI build did not start";
    Close(way, main);
    ExpectCleanEnd();
    ExpectNoFile(QStringLiteral("out.avi"));
  }
}

// The window manager's close and Alt+F4 while a dialog or a message box is
// up over the main window (the animated-GIF options, the done box after the
// build): Qt drops the close of a window that a modal box blocks, so the
// program takes it itself, as it takes a signal, and the close query runs
// once the box has been cancelled.
TEST_P(CloseWhileBusyTest, ClosedWhileABoxIsUp)
{
  const EditionCase& edition = GetParam();
  for (const bool done : {false, true})
    for (const Way way : {Way::WindowManager, Way::AltF4}) {
      SCOPED_TRACE(WayName(way));
      SCOPED_TRACE(done ? "done box" : "options dialog");
      Start(edition, false, {SmallProjectFile});
      const xcb_window_t main = Window(QStringLiteral("^Velto"));
      ASSERT_NE(main, 0u);
      ASSERT_NE(CreateUpToOptions(main, QStringLiteral("out.gif")), 0u) << "no options dialog";
      if (done) {
        x.Tap(XK_Return);
        ASSERT_NE(Window(QStringLiteral("Готово|Done"), kPatience, main), 0u) << "no done box";
        ASSERT_TRUE(WaitUntilActive(QStringLiteral("Готово|Done"))) << "the done box took no focus";
      }
      CloseBlocked(way, main);
      ExpectCleanEnd();
      // The options dialog was cancelled: nothing was written.
      if (!done)
        ExpectNoFile(QStringLiteral("out.gif"));
    }
}

// The Russian edition's folder batch, closed by the window manager or a
// signal: it stops at its next frame, writes nothing (the exit code says
// so) and the program ends through its close query.
TEST_P(CloseWhileBusyTest, ClosedWhileTheFolderBatchRuns)
{
  const EditionCase& edition = GetParam();
  if (std::string(edition.Name) != "ru")
    GTEST_SKIP() << "the folder batch is the Russian edition's";
  for (const Way way : {Way::WindowManager, Way::Term}) {
    SCOPED_TRACE(WayName(way));
    const QString output = TestTempDir() + QStringLiteral("/close-batch.gif");
    QFile::remove(output);
    Start(edition, false, {Pictures, QStringLiteral("/x"), output});
    // The batch minimises the window as it starts.
    const xcb_window_t main = AnyWindow(QStringLiteral("^Velto$"));
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitUntilIconic(main)) << "the batch did not start";
    Close(way, main);
    ExpectCleanEnd(0, 1);
    EXPECT_EQ(QDir(TestTempDir()).entryList({"close-batch.gif*"}, QDir::Files | QDir::Hidden), QStringList());
  }
}

// The main window closed while the AVI converter exports a clip: the
// export stops at its next frame, the close query then ends the program,
// and neither the file nor a temporary file of it is left. Alt+F4 reaches
// the main window after the user has turned to it, the manager's close
// does not need that; each comes once, one with each kind of export.
TEST_P(CloseWhileBusyTest, ClosedWhileTheConverterExports)
{
  const EditionCase& edition = GetParam();
  const QString converterTitle = QStringLiteral("AVI");
  struct Case {
    bool Gif;
    Way Closing;
  } const cases[] = {{true, Way::AltF4}, {false, Way::WindowManager}};
  for (const Case& c : cases) {
    SCOPED_TRACE(WayName(c.Closing));
    SCOPED_TRACE(c.Gif ? "GIF export" : "AVI export");
    Start(edition, false, {});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    const xcb_window_t converter = OpenTool(main, 2, converterTitle);
    ASSERT_NE(converter, 0u) << "no converter";
    x.Chord(XK_Control_L, XK_o);
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Открыть|Open"), ClipFile, converterTitle)) << "the clip did not open";
    // The export command asks its settings once the clip is open.
    const QString settingsTitle = QStringLiteral("Настройки сохранения|Save settings");
    xcb_window_t settings = 0;
    QElapsedTimer wait;
    wait.start();
    while (!settings && wait.elapsed() < kPatience && Program->state() == QProcess::Running) {
      x.Chord(XK_Control_L, c.Gif ? XK_g : XK_a);
      settings = Window(settingsTitle, 2000, converter);
    }
    ASSERT_NE(settings, 0u) << "no export settings";
    ASSERT_TRUE(WaitUntilActive(settingsTitle)) << "the settings took no focus";
    x.Tap(XK_Return);
    if (!c.Gif) {
      // The codec as it is (none).
      ASSERT_TRUE(WaitUntilActive(QStringLiteral("Выбрать кодек|Select codec"))) << "no codec dialog";
      x.Tap(XK_Return);
    }
    const QString name = c.Gif ? QStringLiteral("out.gif") : QStringLiteral("out.avi");
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Сохранить как|Save As"), Home + name, QString())) << "no file dialog";
    ASSERT_TRUE(WaitForLoop(converter, true)) << "the export did not start";
    if (c.Closing == Way::AltF4) {
      Activate(main);
      ASSERT_TRUE(WaitUntilActive(QStringLiteral("^Velto"))) << "the main window took no focus";
    }
    Close(c.Closing, main);
    ExpectCleanEnd();
    ExpectNoFile(name);
  }
}

// The main window closed while the transition tool builds its animation,
// the most frames it offers, as a GIF or an AVI file: the build stops, the
// close query ends the program, no file of the build is left.
TEST_P(CloseWhileBusyTest, ClosedWhileATransitionIsBuilt)
{
  const EditionCase& edition = GetParam();
  const QString toolTitle = QStringLiteral("Морфинг 1|Morphing 1");
  struct Case {
    bool Gif;
    Way Closing;
  } const cases[] = {{true, Way::AltF4}, {false, Way::WindowManager}};
  for (const Case& c : cases) {
    SCOPED_TRACE(WayName(c.Closing));
    SCOPED_TRACE(c.Gif ? "GIF" : "AVI");
    Start(edition, false, {});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    const xcb_window_t tool = OpenTool(main, 3, toolTitle);
    ASSERT_NE(tool, 0u) << "no transition tool";
    // "Load the first picture", "Load the second picture" of its file menu.
    ChooseMenuItem(tool, 0, 0);
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Открыть|Open"), TweenFirst, toolTitle)) << "no first picture";
    ChooseMenuItem(tool, 0, 1);
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Открыть|Open"), TweenSecond, toolTitle)) << "no second picture";
    // Range 250 and step 5: 50 frames, chosen once the window has taken in
    // the picture (the choices are off until it has).
    ASSERT_TRUE(WaitUntilIdle());
    ClickAt(tool, 537, 80);
    ASSERT_TRUE(WaitUntilIdle());
    ClickAt(tool, 345, 126);
    // "Save...": the main window's file dialog for an AVI or GIF file.
    ChooseMenuItem(tool, 0, 2);
    const QString name = c.Gif ? QStringLiteral("out.gif") : QStringLiteral("out.avi");
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("AVI"), Home + name, QString())) << "no file dialog";
    if (!c.Gif) {
      // The AVI options dialog, titled with the file: Enter in its frame
      // time box moves to the create button, a second Enter presses it.
      ASSERT_NE(Window(name, kPatience, main), 0u) << "no AVI options";
      ASSERT_TRUE(WaitUntilActive(name)) << "the AVI options took no focus";
      x.Tap(XK_Return);
      ASSERT_TRUE(WaitUntilIdle());
      x.Tap(XK_Return);
    }
    // The bar beside the break button, in the parameters' corner.
    int w = 0, h = 0;
    ASSERT_TRUE(x.Size(tool, w, h));
    ASSERT_TRUE(WaitForLoop(tool, true, kPatience, QRect(w * 2 / 3, 30, w - w * 2 / 3, 140))) << "the build did not start";
    if (c.Closing == Way::AltF4) {
      Activate(main);
      ASSERT_TRUE(WaitUntilActive(QStringLiteral("^Velto"))) << "the main window took no focus";
    }
    Close(c.Closing, main);
    ExpectCleanEnd();
    ExpectNoFile(name);
  }
}

// A jump to the last frame of a long recording right after it opens in the
// converter: the frame waits for the check of the file, which the status
// bar shows counting on (the window paints), and a close of the main window
// is heard at once; left alone, the jump ends on the last frame's own picture.
TEST_P(CloseWhileBusyTest, AJumpFarIntoAFreshRecordingWaitsWithTheWindowAnswering)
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
    ClickAt(converter, kFrameFieldLeft, kFrameFieldTop);
    // The field takes the focus before the keys come (the check of the file
    // keeps the program from ever sitting idle, so no idleness is waited for).
    x.Sync();
    QThread::msleep(500);
    x.Tap(XK_End);
    for (int i = 0; i < 6; ++i)
      x.Tap(XK_BackSpace);
    x.Type(QByteArray::number(kRecordingRun * kRecordingRuns).constData());
    x.Tap(XK_Return);
    int w = 0, h = 0;
    ASSERT_TRUE(x.Size(converter, w, h));
    const QRect panel(kCheckPanelLeft, h - 20, kCheckPanelWidth, 16);
    std::vector<uint32_t> first, now;
    ASSERT_TRUE(x.Pixels(converter, panel.x(), panel.y(), panel.width(), panel.height(), first));
    wait.restart();
    bool repainted = false;
    while (!repainted && wait.elapsed() < kPatience && Program->state() == QProcess::Running) {
      QThread::msleep(50);
      repainted = x.Pixels(converter, panel.x(), panel.y(), panel.width(), panel.height(), now) && now != first;
    }
    ASSERT_TRUE(repainted) << "the status bar did not count on";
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

INSTANTIATE_TEST_SUITE_P(Editions, CloseWhileBusyTest, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<EditionCase>& info) { return std::string(info.param.Name); });
