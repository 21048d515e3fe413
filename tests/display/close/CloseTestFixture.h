// The fixture of the close tests: the real programs (the sanitizer build)
// on a virtual X server with a window manager, started on a home of their
// own, driven through the X server as a user drives them, closed through
// the manager, with keys or with a signal, and watched to their end.
#pragma once

#include "tests/common/MjpegNoiseClip.h"
#include "tests/common/TestSupport.h"
#include "tests/display/XTestClient.h"

#include <gtest/gtest.h>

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
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace close_tests {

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
inline bool BarBlue(uint32_t rgb)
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
// The transition tool's pictures: large enough that its build of the most
// frames it offers runs for seconds.
constexpr int kTweenWidth = 1024;
constexpr int kTweenHeight = 768;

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

inline const char* WayName(Way way)
{
  switch (way) {
  case Way::WindowManager: return "window manager's close";
  case Way::AltF4: return "Alt+F4";
  case Way::Term: return "SIGTERM";
  case Way::Int: return "SIGINT";
  }
  return "";
}

inline QString RunTool(const QString& program, const QStringList& arguments)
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
    StartWindowManager();
  }
  // openbox, as the desktop's window manager, once it runs.
  static void StartWindowManager()
  {
    WindowManager = new QProcess;
    WindowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    OtherClient x;
    QElapsedTimer wait;
    wait.start();
    while (!x.WindowManagerRuns() && wait.elapsed() < kPatience)
      QThread::msleep(50);
  }
  // The converter's clip, a Motion JPEG AVI of noise pictures.
  static QString WriteClip(const QString& path, QRandomGenerator& random)
  {
    return WriteMjpegNoiseClip(path, {kClipFrames, kClipPictures, kClipWidth, kClipHeight, 50}, random);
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

  // The program's visible windows whose titles match, as xdotool lists them.
  QStringList VisibleWindows(const QString& title)
  {
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--all"),
                                           QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                           QString::number(Program->processId()), QStringLiteral("--name"), title})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // The program's visible window whose title matches (any other than
  // except), the largest one when several do; 0 when none shows in time.
  xcb_window_t Window(const QString& title, int milliseconds = kPatience, xcb_window_t except = 0)
  {
    QElapsedTimer wait;
    wait.start();
    do {
      const QStringList ids = VisibleWindows(title);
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

  // The titles, sizes and ids of the program's windows on view, and the
  // active window's title, for a failure's message.
  std::string WindowsOnView()
  {
    QStringList titles;
    for (const QString& id : VisibleWindows(QStringLiteral("."))) {
      int w = 0, h = 0;
      if (x.Size(static_cast<xcb_window_t>(id.toULong()), w, h) && w > 100 && h > 60)
        titles << QStringLiteral("\"%1\" %2x%3 (window %4)")
                      .arg(RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}).trimmed())
                      .arg(w)
                      .arg(h)
                      .arg(id);
    }
    return QStringLiteral("on view: %1; active: \"%2\"").arg(titles.join(QStringLiteral(", ")), ActiveName()).toStdString();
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
  bool ActiveIs(const QString& title) { return QRegularExpression(title).match(ActiveName()).hasMatch(); }
  // The active window, by the window manager's own record.
  QString ActiveName()
  {
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")})
        .trimmed();
  }
  bool ActiveWindowIs(xcb_window_t window)
  {
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed() == QString::number(window);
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
  // The AVI converter opened from the main window, with file opened in it;
  // 0 when either did not come.
  xcb_window_t OpenConverterOn(xcb_window_t main, const QString& file)
  {
    const QString converterTitle = QStringLiteral("AVI");
    const xcb_window_t converter = OpenTool(main, 2, converterTitle);
    if (!converter)
      return 0;
    x.Chord(XK_Control_L, XK_o);
    return AnswerFileDialog(QStringLiteral("Открыть|Open"), file, converterTitle) ? converter : 0;
  }
  // The converter's export settings (Ctrl and key: G for the GIF export, A
  // for the AVI one), asked for until the file is open enough to offer
  // them; once they have the focus. 0 when they did not come.
  xcb_window_t AskExportSettings(xcb_window_t converter, xcb_keysym_t key)
  {
    const QString settingsTitle = QStringLiteral("Настройки сохранения|Save settings");
    xcb_window_t settings = 0;
    QElapsedTimer wait;
    wait.start();
    while (!settings && wait.elapsed() < kPatience && Program->state() == QProcess::Running) {
      x.Chord(XK_Control_L, key);
      settings = Window(settingsTitle, 2000, converter);
    }
    return settings && WaitUntilActive(settingsTitle) ? settings : 0;
  }
  // A file dialog answered with a path once it has the focus; then the
  // window that asked it has the focus again.
  bool AnswerFileDialog(const QString& dialogTitle, const QString& path, const QString& backTo)
  {
    const xcb_window_t dialog = Window(dialogTitle);
    if (!dialog || !WaitUntilActive(dialogTitle))
      return false;
    x.Type(QFile::encodeName(path).constData());
    ConfirmFileDialog(dialog, [&] { return !ActiveIs(dialogTitle); });
    return backTo.isEmpty() || WaitUntilActive(backTo);
  }

  // Return in a file dialog until answered() says it was taken. When the
  // typed name matches one the dialog lists, the name box's completer
  // shows its list, and a Return there only closes the list: the dialog
  // takes the next one. Another Return goes only to the dialog still
  // active (it never answers a question the first one raised).
  void ConfirmFileDialog(xcb_window_t dialog, const std::function<bool()>& answered)
  {
    for (int tries = 0; tries < 3; ++tries) {
      x.Tap(XK_Return);
      QElapsedTimer wait;
      wait.start();
      while (wait.elapsed() < 3000 && Program->state() == QProcess::Running) {
        if (answered())
          return;
        QThread::msleep(50);
      }
      if (!ActiveWindowIs(dialog))
        return;
    }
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
    while (!ActiveWindowIs(main) && wait.elapsed() < kPatience)
      QThread::msleep(20);
    x.Chord(XK_Alt_L, XK_F4);
    // Nothing of the manager's answer (a message to the stopped program)
    // can be watched for: a short while for it to be sent.
    QThread::msleep(300);
    ::kill(pid, SIGCONT);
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

  inline static QString Pictures;
  inline static QString ProjectFile;
  inline static QString LargeProjectFile;
  inline static QString LargeAviProjectFile;
  inline static QString SmallProjectFile;
  inline static QString ClipFile;
  inline static QString TweenFirst;
  inline static QString TweenSecond;
  inline static QProcess* WindowManager = nullptr;
  inline static int Runs = 0;
  OtherClient x;
  QString Home;
  QString Registry;
  std::unique_ptr<QProcess> Program;
};

const Way kWays[] = {Way::WindowManager, Way::AltF4, Way::Term, Way::Int};

} // namespace close_tests
