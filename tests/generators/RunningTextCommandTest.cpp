// The running-text command and its dialog.
#include "generators/FormText.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSubImage.h"
#include "platform/Canvas.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"
#include "tests/generators/GeneratorTestSupport.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

// Sets up a project form with a running text, and either runs the add-text command with a scripted
// dialog or builds the dialog alone. In a command run the dialog's add button writes a GIF into
// the test folder, then the command reads that file back and turns its images into frames. Tests
// use the gap between those two steps to swap the file.
class RunningTextCommandTest : public GeneratorTest {
protected:
  // The work folder is the test's own folder, so a plain run writes Velto.gif there and adds three
  // frames. The English tests call Project themselves and set the fields they need.
  TAVIForm& TextProject(int count, int current)
  {
    TAVIForm& form = Project(count, current);
    form.FWorkFolder = dir;
    form.FRunningTextBaseName = "Velto";
    form.FRunningText = "abc";
    form.FTextFrameCount = 3;
    return form;
  }

  // Runs the command; fill acts on the dialog once it is up, and the dialog
  // must have been closed by it.
  static void RunCommand(TAVIForm& form, const std::function<void(TFormText&)>& fill)
  {
    EXPECT_TRUE(RunDialogCommand<TFormText>([&form] { form.ActionAddTextExecute(nullptr); }, fill));
  }

  // The delays (hundredths) of the images of a written GIF.
  static std::vector<int> GifDelays(const QString& path)
  {
    TGIFImage image;
    image.LoadFromFile(path);
    std::vector<int> delays;
    for (int i = 0; i < image.Images().GetCount(); ++i) {
      // An image without the extension counts as -1, which keeps it apart from a real delay of 0.
      const auto* control = image.Images().GetImage(i)->GraphicControlExtension();
      delays.push_back(control ? control->GetDelay() : -1);
    }
    return delays;
  }

  // Folders are listed as well, because one test puts a folder at the GIF's path and others must
  // prove that nothing at all was created.
  QStringList Files() const { return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
};

} // namespace

// The insert path: frame 1 of 0..4 is current, so the three new frames take places 2 to 4 and the
// old frame 2 moves to 5, eight in all.
TEST_F(RunningTextCommandTest, BehindAFrameInTheMiddleTheFramesGoRelativeToItsRectangle)
{
  TAVIForm& form = TextProject(5, 1);
  form.SetFrameRect(1, {10, 20, 40, 30});
  // Switched off first, so that finding it enabled later proves the command did it.
  form.ActionSaveProject->SetEnabled(false);
  RunCommand(form, [](TFormText& dialog) {
    dialog.CSpinEditFrameLeft->SetValue(5); // the dialog's rectangle is not used here
    dialog.XiButton2->Click();
  });
  ASSERT_EQ(form.FrameCount(), 8);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(form.FFileNames[i], (dir + "Velto.gif").toStdString());
    // The new frames share one file; the index picks the image in it, 0 to 2 for frames 2 to 4.
    EXPECT_EQ(form.FSubImageIndexes[i], i - 2);
    // The rectangle is that of frame 1. The 5 typed in the dialog reaches only FTextEffectRect.
    EXPECT_EQ(form.FFrameRects[i], (MYRECT{10, 20, 40, 30})) << i;
    EXPECT_EQ(form.FDelays[i], 150);
  }
  EXPECT_EQ(form.FTextEffectRect, (MYRECT{5, 0, 40, 30}));
  EXPECT_EQ(form.FFileNames[5], "f2.bmp");
  // The selection moves from the old current frame to the first new one.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  EXPECT_TRUE(form.FSelectionShapes[2]->Visible());
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  // The moved frame keeps its own delay of 120 and does not take the 150 of the text frames.
  EXPECT_EQ(form.FDelayPanels[5]->Caption(), Txt("FrameDelayText").arg(120));
  EXPECT_TRUE(form.CellsInStep(8));
  EXPECT_EQ(form.StatusBar1->Panels()->Items(4)->Text(), Txt("StatusFrameCount").arg(8));
}

TEST_F(RunningTextCommandTest, InTheListViewTheFirstNewFrameIsSelectedAndShown)
{
  TAVIForm& form = TextProject(3, 2);
  form.ActionReportExecute(nullptr);
  ASSERT_FALSE(form.FPanelsView);
  // Set by hand, so the run starts from the last frame whatever the change of view left selected.
  form.FSelection = {2};
  RunCommand(form, [](TFormText& dialog) { dialog.XiButton2->Click(); });
  ASSERT_EQ(form.FrameCount(), 6);
  EXPECT_EQ(form.ListView1->Items()->Count(), 6);
  EXPECT_FALSE(form.ListView1->MultiSelect());
  // Three frames, 0 to 2, were there before, so the first new one is 3.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{3}));
  EXPECT_TRUE(form.ListView1->Items()->Item(3)->Selected());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(RunningTextCommandTest, TheEnglishEditionAppendsTheImagesAndGivesThemTheRectangle)
{
  TAVIForm& form = Project(2, 1, 1, Edition::English);
  form.FWorkFolder = dir;
  form.FRunningTextBaseName = "Velto";
  form.FRunningText = "abc";
  form.FTextFrameCount = 2;
  // Placed away from the origin, so that the {0, 4, 40, 30} expected below can come only from the
  // dialog and not from the frame in front.
  form.SetFrameRect(1, {10, 20, 40, 30});
  RunCommand(form, [](TFormText& dialog) {
    dialog.CSpinEditFrameTop->SetValue(4);
    dialog.XiButton2->Click();
  });
  ASSERT_EQ(form.FrameCount(), 4);
  for (int i = 2; i < 4; ++i) {
    EXPECT_EQ(form.FFrameRects[i], (MYRECT{0, 4, 40, 30})) << i;
    EXPECT_EQ(form.FGifOptions[i].ReductionBit, 8) << i;
  }
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
}

// The append path: with the last frame current, the new frames take the dialog's rectangle, unlike
// frames inserted in the middle.
TEST_F(RunningTextCommandTest, BehindTheLastFrameTheDialogsRectangleAndOptionsGoToTheNewFrames)
{
  TAVIForm& form = TextProject(5, 4);
  GIFOPTIONS options = form.FGifOptions[4];
  // Makes the current last frame transparent, to show that the new frames do not inherit its
  // options.
  options.GIFTransparent = true;
  form.SetGifOptions(4, options);
  RunCommand(form, [](TFormText& dialog) {
    dialog.CSpinEditFrameLeft->SetValue(5);
    dialog.CSpinEditFrameTop->SetValue(6);
    dialog.XiButton2->Click();
  });
  ASSERT_EQ(form.FrameCount(), 8);
  EXPECT_EQ(form.FTextEffectRect, (MYRECT{5, 6, 40, 30}));
  for (int i = 5; i < 8; ++i) {
    EXPECT_EQ(form.FFrameRects[i], form.FTextEffectRect) << i;
    EXPECT_EQ(form.FGifOptions[i].ReductionBit, 8) << i;
    EXPECT_FALSE(form.FGifOptions[i].GIFTransparent) << i;
  }
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{5}));
  // Frame 5 of 0..7 has a neighbour on both sides, so it can move either way.
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(RunningTextCommandTest, AnAppendOfFewerFramesTouchesOnlyThoseAndShowsTheLast)
{
  TAVIForm& form = TextProject(3, 2);
  RunCommand(form, [this](TFormText& dialog) {
    dialog.XiButton2->Click();
    // Something replaced the file before the command read it.
    WriteFixtureGif(dir + "Velto.gif", 0, 0, {{}});
  });
  // The number of new frames follows the images found in the file, not FTextFrameCount: 3 + 1 = 4,
  // although the dialog wrote three.
  ASSERT_EQ(form.FrameCount(), 4);
  EXPECT_EQ(form.FFrameRects[3], form.FTextEffectRect);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{3}));
  // The single new frame is also the last, so there is nowhere further down to go.
  EXPECT_FALSE(form.ActionDown->Enabled());
}

TEST_F(RunningTextCommandTest, ARejectedAppendLeavesTheProjectAsItWas)
{
  TAVIForm& form = TextProject(3, 2);
  form.ActionSaveProject->SetEnabled(false);
  DialogScript script;
  // Answers the error box that the command raises after the dialog has closed; the log below
  // checks that it was the only one.
  script.Queue(DialogAnswer::Button(IDOK));
  RunCommand(form, [this](TFormText& dialog) {
    dialog.XiButton2->Click();
    WriteFileBytes(dir + "Velto.gif", "not a picture");
  });
  EXPECT_EQ(form.FrameCount(), 3);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Это не GIF.");
}

TEST_F(RunningTextCommandTest, ADamagedFileOnTheInsertPathLeavesTheProjectAsItWas)
{
  // Frame 0 of three is current, so this run inserts where the previous test appended. There the
  // failure ended in a message box; here it leaves the command as an exception.
  TAVIForm& form = TextProject(3, 0);
  bool shown = false;
  // The command is called directly, not through RunCommand, because its exception has to reach
  // EXPECT_ANY_THROW.
  TModalWatch watch = WhenFormShownModal([this, &shown](TForm* window) {
    shown = true;
    dynamic_cast<TFormText*>(window)->XiButton2->Click();
    // Sixteen bytes keep the GIF signature but cut the file off before any complete image, so it
    // fails as a damaged GIF and not as some other kind of file.
    WriteFileBytes(dir + "Velto.gif", FixtureGifBytes(0, 0, {{}}).left(16));
  });
  // The error goes on to the exception box of the handler that ran the command.
  EXPECT_ANY_THROW(form.ActionAddTextExecute(nullptr));
  // An exception thrown before the dialog opened would also satisfy the check above; this one
  // rules that out.
  EXPECT_TRUE(shown);
  EXPECT_EQ(form.FrameCount(), 3);
  EXPECT_TRUE(form.CellsInStep(3));
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
  // The cursor has to be restored even when the command is left by an exception.
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(RunningTextCommandTest, CancelChangesNothing)
{
  TAVIForm& form = TextProject(3, 1);
  // A marker value: if it is still there afterwards, the cancelled run did not record a file.
  form.FEffectGifFile = "before";
  form.ActionSaveProject->SetEnabled(false);
  RunCommand(form, [](TFormText& dialog) { dialog.XiButton3->Click(); });
  EXPECT_EQ(form.FrameCount(), 3);
  EXPECT_EQ(form.FEffectGifFile, "before");
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(RunningTextCommandTest, AddTakesTheFirstFreeNameAndWritesTheFrameTime)
{
  TAVIForm& form = TextProject(2, 0);
  // Written to the GIF in hundredths with the remainder dropped: 305 / 10 gives 30.
  form.FGifDelay = 305;
  // The content does not matter. Both names count as taken because the files exist, which leaves
  // Velto2.gif as the first free one.
  WriteFileBytes(dir + "Velto.gif", "x");
  WriteFileBytes(dir + "Velto1.gif", "x");
  auto dialog = std::make_unique<TFormText>(nullptr);
  // Calls the handler without showing the dialog or running the command, so only the writing of
  // the file is tested and no frames are added.
  dialog->XiButton2Click(nullptr);
  EXPECT_EQ(form.FEffectGifFile, dir + "Velto2.gif");
  EXPECT_EQ(GifDelays(dir + "Velto2.gif"), (std::vector<int>{30, 30, 30}));
  const QByteArray bytes = ReadFileBytes(dir + "Velto2.gif");
  // The explicit lengths here and below are needed because the patterns contain zero bytes, at
  // which a plain C string would end. 0x1E is the same 30, and the count of 3 means one block for
  // each frame.
  EXPECT_EQ(bytes.count(QByteArray("\x21\xF9\x04\x00\x1E\x00\x00\x00", 8)), 3);
  EXPECT_EQ(bytes.count(QByteArray("NETSCAPE2.0\x03\x01\x00\x00\x00", 16)), 1);
  EXPECT_EQ(form.FTextFrameCount, 3);
  EXPECT_EQ(form.FRunningText, "abc");
  EXPECT_EQ(form.FTextDirection, 0);
}

TEST_F(RunningTextCommandTest, ACancelledFolderChoiceKeepsTheDialogOpenAndWritesNothing)
{
  TAVIForm& form = TextProject(2, 0);
  const NoDataFolder noData;
  // This folder does not exist, so the add button has to ask for another one, and the script
  // cancels that question.
  form.FWorkFolder = dir + "gone/";
  form.FEffectGifFile = "before";
  DialogScript script;
  script.Queue(DialogAnswer::Cancel());
  bool stayedOpen = false;
  RunCommand(form, [&](TFormText& dialog) {
    dialog.XiButton2->Click();
    // Read before the next click, which closes the dialog and would overwrite the result. mrNone
    // means the modal loop would have gone on.
    stayedOpen = dialog.ModalResult() == mrNone;
    // RunCommand expects a closed dialog, so the test has to cancel it in the end.
    dialog.XiButton3->Click();
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(form.FEffectGifFile, "before");
  EXPECT_EQ(form.FrameCount(), 2);
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(RunningTextCommandTest, AnUnwritableFileKeepsTheDialogOpenWithTheErrorShown)
{
  TAVIForm& form = TextProject(2, 0);
  // A folder where the file would go: the save cannot replace it.
  QDir().mkpath(dir + "Velto.gif");
  form.FEffectGifFile = "before";
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  bool stayedOpen = false;
  RunCommand(form, [&](TFormText& dialog) {
    dialog.XiButton2->Click();
    stayedOpen = dialog.ModalResult() == mrNone;
    dialog.XiButton3->Click();
  });
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Icon, MB_ICONERROR);
  EXPECT_EQ(form.FEffectGifFile, "before");
  EXPECT_EQ(form.FrameCount(), 2);
  // The folder is the sole entry, so the failed save left no partial or temporary file beside it.
  EXPECT_EQ(Files(), QStringList{"Velto.gif"});
  EXPECT_TRUE(QFileInfo(dir + "Velto.gif").isDir());
}

TEST_F(RunningTextCommandTest, TheDialogStartsFromTheProjectAndLeftToRight)
{
  TAVIForm& form = TextProject(2, 1);
  form.FTextDirection = 2;
  form.FTextStartX = 7;
  form.FTextLeft = 9;
  form.FTextFrameCount = 5000; // beyond the box: the dialog keeps it
  {
    TFormText dialog(nullptr);
    // Direction, start X and left are not taken over from the project: the 2, 7 and 9 set above
    // all come up as 0.
    EXPECT_EQ(dialog.Direction(), 0);
    EXPECT_EQ(dialog.FStartX, 0);
    EXPECT_EQ(dialog.FFrameLeft, 0);
    EXPECT_EQ(dialog.FFrameWidth, 40);
    EXPECT_EQ(dialog.FFrameHeight, 30);
    EXPECT_EQ(dialog.FFrameCount, 5000);
    // The box stops at its limit of 1000 while FFrameCount keeps 5000, so the two may differ until
    // the user edits the box.
    EXPECT_EQ(dialog.CSpinEditNumber->Value(), 1000);
    EXPECT_EQ(dialog.FFrameTime, 150);
    EXPECT_EQ(dialog.XPEdit1->Text(), "abc");
    EXPECT_EQ(dialog.CSpinEditTop->MaxValue(), 200);
    EXPECT_EQ(dialog.CSpinEditDuration->MaxValue(), 32000);
    EXPECT_EQ(dialog.XiButton2->Caption(), "Добавить");
    EXPECT_EQ(dialog.Panel8->Width(), 200 + 2 * dialog.FMargin);
  }
  // The dialog picks its frame time while it is being built, so another output type needs a new
  // dialog to show: 40 here instead of 150.
  form.FOutputType = 0;
  TFormText dialog(nullptr);
  EXPECT_EQ(dialog.FFrameTime, 40);
}

TEST_F(RunningTextCommandTest, TheEnglishDialogHasItsOwnControlsAndLimits)
{
  TAVIForm& form = Project(1, 0, 1, Edition::English);
  form.FRunningText = "abc";
  form.FTextFrameCount = 3;
  TFormText dialog(nullptr);
  EXPECT_EQ(dialog.Caption(), "Adding of frames with text");
  // An ASSERT, because the pointer is used below. This edition has the radio group in place of the
  // separate direction buttons.
  ASSERT_NE(dialog.RadioGroup1, nullptr);
  EXPECT_EQ(dialog.XPRButton1, nullptr);
  EXPECT_EQ(dialog.RadioGroup1->Items()->Count(), 4);
  // The members are shared by both editions, but the components behind them carry other names
  // here, so a lookup by component name would differ between editions.
  EXPECT_EQ(dialog.XPEdit1->Name(), "Edit1");
  EXPECT_EQ(dialog.XiButton2->Name(), "XiButton1");
  EXPECT_EQ(dialog.XiButton2->Caption(), "Add");
  EXPECT_EQ(dialog.CSpinEditDuration->MaxValue(), 100000);
  dialog.RadioGroup1->SetItemIndex(1);
  EXPECT_EQ(dialog.Direction(), 1);
  // Right to left starts at the right edge of the frame, which is 40 wide.
  EXPECT_EQ(dialog.FStartX, 40);
}

TEST_F(RunningTextCommandTest, DirectionsSetTheirStartValues)
{
  // The returned form is not needed, but the project must be set up before the dialog, which takes
  // its starting values from it.
  TextProject(1, 0);
  TFormText dialog(nullptr);
  dialog.XPRButton2->SetChecked(true);
  EXPECT_EQ(dialog.FStartX, 40);
  EXPECT_EQ(dialog.CSpinEditLeft->Value(), 40);
  dialog.XPRButton4->SetChecked(true);
  EXPECT_EQ(dialog.FStartX, 0);
  // Bottom to top starts at the lower edge, the height of 30, and start X returns to 0.
  EXPECT_EQ(dialog.FStartY, 30);
  // A narrower rectangle moves the right-to-left start with it.
  dialog.XPRButton2->SetChecked(true);
  dialog.CSpinEditWidth->SetValue(25);
  EXPECT_EQ(dialog.FPreview->Width(), 25);
  EXPECT_EQ(dialog.FStartX, 25);
  // The largest left position shrinks as the frame widens, so that the frame's right edge stays
  // within the panel.
  EXPECT_EQ(dialog.CSpinEditFrameLeft->MaxValue(), dialog.Panel8->Width() - 25);
}

TEST_F(RunningTextCommandTest, DefaultsRestoreCountTimeAndFontAndAddUsesThem)
{
  TAVIForm& form = TextProject(2, 0);
  // The size the defaults button has to bring back after the font dialog has set 30.
  form.FTextFont->SetSize(11);
  RunCommand(form, [this](TFormText& dialog) {
    dialog.CSpinEditNumber->SetValue(7);
    dialog.CSpinEditDuration->SetValue(500);
    {
      // The script lives only for this block, so its font answer serves this one click.
      DialogScript script;
      QFont big(QStringLiteral("Sans"), 30);
      script.Queue(DialogAnswer::Font(big, clRed));
      dialog.XiButton5->Click();
    }
    EXPECT_EQ(dialog.FFrameCount, 7);
    EXPECT_EQ(dialog.FPreview->Canvas()->Font()->Size(), 30);
    dialog.XiButton4->Click();
    EXPECT_EQ(dialog.FFrameCount, 3);
    EXPECT_EQ(dialog.CSpinEditNumber->Value(), 3);
    EXPECT_EQ(dialog.FFrameTime, 150);
    EXPECT_EQ(dialog.CSpinEditDuration->Value(), 150);
    EXPECT_EQ(dialog.FPreview->Canvas()->Font()->Size(), 11);
    dialog.XiButton2->Click();
    // The restored 150 is written as 15 hundredths, three times. The 7 frames and the time of 500
    // entered earlier leave no trace.
    EXPECT_EQ(GifDelays(dir + "Velto.gif"), (std::vector<int>{15, 15, 15}));
  });
  EXPECT_EQ(form.FTextFont->Size(), 11);
  EXPECT_EQ(form.FrameCount(), 5);
}

TEST_F(RunningTextCommandTest, ADragBlockedOnOneAxisStillMovesOnTheOther)
{
  TextProject(1, 0);
  TFormText dialog(nullptr);
  dialog.PaintTextMouseDown(dialog.PaintText, mbLeft, {}, 10, 10);
  // Far right (out of the canvas) and 20 down.
  dialog.PaintTextMouseMove(dialog.PaintText, {}, 10 + 500, 10 + 20);
  dialog.PaintTextMouseUp(dialog.PaintText, mbLeft, {}, 10 + 500, 10 + 20);
  // The step of 500 is refused as a whole: left stays at 0 and is not pushed to the far edge,
  // while top still takes its 20.
  EXPECT_EQ(dialog.FFrameLeft, 0);
  EXPECT_EQ(dialog.FFrameTop, 20);
  EXPECT_EQ(dialog.CSpinEditFrameTop->Value(), 20);
  EXPECT_EQ(dialog.CSpinEditFrameLeft->Value(), 0);
  // Not while the preview runs.
  dialog.ToolButTextRunClick(nullptr);
  dialog.PaintTextMouseDown(dialog.PaintText, mbLeft, {}, 10, 10);
  EXPECT_FALSE(dialog.FDragging);
  dialog.ToolButTextStopClick(nullptr);
}

TEST_F(RunningTextCommandTest, ThePreviewRunsThroughTheFramesAndLocksTheSettings)
{
  TextProject(1, 0);
  TFormText dialog(nullptr);
  dialog.ToolButTextRunClick(nullptr);
  EXPECT_TRUE(dialog.Timer1->Enabled());
  EXPECT_EQ(dialog.Timer1->Interval(), 150u);
  // The settings are locked during the run, so count, time and rectangle cannot change under the
  // timer.
  EXPECT_FALSE(dialog.Panel2->Enabled());
  EXPECT_FALSE(dialog.XiButton4->Enabled());
  EXPECT_FALSE(dialog.ToolButTextRun->Enabled());
  EXPECT_TRUE(dialog.ToolButTextStop->Enabled());
  for (int i = 0; i < 4; ++i)
    dialog.Timer1Timer(nullptr);
  EXPECT_EQ(dialog.FTick, 1); // three frames: back to the first after the third
  dialog.ToolButTextStopClick(nullptr);
  EXPECT_FALSE(dialog.Timer1->Enabled());
  EXPECT_TRUE(dialog.Panel2->Enabled());
  EXPECT_TRUE(dialog.ToolButTextRun->Enabled());
  // Starts as false, so a true afterwards must have been set by the close handler.
  bool canClose = false;
  // Started again so that the timer is running when the dialog is asked to close; the query itself
  // must stop it.
  dialog.ToolButTextRunClick(nullptr);
  dialog.FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_FALSE(dialog.Timer1->Enabled());
}
