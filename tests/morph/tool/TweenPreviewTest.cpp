// The blend tool's parameters, frames and preview, its log and popup, and
// the window's life from show to close.
#include "tests/morph/tool/TweenTestSupport.h"

#include "platform/TextFile.h"
#include "platform/Timer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"

#include <QTextCursor>

#include <array>
#include <vector>

namespace {

using TweenPreview = TweenTest;

// The colour bytes of a pixel of a 24-bit bitmap.
std::array<uint8_t, 3> At(const TBitmap& bitmap, int x, int y)
{
  // Three bytes for each pixel, so the bitmap must have 24 bits per pixel and x and y must lie
  // inside it.
  const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
  // The bytes come in their stored order of blue, green and red. For a patterned test picture
  // these are x, y and the picture's own number.
  return {p[0], p[1], p[2]};
}

TEST_F(TweenPreview, CounterAndFramesFollowRangeAndStep)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", *GreyBitmap(20, 20, 255)));
  Load(2, Bmp("two.bmp", *GreyBitmap(20, 20, 0)));
  // The counter for the range and step the window opens with: 100 / 10.
  EXPECT_EQ(form.Panel5->Caption(), QStringLiteral("10"));
  form.RadioGroup1->SetItemIndex(1); // R 100
  form.RadioGroup2->SetItemIndex(2); // S 15
  EXPECT_EQ(form.FBlendRange, 100);
  EXPECT_EQ(form.FBlendStep, 15);
  // 100 / 15 is 6.67. The counter shows the whole part, 6, while the build rounds up and makes 7
  // frames.
  EXPECT_EQ(form.Panel5->Caption(), QStringLiteral("6"));
  form.ActionTweenStartExecute(nullptr);
  EXPECT_EQ(form.FFrames.size(), 7u);
  // The choices are locked while the preview plays, so it is stopped before they are changed.
  form.ActionTweenStopExecute(nullptr);

  form.RadioGroup1->SetItemIndex(0); // R 50
  form.RadioGroup2->SetItemIndex(4); // S 25
  EXPECT_EQ(form.Panel5->Caption(), QStringLiteral("2"));
  form.ActionTweenStartExecute(nullptr);
  // 50 / 25 has no remainder, so the counter and the build agree here.
  EXPECT_EQ(form.FFrames.size(), 2u);
}

TEST_F(TweenPreview, BlendPassesOfRangeHundredStepTen)
{
  TFormTween& form = Open();
  // White over black: the byte read from a frame tells directly how far picture 1 has come
  // through.
  Load(1, Bmp("one.bmp", *GreyBitmap(8, 8, 255)));
  Load(2, Bmp("two.bmp", *GreyBitmap(8, 8, 0)));
  form.ActionTweenStartExecute(nullptr);
  std::vector<int> bytes;
  for (const auto& frame : form.FFrames)
    bytes.push_back(frame->ScanLine(3)[5]);
  // Frame 0 is picture 2 itself. Frame k then mixes k times 10 percent of picture 1 into the frame
  // before it, with both products cut to whole numbers. Frame 3: 255 * 0.3 gives 76, 71 * 0.7
  // gives 49, together 125. The last one therefore ends at 229 + 25 = 254 and not at 255.
  EXPECT_EQ(bytes, (std::vector<int>{0, 25, 71, 125, 177, 215, 239, 249, 253, 254}));
}

TEST_F(TweenPreview, FramesCoverTheOverlapAndShowWherePictureOneLies)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", 100, 80, 1));
  Load(2, Bmp("two.bmp", 200, 150, 2));
  Drag(30, 30, -20, 10);
  ASSERT_EQ(Placement(), QPoint(-20, 10));
  form.ActionTweenStartExecute(nullptr);
  ASSERT_FALSE(form.FFrames.empty());
  const TBitmap& first = *form.FFrames[0];
  // Twenty columns of picture 1 hang over the left edge: 100 - 20 = 80 wide. Its full height of 80
  // fits between 10 and 150.
  EXPECT_EQ(first.Width(), 80);
  EXPECT_EQ(first.Height(), 80);
  // Q from (0, 10) of picture 2: blue x, green y.
  EXPECT_EQ(At(first, 0, 0), (std::array<uint8_t, 3>{0, 10, 2}));
  EXPECT_EQ(form.PaintBox3->Width(), 200);
  // The first tick shows frame 0 and the second frame 1, which the preview is compared with below.
  Tick(2);
  const TBitmap& preview = *form.FPreview;
  ASSERT_EQ(preview.Width(), 200);
  EXPECT_EQ(At(preview, 0, 10), At(*form.FFrames[1], 0, 0));
  // The opposite corner of the frame: 0 + 79 across and 10 + 79 down. One pixel further right,
  // picture 2 must show through.
  EXPECT_EQ(At(preview, 79, 89), At(*form.FFrames[1], 79, 79));
  EXPECT_EQ(At(preview, 80, 10), (std::array<uint8_t, 3>{80, 10, 2})); // picture 2 beside it
  EXPECT_EQ(At(preview, 0, 9), (std::array<uint8_t, 3>{0, 9, 2}));

  // Dragging is refused while the preview plays, so it has to stop before the picture can be
  // moved.
  form.ActionTweenStopExecute(nullptr);
  Drag(30, 30, 170, 90); // to (150, 100)
  ASSERT_EQ(Placement(), QPoint(150, 100));
  form.ActionTweenStartExecute(nullptr);
  // Now picture 1 hangs over the right and lower edges: 200 - 150 and 150 - 100 leave 50 x 50.
  EXPECT_EQ(form.FFrames[0]->Width(), 50);
  EXPECT_EQ(form.FFrames[0]->Height(), 50);
  EXPECT_EQ(At(*form.FFrames[0], 0, 0), (std::array<uint8_t, 3>{150, 100, 2}));
}

TEST_F(TweenPreview, PlaysEachFrameOnceAndStopsOnTheLast)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", *GreyBitmap(10, 10, 255)));
  Load(2, Bmp("two.bmp", *GreyBitmap(10, 10, 0)));
  form.CSpinEdit1->SetValue(250);
  form.ActionTweenStartExecute(nullptr);
  EXPECT_TRUE(form.Timer1->Enabled());
  EXPECT_EQ(form.Timer1->Interval(), 250u);
  EXPECT_FALSE(form.ActionTweenStart->Enabled());
  EXPECT_TRUE(form.ActionTweenStop->Enabled());
  EXPECT_FALSE(form.RadioGroup1->Enabled());
  EXPECT_FALSE(form.RadioGroup2->Enabled());
  EXPECT_FALSE(form.CSpinEdit1->Enabled());

  // Editing does nothing while the preview plays.
  form.ItemFix1Click(nullptr);
  form.Order1Click(nullptr);
  Drag(0, 0, 3, 3);
  EXPECT_EQ(Placement(), QPoint(0, 0));
  EXPECT_EQ(form.XiPanel1->Caption(), QStringLiteral("one.bmp"));
  // Taken after the refused edits. Neither playing nor stopping may add to the log.
  const int lines = Log().size();

  // Nine ticks show frames 0 to 8 with the timer still on. The tenth shows the last frame and
  // stops at once, without an extra tick.
  for (int i = 0; i < 9; ++i) {
    Tick();
    EXPECT_EQ(form.FPreview->ScanLine(0)[0], form.FFrames[static_cast<size_t>(i)]->ScanLine(0)[0]);
    EXPECT_TRUE(form.Timer1->Enabled());
  }
  Tick();
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_TRUE(form.ActionTweenStart->Enabled());
  EXPECT_FALSE(form.ActionTweenStop->Enabled());
  EXPECT_TRUE(form.RadioGroup1->Enabled());
  EXPECT_TRUE(form.CSpinEdit1->Enabled());
  EXPECT_EQ(form.FPreview->ScanLine(0)[0], 254); // the last frame stays
  EXPECT_EQ(Log().size(), lines);
}

TEST_F(TweenPreview, StartReusesTheFramesUntilSomethingChanges)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", 10, 10, 1));
  Load(2, Bmp("two.bmp", 10, 10, 2));
  form.ActionTweenStartExecute(nullptr);
  // The bitmap's address stands for its identity: an unchanged address after the second start
  // means the frames were not built again.
  const TBitmap* first = form.FFrames[0].get();
  EXPECT_FALSE(form.FFramesDirty);
  form.ActionTweenStopExecute(nullptr);
  form.ActionTweenStartExecute(nullptr);
  EXPECT_EQ(form.FFrames[0].get(), first);
  form.ActionTweenStopExecute(nullptr);
  // The frame duration alone makes them again, with the same result.
  TBitmap last;
  // A copy, since building the frames again replaces the bitmaps and a pointer to the old one
  // would no longer be valid.
  last.Assign(*form.FFrames.back());
  form.CSpinEdit1->SetValue(300);
  EXPECT_TRUE(form.FFramesDirty);
  form.ActionTweenStartExecute(nullptr);
  EXPECT_NE(form.FFrames[0].get(), first);
  EXPECT_TRUE(SameBitmaps(last, *form.FFrames.back()));
}

TEST_F(TweenPreview, CloseAndReopenGiveAnEmptyWindow)
{
  TFormTween& form = Open();
  // With the project open and both pictures loaded the include command is enabled, so the check
  // after reopening shows that closing turned it off.
  AVIForm->FProjectOpen = true;
  Load(1, Bmp("one.bmp", 10, 10, 1));
  Load(2, Bmp("two.bmp", 10, 10, 2));
  form.ItemFix1Click(nullptr);
  // The window is closed while the preview is playing, so closing also has to stop the timer
  // before the frames go.
  form.ActionTweenStartExecute(nullptr);
  form.Close();
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_TRUE(form.FFrames.empty());
  form.Show();
  EXPECT_TRUE(Log().isEmpty());
  for (TAction* action : {form.ActionTweenSave, form.ActionInclude, form.ActionTweenStart, form.ActionTweenStop})
    EXPECT_FALSE(action->Enabled()) << action->Name().toStdString();
  for (TMenuItem* item :
       {form.ItemFix1, form.ItemFix2, form.Order1, form.Restore1, form.Restore2, form.ItemSetSize1, form.ItemSetSize2})
    EXPECT_FALSE(item->Enabled()) << item->Name().toStdString();
  EXPECT_TRUE(form.XiPanel1->Caption().isEmpty());
  EXPECT_TRUE(form.XiPanel2->Caption().isEmpty());
  EXPECT_TRUE(form.FPicture1->Empty());
  EXPECT_TRUE(form.FSourcePicture2->Empty());
  EXPECT_FALSE(form.RadioGroup1->Enabled());
  EXPECT_EQ(form.Shape1->Width(), 0);
}

TEST_F(TweenPreview, IncludeFollowsTheProjectWhenActivated)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", 10, 10, 1));
  Load(2, Bmp("two.bmp", 10, 10, 2));
  EXPECT_FALSE(form.ActionInclude->Enabled());
  // Setting the field tells the tool nothing; the command follows when the window is activated.
  AVIForm->FProjectOpen = true;
  form.FormActivate(nullptr);
  EXPECT_TRUE(form.ActionInclude->Enabled());
}

TEST_F(TweenPreview, PopupEnablesByTheLogAndItsSelection)
{
  TFormTween& form = Open();
  // The items are worked out when the menu pops up, so the handler is called again after each
  // change to the log or the selection.
  form.PopupMenu1Popup(nullptr);
  for (TMenuItem* item : {form.ItemSaveTxt, form.ItemCopyText, form.ItemCopyAll, form.ItemClear})
    EXPECT_FALSE(item->Enabled()) << item->Name().toStdString();
  Load(1, Bmp("one.bmp", 320, 240));
  form.PopupMenu1Popup(nullptr);
  // There is a log by now but no selection, so copying the whole is offered and copying a part is
  // not.
  EXPECT_FALSE(form.ItemCopyText->Enabled());
  EXPECT_TRUE(form.ItemCopyAll->Enabled());
  EXPECT_TRUE(form.ItemSaveTxt->Enabled());
  EXPECT_TRUE(form.ItemClear->Enabled());
  form.Memo1->SelectAll();
  form.PopupMenu1Popup(nullptr);
  EXPECT_TRUE(form.ItemCopyText->Enabled());
}

TEST_F(TweenPreview, LogIsSavedCopiedAndCleared)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", 320, 240));
  Load(2, Bmp("two.bmp", 200, 150));
  const QStringList lines = Log();
  // Three lines from each of the two loads.
  ASSERT_EQ(lines.size(), 6);

  const QString saved = dir + "log.txt";
  {
    DialogScript script;
    script.Queue(DialogAnswer::Files({saved}));
    form.ItemSaveTxtClick(nullptr);
  }
  // The file holds the lines in the same encoding and with the same line ends as the common text
  // writer produces.
  EXPECT_EQ(ReadFileBytes(saved), EncodeTextLines(lines));

  // Copy all takes the whole log, whatever is selected.
  QTextCursor cursor = form.Memo1->textCursor();
  // The first position sets the anchor and the second moves away from it, which selects the first
  // three characters.
  cursor.setPosition(0);
  cursor.setPosition(3, QTextCursor::KeepAnchor);
  form.Memo1->setTextCursor(cursor);
  form.ItemCopyTextClick(nullptr);
  EXPECT_EQ(Clipboard()->AsText(), lines[0].left(3));
  form.ItemCopyAllClick(nullptr);
  EXPECT_EQ(Clipboard()->AsText(), form.Memo1->Text());
  EXPECT_EQ(SplitTextLines(Clipboard()->AsText()), lines);

  form.ItemClearClick(nullptr);
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(TweenPreview, BreakButtonLogsWithoutATimeLine)
{
  TFormTween& form = Open();
  // Pressed with no build running: the request is noted and stays set, because it is the end of a
  // build that clears it.
  form.XiButton1Click(nullptr);
  EXPECT_TRUE(form.FAbortRequested);
  EXPECT_EQ(Log(), QStringList{QString::fromUtf8("Прервано пользователем")});
}

} // namespace
