// Enter in the new-project wizard, typed as a user types it on the shown
// window: from every field of every page it moves forward or confirms, never
// closes the wizard by itself, and leaves the focus on an enabled button or
// field, never on "cancel" (where the next Enter would throw away the type,
// size and time chosen). Each page starts in its own first field.
#include "app/FormWizard.h"
#include "app/WizardPages.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <functional>
#include <vector>

namespace {

class WizardEnter : public MainFormTest, public ::testing::WithParamInterface<Edition> {
protected:
  // Shows the wizard modally on the main window's settings; act drives it
  // and leaves it closed. Gives back how it closed.
  int RunWizard(TFormWizard& wizard, const std::function<void(TFormWizard&)>& act)
  {
    bool shown = false;
    auto watch = WhenFormShownModal([&](TForm* window) {
      ASSERT_EQ(window, &wizard);
      shown = true;
      wizard.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
      act(wizard);
      if (wizard.isVisible() && wizard.ModalResult() == mrNone)
        QTest::mouseClick(wizard.XiButton2, Qt::LeftButton);
    });
    const int result = wizard.ShowModal();
    EXPECT_TRUE(shown);
    return result;
  }

  // Where the focus is must take the next Enter without losing anything.
  static void ExpectUsableFocus(TFormWizard& w)
  {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the focus";
    SCOPED_TRACE(focus->objectName().toStdString());
    EXPECT_TRUE(w.isAncestorOf(focus)) << "the focus left the wizard";
    EXPECT_TRUE(focus->isEnabled()) << "the focus is on a disabled control";
    EXPECT_TRUE(focus->isVisible()) << "the focus is on a hidden control";
    EXPECT_NE(focus, w.XiButton2) << "the focus is on cancel";
  }

  // One Enter on whatever has the focus; the wizard stays open.
  static void Enter(TFormWizard& w)
  {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(w.isVisible()) << "Enter closed the wizard";
    ASSERT_EQ(w.ModalResult(), mrNone) << "Enter closed the wizard";
  }

  QString Picture(const QString& name)
  {
    const QString path = TestTempDir() + u'/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
  }
};

TEST_P(WizardEnter, TypingAndEnterAloneReachTheFilesAndKeepEveryChoice)
{
  TAVIForm& main = Make(GetParam());
  TFormWizard wizard(nullptr, &main);
  const QStringList files = {Picture(QStringLiteral("a.png")), Picture(QStringLiteral("b.png"))};
  const int result = RunWizard(wizard, [&](TFormWizard& w) {
    // The file type page starts on the checked type; a click chooses GIF.
    EXPECT_EQ(QApplication::focusWidget(), w.FrameTypeFile1->XPRadioButton1);
    QTest::mouseClick(w.FrameTypeFile1->XPRadioButton2, Qt::LeftButton);
    ASSERT_TRUE(w.FrameTypeFile1->XPRadioButton2->Checked());
    Enter(w);
    ASSERT_EQ(w.Page(), 1);
    // The size page starts in the width, its text selected: typing replaces it.
    ASSERT_EQ(QApplication::focusWidget(), w.FrameSizeOfFrame1->CSpinEdit1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("320"));
    Enter(w);
    ExpectUsableFocus(w);
    EXPECT_EQ(QApplication::focusWidget(), w.XiButton1);
    Enter(w);
    ASSERT_EQ(w.Page(), 2);
    ASSERT_EQ(QApplication::focusWidget(), w.FrameTime1->CSpinEdit1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("250"));
    Enter(w);
    ExpectUsableFocus(w);
    // The file page disables the finish button while the list is empty.
    Enter(w);
    ASSERT_EQ(w.Page(), 3);
    EXPECT_FALSE(w.XiButton1->isEnabled());
    ExpectUsableFocus(w);
    ASSERT_EQ(QApplication::focusWidget(), w.FrameAdd1->XiButton1) << "the file page starts on \"add\"";
    // Enter there opens the picture dialog; cancelled, nothing changes.
    {
      DialogScript script;
      script.Queue(DialogAnswer::Cancel());
      Enter(w);
      EXPECT_EQ(script.Log().size(), 1u);
    }
    ExpectUsableFocus(w);
    // Pictures chosen, every one removed again with Enter on "remove".
    {
      DialogScript script;
      script.Queue(DialogAnswer::Files(files));
      Enter(w);
    }
    ASSERT_EQ(w.FrameAdd1->ListView1->Items()->Count(), 2);
    for (int i = 0; i < 2; ++i)
      w.FrameAdd1->ListView1->Items()->Item(i)->SetSelected(true);
    w.FrameAdd1->XiButton2->setFocus(Qt::TabFocusReason);
    Enter(w);
    EXPECT_EQ(w.FrameAdd1->ListView1->Items()->Count(), 0);
    ExpectUsableFocus(w);
    EXPECT_FALSE(w.FrameAdd1->XiButton2->hasFocus());
    // Chosen again: the next Enter creates the file with every choice.
    {
      DialogScript script;
      script.Queue(DialogAnswer::Files(files));
      QTest::keyClick(w.FrameAdd1->XiButton1, Qt::Key_Return);
    }
    ExpectUsableFocus(w);
    EXPECT_EQ(QApplication::focusWidget(), w.XiButton1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  ASSERT_EQ(result, mrOk);
  const TWizardChoices& c = wizard.Choices();
  EXPECT_EQ(c.OutputType, 1);
  EXPECT_EQ(c.Width, 320);
  EXPECT_EQ(c.Height, 100);
  EXPECT_EQ(c.Time, 250);
  EXPECT_EQ(c.Files, files);
  EXPECT_EQ(c.Create, 1);
}

// Each field of each page gets the focus and Enter after Enter follows until
// the file page: the wizard moves forward or stays, never back and never
// closed, with the focus where the next Enter is safe.
TEST_P(WizardEnter, FromEveryFieldOfEveryPageMovesForwardAndNeverCloses)
{
  TAVIForm& main = Make(GetParam());
  struct Field {
    int Page;
    const char* Name;
    std::function<QWidget*(TFormWizard&)> Get;
  };
  const std::vector<Field> fields = {
      {0, "AVI", [](TFormWizard& w) -> QWidget* { return w.FrameTypeFile1->XPRadioButton1; }},
      {0, "GIF", [](TFormWizard& w) -> QWidget* { return w.FrameTypeFile1->XPRadioButton2; }},
      {0, "show at start", [](TFormWizard& w) -> QWidget* { return w.XPCheckBox1; }},
      {1, "width", [](TFormWizard& w) -> QWidget* { return w.FrameSizeOfFrame1->CSpinEdit1; }},
      {1, "height", [](TFormWizard& w) -> QWidget* { return w.FrameSizeOfFrame1->CSpinEdit2; }},
      {1, "auto size", [](TFormWizard& w) -> QWidget* { return w.FrameSizeOfFrame1->XPCheckBox1; }},
      {1, "stretch", [](TFormWizard& w) -> QWidget* { return w.FrameSizeOfFrame1->XPCheckBox2; }},
      {1, "show at start", [](TFormWizard& w) -> QWidget* { return w.XPCheckBox1; }},
      {2, "time", [](TFormWizard& w) -> QWidget* { return w.FrameTime1->CSpinEdit1; }},
      {2, "show at start", [](TFormWizard& w) -> QWidget* { return w.XPCheckBox1; }},
      {3, "file list", [](TFormWizard& w) -> QWidget* { return w.FrameAdd1->ListView1; }},
      {3, "add", [](TFormWizard& w) -> QWidget* { return w.FrameAdd1->XiButton1; }},
      {3, "show at start", [](TFormWizard& w) -> QWidget* { return w.XPCheckBox1; }},
  };
  for (const Field& field : fields) {
    SCOPED_TRACE(testing::Message() << "page " << field.Page << ", " << field.Name);
    TFormWizard wizard(nullptr, &main);
    const int result = RunWizard(wizard, [&](TFormWizard& w) {
      while (w.Page() < field.Page)
        QTest::mouseClick(w.XiButton1, Qt::LeftButton);
      ASSERT_EQ(w.Page(), field.Page);
      ExpectUsableFocus(w);
      QWidget* start = field.Get(w);
      start->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(start->hasFocus() || start->isAncestorOf(QApplication::focusWidget()));
      // The picture dialog that Enter on "add" opens is cancelled.
      DialogScript script;
      for (int i = 0; i < 6; ++i)
        script.Queue(DialogAnswer::Cancel());
      for (int key = 0; key < 6; ++key) {
        const int page = w.Page();
        Enter(w);
        if (HasFatalFailure())
          return;
        EXPECT_GE(w.Page(), page) << "Enter went back";
        ExpectUsableFocus(w);
      }
      script.DiscardAnswers();
      EXPECT_EQ(w.Page(), 3);
    });
    EXPECT_EQ(result, mrCancel);
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, WizardEnter, ::testing::Values(Edition::Russian, Edition::English),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                           return info.param == Edition::English ? "English" : "Russian";
                         });

} // namespace
