// Deleting and moving the selected frames and copying the current one.
#include "platform/Canvas.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/frames/FrameTestSupport.h"

namespace {

// Fixture that builds a project from frames in memory and reads back names, delays and outlines,
// so that a test can compare the columns with what the views show.
class FrameOrderTest : public MainFormTest {
protected:
  // A project of count frames "f0".."f<count-1>" with delays 10, 20, ...,
  // in the list view or switched to the Panels view.
  TAVIForm& MakeProject(int count, bool panels, int outputType = 1)
  {
    TAVIForm& form = Make();
    // Starts in the list view, so that the Panels view is entered through its command, which
    // builds the cells for the frames already added.
    form.FPanelsView = false;
    form.FOutputType = outputType;
    for (int i = 0; i < count; ++i)
      form.AppendFrame(TestFrame("f" + std::to_string(i), static_cast<uint16_t>(10 * (i + 1)), 20, 15));
    if (panels)
      form.ActionPanelsExecute(nullptr);
    else
      form.ListView1->Items()->SetCount(count);
    // Switched off so that a test can tell whether the command marked the project as changed.
    form.ActionSaveProject->SetEnabled(false);
    return form;
  }

  // Selects the frames in the order given, as the user's clicks would.
  static void Select(TAVIForm& form, std::deque<int32_t> frames)
  {
    // Comes before the new selection is stored, because the old one is still needed to know what
    // to clear.
    form.ClearSelection();
    form.FSelection = std::move(frames);
    if (form.FPanelsView)
      for (const int i : form.FSelection)
        form.FSelectionShapes[i]->Show();
    form.ShowFrame(form.FSelection.front());
    form.UpdateActions(true);
    // Both moves are forced on, even for a frame at an end, so a move found disabled later was
    // disabled by the command.
    form.ActionUp->SetEnabled(true);
    form.ActionDown->SetEnabled(true);
  }

  static std::vector<std::string> Names(const TAVIForm& form)
  {
    return {form.FFileNames.begin(), form.FFileNames.end()};
  }
  static std::vector<uint16_t> Delays(const TAVIForm& form) { return {form.FDelays.begin(), form.FDelays.end()}; }
  static std::vector<bool> Outlines(const TAVIForm& form)
  {
    std::vector<bool> shown;
    for (TShape* shape : form.FSelectionShapes)
      shown.push_back(shape->Visible());
    return shown;
  }
};

} // namespace

TEST_F(FrameOrderTest, DeletingInTheListViewMakesTheFrameAtTheLowestPlaceCurrent)
{
  TAVIForm& form = MakeProject(6, false);
  form.ListView1->SetMultiSelect(true);
  form.ListView1->Items()->Item(1)->SetSelected(true);
  form.ListView1->Items()->Item(2)->SetSelected(true);
  // Rows 1 and 2 are marked in the control, but the selection is set to 4 and 2. Deletion must go
  // by this selection and leave none of the old row marks.
  Select(form, {4, 2});
  form.ActionDeleteExecute(nullptr);
  EXPECT_EQ(form.ListView1->SelCount(), 1);
  ASSERT_NE(form.ListView1->Selected(), nullptr);
  EXPECT_EQ(form.ListView1->Selected()->Index(), 2);
  EXPECT_EQ(Names(form), (std::vector<std::string>{"f0", "f1", "f3", "f5"}));
  // The lowest deleted place was 2, and with f2 and f4 gone f3 stands there and becomes current.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  EXPECT_EQ(form.ListView1->Items()->Count(), 4);
  EXPECT_FALSE(form.ListView1->MultiSelect());
  EXPECT_FALSE(form.FCurrentBitmap->Empty());
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionDelete->Enabled());
  EXPECT_TRUE(form.ActionPanels->Enabled());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  EXPECT_TRUE(form.ColumnsInStep());
}

TEST_F(FrameOrderTest, DeletingTheLastFramesOrAllLeavesNothingSelected)
{
  struct Case {
    std::deque<int32_t> Selected;
    std::vector<std::string> Left;
  };
  const Case cases[] = {
      {{3, 4}, {"f0", "f1", "f2"}},
      {{0, 1, 2, 3, 4}, {}},
  };
  for (const Case& c : cases) {
    TAVIForm& form = MakeProject(5, false);
    Select(form, c.Selected);
    form.ActionDeleteExecute(nullptr);
    EXPECT_EQ(Names(form), c.Left);
    EXPECT_TRUE(form.FSelection.empty());
    EXPECT_EQ(form.ListView1->Items()->Count(), static_cast<int>(c.Left.size()));
    // These commands work on the selected frames, so they must be off once nothing is selected.
    for (TAction* action : {form.ActionDelete, form.ActionUp, form.ActionDown, form.ActionCopy, form.ActionClone,
                            form.ActionRefresh, form.ActionProperties})
      EXPECT_FALSE(action->Enabled()) << action->Name().toStdString();
    EXPECT_TRUE(form.FCurrentBitmap->Empty());
    EXPECT_TRUE(form.ActionSaveProject->Enabled());
  }
}

TEST_F(FrameOrderTest, DeletingInThePanelsViewDropsCellsAndTheSelection)
{
  TAVIForm& form = MakeProject(4, true);
  Select(form, {1});
  form.ActionDeleteExecute(nullptr);
  EXPECT_EQ(Names(form), (std::vector<std::string>{"f0", "f2", "f3"}));
  ASSERT_TRUE(form.CellsInStep(3));
  // f2, with its delay of 30, has moved up into cell 1, so the captions have to be rewritten along
  // with the columns.
  EXPECT_EQ(form.FDelayPanels[1]->Caption(), "30 мсек");
  // Unlike in the list view, the frame that moves up into place 1 is not selected.
  EXPECT_TRUE(form.FSelection.empty());
  EXPECT_EQ(Outlines(form), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(form.ScrollBox2->VertScrollBar()->Range(), 3 * (form.FCellHeight + 4) + 4);
  EXPECT_FALSE(form.ActionDelete->Enabled());
  EXPECT_FALSE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(FrameOrderTest, MovingInAGifProjectTakesTheDelayAndStretchAlong)
{
  TAVIForm& form = MakeProject(5, true, 1);
  form.SetStretchFlag(3, true);
  // Kept to show that the thumbnail object travels with its frame and is not made anew.
  const TBitmap* thumbnail = form.FThumbnails[3].get();
  Select(form, {3});
  form.ActionUpExecute(nullptr);
  EXPECT_EQ(Names(form), (std::vector<std::string>{"f0", "f1", "f3", "f2", "f4"}));
  // The delay of 40 goes with f3 from place 3 to 2, and the 30 of f2 takes its old place.
  EXPECT_EQ(Delays(form), (std::vector<uint16_t>{10, 20, 40, 30, 50}));
  EXPECT_EQ(form.FDelayPanels[2]->Caption(), "40 мсек");
  EXPECT_EQ(form.FDelayPanels[3]->Caption(), "30 мсек");
  EXPECT_TRUE(form.FStretchFlags[2]);
  EXPECT_FALSE(form.FStretchFlags[3]);
  EXPECT_EQ(form.FThumbnails[2].get(), thumbnail);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  EXPECT_EQ(Outlines(form), (std::vector<bool>{false, false, true, false, false}));
  // The frame is now at 2, and the view scrolls to the cell before it, cell 1.
  EXPECT_EQ(form.ScrollBox2->VertScrollBar()->Position(), 1 * (form.FCellHeight + 4) + 4);
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());

  // Two steps take the frame from 2 to 3 and on to 4, the last place, where moving down gets
  // disabled.
  form.ActionDownExecute(nullptr);
  form.ActionDownExecute(nullptr);
  EXPECT_EQ(Names(form), (std::vector<std::string>{"f0", "f1", "f2", "f4", "f3"}));
  EXPECT_EQ(Delays(form), (std::vector<uint16_t>{10, 20, 30, 50, 40}));
  EXPECT_TRUE(form.FStretchFlags[4]);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{4}));
  EXPECT_FALSE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionUp->Enabled());
}

TEST_F(FrameOrderTest, MovingInAnAviProjectLeavesTheDelaysInPlace)
{
  TAVIForm& form = MakeProject(4, false, 0);
  Select(form, {3});
  form.ActionUpExecute(nullptr);
  EXPECT_EQ(Names(form), (std::vector<std::string>{"f0", "f1", "f3", "f2"}));
  // With output type 0 the delays belong to the places: f3 and f2 trade places, but 30 and 40 stay
  // where they were.
  EXPECT_EQ(Delays(form), (std::vector<uint16_t>{10, 20, 30, 40}));
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  ASSERT_NE(form.ListView1->Selected(), nullptr);
  EXPECT_EQ(form.ListView1->Selected()->Index(), 2);
  EXPECT_EQ(form.ListView1->SelCount(), 1);
  // The focus has to move with the selected row, or the keyboard would go on from the old place.
  EXPECT_EQ(form.ListView1->ItemFocused()->Index(), 2);
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
  // The handler came back: picking a row makes its frame current again.
  form.ListView1->Items()->Item(0)->SetSelected(true);
  // Row 0 was marked through the control, without Select, so only the list view's own selection
  // handler can have changed this.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
}

TEST_F(FrameOrderTest, MovingPastTheEndsOnlyDisablesTheCommand)
{
  // A single frame is both first and last, so one project covers both ends.
  TAVIForm& form = MakeProject(1, false);
  Select(form, {0});
  form.ActionDownExecute(nullptr);
  EXPECT_FALSE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionUp->Enabled());
  form.ActionUpExecute(nullptr);
  EXPECT_FALSE(form.ActionUp->Enabled());
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
  // No frame changed place, so the project must not count as changed.
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
}

TEST_F(FrameOrderTest, CommandsWithoutASelectionOnlyDisableTheMoves)
{
  TAVIForm& form = MakeProject(3, false);
  for (auto command : {&TAVIForm::ActionDeleteExecute, &TAVIForm::ActionUpExecute, &TAVIForm::ActionDownExecute,
                       &TAVIForm::ActionCopyExecute, &TAVIForm::ActionCloneExecute, &TAVIForm::ActionRefreshExecute,
                       &TAVIForm::ActionPropertiesExecute}) {
    Select(form, {1});
    // Emptied behind the form's back: the actions are still enabled from Select, so the command
    // itself has to cope with an empty selection.
    form.FSelection.clear();
    (form.*command)(nullptr);
    EXPECT_EQ(form.FrameCount(), 3);
    EXPECT_FALSE(form.ActionUp->Enabled());
    EXPECT_FALSE(form.ActionDown->Enabled());
    EXPECT_FALSE(form.ActionDelete->Enabled());
    EXPECT_FALSE(form.ActionSaveProject->Enabled());
  }
}

TEST_F(FrameOrderTest, CopyPutsThePreviewPictureOnTheClipboard)
{
  TAVIForm& form = MakeProject(2, false);
  Select(form, {1});
  // Emptied first, so that a picture left there earlier cannot pass for the copy.
  Clipboard()->Clear();
  form.ActionCopyExecute(nullptr);
  TBitmap copied;
  ASSERT_TRUE(Clipboard()->GetBitmap(copied));
  EXPECT_EQ(copied.Width(), 20);
  EXPECT_EQ(copied.Height(), 15);
  EXPECT_EQ(copied.Canvas()->Pixel(7, 5), form.FCurrentBitmap->Canvas()->Pixel(7, 5));
  // Copying reads the project without changing it, so there is nothing to save.
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
}
