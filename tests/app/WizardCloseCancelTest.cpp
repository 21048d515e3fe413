// A close of the main window while the wizard's pictures are being added,
// answered Cancel: the project holds every picture chosen, whenever the
// close came and however slowly the program ran.
#include "tests/app/ProjectTestSupport.h"

#include "app/CloseRequest.h"
#include "app/FormWizard.h"
#include "app/PrivateMessages.h"
#include "app/WizardPages.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/XiControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <optional>
#include <random>

namespace {

constexpr int kPictures = 12;

class WizardCloseCancelTest : public ProjectTest {
protected:
  QStringList Pictures()
  {
    QStringList files;
    for (int i = 0; i < kPictures; ++i)
      files << Png(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')), 4, 3,
                   QColor::fromRgb(10 * i, 255 - 10 * i, 90));
    return files;
  }

  static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // One run: the wizard started as at start-up, its pages clicked through,
  // the pictures chosen and "Create project" clicked, as a user clicks it
  // as soon as it shows: once the wizard has listed `createAtRow` of the
  // files (it lets messages through while it lists them), or after the
  // whole list with -1. The close box while the pictures are added, after
  // `closeAfter` rounds of the loop's message handling, each round slowed by
  // up to `slowMs` (a busy machine). The save question is answered Cancel,
  // by the script or by a click on the real box.
  int Run(const QStringList& files, int createAtRow, int closeAfter, int slowMs, bool realBox, bool checkLater,
          std::mt19937& random)
  {
    // One window for all runs, its last project saved: the wizard asks
    // nothing before it starts the new one.
    if (!Form)
      Make().Show();
    TAVIForm& form = *Form;
    form.ActionSaveProject->SetEnabled(false);
    int asked = 0;
    bool closed = false;
    int rounds = 0;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (form.FFramesInBatch == 0 || closed)
        return;
      if (slowMs > 0)
        QThread::msleep(std::uniform_int_distribution<int>(0, slowMs)(random));
      if (rounds++ == closeAfter) {
        closed = true;
        form.FrameWindow()->close();
      }
    });
    std::optional<DialogScript> script;
    TModalWatch boxWatch;
    auto wizardWatch = WhenFormShownModal([&](TForm* window) {
      auto* wizard = dynamic_cast<TFormWizard*>(window);
      ASSERT_NE(wizard, nullptr);
      for (int page = 0; page < 3; ++page)
        Click(wizard->XiButton1);
      // The question's answer is ready before "Create project" is clicked.
      if (realBox) {
        // The real question, answered with a click on Cancel.
        boxWatch = WhenModalShown([&](QWidget* box) {
          ++asked;
          auto* question = qobject_cast<QMessageBox*>(box);
          ASSERT_NE(question, nullptr);
          for (QAbstractButton* button : question->buttons())
            if (button->text() == Txt("ButtonCancel"))
              Click(button);
        });
      } else {
        script.emplace();
      }
      closer.start();
      bool created = false;
      QTimer creator;
      creator.setInterval(0);
      QObject::connect(&creator, &QTimer::timeout, [&] {
        if (!created && createAtRow >= 0 && wizard->FrameAdd1->ListView1->Items()->Count() >= createAtRow) {
          created = true;
          Click(wizard->XiButton4);
        }
      });
      creator.start();
      {
        std::optional<DialogScript> pictureDialog;
        if (!script)
          pictureDialog.emplace();
        (script ? *script : *pictureDialog).Queue(DialogAnswer::Files(files));
        if (script)
          script->Queue(DialogAnswer::Button(IDCANCEL));
        Click(wizard->FrameAdd1->XiButton1);
      }
      creator.stop();
      if (!created)
        Click(wizard->XiButton4);
    });
    // The wizard at start, as the main window posts it to itself.
    form.StartWizard();
    closer.stop();
    if (script) {
      asked = static_cast<int>(script->Log().size()) - 1; // the picture dialog first
      EXPECT_TRUE(script->Errors().isEmpty());
    }
    EXPECT_TRUE(closed) << "the close came after the pictures were added";
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(CloseRequested(form));
    // Nothing comes back to close the window later (the close retries
    // every 50 ms while it waits).
    if (checkLater)
      QTest::qWait(80);
    EXPECT_TRUE(form.FrameWindow()->isVisible());
    EXPECT_FALSE(form.FClosing);
    return form.FrameCount();
  }
};

} // namespace

TEST_F(WizardCloseCancelTest, CancelAfterACloseWhileThePicturesAreAddedKeepsThemAll)
{
  const QStringList files = Pictures();
  std::mt19937 random(20261216);
  // Every place in the list for the close, with "Create project" clicked
  // after the list or while it is still being filled (twice over), then
  // again on a slow machine: 48 runs.
  for (int run = 0; run < 4 * kPictures; ++run) {
    const int closeAfter = run % kPictures;
    const int createAtRow = run < kPictures ? -1 : std::uniform_int_distribution<int>(1, kPictures - 1)(random);
    const int slowMs = run < 3 * kPictures ? 0 : 3;
    SCOPED_TRACE(::testing::Message() << "created at row " << createAtRow << ", closed after " << closeAfter
                                      << " rounds, slowed " << slowMs << " ms");
    EXPECT_EQ(Run(files, createAtRow, closeAfter, slowMs, false, run % 8 == 0, random), kPictures);
  }
}

TEST_F(WizardCloseCancelTest, CancelOnTheRealQuestionKeepsThemAll)
{
  DialogScript::AllowHeadlessWindows(true);
  const QStringList files = Pictures();
  std::mt19937 random(7);
  for (int run = 0; run < 6; ++run) {
    const int closeAfter = std::uniform_int_distribution<int>(0, kPictures - 1)(random);
    const int createAtRow = run % 2 ? std::uniform_int_distribution<int>(1, kPictures - 1)(random) : -1;
    SCOPED_TRACE(::testing::Message() << "created at row " << createAtRow << ", closed after " << closeAfter);
    EXPECT_EQ(Run(files, createAtRow, closeAfter, run % 3 ? 3 : 0, true, run == 0, random), kPictures);
  }
  DialogScript::AllowHeadlessWindows(false);
}
