// The new-project wizard: its pages, the file list and the command that
// makes the project from its choices.
#include "tests/app/ProjectTestSupport.h"

#include "app/CommandLine.h"
#include "app/FormWizard.h"
#include "app/WizardPages.h"
#include "gif/GIFImage.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

namespace {

// Drives the new-project wizard through its own buttons and checks what the main form makes of the
// choices. A test hands its clicks to a callback that runs while the wizard is shown modally, and
// that callback has to close the wizard, since the command returns only then. Checks on the
// wizard's pages and list therefore sit inside the callback, and checks on the resulting project
// follow it. Answers to further dialogs must be queued in a script before the click that opens
// them.
class WizardTest : public ProjectTest {
protected:
  // Runs the wizard command; act drives the wizard and closes it.
  static bool RunWizard(TAVIForm& form, const std::function<void(TFormWizard&)>& act)
  {
    // Stays false when no wizard appears or the window is of another type, because the assertion
    // below leaves only the callback. Callers assert the returned value to stop the test in that
    // case.
    bool shown = false;
    // The watch has to be in place before the command runs, as the command does not come back
    // until the wizard is closed.
    auto watch = WhenFormShownModal([&](TForm* window) {
      auto* wizard = dynamic_cast<TFormWizard*>(window);
      ASSERT_NE(wizard, nullptr);
      shown = true;
      act(*wizard);
    });
    form.ActionWizardExecute(nullptr);
    return shown;
  }

  // Next until the file page.
  static void ToFilePage(TFormWizard& w)
  {
    // Three clicks lead from page 0 to page 3, so the wizard must be on its first page. The same
    // button creates the file once page 3 is reached.
    for (int i = 0; i < 3; ++i)
      w.XiButton1->Click();
  }

  // The files chosen in the wizard's picture dialog.
  static void AddFiles(TFormWizard& w, const QStringList& files)
  {
    // The script lives only as long as this call, which is enough because the picture dialog opens
    // and closes inside the click.
    DialogScript script;
    script.Queue(DialogAnswer::Files(files));
    w.FrameAdd1->XiButton1->Click();
  }

  static QStringList Rows(TFormWizard& w)
  {
    QStringList rows;
    TListItems* items = w.FrameAdd1->ListView1->Items();
    for (int i = 0; i < items->Count(); ++i)
      rows << items->Item(i)->Caption();
    return rows;
  }

  // A GIF file of four frames of 20 x 10.
  QString FourFrameGif(const QString& name) const
  {
    TGIFImage image;
    for (int f = 0; f < 4; ++f) {
      TBitmap frame;
      frame.SetPixelFormat(pf24bit);
      frame.SetSize(20, 10);
      // A row of 20 pixels at 3 bytes each is 60 bytes, a multiple of four, so the fill covers the
      // whole row. The frames get the grey levels 0, 40, 80 and 120, so no two are alike.
      for (int y = 0; y < 10; ++y)
        std::fill_n(frame.ScanLine(y), 60, static_cast<uint8_t>(40 * f));
      image.Add(&frame);
    }
    const QString path = Dir + "/" + name;
    image.SaveToFile(path);
    return path;
  }
};

} // namespace

TEST_F(WizardTest, PagesButtonsAndCaptionsFollowTheSteps)
{
  TAVIForm& form = Make();
  form.FStartWizard = true;
  ASSERT_TRUE(RunWizard(form, [&](TFormWizard& w) {
    EXPECT_EQ(w.Caption(), "Мастер создания анимированных файлов");
    EXPECT_TRUE(w.FrameTypeFile1->Visible());
    EXPECT_FALSE(w.XiButton3->Visible());
    EXPECT_FALSE(w.XiButton4->Visible());
    EXPECT_EQ(w.XiButton1->Caption(), "Далее");
    EXPECT_TRUE(w.XPCheckBox1->Checked());
    EXPECT_TRUE(w.FrameTypeFile1->XPRadioButton1->Checked());
    EXPECT_EQ(w.FrameSizeOfFrame1->CSpinEdit1->Value(), 100);
    EXPECT_EQ(w.FrameTime1->CSpinEdit1->Value(), 500);

    w.XiButton1->Click();
    EXPECT_TRUE(w.FrameSizeOfFrame1->Visible());
    EXPECT_FALSE(w.FrameTypeFile1->Visible());
    EXPECT_TRUE(w.XiButton3->Visible());
    w.XiButton3->Click();
    EXPECT_TRUE(w.FrameTypeFile1->Visible());
    EXPECT_FALSE(w.XiButton3->Visible());

    // The type is changed to GIF here and back to AVI further down, to show that the caption of
    // the last button is worked out anew each time the file page is entered.
    w.FrameTypeFile1->XPRadioButton2->SetChecked(true);
    ToFilePage(w);
    EXPECT_EQ(w.Page(), 3);
    EXPECT_TRUE(w.FrameAdd1->Visible());
    EXPECT_TRUE(w.XiButton4->Visible());
    EXPECT_EQ(w.XiButton1->Caption(), "Создать GIF");
    // Nothing to create from yet.
    EXPECT_FALSE(w.XiButton1->Enabled());
    EXPECT_FALSE(w.FrameAdd1->XiButton2->Enabled());
    // The empty list has disabled the forward button. Going back must enable it again, or the user
    // could not return to the file page.
    w.XiButton3->Click();
    EXPECT_EQ(w.XiButton1->Caption(), "Далее");
    EXPECT_TRUE(w.XiButton1->Enabled());
    EXPECT_FALSE(w.XiButton4->Visible());
    w.FrameTypeFile1->XPRadioButton1->SetChecked(true);
    w.XiButton1->Click();
    EXPECT_EQ(w.XiButton1->Caption(), "Создать AVI");
    w.XiButton2->Click();
  }));
  EXPECT_FALSE(form.FProjectOpen);
}

TEST_F(WizardTest, TheFileListSortsAddsAndRemoves)
{
  TAVIForm& form = Make();
  // With this order the names come out descending and without regard to case: C, b, A. A
  // case-sensitive descending sort would give b, C, A.
  form.FAddSortOrder = 2;
  const QString a = Png("A.png", 4, 4), b = Png("b.png", 4, 4), c = Png("C.png", 4, 4);
  ASSERT_TRUE(RunWizard(form, [&](TFormWizard& w) {
    ToFilePage(w);
    AddFiles(w, {b, a, c});
    EXPECT_EQ(Rows(w), QStringList({c, b, a}));
    EXPECT_TRUE(w.XiButton1->Enabled());
    TListItems* items = w.FrameAdd1->ListView1->Items();
    // The first and last of three rows are selected, so the rows to remove are not neighbours and
    // the middle one, b, must survive although its index changes.
    items->Item(0)->SetSelected(true);
    items->Item(2)->SetSelected(true);
    EXPECT_TRUE(w.FrameAdd1->XiButton2->Enabled());
    w.FrameAdd1->XiButton2->Click();
    EXPECT_EQ(Rows(w), QStringList({b}));
    // The remaining row is not selected, so there is nothing to remove until it is selected below.
    EXPECT_FALSE(w.FrameAdd1->XiButton2->Enabled());
    items->Item(0)->SetSelected(true);
    w.FrameAdd1->XiButton2->Click();
    EXPECT_FALSE(w.XiButton1->Enabled());
    w.XiButton2->Click();
  }));
}

TEST_F(WizardTest, CreateGifWithThreeAnimationsMakesTwelveFramesAndRunsTheCreateCommand)
{
  TAVIForm& form = Make();
  const QStringList files = {FourFrameGif("1.gif"), FourFrameGif("2.gif"), FourFrameGif("3.gif")};
  // The wizard's picture dialog, then the create command's file dialog.
  DialogScript script;
  // Answers are taken in the order queued. This script must outlive the wizard, because the second
  // dialog opens after the wizard's choices are applied; the AddFiles helper would end its script
  // too early.
  script.Queue(DialogAnswer::Files(files));
  script.Queue(DialogAnswer::Cancel());
  ASSERT_TRUE(RunWizard(form, [&](TFormWizard& w) {
    w.FrameTypeFile1->XPRadioButton2->SetChecked(true);
    w.XiButton1->Click();
    w.FrameSizeOfFrame1->CSpinEdit1->SetValue(64);
    w.FrameSizeOfFrame1->CSpinEdit2->SetValue(48);
    w.XiButton1->Click();
    w.FrameTime1->CSpinEdit1->SetValue(240);
    w.XiButton1->Click();
    w.FrameAdd1->XiButton1->Click();
    w.XiButton1->Click();
  }));
  EXPECT_TRUE(form.FProjectOpen);
  EXPECT_EQ(form.FOutputType, 1);
  EXPECT_EQ(form.FFrameWidth, 64);
  EXPECT_EQ(form.FFrameHeight, 48);
  EXPECT_EQ(form.FGifDelay, 240);
  EXPECT_EQ(form.FWizardFiles, files);
  EXPECT_EQ(form.FWizardCreate, 1);
  // Three files of four frames each give 12 frames, and the selection is left on the last one,
  // index 11.
  ASSERT_EQ(form.FrameCount(), 12);
  ASSERT_EQ(form.FSelection.size(), 1u);
  EXPECT_EQ(form.FSelection.front(), 11);
  EXPECT_EQ(form.StatusBar1->Panels()->Items(1)->Text(), "GIF");
  EXPECT_EQ(form.ActionCreate->Caption(), "Создать анимированный GIF...");
  EXPECT_FALSE(form.FNewProjectMode);
  // The create command ran: its file dialog was asked for.
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Kind, DialogKind::SaveFile);
}

TEST_F(WizardTest, CreateProjectWithAnEmptyListMakesAnEmptyProjectOfTheChosenSize)
{
  TAVIForm& form = Make();
  ASSERT_TRUE(RunWizard(form, [&](TFormWizard& w) {
    w.XiButton1->Click();
    w.FrameSizeOfFrame1->CSpinEdit1->SetValue(320);
    w.FrameSizeOfFrame1->CSpinEdit2->SetValue(200);
    w.XiButton1->Click();
    w.FrameTime1->CSpinEdit1->SetValue(60);
    w.XiButton1->Click();
    // This button works with an empty list, where the other finishing button is disabled. It also
    // leaves the create flag at 0, so no create command follows.
    w.XiButton4->Click();
  }));
  EXPECT_TRUE(form.FProjectOpen);
  EXPECT_EQ(form.FrameCount(), 0);
  EXPECT_EQ(form.FOutputType, 0);
  // The time goes to the AVI setting here, while the GIF test above finds its time in the GIF
  // delay: the chosen type decides which one is set.
  EXPECT_EQ(form.FAviFrameTime, 60);
  EXPECT_EQ(form.FWizardCreate, 0);
  EXPECT_EQ(form.StatusBar1->Panels()->Items(2)->Text(), "Размер: 320 x 200");
  EXPECT_TRUE(form.PanelImage->Visible());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(WizardTest, AutomaticSizeLeavesThePreviewHidden)
{
  TAVIForm& form = Make();
  ASSERT_TRUE(RunWizard(form, [&](TFormWizard& w) {
    w.XiButton1->Click();
    // No picture is added either, so there is no size to show, and the status bar says that it is
    // not set.
    w.FrameSizeOfFrame1->XPCheckBox1->SetChecked(true);
    w.XiButton1->Click();
    w.XiButton1->Click();
    w.XiButton4->Click();
  }));
  EXPECT_TRUE(form.FAutoSize);
  EXPECT_FALSE(form.PanelImage->Visible());
  EXPECT_EQ(form.StatusBar1->Panels()->Items(2)->Text(), "Размер: не задан");
}

TEST_F(WizardTest, MoreThanFourFilesShowTheProgressBar)
{
  TAVIForm& form = Make();
  QStringList files;
  for (int i = 0; i < 5; ++i)
    files << Png(QStringLiteral("p%1.png").arg(i), 8, 8);
  ASSERT_TRUE(RunWizard(form, [&](TFormWizard& w) {
    ToFilePage(w);
    AddFiles(w, files);
    w.XiButton4->Click();
  }));
  EXPECT_EQ(form.FrameCount(), 5);
  // The wizard's batch shows the bar for more than four files.
  EXPECT_TRUE(form.AddFileBatch(files, 3));
  // Five files give true above and the first four give false, which pins the limit between four
  // and five.
  EXPECT_FALSE(form.AddFileBatch(files.mid(0, 4), 3));
}

TEST_F(WizardTest, TheSaveQuestionCancelKeepsTheOldProject)
{
  TAVIForm& form = Make();
  NewProject(form, 1, 50, 40);
  // The question is asked only for a project with unsaved changes, so the test would prove nothing
  // without this.
  ASSERT_TRUE(form.ActionSaveProject->Enabled());
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDCANCEL));
  ASSERT_TRUE(RunWizard(form, [&](TFormWizard& w) {
    w.XiButton1->Click();
    w.FrameSizeOfFrame1->CSpinEdit1->SetValue(300);
    w.XiButton1->Click();
    w.XiButton1->Click();
    w.XiButton4->Click();
  }));
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Сохранить изменения в проекте?");
  // Type 1 and width 50 are the old project's values. The 300 typed in the wizard must not reach
  // the form once the question is cancelled.
  EXPECT_EQ(form.FOutputType, 1);
  EXPECT_EQ(form.FFrameWidth, 50);
}

TEST_F(WizardTest, ClearingShowAtStartIsKeptOnCancel)
{
  TAVIForm& form = Make();
  form.FStartWizard = true;
  ASSERT_TRUE(RunWizard(form, [&](TFormWizard& w) {
    w.XPCheckBox1->SetChecked(false);
    w.XiButton2->Click();
  }));
  // The check box is stored even though the wizard was cancelled, while the project choices are
  // dropped.
  EXPECT_FALSE(form.FStartWizard);
  EXPECT_FALSE(form.FProjectOpen);
}

// Started with a project and the wizard on: the project's loop lets the
// wizard's message through at its first frame, yet the wizard comes only
// once every frame is in.
TEST_F(WizardTest, AProjectNamedAtStartOpensWhollyBeforeTheWizard)
{
  // The frame count in the header matches the six numbered entries added below, which start at
  // File_1.
  QByteArray project =
      "[Parameters]\r\nNumber_frames=6\r\nWidth=30\r\nHeight=20\r\nThumbnails=0\r\nType=1\r\n[Files]\r\n";
  for (int i = 1; i <= 6; ++i)
    project += "File_" + QByteArray::number(i) + "=" + Png(QStringLiteral("p%1.png").arg(i), 30, 20).toUtf8() + "\r\n";
  const QString path = Dir + "/start.mcp";
  WriteFileBytes(path, project);
  SetCommandLine({path});
  // Minus one means that the wizard has not come yet. Zero could not serve, as it is what a wizard
  // shown too early might find.
  int framesAtWizard = -1;
  auto watch = WhenFormShownModal([&](TForm* window) {
    auto* wizard = dynamic_cast<TFormWizard*>(window);
    ASSERT_NE(wizard, nullptr);
    // The callback reads the fixture's form, which is set only after the constructor returns, so
    // it relies on the wizard coming from the message loop below.
    framesAtWizard = Form->FrameCount();
    wizard->XiButton2->Click();
  });
  Form = std::make_unique<TAVIForm>(nullptr);
  ASSERT_TRUE(Form->FStartWizard);
  QElapsedTimer wait;
  wait.start();
  // The wait ends when the callback has stored a count, or after 20 seconds. If the wizard never
  // comes, the count is still -1 and the check below fails instead of the test hanging.
  while (framesAtWizard < 0 && wait.elapsed() < 20000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(framesAtWizard, 6);
  EXPECT_EQ(Form->FrameCount(), 6);
}
