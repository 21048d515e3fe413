// A transition tool's GIF saved through the save dialog on a real X server
// with a window manager: once the dialog and the done box are gone, the
// tool is the active window, in front, and takes the user's next click.
#include "app/AVIForm.h"
#include "morph/FormMorfing2.h"
#include "morph/FormTween.h"
#include "platform/Edition.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ToolBars.h"
#include "tests/common/TestSupport.h"
#include "tests/display/XTestClient.h"
#include "tests/display/app/DisplayProject.h"
#include "tests/display/app/ProgramOnDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace transitionsave {

struct TTool {
  const char* Name;
  Edition Which;
  std::function<TTransitionForm*()> Window;
};

class TransitionSaveFocusTest : public ProgramOnDisplayTest<TTool> {
protected:
  void BeforeStart() override { SetEdition(GetParam().Which); }
  bool WithToolWindows() const override { return true; }
  void AfterStart() override
  {
    OpenDisplayProject(*main, QStringLiteral("transition-save"), 2, 120, 90, 100, [](int i) {
      QImage image(120, 90, QImage::Format_RGB32);
      image.fill(QColor::fromHsv(i * 100, 255, 255));
      return image;
    });
  }
  void TearDown() override
  {
    ProgramOnDisplayTest::TearDown();
    SetEdition(Edition::Russian);
  }
};

TEST_P(TransitionSaveFocusTest, AfterSavingItsGifTheToolIsInFrontAndTakesTheNextClick)
{
  TTransitionForm& tool = *GetParam().Window();
  const QString folder = TestTempDir() + QStringLiteral("/transition-save");
  QDir().mkpath(folder);
  const QString first = folder + QStringLiteral("/one.png"), second = folder + QStringLiteral("/two.png");
  for (const auto& [path, colour] : {std::pair{first, Qt::red}, std::pair{second, Qt::blue}}) {
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path));
  }
  tool.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(tool.FrameWindow()));
  {
    DialogScript script;
    script.Queue(DialogAnswer::Files({first}));
    script.Queue(DialogAnswer::Files({second}));
    tool.SpeedButton1->Click();
    tool.SpeedButton2->Click();
  }
  ASSERT_FALSE(tool.FPicture2->Empty());
  QTest::qWait(500);

  // The save button; in the save dialog the file's name and Enter; in the
  // box that says it is done, OK. The modal windows are answered from a
  // timer, which runs inside their modal loops.
  const QString out = folder + QStringLiteral("/transition.gif");
  QFile::remove(out);
  enum { SaveDialog, DoneBox, Over } stage = SaveDialog;
  bool saveDialog = false, doneBox = false;
  int ticks = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ++ticks;
    switch (stage) {
    case SaveDialog:
      if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && dialog->isVisible() && dialog->isActiveWindow()) {
        saveDialog = true;
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
          edit->setText(out);
        user.Tap(XK_Return);
        stage = DoneBox;
        ticks = 0;
      }
      break;
    case DoneBox:
      if (qobject_cast<QFileDialog*>(modal)) {
        // The completer's list took the Return: the dialog takes the next.
        if (ticks % 5 == 0)
          user.Tap(XK_Return);
      } else if (modal && modal != tool.FrameWindow() && modal->isVisible()) {
        if (auto* ok = modal->findChild<QWidget*>(QStringLiteral("XiButton1")); ok && ok->isVisible()) {
          doneBox = true;
          ClickOn(ok);
          stage = Over;
        }
      }
      break;
    case Over: break;
    }
  });
  poll.start(200);
  ClickOn(tool.ToolButton4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return stage == Over && !QApplication::activeModalWidget(); }, 40000))
      << "save dialog " << saveDialog << ", done box " << doneBox;
  poll.stop();
  EXPECT_TRUE(QFile::exists(out));

  // The window manager has given the focus where it goes.
  QTest::qWait(1000);
  EXPECT_EQ(QApplication::activeWindow(), tool.FrameWindow()) << "another window is active";
  // A click aimed at the tool's open button lands on it.
  DialogScript script;
  script.Queue(DialogAnswer::Cancel());
  ClickOn(tool.SpeedButton1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Log().empty(); }, 3000)) << "the click did not reach the tool";
  tool.Close();
}

INSTANTIATE_TEST_SUITE_P(Tools, TransitionSaveFocusTest,
                         ::testing::Values(TTool{"BlendEnglish", Edition::English,
                                                 [] { return static_cast<TTransitionForm*>(FormTween); }},
                                           TTool{"WipeRussian", Edition::Russian,
                                                 [] { return static_cast<TTransitionForm*>(FormMorfing2); }}),
                         [](const ::testing::TestParamInfo<TTool>& info) { return std::string(info.param.Name); });

} // namespace transitionsave
