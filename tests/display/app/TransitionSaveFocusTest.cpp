// A transition tool's GIF saved through the save dialog on a real X server
// with a window manager: once the dialog and the done box are gone, the
// tool is the active window, in front, and takes the user's next click.
#include "app/AVIForm.h"
#include "editor/FormEditor.h"
#include "editor/FormFilters.h"
#include "editor/FormPalet.h"
#include "editor/FormSelectFill.h"
#include "editor/FormShape.h"
#include "editor/FormWidth.h"
#include "generators/FormHandleCapture.h"
#include "morph/FormMorfing2.h"
#include "morph/FormTween.h"
#include "output/FormAVIEditor.h"
#include "platform/Edition.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ToolBars.h"
#include "tests/app/StartupWizard.h"
#include "tests/common/TestSupport.h"
#include "tests/display/XTestClient.h"
#include "tests/display/app/DisplayProject.h"
#include "tests/display/app/WindowManager.h"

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

class TransitionSaveFocusTest : public ::testing::TestWithParam<TTool> {
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    manager = std::make_unique<WindowManager>();
    if (!manager->Running())
      GTEST_SKIP() << "needs openbox";
    SetEdition(GetParam().Which);
    main = std::make_unique<TAVIForm>(nullptr);
    DropStartupWizard(*main);
    AVIForm = main.get();
    auto keep = [this](auto*& global, auto form) {
      global = form.get();
      startup.push_back(std::unique_ptr<TForm>(form.release()));
    };
    keep(FormAVIEditor, std::make_unique<TFormAVIEditor>(nullptr));
    keep(FormEditor, std::make_unique<TFormEditor>(nullptr));
    keep(FormFilters, std::make_unique<TFormFilters>(nullptr));
    keep(FormPalet, std::make_unique<TFormPalet>(nullptr));
    keep(FormWidth, std::make_unique<TFormWidth>(nullptr));
    keep(FormSelectFill, std::make_unique<TFormSelectFill>(nullptr));
    keep(FormShape, std::make_unique<TFormShape>(nullptr));
    keep(FormTween, std::make_unique<TFormTween>(nullptr));
    keep(FormHandleCapture, std::make_unique<TFormHandleCapture>(nullptr));
    keep(FormMorfing2, std::make_unique<TFormMorfing2>(nullptr));
    main->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main->FrameWindow()));
    OpenDisplayProject(*main, QStringLiteral("transition-save"), 2, 120, 90, 100, [](int i) {
      QImage image(120, 90, QImage::Format_RGB32);
      image.fill(QColor::fromHsv(i * 100, 255, 255));
      return image;
    });
    QTest::qWait(300);
  }
  void TearDown() override
  {
    for (auto& form : startup)
      if (form->Visible())
        form->Hide();
    FormAVIEditor = nullptr;
    FormEditor = nullptr;
    FormFilters = nullptr;
    FormPalet = nullptr;
    FormWidth = nullptr;
    FormSelectFill = nullptr;
    FormShape = nullptr;
    FormTween = nullptr;
    FormHandleCapture = nullptr;
    FormMorfing2 = nullptr;
    startup.clear();
    AVIForm = nullptr;
    main.reset();
    manager.reset();
    SetEdition(Edition::Russian);
  }

  void ClickOn(QWidget* widget)
  {
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    user.MovePointer(centre.x(), centre.y());
    QTest::qWait(30);
    user.Click();
  }

  std::unique_ptr<WindowManager> manager;
  std::unique_ptr<TAVIForm> main;
  std::vector<std::unique_ptr<TForm>> startup;
  OtherClient user;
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
