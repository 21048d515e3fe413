/*
 * Drives the main form through its close path with scripted dialog answers and checks the result,
 * the boxes shown and the state left behind. The Enabled state of ActionSaveProject doubles as the
 * modified flag: enabled means unsaved changes, and a save counts as done once the action is
 * disabled. Answers have to be queued in the DialogScript before the call, because the form asks
 * and reads the reply inside it. The last test does the same inside a running application loop.
 */
#include "tests/app/MainFormTestSupport.h"

#include "app/VeltoMain.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/Timer.h"

#include <QPointer>
#include <QTimer>

namespace {

// A project with two frames, modified.
void MakeModifiedProject(TAVIForm& form)
{
  for (int i = 0; i < 2; ++i) {
    TFrameRecord frame;
    frame.FrameBitmap = std::make_unique<TBitmap>();
    frame.SourceBitmap = std::make_unique<TFrameSource>(TBitmap());
    frame.FileName = "frame.bmp";
    // The record holds its bitmaps in unique pointers, so it can only be moved; the form owns them
    // from here on.
    form.AppendFrame(std::move(frame));
  }
  // Set after the frames are added, so the project ends up modified whatever AppendFrame does to
  // the action.
  form.ActionSaveProject->SetEnabled(true);
}

// What the save command does when it saves: the project is no longer modified.
void SaveSucceeds(TAVIForm& form)
{
  // Replaces the form's own handler, so no file dialog opens. The handler keeps a reference to the
  // form and must not run after the form is gone.
  form.ActionSaveProject->OnExecute = [&form](TObject*) { form.ActionSaveProject->SetEnabled(false); };
}

} // namespace

TEST_F(MainFormTest, UnmodifiedProjectClosesWithoutAsking)
{
  TAVIForm& form = Make();
  DialogScript script;  // any box would fail the test
  // Starts as the opposite of the expected result, so a handler that never writes it fails the
  // test. The other tests do the same.
  bool canClose = false;
  form.FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_TRUE(script.Log().empty());
  // The flag stays set after an allowed close; a refused one has to clear it.
  EXPECT_TRUE(form.FClosing);
}

TEST_F(MainFormTest, ModifiedProjectAsksTheSaveQuestion)
{
  TAVIForm& form = Make();
  MakeModifiedProject(form);
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDNO));
  bool canClose = false;
  form.FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  // An ASSERT, since reading entry 0 of an empty log would be out of range.
  ASSERT_EQ(script.Log().size(), 1u);
  const DialogRecord& box = script.Log()[0];
  EXPECT_EQ(box.Text, "Сохранить изменения в проекте?");
  EXPECT_EQ(box.Caption, "Информация");
  EXPECT_EQ(box.Buttons, QStringList({"Да", "Нет", "Отмена"}));
  // No goes on: the frames and the running-text font are released.
  EXPECT_TRUE(form.FFrameBitmaps.empty());
  EXPECT_TRUE(form.FSourceBitmaps.empty());
  EXPECT_FALSE(form.FTextFont);
}

TEST_F(MainFormTest, CancelKeepsTheProjectAndClearsTheClosingFlag)
{
  TAVIForm& form = Make();
  MakeModifiedProject(form);
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDCANCEL));
  bool canClose = true;
  form.FormCloseQuery(nullptr, canClose);
  EXPECT_FALSE(canClose);
  EXPECT_FALSE(form.FClosing);
  EXPECT_EQ(form.FFrameBitmaps.size(), 2u);
  EXPECT_EQ(form.FSourceBitmaps.size(), 2u);
  // Frames and font are released only once the answer lets the close go on, so after Cancel the
  // form is still usable.
  EXPECT_TRUE(form.FTextFont);
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(MainFormTest, YesWithoutASaveKeepsTheWindowOpen)
{
  TAVIForm& form = Make();
  MakeModifiedProject(form);
  DialogScript script;
  // Save-as cancelled: the command runs and saves nothing.
  bool saveRan = false;
  // The action stays enabled after this handler, which is how the form can tell that nothing was
  // saved.
  form.ActionSaveProject->OnExecute = [&](TObject*) { saveRan = true; };
  script.Queue(DialogAnswer::Button(IDYES));
  bool canClose = true;
  form.FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(saveRan);
  EXPECT_FALSE(canClose);
  EXPECT_FALSE(form.FClosing);
  EXPECT_EQ(form.FFrameBitmaps.size(), 2u);
}

TEST_F(MainFormTest, FailedSaveKeepsTheWindowOpen)
{
  TAVIForm& form = Make();
  MakeModifiedProject(form);
  DialogScript script;
  form.ActionSaveProject->OnExecute = [](TObject*) { throw EWriteError(QStringLiteral("Disk full")); };
  script.Queue(DialogAnswer::Button(IDYES));
  script.Queue(DialogAnswer::Button(IDOK));  // the error box
  // The write error must not escape from CloseQuery: it ends as an error box and a refused close.
  EXPECT_FALSE(form.CloseQuery());
  ASSERT_EQ(script.Log().size(), 2u);
  // The exception text has no full stop; the box adds one. Entry 0 is the save question.
  EXPECT_EQ(script.Log()[1].Text, "Disk full.");
  EXPECT_FALSE(form.FClosing);
  EXPECT_EQ(form.FFrameBitmaps.size(), 2u);
}

TEST_F(MainFormTest, YesThatSavesCloses)
{
  TAVIForm& form = Make();
  MakeModifiedProject(form);
  SaveSucceeds(form);
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDYES));
  bool canClose = false;
  form.FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_TRUE(form.FFrameBitmaps.empty());
}

TEST_F(MainFormTest, SaveQuestionDecidesWhetherACommandGoesOn)
{
  // One row per outcome of QuerySaveChanges. Saves tells whether the save command clears the
  // modified flag, GoesOn is the expected return value.
  struct Case {
    const char* Name;
    bool Modified;
    int Answer;  // 0: no question expected
    bool Saves;
    bool GoesOn;
  };
  const Case cases[] = {
      {"unmodified", false, 0, false, true},
      {"no", true, IDNO, false, true},
      {"cancel", true, IDCANCEL, false, false},
      {"yes, saved", true, IDYES, true, true},
      {"yes, not saved", true, IDYES, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TAVIForm& form = Make();
    // No frames are needed: the state of the action alone decides whether the question appears.
    form.ActionSaveProject->SetEnabled(c.Modified);
    if (c.Saves)
      SaveSucceeds(form);
    // Created inside the loop, so the log and the pending answers start empty for each row.
    DialogScript script;
    if (c.Answer)
      script.Queue(DialogAnswer::Button(c.Answer));
    // Yes in a project without a file opens the save-as dialog; cancelled, nothing is saved.
    const bool saveAs = c.Answer == IDYES && !c.Saves;
    // Here the form's own save handler runs, as SaveSucceeds did not replace it, and its dialog
    // needs a second answer.
    if (saveAs)
      script.Queue(DialogAnswer::Cancel());
    EXPECT_EQ(form.QuerySaveChanges(), c.GoesOn);
    // "unmodified" gives 0 boxes, "yes, saved" gives 1, and "yes, not saved" gives 2: the question
    // and the save-as dialog.
    EXPECT_EQ(script.Log().size(), c.Answer ? (saveAs ? 2u : 1u) : 0u);
    // An answer left over would mean that an expected box never opened.
    EXPECT_EQ(script.PendingAnswers(), 0u);
  }
}

TEST_F(MainFormTest, ClosingStopsThePlaybackFirst)
{
  TAVIForm& form = Make();
  MakeModifiedProject(form);
  form.PlaybackTimerId = form.PlaybackTimer->SetPeriodic(40, [] {});
  // Without a nonzero id here, the check for 0 at the end would prove nothing.
  ASSERT_NE(form.PlaybackTimerId, 0u);
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDCANCEL));
  bool canClose = true;
  form.FormCloseQuery(nullptr, canClose);
  // Stopped even though the close was refused, as the close begins with it.
  EXPECT_FALSE(form.PlaybackTimer->Active());
  EXPECT_EQ(form.PlaybackTimerId, 0u);
}

TEST_F(MainFormTest, ClosingFreesTheFrameCells)
{
  TAVIForm& form = Make();
  // A QPointer turns null when its object is deleted, so the test can see the deletion without
  // touching freed memory.
  QPointer<TPanel> cell = new TPanel(form.ScrollBox2);
  QPointer<TPanel> caption = new TPanel(cell.data());
  form.FCellPanels.push_back(cell);
  form.FCaptionPanels.push_back(caption);
  form.FThumbnails.push_back(std::make_unique<TBitmap>());
  // The project is unmodified, so no question comes up and no script is needed.
  bool canClose = false;
  form.FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_TRUE(cell.isNull());
  EXPECT_TRUE(caption.isNull());
  EXPECT_TRUE(form.FCellPanels.empty());
  EXPECT_TRUE(form.FCaptionPanels.empty());
  EXPECT_TRUE(form.FThumbnails.empty());
}

TEST_F(MainFormTest, EnglishSaveQuestion)
{
  TAVIForm& form = Make(Edition::English);
  form.ActionSaveProject->SetEnabled(true);
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDCANCEL));
  EXPECT_FALSE(form.QuerySaveChanges());
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Caption, "Information");
  EXPECT_EQ(script.Log()[0].Buttons, QStringList({"Yes", "No", "Cancel"}));
}

// Uses no fixture: RunApplication builds the form through CreateStartupForms, and the test reaches
// it as the global AVIForm.
TEST(MainFormRun, CancelKeepsTheProgramRunningUntilAnotherClose)
{
  DialogScript script;
  bool stillRunning = false;
  bool closingCleared = false;
  // A zero timer fires once the event loop runs, so this body executes inside RunApplication
  // below, while the captured locals are still alive.
  QTimer::singleShot(0, [&] {
    // With no form there is nothing to close and the loop would not end; terminating lets the test
    // fail instead of hang.
    if (!AVIForm) {
      Application->Terminate();
      return;
    }
    AVIForm->ActionSaveProject->SetEnabled(true);
    script.Queue(DialogAnswer::Button(IDCANCEL));
    AVIForm->ItemExit->Click();
    // Both flags are read between the two closes, as the second one ends the program.
    stillRunning = !Application->Terminated() && AVIForm->Visible();
    closingCleared = !AVIForm->FClosing;
    // Cancel saved nothing, so the action is still enabled and the second close asks again.
    script.Queue(DialogAnswer::Button(IDNO));
    AVIForm->Close();
  });
  EXPECT_EQ(RunApplication(CreateStartupForms), 0);
  EXPECT_TRUE(stillRunning);
  EXPECT_TRUE(closingCleared);
  EXPECT_EQ(script.Log().size(), 2u);
}
