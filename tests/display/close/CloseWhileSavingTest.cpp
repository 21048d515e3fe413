// The program closed while a file of it is at stake: behind the question
// of a save dialog whether to replace a file that exists, and while an
// animated GIF is optimised or written (the create command's, the folder
// batch's, the transition tools'). The question takes the close as its No,
// the work stops at its next frame or stage, and the program ends through
// its close query; the file that was there stays as it was, and no
// temporary file is left (none is even begun once the close has come
// before the save).
#include "tests/common/FfmpegClip.h"
#include "tests/display/close/CloseTestFixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>

using namespace close_tests;

namespace {

// What a file the program is asked to replace holds before.
const char* const kOldBytes = "the file that was there";

// The create command's frames: reduced to the fixed web palette without
// dithering (quick), then merged and cropped, or written, for a few seconds.
constexpr int kCreateFrames = 40;
constexpr int kCreateWidth = 480;
constexpr int kCreateHeight = 360;
// Processor time (ticks of 10 ms, all threads) the create command spends
// in its optimisation before it is closed there.
constexpr int kTicksPastTheLastFrame = 5;
// The folder batch's pictures, and a GIF picture named to come last, so
// that its reading is the last thing the batch does before it optimises.
// Of 64 colours, which the batch's octree takes in quickly and its file
// codes slowly.
constexpr int kBatchPictures = 80;
constexpr int kBatchWidth = 480;
constexpr int kBatchHeight = 360;
// The transition tools' two pictures, each tool making the frames it makes
// at the start (ten and a few): their file takes a few seconds to write.
constexpr int kTransitionWidth = 1024;
constexpr int kTransitionHeight = 768;
// The converter's recording: Motion JPEG frames of grey noise, made by the
// ffmpeg command line; its GIF export takes each through the colour
// reduction in a moment, and its optimisation and its file take seconds.
constexpr int kExportRecordingFrames = 60;
constexpr int kExportRecordingWidth = 480;
constexpr int kExportRecordingHeight = 360;
// The converter's export settings dialog (its client area): the check
// boxes of the GIF optimisation (global colour map, merge, crop), under
// the four groups the GIF export shows above them.
constexpr int kOptimiseLeft = 30;
constexpr int kOptimiseTop = 290;
constexpr int kOptimiseStep = 22;

// Noise of all colours, or of the colours that mask leaves.
QImage Noise(int width, int height, QRandomGenerator& random, uint32_t mask = 0xFFFFFF)
{
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x)
      line[x] = (random.generate() & mask) | 0xFF000000u;
  }
  return picture;
}

// The names of the files a folder's events name (inotify), from the
// moment the watch starts; nothing else in the folder is read.
class FolderEvents {
public:
  FolderEvents(const QString& folder, uint32_t events) : FDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
  {
    if (FDescriptor >= 0)
      inotify_add_watch(FDescriptor, QFile::encodeName(folder).constData(), events);
  }
  ~FolderEvents()
  {
    if (FDescriptor >= 0)
      ::close(FDescriptor);
  }
  FolderEvents(const FolderEvents&) = delete;
  FolderEvents& operator=(const FolderEvents&) = delete;

  bool Watching() const { return FDescriptor >= 0; }
  // The names of the events that came since the last call.
  QStringList Take()
  {
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t length = ::read(FDescriptor, buffer, sizeof buffer);
      if (length <= 0)
        return names;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0)
          names << QFile::decodeName(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

private:
  int FDescriptor;
};

class CloseWhileSavingTest : public CloseWhileBusyTest {
protected:
  static void SetUpTestSuite()
  {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
      return;
    Pictures = TestTempDir() + QStringLiteral("/save-pictures/");
    QDir(Pictures).removeRecursively();
    QDir().mkpath(Pictures);
    QRandomGenerator random(91);
    const auto project = [](const QString& name, const QStringList& files, int width, int height,
                            const QByteArray& parameters, const QByteArray& perFrame) {
      QByteArray text = "[Main]\r\nVersion=454\r\n[Parameters]\r\nNumber_frames=" + QByteArray::number(files.size()) +
                        "\r\nWidth=" + QByteArray::number(width) + "\r\nHeight=" + QByteArray::number(height) +
                        "\r\nThumbnails=0\r\nType=1\r\n" + parameters + "[Files]\r\n";
      for (qsizetype i = 0; i < files.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        text += "File_" + n + "=" + QFile::encodeName(files[i]) + "\r\n" + QByteArray(perFrame).replace("#", n);
      }
      WriteFileBytes(Pictures + name, text);
      return Pictures + name;
    };
    QStringList small;
    for (int i = 0; i < kSmallPictures; ++i) {
      small << Pictures + QStringLiteral("small%1.bmp").arg(i);
      Noise(120, 90, random).save(small.back());
    }
    SmallProjectFile = project(QStringLiteral("small.mcp"), small, 120, 90, {}, {});
    QStringList large;
    for (int i = 0; i < kCreateFrames; ++i) {
      large << Pictures + QStringLiteral("large%1.bmp").arg(i, 3, 10, QLatin1Char('0'));
      Noise(kCreateWidth, kCreateHeight, random).save(large.back());
    }
    const QByteArray webPalette = "ColorReduction_#=" + QByteArray::number(kWebPaletteReduction) +
                                  "\r\nColorDither_#=" + QByteArray::number(kNoDither) + "\r\n";
    LargeProjectFile = project(QStringLiteral("plain.mcp"), large, kCreateWidth, kCreateHeight, {}, webPalette);
    OptimisedProjectFile = project(QStringLiteral("optimised.mcp"), large, kCreateWidth, kCreateHeight,
                                   "Optimize=1\r\nCrop=1\r\nMerge=1\r\n", webPalette);
    BatchFolder = Pictures + QStringLiteral("batch/");
    QDir().mkpath(BatchFolder);
    for (int i = 0; i < kBatchPictures; ++i)
      Noise(kBatchWidth, kBatchHeight, random, 0xC0C0C0)
          .save(BatchFolder + QStringLiteral("b%1.bmp").arg(i, 3, 10, QLatin1Char('0')));
    // A GIF file of one pixel (Qt writes none).
    WriteFileBytes(BatchFolder + QStringLiteral("zz.gif"),
                   QByteArray::fromHex("47494638396101000100800000000000ffffff2c0000000001000100000202440100"
                                       "3b"));
    ClipFile = WriteClip(Pictures + QStringLiteral("clip.avi"), random);
    TweenFirst = Pictures + QStringLiteral("first.bmp");
    TweenSecond = Pictures + QStringLiteral("second.bmp");
    Noise(kTransitionWidth, kTransitionHeight, random).save(TweenFirst);
    QImage second(kTransitionWidth, kTransitionHeight, QImage::Format_RGB32);
    for (int y = 0; y < kTransitionHeight; ++y)
      for (int x = 0; x < kTransitionWidth; ++x)
        second.setPixel(x, y, qRgb(x * 255 / kTransitionWidth, y * 255 / kTransitionHeight, 128));
    second.save(TweenSecond);
    // A project of the transition's size, so that the frames an include
    // hands over take the main window seconds to take in.
    IncludeProjectFile =
        project(QStringLiteral("include.mcp"), {TweenSecond}, kTransitionWidth, kTransitionHeight, {}, {});
    ConverterRecording = Pictures + QStringLiteral("recording.avi");
    EXPECT_TRUE(MakeClipWithFfmpeg(
        ConverterRecording,
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("nullsrc=size=%1x%2:rate=25,geq=lum='random(1)*255':cb=128:cr=128")
             .arg(kExportRecordingWidth)
             .arg(kExportRecordingHeight),
         QStringLiteral("-frames:v"), QString::number(kExportRecordingFrames), QStringLiteral("-c:v"),
         QStringLiteral("mjpeg"), QStringLiteral("-q:v"), QStringLiteral("3")}))
        << "ffmpeg made no recording";
    // The GIF file the export is to replace: a small animation of its own.
    OldGif = Pictures + QStringLiteral("old.gif");
    EXPECT_TRUE(MakeClipWithFfmpeg(OldGif, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                            QStringLiteral("testsrc=size=64x48:rate=5"), QStringLiteral("-frames:v"),
                                            QStringLiteral("4")}))
        << "ffmpeg made no GIF file";
    OldGifFrames = GifFrames(OldGif);
    StartWindowManager();
  }

  // The folder the program is to write in, in the run's home, with the
  // file it is to replace there.
  QString OldFile(const QString& name)
  {
    Output = Home + QStringLiteral("out/");
    QDir().mkpath(Output);
    WriteFileBytes(Output + name, kOldBytes);
    return Output + name;
  }
  // The file as it was, and nothing beside it.
  void ExpectOldFileWhole(const QString& path)
  {
    EXPECT_EQ(ReadFileBytes(path), QByteArray(kOldBytes));
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(path).fileName()});
  }
  // The frames ImageMagick reads in a GIF file: a signature of each one's
  // pixels, in order; none when it cannot read it.
  static QStringList GifFrames(const QString& path)
  {
    return RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%#\\n"), "gif:" + path})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // The GIF file that was there, as it was: the same bytes, read as the
  // same frames, and nothing beside it.
  void ExpectOldGifWhole(const QString& path)
  {
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(OldGif)) << "the file was replaced";
    EXPECT_EQ(GifFrames(path), OldGifFrames);
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(path).fileName()});
  }
  // Waits until the events name a file whose name starts with prefix:
  // false when the program ended first.
  bool WaitForEvent(FolderEvents& events, const QString& prefix)
  {
    QElapsedTimer wait;
    wait.start();
    // Waiting on the program, so that its end is seen.
    while (wait.elapsed() < kPatience && Program->state() == QProcess::Running) {
      for (const QString& name : events.Take())
        if (name.startsWith(prefix))
          return true;
      Program->waitForFinished(2);
    }
    return false;
  }

  // A file dialog, once it has the focus, answered with a file that
  // exists; returns the question whether to replace it.
  xcb_window_t AnswerWithExistingFile(const QString& dialogTitle, const QString& path)
  {
    const xcb_window_t dialog = Window(dialogTitle);
    if (!dialog || !WaitUntilActive(dialogTitle))
      return 0;
    // The name the dialog shows, if any, goes.
    x.Chord(XK_Control_L, XK_a);
    x.Type(QFile::encodeName(path).constData());
    // Titled as the dialog: known by its window.
    ConfirmFileDialog(dialog, [&] { return Window(dialogTitle, 0, dialog) != 0; });
    const xcb_window_t question = Window(dialogTitle, kPatience, dialog);
    if (!question || !WaitUntilActiveWindow(question))
      return 0;
    return question;
  }
  // Return, the question's default button (Yes), until the question goes.
  // Under load the program may take the focus the window manager gave the
  // question some time after the manager says so: a Return before then
  // reaches no button, and is typed again while the question still has the
  // focus 10 s on (time enough for a Return taken to have closed it).
  bool AnswerWithReturn(xcb_window_t question)
  {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < kPatience && Program->state() == QProcess::Running) {
      if (!x.Viewable(question))
        return true;
      if (ActiveWindowIs(question))
        x.Tap(XK_Return);
      QElapsedTimer gone;
      gone.start();
      while (gone.elapsed() < 10000 && x.Viewable(question) && Program->state() == QProcess::Running)
        QThread::msleep(50);
    }
    return !x.Viewable(question);
  }
  bool WaitUntilActiveWindow(xcb_window_t window)
  {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < kPatience && Program->state() == QProcess::Running) {
      if (ActiveWindowIs(window)) {
        // Settled, as WaitUntilActive waits.
        QThread::msleep(500);
        return true;
      }
      QThread::msleep(50);
    }
    return false;
  }
  // The create command's file dialog, asked for until the project is open
  // enough to offer it.
  bool OpenCreateDialog(xcb_window_t main)
  {
    Activate(main);
    xcb_window_t files = 0;
    QElapsedTimer wait;
    wait.start();
    while (!files && wait.elapsed() < kPatience && Program->state() == QProcess::Running) {
      x.Chord(XK_Control_L, XK_g);
      files = Window(QStringLiteral("AVI"), 2000, main);
    }
    return files != 0;
  }
  // The replace question answered Yes (its default button), then the
  // options dialog of the file, titled with its name, confirmed.
  bool ReplaceAndConfirmOptions(const QString& name)
  {
    x.Tap(XK_Return);
    if (!Window(name) || !WaitUntilActive(name))
      return false;
    x.Tap(XK_Return);
    return true;
  }

  // Whether the progress bar in the window's status bar is full: in the
  // bar's top row (below the figures a bar may show in its middle) the
  // pixel after the blue is the bar's white until the bar is full. Read at
  // once, as the bar grows.
  bool ProgressBarFull(xcb_window_t window)
  {
    int w = 0, h = 0;
    if (!x.Size(window, w, h) || h < 30)
      return false;
    // The test is asked pixel by pixel, row by row: it keeps them.
    std::vector<uint32_t> pixels;
    x.CountPixelsWhere(window, 0, h - 30, w, 30, [&](uint32_t rgb) {
      pixels.push_back(rgb);
      return false;
    });
    if (pixels.size() != static_cast<size_t>(w) * 30)
      return false;
    std::vector<const uint32_t*> rows;
    for (int row = 0; row < 30; ++row) {
      const uint32_t* line = pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(w);
      if (std::count_if(line, line + w, BarBlue) > 10)
        rows.push_back(line);
    }
    if (rows.empty())
      return false;
    const uint32_t* top = rows.front();
    const uint32_t* begin = std::find_if(top, top + w, BarBlue);
    const uint32_t* end = std::find_if_not(begin, top + w, BarBlue);
    return end != begin && end != top + w && *end != 0xFFFFFF;
  }
  bool WaitForFullProgressBar(xcb_window_t window)
  {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < kPatience && Program->state() == QProcess::Running) {
      if (ProgressBarFull(window))
        return true;
      QThread::msleep(5);
    }
    return false;
  }

  // The files of a transition tool's include in the run's home (its
  // images folder is made there), finished or begun.
  QStringList IncludedFiles(bool finished)
  {
    static const QRegularExpression begun(QStringLiteral("^(Tween|Morphing\\d)"));
    static const QRegularExpression whole(QStringLiteral("^(Tween|Morphing\\d)(_\\d+)?\\.gif$"));
    QStringList names;
    QDirIterator files(Home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString name = files.nextFileInfo().fileName();
      if ((finished ? whole : begun).match(name).hasMatch())
        names << name;
    }
    return names;
  }
  // Waits until the include's file is written whole (put in place): the
  // main window takes its frames in from then on. False when the program
  // ended first.
  bool WaitForIncludedFile()
  {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < kPatience && Program->state() == QProcess::Running) {
      if (!IncludedFiles(true).isEmpty())
        return true;
      Program->waitForFinished(2);
    }
    return false;
  }

  // The save question over the main window, or 0 once the program has
  // ended without it. The end is read from the process table, where the
  // ended program stays until ExpectCleanEnd collects it.
  xcb_window_t SaveQuestionOrEnd(xcb_window_t main)
  {
    const auto ended = [&] {
      QFile stat(QStringLiteral("/proc/%1/stat").arg(Program->processId()));
      if (!stat.open(QIODevice::ReadOnly))
        return true;
      const QByteArray line = stat.readAll();
      return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
    };
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < kPatience && !ended()) {
      if (const xcb_window_t box = Window(QStringLiteral("^(Информация|Information)$"), 0, main))
        return box;
      QThread::msleep(50);
    }
    return 0;
  }

  // The bar is full once the last frame's messages show it; a close that
  // came with them would stop the frames, not the optimisation. The
  // program is past them once it has worked on for a few ticks of
  // processor time (they take far less).
  bool WaitUntilPastTheLastFrame()
  {
    const long long start = CpuTicks();
    while (Program->state() == QProcess::Running) {
      if (CpuTicks() - start >= kTicksPastTheLastFrame)
        return true;
      Program->waitForFinished(1);
    }
    return false;
  }

  inline static QString ConverterRecording;
  inline static QString OldGif;
  inline static QStringList OldGifFrames;
  inline static QString OptimisedProjectFile;
  inline static QString IncludeProjectFile;
  inline static QString BatchFolder;
  QString Output;
};

} // namespace

// Each save dialog that asks before it replaces a file, closed behind that
// question by the window manager or a signal: the create command's (the
// transition tools ask with it too), the project's "Save as" and the AVI
// converter's export.
TEST_P(CloseWhileSavingTest, ClosedBehindTheReplaceQuestion)
{
  const EditionCase& edition = GetParam();
  enum class Dialog { Create, SaveProjectAs, ConverterExport };
  struct Case {
    Dialog Asking;
    const char* Name;
    Way Closing;
  } const cases[] = {{Dialog::Create, "old.gif", Way::WindowManager},
                     {Dialog::SaveProjectAs, "old.mcp", Way::Term},
                     {Dialog::ConverterExport, "old.gif", Way::Int}};
  for (const Case& c : cases) {
    SCOPED_TRACE(WayName(c.Closing));
    SCOPED_TRACE(static_cast<int>(c.Asking));
    Start(edition, false, {SmallProjectFile});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitUntilIdle());
    const QString old = OldFile(QString::fromLatin1(c.Name));
    xcb_window_t question = 0;
    switch (c.Asking) {
    case Dialog::Create:
      ASSERT_TRUE(OpenCreateDialog(main)) << "no file dialog";
      question = AnswerWithExistingFile(QStringLiteral("AVI"), old);
      break;
    case Dialog::SaveProjectAs:
      Activate(main);
      ASSERT_TRUE(WaitUntilActive(QStringLiteral("^Velto")));
      // "Save as..." of the file menu (the fourth: the project as it was
      // opened leaves "Save" off, which the keys pass over).
      ChooseMenuItem(main, 0, 3);
      question = AnswerWithExistingFile(QStringLiteral("Сохранить как|Save As"), old);
      break;
    case Dialog::ConverterExport: {
      const xcb_window_t converter = OpenConverterOn(main, ClipFile);
      ASSERT_NE(converter, 0u) << "no converter or no clip";
      ASSERT_NE(AskExportSettings(converter, XK_g), 0u) << "no export settings";
      x.Tap(XK_Return);
      question = AnswerWithExistingFile(QStringLiteral("Сохранить как|Save As"), old);
      break;
    }
    }
    ASSERT_NE(question, 0u) << "no replace question";
    Close(c.Closing, main);
    ExpectCleanEnd();
    ExpectOldFileWhole(old);
  }
}

// A transition tool's GIF file closed while it is written: the save stops
// at its next frame.
TEST_P(CloseWhileSavingTest, ClosedWhileATransitionToolWritesItsGif)
{
  const EditionCase& edition = GetParam();
  struct Case {
    int Place; // in the main window's "Utilities" menu
    const char* Title;
    Way Closing;
  } const cases[] = {{3, "Морфинг 1|Morphing 1", Way::WindowManager}, {4, "Морфинг 2|Morphing 2", Way::Term}};
  for (const Case& c : cases) {
    SCOPED_TRACE(WayName(c.Closing));
    SCOPED_TRACE(c.Title);
    const QString toolTitle = QString::fromUtf8(c.Title);
    Start(edition, false, {});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    const xcb_window_t tool = OpenTool(main, c.Place, toolTitle);
    ASSERT_NE(tool, 0u) << "no transition tool";
    // "Load the first picture", "Load the second picture" of its file menu.
    ChooseMenuItem(tool, 0, 0);
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Открыть|Open"), TweenFirst, toolTitle)) << "no first picture";
    ChooseMenuItem(tool, 0, 1);
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Открыть|Open"), TweenSecond, toolTitle)) << "no second picture";
    const QString old = OldFile(QStringLiteral("out.gif"));
    FolderEvents made(Output, IN_CREATE);
    ASSERT_TRUE(made.Watching());
    // "Save...", into the file that is there: its question answered Yes.
    ChooseMenuItem(tool, 0, 2);
    const xcb_window_t question = AnswerWithExistingFile(QStringLiteral("AVI"), old);
    ASSERT_NE(question, 0u) << "no replace question";
    ASSERT_TRUE(AnswerWithReturn(question)) << "the replace question stays; " << WindowsOnView(); // Yes, replace it
    ASSERT_TRUE(WaitForEvent(made, QStringLiteral("out.gif."))) << "the save did not start";
    Close(c.Closing, main);
    ExpectCleanEnd();
    ExpectOldFileWhole(old);
  }
}

// A transition tool's include closed once its file is written, while the
// main window takes in its frames: the close is heard between two frames
// and asks to save the project only when some went in; answered No, they
// are taken back, and the file goes.
TEST_P(CloseWhileSavingTest, ClosedWhileATransitionToolIncludesItsFrames)
{
  const EditionCase& edition = GetParam();
  struct Case {
    int Place; // in the main window's "Utilities" menu
    const char* Title;
    Way Closing;
  } const cases[] = {{3, "Морфинг 1|Morphing 1", Way::WindowManager}, {4, "Морфинг 2|Morphing 2", Way::Int}};
  for (const Case& c : cases) {
    SCOPED_TRACE(WayName(c.Closing));
    SCOPED_TRACE(c.Title);
    const QString toolTitle = QString::fromUtf8(c.Title);
    Start(edition, false, {IncludeProjectFile});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitUntilIdle());
    const xcb_window_t tool = OpenTool(main, c.Place, toolTitle);
    ASSERT_NE(tool, 0u) << "no transition tool";
    // "Load the first picture", "Load the second picture" of its file menu.
    ChooseMenuItem(tool, 0, 0);
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Открыть|Open"), TweenFirst, toolTitle)) << "no first picture";
    ChooseMenuItem(tool, 0, 1);
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Открыть|Open"), TweenSecond, toolTitle)) << "no second picture";
    // "Include in the project".
    ChooseMenuItem(tool, 0, 3);
    ASSERT_TRUE(WaitForIncludedFile()) << "the include wrote no file";
    Close(c.Closing, main);
    const xcb_window_t question = SaveQuestionOrEnd(main);
    ExpectCleanEnd(question ? main : 0);
    EXPECT_EQ(IncludedFiles(false), QStringList());
  }
}

// The create command closed while it optimises its GIF (once all frames
// are in: its progress bar is full) and while it writes it.
TEST_P(CloseWhileSavingTest, ClosedWhileTheCreateCommandOptimisesOrWrites)
{
  const EditionCase& edition = GetParam();
  struct Case {
    bool Optimising;
    Way Closing;
  } const cases[] = {{true, Way::Int}, {false, Way::WindowManager}};
  for (const Case& c : cases) {
    SCOPED_TRACE(WayName(c.Closing));
    SCOPED_TRACE(c.Optimising ? "optimising" : "writing");
    Start(edition, false, {c.Optimising ? OptimisedProjectFile : LargeProjectFile});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitForLoop(main, true));
    ASSERT_TRUE(WaitForLoop(main, false)) << "the project did not open";
    const QString old = OldFile(QStringLiteral("out.gif"));
    FolderEvents made(Output, IN_CREATE);
    ASSERT_TRUE(made.Watching());
    ASSERT_TRUE(OpenCreateDialog(main)) << "no file dialog";
    ASSERT_NE(AnswerWithExistingFile(QStringLiteral("AVI"), old), 0u) << "no replace question";
    ASSERT_TRUE(ReplaceAndConfirmOptions(QStringLiteral("out.gif"))) << "no options dialog";
    if (c.Optimising) {
      ASSERT_TRUE(WaitForFullProgressBar(main)) << "the frames were not all built";
      ASSERT_TRUE(WaitUntilPastTheLastFrame());
    } else {
      ASSERT_TRUE(WaitForEvent(made, QStringLiteral("out.gif."))) << "the save did not start";
    }
    Close(c.Closing, main);
    ExpectCleanEnd();
    ExpectOldFileWhole(old);
    if (c.Optimising) {
      EXPECT_EQ(made.Take(), QStringList()) << "the optimisation went on to the save";
    }
  }
}

// The Russian edition's folder batch closed while it optimises its GIF
// (the last picture read) and while it writes it.
TEST_P(CloseWhileSavingTest, ClosedWhileTheFolderBatchOptimisesOrWrites)
{
  const EditionCase& edition = GetParam();
  if (std::string(edition.Name) != "ru")
    GTEST_SKIP() << "the folder batch is the Russian edition's";
  struct Case {
    bool Optimising;
    Way Closing;
  } const cases[] = {{true, Way::Term}, {false, Way::WindowManager}};
  for (const Case& c : cases) {
    SCOPED_TRACE(WayName(c.Closing));
    SCOPED_TRACE(c.Optimising ? "optimising" : "writing");
    // The run's home is made as the program starts: the file to replace
    // goes beside the pictures.
    const QString old = Pictures + QStringLiteral("batch-out/out.gif");
    WriteFileBytes(old, kOldBytes);
    FolderEvents made(QFileInfo(old).path(), IN_CREATE);
    FolderEvents read(BatchFolder, IN_CLOSE_NOWRITE);
    ASSERT_TRUE(made.Watching() && read.Watching());
    // Sorted, so that the GIF picture comes last, and whole; "/с=1"
    // (Cyrillic) optimises.
    const QString size = QStringLiteral("/w=%1/h=%2").arg(kBatchWidth).arg(kBatchHeight);
    const QString switches =
        QStringLiteral("/s=1") + (c.Optimising ? QStringLiteral("/с=1") : QString()) + size + QStringLiteral("/x");
    Start(edition, false, {BatchFolder, switches, old});
    const xcb_window_t main = AnyWindow(QStringLiteral("^Velto$"));
    ASSERT_NE(main, 0u);
    if (c.Optimising) {
      ASSERT_TRUE(WaitForEvent(read, QStringLiteral("zz.gif"))) << "the last picture was not read";
    } else {
      ASSERT_TRUE(WaitForEvent(made, QStringLiteral("out.gif."))) << "the save did not start";
    }
    Close(c.Closing, main);
    // Nothing written: exit code 1.
    ExpectCleanEnd(0, 1);
    ExpectOldFileWhole(old);
    if (c.Optimising) {
      EXPECT_EQ(made.Take(), QStringList()) << "the optimisation went on to the save";
    }
  }
}

// The AVI converter's own GIF export closed while it optimises (once all
// frames are in: its progress bar is full) and while it writes its file.
TEST_P(CloseWhileSavingTest, ClosedWhileTheConverterGifExportOptimisesOrWrites)
{
  const EditionCase& edition = GetParam();
  ASSERT_FALSE(ConverterRecording.isEmpty());
  ASSERT_EQ(OldGifFrames.size(), 4) << "ImageMagick did not read the GIF file ffmpeg made";
  struct Case {
    bool Optimising;
    Way Closing;
  } const cases[] = {{true, Way::WindowManager}, {false, Way::Term}};
  for (const Case& c : cases) {
    SCOPED_TRACE(WayName(c.Closing));
    SCOPED_TRACE(c.Optimising ? "optimising" : "writing");
    Start(edition, false, {});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    const xcb_window_t converter = OpenConverterOn(main, ConverterRecording);
    ASSERT_NE(converter, 0u) << "no converter or no recording";
    Output = Home + QStringLiteral("out/");
    QDir().mkpath(Output);
    const QString old = Output + QStringLiteral("old.gif");
    ASSERT_TRUE(QFile::copy(OldGif, old));
    FolderEvents made(Output, IN_CREATE);
    ASSERT_TRUE(made.Watching());
    // The export's settings, the optimisation's three boxes ticked when it
    // is to run.
    const xcb_window_t settings = AskExportSettings(converter, XK_g);
    ASSERT_NE(settings, 0u) << "no export settings";
    if (c.Optimising)
      for (int box = 0; box < 3; ++box) {
        ClickAt(settings, kOptimiseLeft, kOptimiseTop + box * kOptimiseStep);
        ASSERT_TRUE(WaitUntilIdle());
      }
    x.Tap(XK_Return);
    const xcb_window_t question = AnswerWithExistingFile(QStringLiteral("Сохранить как|Save As"), old);
    ASSERT_NE(question, 0u) << "no replace question";
    ASSERT_TRUE(AnswerWithReturn(question)) << "the replace question stays; " << WindowsOnView(); // Yes, replace it
    if (c.Optimising) {
      ASSERT_TRUE(WaitForFullProgressBar(converter))
          << "the frames were not all taken in (the question answered was window " << question << "); "
          << WindowsOnView();
      ASSERT_TRUE(WaitUntilPastTheLastFrame());
    } else {
      ASSERT_TRUE(WaitForEvent(made, QStringLiteral("old.gif.")))
          << "the save did not start (the question answered was window " << question << "); " << WindowsOnView();
    }
    Close(c.Closing, main);
    ExpectCleanEnd();
    ExpectOldGifWhole(old);
    if (c.Optimising) {
      EXPECT_EQ(made.Take(), QStringList()) << "the optimisation went on to the save";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, CloseWhileSavingTest, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<EditionCase>& info) { return std::string(info.param.Name); });
