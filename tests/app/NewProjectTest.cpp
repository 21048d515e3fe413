// The new-project and project-options commands and their dialog.
#include "tests/app/ProjectTestSupport.h"

#include "platform/Edition.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

namespace {

// Reads the first five panels of the status bar by index. Their order is project name, type, frame
// size, total time and frame count, so a test can compare the whole bar with one list or look at a
// single index, such as 2 for the size.
QStringList Panels(TAVIForm& form)
{
  QStringList texts;
  for (int i = 0; i < 5; ++i)
    texts << form.StatusBar1->Panels()->Items(i)->Text();
  return texts;
}

} // namespace

using NewProjectTest = ProjectTest;

TEST_F(NewProjectTest, ANewProjectShowsItsTypeSizeAndNoFrames)
{
  TAVIForm& form = Make();
  QString caption;
  // The first lambda starts the command, and the second works the dialog while it is open. It ends
  // by clicking a button of the dialog, here OK, because the checks below need the command to have
  // finished.
  ASSERT_TRUE(RunOptions([&] { form.ToolButNew->Click(); },
                         [&](TOptionsForm& d) {
                           caption = d.Caption();
                           // The automatic size is on offer for a new project; the options of a
                           // project that is already open show the same box disabled.
                           EXPECT_TRUE(d.XPCheckBox8->Enabled());
                           d.XPRadioButton1->SetChecked(true);
                           d.CSpinEdit2->SetValue(320);
                           d.CSpinEdit3->SetValue(240);
                           d.XPCheckBox9->SetChecked(true);
                           d.XiButton1->Click();
                         }));
  EXPECT_EQ(caption, "Новый проект");
  // The size comes from the two fields filled in above. With no frames yet, both the time and the
  // total are 0.
  EXPECT_EQ(Panels(form), QStringList({"Новый проект", "AVI", "Размер: 320 x 240", "Время: 0 мсек", "Всего: 0"}));
  EXPECT_EQ(form.ActionCreate->Caption(), "Создать AVI...");
  EXPECT_EQ(form.ActionCreate->Hint(), "Создать AVI...");
  EXPECT_EQ(form.ToolButRun->Hint(), "Пуск как AVI");
  EXPECT_TRUE(form.ItemTestAVI->Checked());
  EXPECT_FALSE(form.ItemRunGIF->Checked());
  // The save dialog follows the project type: filter 1 with "avi" here, filter 2 with "gif" for a
  // GIF project.
  EXPECT_EQ(form.SaveDialog1->FilterIndex(), 1);
  EXPECT_EQ(form.SaveDialog1->DefaultExt(), "avi");
  EXPECT_TRUE(form.FProjectOpen);
  EXPECT_TRUE(form.ToolBarEdit->Visible());
  EXPECT_TRUE(form.ToolButProjectOptions->Enabled());
  EXPECT_TRUE(form.ItemProjectOptions->Enabled());
  EXPECT_TRUE(form.ActionSaveAs->Enabled());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  EXPECT_TRUE(form.PanelImage->Visible());
  // An empty name here means that the new project is not yet tied to a project file.
  EXPECT_TRUE(form.SaveDialog3->FileName().isEmpty());
  // A new project always starts without the remove switch.
  EXPECT_FALSE(form.FReplaceFrame);
  EXPECT_EQ(form.FRunningText, "Velto");
  EXPECT_EQ(form.FTextAreaWidth, 320);
  EXPECT_EQ(form.FTextFrameCount, 5);
}

TEST_F(NewProjectTest, BothEditionsCaptionTheGifType)
{
  // Make destroys the previous window before it switches the edition, so the form reference is
  // good for one pass only. TearDown brings the Russian edition back after the last pass.
  for (Edition edition : {Edition::Russian, Edition::English}) {
    TAVIForm& form = Make(edition);
    // Type 1 is GIF, as the captions and the file extension below confirm.
    NewProject(form, 1, 96, 96);
    const bool ru = edition == Edition::Russian;
    EXPECT_EQ(form.ActionCreate->Caption(), ru ? "Создать анимированный GIF..." : "Create animated GIF...");
    EXPECT_EQ(form.ToolButRun->Hint(), ru ? "Пуск как GIF" : "Run as GIF");
    EXPECT_EQ(form.StatusBar1->Panels()->Items(1)->Text(), "GIF");
    EXPECT_EQ(form.SaveDialog1->FilterIndex(), 2);
    EXPECT_EQ(form.SaveDialog1->DefaultExt(), "gif");
    EXPECT_TRUE(form.ItemRunGIF->Checked());
    EXPECT_FALSE(form.ItemTestAVI->Checked());
  }
}

TEST_F(NewProjectTest, AnAutomaticSizeIsLeftToTheFirstPicture)
{
  TAVIForm& form = Make();
  bool sizeBoxEnabled = true;
  ASSERT_TRUE(RunOptions([&] { form.ToolButNewClick(nullptr); },
                         [&](TOptionsForm& d) {
                           d.XPCheckBox8->SetChecked(true);
                           // The two states are joined with "or", so the later EXPECT_FALSE holds
                           // only if both the width and the height field are disabled.
                           sizeBoxEnabled = d.CSpinEdit2->Enabled() || d.CSpinEdit3->Enabled();
                           d.XiButton1->Click();
                         }));
  EXPECT_FALSE(sizeBoxEnabled);
  EXPECT_TRUE(form.FAutoSize);
  // Without a size there is no canvas to show, so the image panel stays hidden and the status bar
  // says that the size is not set.
  EXPECT_FALSE(form.PanelImage->Visible());
  EXPECT_EQ(form.StatusBar1->Panels()->Items(2)->Text(), "Размер: не задан");
  // The first picture settles the size: a 33 x 22 file makes the frame width 33, and the automatic
  // flag is cleared by the same step.
  form.AddFileBatch({Png("first.png", 33, 22)}, 0);
  EXPECT_EQ(form.FFrameWidth, 33);
  EXPECT_FALSE(form.FAutoSize);
}

TEST_F(NewProjectTest, CancelAndTheSaveQuestionEndTheCommand)
{
  TAVIForm& form = Make();
  // Cancel must leave no trace: no project is open, and the new-project mode is off again.
  ASSERT_TRUE(RunOptions([&] { form.ToolButNewClick(nullptr); }, [](TOptionsForm& d) { d.XiButton2->Click(); }));
  EXPECT_FALSE(form.FProjectOpen);
  EXPECT_FALSE(form.FNewProjectMode);

  // A fresh project already counts as unsaved, which the enabled save action confirms. That state
  // is needed for the next command to ask its question.
  NewProject(form, 0, 50, 50);
  ASSERT_TRUE(form.ActionSaveProject->Enabled());
  DialogScript script;
  // The answer is queued before the command runs, because the question comes up inside the click.
  script.Queue(DialogAnswer::Button(IDCANCEL));
  bool shown = false;
  {
    // If a form does appear, the watcher notes it and closes it, so the test fails on the flag
    // below instead of waiting in a modal window.
    auto watch = WhenFormShownModal([&](TForm* window) {
      shown = true;
      window->Close();
    });
    form.ItemNew->Click();
  }
  EXPECT_FALSE(shown);
  // Exactly one question is expected. The assertion also guards the index 0 on the next line.
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Сохранить изменения в проекте?");
}

TEST_F(NewProjectTest, TheOptionsOfAnOpenProjectStartFromIt)
{
  TAVIForm& form = Make();
  NewProject(form, 1, 123, 77);
  // The delay is set on the form after the project was made, so finding 260 in the dialog shows
  // that the field is filled from the form's current value.
  form.FGifDelay = 260;
  bool autoEnabled = true;
  QString caption;
  int width = 0, gifTime = 0;
  ASSERT_TRUE(RunOptions([&] { form.ToolButProjectOptions->Click(); },
                         [&](TOptionsForm& d) {
                           caption = d.Caption();
                           // An open project already has its size, so the automatic choice must be
                           // disabled here.
                           autoEnabled = d.XPCheckBox8->Enabled();
                           width = d.CSpinEdit2->Value();
                           gifTime = d.CSpinEdit4->Value();
                           d.XiButton1->Click();
                         }));
  EXPECT_EQ(caption, "Настройки проекта");
  EXPECT_FALSE(autoEnabled);
  EXPECT_EQ(width, 123);
  EXPECT_EQ(gifTime, 260);
  // OK without a change: nothing changed, and still the project counts as modified.
  EXPECT_FALSE(form.FChanged);
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(NewProjectTest, AChangedAviTimeTimesEveryFrame)
{
  TAVIForm& form = Make();
  NewProject(form, 1, 50, 50);
  form.AddFileBatch({Png("a.png", 10, 10), Png("b.png", 10, 10)}, 0);
  // Both frames start at 500, so the 200 checked later can only come from the change of options.
  ASSERT_EQ(form.FDelays, std::deque<uint16_t>({500, 500}));
  // GIF to AVI: every delay becomes the AVI time.
  ASSERT_TRUE(RunOptions([&] { form.ToolButProjectOptionsClick(nullptr); },
                         [](TOptionsForm& d) {
                           d.XPRadioButton1->SetChecked(true);
                           d.CSpinEdit1->SetValue(200);
                           d.XiButton1->Click();
                         }));
  EXPECT_EQ(form.FDelays, std::deque<uint16_t>({200, 200}));
  // Checked with ASSERT because the next line reads the panel at index 1. The panels must show the
  // new delay as well, not just the stored values.
  ASSERT_EQ(form.FDelayPanels.size(), 2u);
  EXPECT_EQ(form.FDelayPanels[1]->Caption(), "200 мсек");
  EXPECT_EQ(form.ActionCreate->Caption(), "Создать AVI...");
  // The total is the sum of the delays: 2 x 200 = 400.
  EXPECT_EQ(form.StatusBar1->Panels()->Items(3)->Text(), "Время: 400 мсек");
  // Back to GIF: the delays stay.
  ASSERT_TRUE(RunOptions([&] { form.ToolButProjectOptionsClick(nullptr); },
                         [](TOptionsForm& d) {
                           d.XPRadioButton2->SetChecked(true);
                           // The AVI time is changed to 700 along with the switch to GIF. It must
                           // not reach the frames, which keep their 200.
                           d.CSpinEdit1->SetValue(700);
                           d.XiButton1->Click();
                         }));
  EXPECT_EQ(form.FDelays, std::deque<uint16_t>({200, 200}));
  EXPECT_EQ(form.ActionCreate->Caption(), "Создать анимированный GIF...");
}

TEST_F(NewProjectTest, ANewCanvasSizeFitsEveryFrameAgain)
{
  TAVIForm& form = Make();
  NewProject(form, 0, 400, 300);
  const QString big = Png("big.png", 400, 300);
  form.AddFileBatch({big, big, big, big}, 0);
  ASSERT_EQ(form.FrameCount(), 4);
  // The four frames share one picture but start from different states: 0 is stretched, 1 is as
  // added, and 2 and 3 are moved right by 100 and 300. A rectangle is given as left, top, width,
  // height.
  form.SetStretchFlag(0, true);
  form.SetFrameRect(2, {100, 0, 400, 300});
  form.SetFrameRect(3, {300, 0, 400, 300});
  ASSERT_TRUE(RunOptions([&] { form.ToolButProjectOptionsClick(nullptr); },
                         [](TOptionsForm& d) {
                           d.CSpinEdit2->SetValue(200);
                           d.CSpinEdit3->SetValue(150);
                           d.XiButton1->Click();
                         }));
  EXPECT_EQ(form.FFrameRects[0], (MYRECT{0, 0, 200, 150}));
  EXPECT_EQ(form.FFrameRects[1], (MYRECT{0, 0, 200, 150}));
  EXPECT_EQ(form.FFrameRects[2], (MYRECT{0, 0, 200, 150}));
  // All four frames shrink to 200 x 150. The expected left edge goes from 300 to 100 here and from
  // 100 to 0 for frame 2: each is 200 less, the width the canvas lost, but not below 0.
  EXPECT_EQ(form.FFrameRects[3], (MYRECT{100, 0, 200, 150}));
  // The bitmaps have to be made again in the new size too, not just the rectangles.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(form.FFrameBitmaps[i]->Width(), 200) << i;
    EXPECT_EQ(form.FFrameBitmaps[i]->Height(), 150) << i;
  }
  EXPECT_EQ(form.FCanvasRect, (MYRECT{0, 0, 200, 150}));
  EXPECT_EQ(form.StatusBar1->Panels()->Items(2)->Text(), "Размер: 200 x 150");
  // After the refit the selection is the first frame alone.
  EXPECT_EQ(form.FSelection, std::deque<int32_t>({0}));

  // Larger again: every frame is its picture's own size.
  form.SetFrameRect(1, {0, 0, 50, 50});
  ASSERT_TRUE(RunOptions([&] { form.ToolButProjectOptionsClick(nullptr); },
                         [](TOptionsForm& d) {
                           d.CSpinEdit2->SetValue(500);
                           d.CSpinEdit3->SetValue(400);
                           d.XiButton1->Click();
                         }));
  // The canvas is now 500 wide but the picture only 400, so 400 is expected. This includes frame
  // 1, which was set to 50 x 50 just before.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(form.FFrameRects[i].Width, 400) << i;
}

TEST_F(NewProjectTest, TheDefaultsButtonRestoresTheBuiltInChoices)
{
  TAVIForm& form = Make();
  ASSERT_TRUE(RunOptions([&] { form.ToolButNewClick(nullptr); },
                         [&](TOptionsForm& d) {
                           // These choices are set to differ from the built-in ones, so that the
                           // checks after the defaults button show that it put them back.
                           d.XPRadioButton2->SetChecked(true);
                           d.XPCheckBox8->SetChecked(true);
                           d.XPCheckBox2->SetChecked(true);
                           d.XPCheckBox1->SetChecked(false);
                           d.XPCheckBox7->SetChecked(false);
                           d.CSpinEdit1->SetValue(60);
                           d.XiButton3->Click();
                           EXPECT_TRUE(d.XPRadioButton1->Checked());
                           EXPECT_FALSE(d.XPCheckBox8->Checked());
                           EXPECT_FALSE(d.XPCheckBox2->Checked());
                           EXPECT_TRUE(d.XPCheckBox1->Checked());
                           EXPECT_TRUE(d.XPCheckBox7->Checked());
                           // Clearing the automatic size must also make the size fields usable
                           // again.
                           EXPECT_TRUE(d.CSpinEdit2->Enabled());
                           // The time and the width are compared with the form's own default
                           // fields, not with fixed numbers, so the 60 typed above has to give way
                           // to FRateAvi.
                           EXPECT_EQ(d.CSpinEdit1->Value(), form.FRateAvi);
                           EXPECT_EQ(d.CSpinEdit2->Value(), form.FDefaultFrameWidth);
                           d.XiButton2->Click();
                         }));
}

TEST_F(NewProjectTest, TheEnglishDialogOffersOnlyTheTimeOfTheChosenType)
{
  TAVIForm& form = Make(Edition::English);
  ASSERT_TRUE(RunOptions([&] { form.ToolButNewClick(nullptr); },
                         [](TOptionsForm& d) {
                           EXPECT_EQ(d.Caption(), "New project");
                           // The type is chosen explicitly first, so the test does not depend on
                           // which one the dialog starts with. Each choice must enable its own
                           // time field and disable the other.
                           d.XPRadioButton1->SetChecked(true);
                           EXPECT_TRUE(d.CSpinEdit1->Enabled());
                           EXPECT_FALSE(d.CSpinEdit4->Enabled());
                           d.XPRadioButton2->SetChecked(true);
                           EXPECT_FALSE(d.CSpinEdit1->Enabled());
                           EXPECT_TRUE(d.CSpinEdit4->Enabled());
                           d.XiButton2->Click();
                         }));
}
