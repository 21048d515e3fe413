// A transition tool's include that takes a project in the Panels view past
// its frame limit: the main window's box about the switch to the table is
// up when the program is closed. The box goes, the close asks to save the
// project, and Yes saves it: every frame the saved project lists names a
// file that is there, the include's GIF among them when its frames are in.
#include "tests/display/close/CloseTestFixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>

using namespace close_tests;

namespace {

// Frames of the project: the include's ten then pass the Panels view's
// limit of 150.
constexpr int kLimitFrames = 145;
// Tiny pictures, so that the project opens at once, and a small transition.
constexpr int kTinyWidth = 8;
constexpr int kTinyHeight = 6;
constexpr int kIncludeWidth = 64;
constexpr int kIncludeHeight = 48;

class CloseWhileIncludeAsksTest : public CloseWhileBusyTest {
protected:
  static void SetUpTestSuite()
  {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
      return;
    Pictures = TestTempDir() + QStringLiteral("/limit-pictures/");
    QDir(Pictures).removeRecursively();
    QDir().mkpath(Pictures);
    QByteArray project = "[Main]\r\nVersion=454\r\n[Parameters]\r\nNumber_frames=" + QByteArray::number(kLimitFrames) +
                         "\r\nWidth=" + QByteArray::number(kTinyWidth) +
                         "\r\nHeight=" + QByteArray::number(kTinyHeight) + "\r\nThumbnails=1\r\nType=1\r\n[Files]\r\n";
    for (int i = 0; i < kLimitFrames; ++i) {
      QImage picture(kTinyWidth, kTinyHeight, QImage::Format_RGB32);
      picture.fill(qRgb(i, 255 - i, 90));
      const QString path = Pictures + QStringLiteral("t%1.bmp").arg(i, 3, 10, QLatin1Char('0'));
      picture.save(path);
      project += "File_" + QByteArray::number(i + 1) + "=" + QFile::encodeName(path) + "\r\n";
    }
    LimitProject = project;
    QImage first(kIncludeWidth, kIncludeHeight, QImage::Format_RGB32);
    QImage second(kIncludeWidth, kIncludeHeight, QImage::Format_RGB32);
    for (int y = 0; y < kIncludeHeight; ++y)
      for (int x = 0; x < kIncludeWidth; ++x) {
        first.setPixel(x, y, qRgb(x * 4, 200, y * 5));
        second.setPixel(x, y, qRgb(30, x * 4, y * 5));
      }
    TweenFirst = Pictures + QStringLiteral("first.bmp");
    TweenSecond = Pictures + QStringLiteral("second.bmp");
    first.save(TweenFirst);
    second.save(TweenSecond);
    StartWindowManager();
  }

  // A fresh copy of the project for one run (the run saves it).
  QString ProjectCopy()
  {
    const QString path = Pictures + QStringLiteral("limit%1.mcp").arg(++Copies);
    WriteFileBytes(path, LimitProject);
    return path;
  }

  // The include's GIF files in the run's home (its images folder is made there).
  QStringList IncludedGifs()
  {
    static const QRegularExpression whole(QStringLiteral("^(Tween|Morphing\\d)(_\\d+)?\\.gif$"));
    QStringList paths;
    QDirIterator files(Home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QFileInfo file = files.nextFileInfo();
      if (whole.match(file.fileName()).hasMatch())
        paths << file.absoluteFilePath();
    }
    return paths;
  }

  // The frames ImageMagick reads in a GIF file.
  static int GifFrameCount(const QString& path)
  {
    return static_cast<int>(
        RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%s\\n"), "gif:" + path})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .size());
  }

  // What the saved project lists: each frame's file and its image there.
  struct Listed {
    int Count = -1;
    QStringList Files;
    std::vector<int> Images;
  };
  static Listed ReadProject(const QString& path)
  {
    Listed listed;
    const QStringList lines = QString::fromUtf8(ReadFileBytes(path)).split(QStringLiteral("\r\n"));
    static const QRegularExpression key(QStringLiteral("^(Number_frames|File_(\\d+)|Frame_(\\d+))=(.*)$"));
    std::map<int, QString> files;
    std::map<int, int> images;
    for (const QString& line : lines) {
      const QRegularExpressionMatch m = key.match(line);
      if (!m.hasMatch())
        continue;
      if (m.captured(1) == QLatin1String("Number_frames"))
        listed.Count = m.captured(4).toInt();
      else if (!m.captured(2).isEmpty())
        files[m.captured(2).toInt()] = m.captured(4);
      else
        images[m.captured(3).toInt()] = m.captured(4).toInt();
    }
    for (const auto& [n, file] : files) {
      listed.Files << file;
      listed.Images.push_back(images.count(n) ? images[n] : 0);
    }
    return listed;
  }

  inline static QByteArray LimitProject;
  inline static int Copies = 0;
};

} // namespace

// Each tool, closed by the window manager or a signal while the box is up.
TEST_P(CloseWhileIncludeAsksTest, ClosedWhileTheFrameLimitBoxIsUpKeepsFramesAndFileTogether)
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
    const QString project = ProjectCopy();
    Start(edition, false, {project});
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
    // "Include in the project": the main window's box about its frame limit.
    ChooseMenuItem(tool, 0, 3);
    const xcb_window_t box = Window(QStringLiteral("^Velto$"), kPatience, main);
    ASSERT_NE(box, 0u) << "no frame-limit box; " << WindowsOnView();
    Close(c.Closing, main);
    // The box goes; the project changed, so the close asks to save it: Yes,
    // the default button.
    const QString question = QStringLiteral("^(Информация|Information)$");
    const xcb_window_t asking = Window(question, kPatience, main);
    ASSERT_NE(asking, 0u) << "no save question; " << WindowsOnView();
    EXPECT_FALSE(x.Viewable(box)) << "the frame-limit box stayed";
    Activate(asking);
    ASSERT_TRUE(WaitUntilActive(question)) << "the save question took no focus";
    x.Tap(XK_Return);
    ExpectCleanEnd();

    // Either the include's frames are in the saved project and their file
    // is there, or neither.
    const Listed listed = ReadProject(project);
    ASSERT_EQ(listed.Count, static_cast<int>(listed.Files.size()));
    const QStringList gifs = IncludedGifs();
    if (listed.Count == kLimitFrames) {
      EXPECT_EQ(gifs, QStringList()) << "a file of an include the project did not take";
    } else {
      ASSERT_EQ(gifs.size(), 1) << gifs.join(QLatin1Char(' ')).toStdString();
      EXPECT_EQ(listed.Count, kLimitFrames + GifFrameCount(gifs[0]));
      EXPECT_EQ(listed.Files.mid(kLimitFrames), QStringList(listed.Count - kLimitFrames, gifs[0]));
    }
    // The project reopens with every frame it lists: each file is there,
    // and each GIF frame's image is in its file.
    for (qsizetype i = 0; i < listed.Files.size(); ++i) {
      SCOPED_TRACE(i + 1);
      ASSERT_TRUE(QFileInfo::exists(listed.Files[i])) << listed.Files[i].toStdString();
      if (listed.Files[i].endsWith(QLatin1String(".gif"))) {
        EXPECT_LT(listed.Images[static_cast<size_t>(i)], GifFrameCount(listed.Files[i]));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, CloseWhileIncludeAsksTest, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<EditionCase>& info) { return std::string(info.param.Name); });
