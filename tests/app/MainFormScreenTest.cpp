#include "app/AVIForm.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

// A process fixes its screen's size and dots per inch once, so each screen
// runs this test program again, on an offscreen screen of its own, with
// only the child test below, which checks what the main window made of it.

namespace {

struct ScreenCase {
  int Width;
  int Height;
  int Dpi;
  bool Maximised;
};

// m = dpi * 40 / 96: the window (881 x 542) starts normal only when it is
// narrower and lower than the screen less m.
const ScreenCase kScreens[] = {
    {1280, 800, 96, false},
    {922, 800, 96, false},   // 881 < 922 - 40
    {921, 800, 96, true},    // 881 = 921 - 40
    {1280, 582, 96, true},   // 542 = 582 - 40
    {1280, 583, 96, false},
    {940, 700, 96, false},
    {940, 700, 144, true},   // m = 60
    {1000, 700, 192, false}, // m = 80
    {960, 700, 192, true},
};

} // namespace

TEST(MainFormScreen, WindowStateAndCellSizesFollowTheScreen)
{
  int index = 0;
  for (const ScreenCase& screen : kScreens) {
    SCOPED_TRACE(testing::Message() << screen.Width << "x" << screen.Height << " at " << screen.Dpi << " dpi");
    const QString config = TestTempDir() + QStringLiteral("/screen%1.json").arg(index++);
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("{\"screens\":[{\"name\":\"test\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                              "\"logicalDpi\":%3,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                   .arg(screen.Width)
                   .arg(screen.Height)
                   .arg(screen.Dpi)
                   .toUtf8());
    file.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("VELTO_SCREEN_EXPECT"), QStringLiteral("%1 %2 %3 %4")
                                                          .arg(screen.Width)
                                                          .arg(screen.Height)
                                                          .arg(screen.Dpi)
                                                          .arg(screen.Maximised ? 1 : 0));
    // The child runs its one test whatever shard of the program this is.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MainFormScreenChild.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
  }
}

TEST(MainFormScreenChild, CheckTheScreenGiven)
{
  const QStringList expect = QString::fromUtf8(qgetenv("VELTO_SCREEN_EXPECT")).split(u' ');
  if (expect.size() != 4)
    GTEST_SKIP() << "runs as a child of MainFormScreen.WindowStateAndCellSizesFollowTheScreen";
  ASSERT_EQ(Screen->Width(), expect[0].toInt());
  ASSERT_EQ(Screen->Height(), expect[1].toInt());
  const int dpi = expect[2].toInt();
  ASSERT_EQ(Screen->PixelsPerInch(), dpi);

  TAVIForm form(nullptr);
  EXPECT_EQ(form.PixelsPerInch(), dpi);
  EXPECT_EQ(form.WindowState(), expect[3] == "1" ? wsMaximized : wsNormal);
  const int k = dpi / 96;
  EXPECT_EQ(form.FCellWidth, 170 * k);
  EXPECT_EQ(form.FCellHeight, 150 * k);
  EXPECT_EQ(form.FCellCaptionHeight, 20 * k);
  EXPECT_EQ(form.FCellLabelHeight, 20 * k);
  EXPECT_EQ(form.FThumbWidth, 168 * k);
  EXPECT_EQ(form.FThumbHeight, 108 * k);
  EXPECT_EQ(form.ScrollBox2->Width(), 198 * k);
  EXPECT_EQ(form.ScrollBox2->VertScrollBar()->Increment(), 150 * k + 4);
}
