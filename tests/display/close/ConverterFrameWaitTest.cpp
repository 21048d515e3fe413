// The AVI converter while a frame waits (the real programs, the sanitizer
// build, on a virtual X server with a window manager): a jump that has to
// decode a long way keeps the window answering and hears the main window's
// close at once; the commands that take the picture or read frames are
// unavailable until the frame shows; a file only described decodes nothing.
#include "platform/AviContainer.h"
#include "platform/AviFile.h"
#include "platform/Streams.h"
#include "tests/common/FfmpegJudge.h"
#include "tests/display/close/ConverterWaitFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QtEndian>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <vector>

using namespace close_tests;

// Named: the tests are built in batches with their neighbours.
namespace converter_frame_wait {

// The recordings: 1280x720 H.264, a run encoded once by the ffmpeg command
// line and its packets written again, so that the file is long but quick
// to make.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// One key frame, then pictures refreshed by intra-coded stripes only, long
// enough that a decode through it takes seconds.
constexpr int kRefreshRun = 1500;
// The same after the first kLeadIn packets of it: a second key frame, far
// back from the end.
constexpr int kLeadIn = 10;
// The frames jumped to in them (1-based): well before the end (the last
// frame's picture the check hands over as it ends).
constexpr int kRefreshTarget = kRefreshRun - 50;
// An ordinary recording: a key frame every kGop frames.
constexpr int kGop = 250;
constexpr int kGops = 20;
// How soon the close must be heard, from the close to the main window gone.
constexpr int kHeardMs = 1000;
// The runs of the one-key recording an export's frame is decoded through:
// a decode of seconds on every machine.
constexpr int kLongRuns = 5;
// The settings dialog's first group's left edge (its choices' places count
// from it; "picked frames" lies 156 to the right of it, 38 down).
constexpr int kGroupLeft = 8;
// The small chunks of the recording without an index: its count takes
// seconds (some two microseconds a packet).
constexpr int kUnindexedChunks = 4000000;

struct Packet {
  QByteArray Bytes;
  bool Key = false;
};

// The video packets of an AVI file in stored order, read from its "movi"
// list, with their key flags from the index.
std::vector<Packet> ReadPackets(const QByteArray& file)
{
  auto u32 = [&](qsizetype at) {
    return at + 4 <= file.size() ? qFromLittleEndian<quint32>(file.constData() + at) : 0u;
  };
  std::vector<Packet> packets;
  const qsizetype movi = file.indexOf("movi");
  if (movi < 0)
    return packets;
  const qsizetype end = movi - 4 + qsizetype(u32(movi - 4)) + 4;
  for (qsizetype at = movi + 4; at + 8 <= std::min(end, file.size());) {
    const QByteArray id = file.mid(at, 4);
    const quint32 size = u32(at + 4);
    if (id == "LIST") {
      at += 12;
      continue;
    }
    if (id == "00dc")
      packets.push_back({file.mid(at + 8, qsizetype(size)), false});
    at += 8 + qsizetype(size) + qsizetype(size & 1);
  }
  const qsizetype idx1 = file.indexOf("idx1", end);
  size_t video = 0;
  for (qsizetype at = idx1 + 8; idx1 >= 0 && at + 16 <= file.size() && video < packets.size(); at += 16)
    if (file.mid(at, 4) == "00dc")
      packets[video++].Key = (u32(at + 4) & AVIIF_KEYFRAME) != 0;
  return packets;
}

class ConverterFrameWaitTest : public ConverterWaitFixture {
protected:
  static void SetUpTestSuite()
  {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
      return;
    Pictures = TestTempDir() + QStringLiteral("/converter-frame-wait/");
    QDir(Pictures).removeRecursively();
    QDir().mkpath(Pictures);
    RefreshFile = Recording(QStringLiteral("refresh"), kRefreshRun, 1, true,
                            {QStringLiteral("-x264-params"), QStringLiteral("intra-refresh=1:keyint=infinite")});
    OrdinaryFile = Recording(QStringLiteral("ordinary"), kGop, kGops, false,
                             {QStringLiteral("-g"), QString::number(kGop)});
    TwoKeysFile = Repeated(Pictures + QStringLiteral("refresh-run.avi"), QStringLiteral("two-keys"), 1, false,
                           kLeadIn);
    LongRefreshFile =
        Repeated(Pictures + QStringLiteral("refresh-run.avi"), QStringLiteral("refresh-long"), kLongRuns, true);
    UnindexedFile = Unindexed(QStringLiteral("unindexed"));
    // A project of two frames for the converter to add to.
    const QString picture = Pictures + QStringLiteral("frame.bmp");
    QImage frame(120, 90, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    frame.save(picture);
    ProjectFile = Pictures + QStringLiteral("two.mcp");
    WriteFileBytes(ProjectFile, "[Main]\r\nVersion=454\r\n[Parameters]\r\nNumber_frames=2\r\nWidth=120\r\n"
                                "Height=90\r\nThumbnails=0\r\nType=1\r\n[Files]\r\nFile_1=" +
                                    QFile::encodeName(picture) + "\r\nFile_2=" + QFile::encodeName(picture) +
                                    "\r\n");
    StartWindowManager();
  }
  // A run of frames pictures long encoded by ffmpeg, its packets written
  // repeats times over; with oneKey the key packet is written only once
  // (the runs after the first refresh the picture from the one before).
  static QString Recording(const QString& name, int frames, int repeats, bool oneKey, const QStringList& options)
  {
    const QString run = Pictures + name + QStringLiteral("-run.avi");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                             QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("testsrc2=size=%1x%2:rate=25").arg(kWidth).arg(kHeight),
                             QStringLiteral("-frames:v"), QString::number(frames), QStringLiteral("-c:v"),
                             QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")} +
                     options + QStringList{QStringLiteral("-y"), run});
    EXPECT_TRUE(ffmpeg.waitForFinished(kPatience)) << "ffmpeg did not end";
    EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    const std::vector<Packet> packets = ReadPackets(ReadFileBytes(run));
    EXPECT_EQ(packets.size(), size_t(frames));
    int keys = 0;
    for (const Packet& p : packets)
      keys += p.Key;
    EXPECT_EQ(keys, 1);
    return Repeated(run, name, repeats, oneKey);
  }
  // The packets of the run's recording written repeats times over, after
  // its first leadIn packets; with oneKey the key packet only once.
  static QString Repeated(const QString& run, const QString& name, int repeats, bool oneKey, int leadIn = 0)
  {
    AviFile source;
    if (source.Open(run) != AviFile::Ok || source.StreamCount() < 1) {
      ADD_FAILURE() << "ffmpeg's recording did not open";
      return QString();
    }
    const std::vector<Packet> packets = ReadPackets(ReadFileBytes(run));
    const QString path = Pictures + name + QStringLiteral(".avi");
    TFileStream file(path, fmCreate);
    AviContainer avi(file);
    const int s = avi.AddStream(source.StreamAt(0).Header);
    avi.SetFormat(s, source.StreamAt(0).Format);
    std::vector<const Packet*> order;
    for (int i = 0; i < leadIn && i < int(packets.size()); ++i)
      order.push_back(&packets[size_t(i)]);
    for (int r = 0; r < repeats; ++r)
      for (const Packet& p : packets)
        if (!(r > 0 && oneKey && p.Key))
          order.push_back(&p);
    for (const Packet* p : order)
      EXPECT_TRUE(avi.WriteChunk(s, p->Bytes.constData(), uint32_t(p->Bytes.size()), 1, p->Key ? AVIIF_KEYFRAME : 0));
    EXPECT_TRUE(avi.Finish());
    return path;
  }

  // A recording never closed: no index, so that its frames are counted by
  // reading it whole. One picture, then kUnindexedChunks chunks too small to
  // be pictures: the count reads as many packets as a recording of some
  // gigabytes has, from a file quick to write.
  static QString Unindexed(const QString& name)
  {
    const QString picture = Pictures + name + QStringLiteral("-one.avi");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=size=64x48"),
                             QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-c:v"),
                             QStringLiteral("mjpeg"), QStringLiteral("-y"), picture});
    EXPECT_TRUE(ffmpeg.waitForFinished(kPatience)) << "ffmpeg did not end";
    const QString run = Repeated(picture, name + QStringLiteral("-indexed"), 1, false);
    QByteArray file = ReadFileBytes(run);
    const qsizetype index = file.lastIndexOf("idx1");
    const qsizetype movi = file.indexOf("movi");
    if (index < 0 || movi < 4) {
      ADD_FAILURE() << "no index or no movi list in the written recording";
      return QString();
    }
    file.truncate(index);
    QByteArray small("00dc");
    small.append(4, '\0');
    qToLittleEndian<quint32>(16, small.data() + 4);
    small.append(16, '\0');
    file.append(small.repeated(kUnindexedChunks));
    qToLittleEndian<quint32>(quint32(file.size() - 8), file.data() + 4);
    qToLittleEndian<quint32>(quint32(file.size() - movi), file.data() + movi - 4);
    const QString path = Pictures + name + QStringLiteral(".avi");
    WriteFileBytes(path, file);
    return path;
  }

  // The program (with the project given open) with its converter open on
  // file, the first frame shown; with onlyInfo, the file only described.
  bool OpenInConverter(const EditionCase& edition, const QString& file, bool onlyInfo = false,
                       const QString& project = QString())
  {
    Start(edition, false, project.isEmpty() ? QStringList() : QStringList{project});
    Main = Window(QStringLiteral("^Velto"));
    if (!Main)
      return false;
    Converter = OpenTool(Main, 2, QStringLiteral("AVI"));
    if (!Converter)
      return false;
    if (onlyInfo) {
      ClickAt(Converter, kOnlyInfoLeft, kOnlyInfoTop);
      if (!WaitUntilIdle())
        return false;
    }
    // The view's corner before and after: the first frame on view (the
    // frame field then takes numbers).
    std::vector<uint32_t> empty;
    if (!ViewCorner(empty))
      return false;
    x.Chord(XK_Control_L, XK_o);
    if (!AnswerFileDialog(QStringLiteral("Открыть|Open"), file, QStringLiteral("AVI")))
      return false;
    return onlyInfo || ViewChangesFrom(empty, kPatience);
  }
  // The top left corner of the converter's view: pictures of the
  // recordings differ there.
  bool ViewCorner(std::vector<uint32_t>& pixels) { return x.Pixels(Converter, kViewLeft, kViewTop, 32, 32, pixels); }
  // Whether the view's corner shows other than before, now or within the time.
  bool ViewChangesFrom(const std::vector<uint32_t>& before, int milliseconds)
  {
    std::vector<uint32_t> now;
    QElapsedTimer wait;
    wait.start();
    for (;;) {
      if (ViewCorner(now) && now != before)
        return true;
      if (wait.elapsed() >= milliseconds || Program->state() != QProcess::Running)
        return false;
      QThread::msleep(50);
    }
  }
  // The close of the main window through the window manager; how long until
  // it was gone.
  qint64 CloseAndTime()
  {
    QElapsedTimer heard;
    heard.start();
    Close(Way::WindowManager, Main);
    while (Window(QStringLiteral("^Velto"), 0) != 0 && heard.elapsed() < kPatience)
      QThread::msleep(10);
    return heard.elapsed();
  }
  // The frames the converter has added to the project: the files it wrote
  // in the project's images folder, which the main window's list takes in.
  QStringList AddedFrames()
  {
    QStringList files;
    QDirIterator it(Home, {QStringLiteral("Film*.bmp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      files << it.next();
    files.sort();
    return files;
  }
  inline static QString RefreshFile;
  inline static QString OrdinaryFile;
  inline static QString TwoKeysFile;
  inline static QString LongRefreshFile;
  inline static QString UnindexedFile;
  xcb_window_t Main = 0;
  xcb_window_t Converter = 0;
};

// Jumps whose picture is reached only by decoding a long way, after the
// check of the file is done: into a recording with one key frame (decoded
// from its first packet), and back inside the part already read of one
// whose last key frame lies far back (decoded from that key). The window
// answers meanwhile: the state panel counts on, and the main window's close
// is heard within a second.
TEST_P(ConverterFrameWaitTest, ALongDecodeKeepsTheWindowAnsweringAndHearsAClose)
{
  const EditionCase& edition = GetParam();
  struct Case {
    const char* Name;
    const QString* File;
    int First;  // a jump made and waited for first; 0 for none
    int Target; // 1-based, as typed
  } const cases[] = {
      {"into a one-key recording", &RefreshFile, 0, kRefreshTarget},
      {"back in a recording with a key far back", &TwoKeysFile, kLeadIn + kRefreshRun, kLeadIn + kRefreshTarget},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(c.File->isEmpty());
    ASSERT_TRUE(OpenInConverter(edition, *c.File)) << "no converter or no recording";
    // The check of the file done: the frame comes from the reader's own decode.
    ASSERT_TRUE(WaitUntilIdle());
    if (c.First) {
      JumpTo(Converter, c.First);
      ASSERT_TRUE(WaitUntilIdle());
    }
    std::vector<uint32_t> before;
    ASSERT_TRUE(ViewCorner(before));
    JumpTo(Converter, c.Target);
    // The state panel counts the decode on.
    EXPECT_TRUE(CheckPanelCounts(Converter, 2000)) << "the state panel did not count";
    // The picture still on its way at the close: one shown by then would
    // have come too soon for the close to tell anything.
    EXPECT_FALSE(ViewChangesFrom(before, 0)) << "the frame showed before the close: the test proves nothing";
    const qint64 heard = CloseAndTime();
    EXPECT_LT(heard, kHeardMs) << "the close was heard after " << heard << " ms";
    ExpectCleanEnd();
  }
}

// A recording without an index, whose frames are counted by reading it
// whole: the window answers while it opens (the state panel counts on, the
// main window's close is heard within a second).
TEST_P(ConverterFrameWaitTest, TheOpenOfAFileWithoutAnIndexKeepsTheWindowAnswering)
{
  const EditionCase& edition = GetParam();
  ASSERT_FALSE(UnindexedFile.isEmpty());
  Start(edition, false, {});
  Main = Window(QStringLiteral("^Velto"));
  ASSERT_NE(Main, 0u);
  Converter = OpenTool(Main, 2, QStringLiteral("AVI"));
  ASSERT_NE(Converter, 0u);
  x.Chord(XK_Control_L, XK_o);
  ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Открыть|Open"), UnindexedFile, QStringLiteral("AVI")));
  EXPECT_TRUE(CheckPanelCounts(Converter, 3000)) << "the state panel did not count";
  const qint64 heard = CloseAndTime();
  EXPECT_LT(heard, kHeardMs) << "the close was heard after " << heard << " ms";
  ExpectCleanEnd();
}

// The stop command while the GIF export's frame waits for a long decode
// (a frame far on in a recording with one key frame, picked and exported
// from near its start, after the check of the file): the state panel
// counts, and the export ends within a second of the stop, as blank as the
// panel was before it.
TEST_P(ConverterFrameWaitTest, TheStopCommandEndsAnExportWhoseFrameDecodesLong)
{
  const EditionCase& edition = GetParam();
  ASSERT_FALSE(LongRefreshFile.isEmpty());
  ASSERT_TRUE(OpenInConverter(edition, LongRefreshFile)) << "no converter or no recording";
  ASSERT_TRUE(WaitUntilIdle());
  // The far frame shown and picked, then a frame near the start shown.
  std::vector<uint32_t> view;
  ASSERT_TRUE(ViewCorner(view));
  JumpTo(Converter, kLongRuns * kRefreshRun - 50);
  ASSERT_TRUE(ViewChangesFrom(view, kPatience)) << "the far frame did not show";
  ASSERT_TRUE(WaitUntilIdle());
  Activate(Converter);
  x.Chord(XK_Control_L, XK_f);
  ASSERT_TRUE(ViewCorner(view));
  JumpTo(Converter, 2);
  ASSERT_TRUE(ViewChangesFrom(view, kPatience)) << "the second frame did not show";
  ASSERT_TRUE(WaitUntilIdle());
  std::vector<uint32_t> blank;
  ASSERT_TRUE(CheckPanel(Converter, blank));
  // The picked frames (the choice's place in the settings), into a GIF file.
  ASSERT_NE(AskExportSettings(Converter, XK_g), 0u) << "no export settings";
  const xcb_window_t settings = Window(QStringLiteral("Настройки сохранения|Save settings"));
  ClickAt(settings, kGroupLeft + 156, 38);
  x.Tap(XK_Return);
  ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Сохранить как|Save As"), Home + QStringLiteral("stopped.gif"),
                               QString()))
      << "no file dialog";
  // The export's state, then the wait for its frame counting on.
  for (int change = 0; change < 3; ++change)
    ASSERT_TRUE(CheckPanelCounts(Converter, kPatience)) << "the export's frame did not count on";
  Activate(Converter);
  QElapsedTimer sinceStop;
  sinceStop.start();
  x.Chord(XK_Control_L, XK_h);
  std::vector<uint32_t> now;
  while (sinceStop.elapsed() < kPatience && !(CheckPanel(Converter, now) && now == blank))
    QThread::msleep(10);
  const qint64 ended = sinceStop.elapsed();
  EXPECT_LT(ended, kHeardMs) << "the export ended " << ended << " ms after the stop command";
  Close(Way::WindowManager, Main);
  ExpectCleanEnd();
  ExpectNoFile(QStringLiteral("stopped.gif"));
}

// Save frame, copy and the exports asked for while a jump waits for the
// check of the file: none comes up (neither its dialog nor a message) and
// none takes the picture on view, which is another frame's; once the
// frame shows, they are there again.
TEST_P(ConverterFrameWaitTest, CommandsWaitingForTheFrameAreUnavailableUntilItShows)
{
  const EditionCase& edition = GetParam();
  ASSERT_FALSE(OrdinaryFile.isEmpty());
  ASSERT_TRUE(OpenInConverter(edition, OrdinaryFile)) << "no converter or no recording";
  // The first frame's picture, on view until the frame jumped to shows.
  std::vector<uint32_t> first;
  ASSERT_TRUE(ViewCorner(first));
  // Right after the first frame: the check has just begun. The frame ends
  // the fourth run, which the check reaches in seconds: far enough for the
  // commands below to come while it waits, near enough not to wait for the
  // check of the whole file.
  constexpr int kTarget = 4 * kGop; // 1-based, as typed
  JumpTo(Converter, kTarget);
  ASSERT_TRUE(CheckPanelCounts(Converter, kPatience)) << "the status bar did not count on";
  const QStringList before = VisibleWindows(QStringLiteral("."));
  Activate(Converter);
  for (const xcb_keysym_t key : {XK_s, XK_c, XK_g, XK_a}) {
    x.Chord(XK_Control_L, key);
    QThread::msleep(100);
  }
  // Anything that came would have shown by now; the check still counts and
  // the first frame's picture is still on view.
  QThread::msleep(1000);
  EXPECT_EQ(VisibleWindows(QStringLiteral(".")), before) << "a command came up while the frame waited";
  EXPECT_TRUE(CheckPanelCounts(Converter, 3000)) << "the frame no longer waited: the test proves nothing";
  EXPECT_FALSE(ViewChangesFrom(first, 0)) << "the frame no longer waited: the test proves nothing";
  // The frame shown: the save command, asked for again and again as an
  // impatient user does, asks for its file again.
  ASSERT_TRUE(ViewChangesFrom(first, kPatience)) << "the frame did not show";
  Activate(Converter);
  const QString saveTitle = QStringLiteral("Сохранение кадра|Save frame");
  xcb_window_t save = 0;
  QElapsedTimer wait;
  wait.start();
  while (!save && wait.elapsed() < 20000 && Program->state() == QProcess::Running) {
    x.Chord(XK_Control_L, XK_s);
    save = Window(saveTitle, 250);
  }
  EXPECT_NE(save, 0u) << "the save command did not come back";
  if (save) {
    ASSERT_TRUE(WaitUntilActive(saveTitle));
    x.Tap(XK_Escape);
  }
  Close(Way::WindowManager, Main);
  ExpectCleanEnd();
}

// Add to project asked for while a jump waits for the check of the file,
// and again and again until it adds: every frame that reaches the main
// window's list (the files the converter writes for it) is the waited
// frame's picture as ffmpeg decodes it, never the picture on view before.
TEST_P(ConverterFrameWaitTest, AddToProjectWhileTheFrameWaitsAddsThatFramesPictureOrNothing)
{
  const EditionCase& edition = GetParam();
  ASSERT_FALSE(OrdinaryFile.isEmpty());
  // The recording is the first run of kGop frames again and again, each run
  // from its own key frame: the last frame of a run has the first run's last
  // picture, which ffmpeg judges on the run alone in a fraction of the time.
  // The frame waited for ends the fourth run: the check of the file reaches
  // it in seconds.
  constexpr int kTarget = 4 * kGop; // 1-based, as typed
  const FfmpegJudge judge(Pictures + QStringLiteral("ordinary-run.avi"));
  ASSERT_TRUE(judge.Ran());
  ASSERT_EQ(judge.FrameCount(), kGop);
  ASSERT_TRUE(OpenInConverter(edition, OrdinaryFile, false, ProjectFile)) << "no converter or no recording";
  // The first frame's picture, on view until the frame jumped to shows.
  std::vector<uint32_t> first;
  ASSERT_TRUE(ViewCorner(first));
  // Right after the first frame: the check has just begun.
  JumpTo(Converter, kTarget);
  ASSERT_TRUE(CheckPanelCounts(Converter, kPatience)) << "the status bar did not count on";
  Activate(Converter);
  x.Chord(XK_Control_L, XK_i);
  EXPECT_TRUE(CheckPanelCounts(Converter, 3000)) << "the frame no longer waited: the test proves nothing";
  EXPECT_FALSE(ViewChangesFrom(first, 0)) << "the frame no longer waited: the test proves nothing";
  // Asked for again and again, as an impatient user does, until it adds.
  QElapsedTimer wait;
  wait.start();
  while (AddedFrames().isEmpty() && wait.elapsed() < kPatience && Program->state() == QProcess::Running) {
    x.Chord(XK_Control_L, XK_i);
    QThread::msleep(250);
  }
  // The files written whole: each holds at least the picture's bytes, and
  // their sizes hold still.
  QStringList added;
  const auto written = [&] {
    qint64 size = 0;
    for (const QString& file : added = AddedFrames()) {
      if (QFileInfo(file).size() < qint64{kWidth} * kHeight * 3)
        return qint64{-1};
      size += QFileInfo(file).size();
    }
    return size;
  };
  for (qint64 last = -2, size = written(); (size < 0 || size != last) && wait.elapsed() < kPatience;) {
    QThread::msleep(200);
    last = size;
    size = written();
  }
  ASSERT_FALSE(added.isEmpty()) << "the frame was never added";
  for (const QString& file : added) {
    TBitmap picture;
    picture.LoadFromFile(file);
    picture.SetPixelFormat(pf24bit);
    EXPECT_TRUE(judge.Shows((kTarget - 1) % kGop, picture)) << file.toStdString() << " is another frame's picture";
  }
  Close(Way::WindowManager, Main);
  // The project gained a frame: its save question answered No.
  ExpectCleanEnd(Main);
}

// "Only info": the recording is described and nothing of it decoded; the
// program sits idle.
TEST_P(ConverterFrameWaitTest, OnlyInfoStartsNoDecode)
{
  const EditionCase& edition = GetParam();
  ASSERT_FALSE(OrdinaryFile.isEmpty());
  ASSERT_TRUE(OpenInConverter(edition, OrdinaryFile, true)) << "no converter or no recording";
  const long long start = CpuTicks();
  QThread::msleep(3000);
  const long long spent = CpuTicks() - start;
  // A decode of the recording takes seconds of processor time; an idle
  // program, its timers' few ticks.
  EXPECT_LT(spent, 30) << "the program worked " << spent << " ticks with only the description asked for";
  Close(Way::WindowManager, Main);
  ExpectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(Editions, ConverterFrameWaitTest, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<EditionCase>& info) { return std::string(info.param.Name); });

} // namespace converter_frame_wait
