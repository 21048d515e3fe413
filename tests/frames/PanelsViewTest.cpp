// The Panels view: its cells, switching to it, selecting with the mouse,
// the cell icons and the frame-count limit.
#include "frames/DelayForm.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/XiControls.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QPointer>
#include <QTimer>

namespace {

// A fixture whose tests call the form's handlers and read its fields directly. Only the small
// helpers below know how a cell's controls are reached.
class PanelsViewTest : public MainFormTest {
protected:
  // A project in the list view with count frames of 500 ms from 200 x 150
  // pictures, then switched to the Panels view.
  TAVIForm& MakePanels(int count, std::deque<int32_t> selection = {})
  {
    TAVIForm& form = Make();
    // Cleared first because switching to a view that is already shown does nothing, and then no
    // cells would be built.
    form.FPanelsView = false;
    for (int i = 0; i < count; ++i)
      form.AppendFrame(TestFrame("f" + std::to_string(i) + ".bmp", 500, 200, 150));
    // Set before the switch, without clicks, so the switch itself has to deal with a selection of
    // several frames.
    form.FSelection = std::move(selection);
    form.ActionPanelsExecute(nullptr);
    return form;
  }

  // Calls the mouse handler directly with the cell's thumbnail image as sender. The handler finds
  // the frame from that sender, so no mouse position is needed.
  static void Click(TAVIForm& form, int cell, TMouseButton button = mbLeft, TShiftState shift = {})
  {
    form.FramePanelMouseUp(form.FThumbImages[cell], button, shift);
  }

  // Gives one flag for each outline shape, in frame order. Comparing the whole vector also checks
  // that there are as many shapes as frames.
  static std::vector<bool> Outlines(TAVIForm& form)
  {
    std::vector<bool> shown;
    for (TShape* shape : form.FSelectionShapes)
      shown.push_back(shape->Visible());
    return shown;
  }
};

TShiftState Ctrl() { return TShiftState() << ssCtrl; }

// The two icons of a cell's time strip: settings first, then optimisation.
std::vector<TImage*> CellIcons(TAVIForm& form, int cell)
{
  // Images nested deeper in the strip are left out. The result follows the order of the strip's
  // children, so index 0 and 1 rely on the settings icon coming before the optimisation icon.
  const QList<TImage*> icons = form.FDelayPanels[cell]->findChildren<TImage*>(QString(), Qt::FindDirectChildrenOnly);
  return {icons.begin(), icons.end()};
}

} // namespace

TEST_F(PanelsViewTest, CellsAtTheirPlacesWithCaptionTimeAndThumbnail)
{
  TAVIForm& form = MakePanels(2);
  ASSERT_TRUE(form.CellsInStep(2));
  EXPECT_TRUE(form.FPanelsView);
  // A cell is 170 wide and 150 high. The next one starts at 158 = 4 + 154, so the step from cell
  // to cell is 150 plus a gap of 4.
  EXPECT_EQ(form.FCellPanels[0]->BoundsRect(), Rect(2, 4, 172, 154));
  EXPECT_EQ(form.FCellPanels[1]->BoundsRect(), Rect(2, 158, 172, 308));
  EXPECT_EQ(form.FCaptionPanels[0]->Caption(), "Frame #1");
  EXPECT_EQ(form.FCaptionPanels[1]->Caption(), "Frame #2");
  EXPECT_EQ(form.FDelayPanels[0]->Caption(), "500 мсек");
  EXPECT_EQ(form.FDelayPanels[1]->Height(), 20);
  // The source is 200 x 150, which scaled to 108 rows would be 144 wide. The expected width of 168
  // shows that the thumbnail's size does not follow the picture's proportions.
  EXPECT_EQ(form.FThumbnails[0]->Width(), 168);
  EXPECT_EQ(form.FThumbnails[0]->Height(), 108);
  EXPECT_EQ(form.FThumbImages[1]->Name(), "im1");
  // The tag and the number in the name are both the frame's index, counted from 0, while the
  // caption counts from 1.
  EXPECT_EQ(form.FThumbImages[1]->Tag(), 1);
  EXPECT_EQ(Outlines(form), (std::vector<bool>{false, false}));
  EXPECT_EQ(form.FSelectionShapes[0]->Width(), form.FThumbImages[0]->Width());

  const std::vector<TImage*> icons = CellIcons(form, 0);
  // Stops the test here if an icon is missing, since the lines below index both.
  ASSERT_EQ(icons.size(), 2u);
  // Both icons are 16 x 16 and start 2 pixels down, which centres them in the strip's height of
  // 20.
  EXPECT_EQ(icons[0]->BoundsRect(), Rect(6, 2, 22, 18));
  EXPECT_EQ(icons[1]->BoundsRect(), Rect(146, 2, 162, 18));
  EXPECT_EQ(icons[0]->Hint(), form.ActionDelay->Hint());
  EXPECT_EQ(icons[1]->Hint(), form.ActionColor->Hint());

  EXPECT_TRUE(form.ActionPanels->Checked());
  EXPECT_FALSE(form.ActionReport->Checked());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  EXPECT_FALSE(form.ListView1->Visible());
  EXPECT_TRUE(form.ScrollBox2->Visible());
  EXPECT_EQ(form.ScrollBox2->PopupMenu(), form.PopupMenu5);
  // One step of 154 for each cell plus 4 gives 312. The second cell ends at 308, so 4 pixels stay
  // free below it.
  EXPECT_EQ(form.ScrollBox2->VertScrollBar()->Range(), 2 * 154 + 4);
}

TEST_F(PanelsViewTest, SwitchingKeepsTheFirstSelectedFrameAndScrollsToIt)
{
  TAVIForm& form = MakePanels(12, {4, 2, 7});
  // Frame 4 is kept because it stands first in the selection, not because of its number: 2 is
  // lower and 7 is higher.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{4}));
  std::vector<bool> expected(12, false);
  expected[4] = true;
  EXPECT_EQ(Outlines(form), expected);
  // 4 * 154 + 4 = 620 is the top of cell 4, so the selected cell lands at the upper edge of the
  // box. Twelve cells give a range of 1852, enough to scroll that far.
  EXPECT_EQ(form.ScrollBox2->VertScrollBar()->Position(), 4 * 154 + 4);
  EXPECT_EQ(form.ScrollBox2->VertScrollBar()->Increment(), 154);
  EXPECT_FALSE(form.FCurrentBitmap->Empty());
}

TEST_F(PanelsViewTest, ProgressBarOnlyAboveTenFrames)
{
  // The two counts on either side of the limit: 10 must build without a bar, 11 with one.
  for (int count : {10, 11}) {
    SCOPED_TRACE(count);
    TAVIForm& form = Make();
    form.FPanelsView = false;
    for (int i = 0; i < count; ++i)
      form.AppendFrame(TestFrame("f.bmp"));
    // Runs while the cells are built, when the view handles pending messages.
    bool barShown = false;
    int barMax = 0;
    // A zero timer fires only when events are processed, so this looks at the status bar from
    // inside the switch below.
    QTimer::singleShot(0, [&] {
      if (auto* bar = form.StatusBar1->findChild<TProgressBar*>()) {
        barShown = true;
        barMax = bar->Max();
      }
    });
    form.ActionPanelsExecute(nullptr);
    EXPECT_EQ(barShown, count > 10);
    if (barShown) {
      EXPECT_EQ(barMax, count);
    }
    // The bar lives only as long as the cells are being built, and must be gone from the status
    // bar when the switch returns.
    EXPECT_EQ(form.StatusBar1->findChild<TProgressBar*>(), nullptr);
    EXPECT_TRUE(form.CellsInStep(count));
  }
}

TEST_F(PanelsViewTest, ClicksSelectFrames)
{
  TAVIForm& form = MakePanels(3);
  Click(form, 1);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
  // Frame 1 of three has a neighbour on both sides, so it can move either way.
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionDelete->Enabled());
  Click(form, 0, mbLeft, Ctrl());
  Click(form, 2, mbLeft, TShiftState() << ssShift);
  // The selection keeps the order of the clicks, not the order of the frames, and its front is the
  // current frame. With 0 and 1 selected, frame 2 was the only one left for Shift+click to add.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1, 0, 2}));
  EXPECT_EQ(Outlines(form), (std::vector<bool>{true, true, true}));
  // Up goes off once frame 0 is in the selection, though the current frame is still 1.
  EXPECT_FALSE(form.ActionUp->Enabled());
  // Ctrl+click on the current frame: the next selected one becomes current.
  Click(form, 1, mbLeft, Ctrl());
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0, 2}));
  // The preview takes its position from the new front of the selection, frame 0.
  EXPECT_EQ(form.FPreviewLeft, form.FFrameRects[0].Left);
  EXPECT_EQ(Outlines(form), (std::vector<bool>{true, false, true}));
  // A plain click leaves one frame.
  Click(form, 2);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  EXPECT_EQ(Outlines(form), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(form.ActionDown->Enabled());
  // Ctrl+click on the only selected frame empties the selection.
  Click(form, 2, mbLeft, Ctrl());
  EXPECT_TRUE(form.FSelection.empty());
  EXPECT_FALSE(form.ActionDelete->Enabled());
  // Emptying the selection has to clear the previewed picture too, not just the outlines.
  EXPECT_TRUE(form.FCurrentBitmap->Empty());
}

TEST_F(PanelsViewTest, RightClickSelectsAnUnselectedFrameOnly)
{
  TAVIForm& form = MakePanels(3);
  Click(form, 0);
  Click(form, 1, mbLeft, Ctrl());
  Click(form, 0, mbRight);
  // A right click on a selected frame keeps the whole selection and its order.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0, 1}));
  Click(form, 2, mbRight);
  // On an unselected frame the right button acts as a plain click: the two selected frames are
  // dropped.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  EXPECT_EQ(Outlines(form), (std::vector<bool>{false, false, true}));
}

TEST_F(PanelsViewTest, EveryCellControlSelectsItsFrame)
{
  TAVIForm& form = MakePanels(2);
  // Uses cell 1 rather than 0, so a handler that fell back to index 0 would be noticed.
  for (TControl* control : std::initializer_list<TControl*>{form.FCaptionPanels[1], form.FDelayPanels[1],
                                                            form.FSelectionShapes[1], CellIcons(form, 1)[0]}) {
    // Without this, the frame selected by the previous sender would let the next one pass.
    form.ClearSelection();
    form.FramePanelMouseUp(control, mbLeft, {});
    EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1})) << control->ClassName();
  }
  // Senders that are no cell control are ignored; the cell panel has no handler.
  EXPECT_FALSE(form.FCellPanels[0]->OnMouseUp);
  form.ClearSelection();
  form.FramePanelMouseUp(nullptr, mbLeft, {});
  form.FramePanelMouseUp(form.ActionPanels, mbLeft, {});
  EXPECT_TRUE(form.FSelection.empty());
}

TEST_F(PanelsViewTest, ClicksWhilePlayingOrPausedDoNothing)
{
  TAVIForm& form = MakePanels(2);
  Click(form, 0);
  // The first round is playing and not paused, the second paused and not playing, so each flag has
  // to block the clicks on its own.
  for (bool paused : {false, true}) {
    form.FPlaying = !paused;
    form.FPaused = paused;
    Click(form, 1);
    Click(form, 1, mbLeft, Ctrl());
    form.ScrollBox2MouseUp(nullptr, mbLeft);
    form.FrameSettingsIconClick(CellIcons(form, 1)[0]);
    EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
  }
  // With both flags off the same handler works again: the right button leaves the selection alone,
  // the left one clears it.
  form.FPlaying = form.FPaused = false;
  form.ScrollBox2MouseUp(nullptr, mbRight);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
  form.ScrollBox2MouseUp(nullptr, mbLeft);
  EXPECT_TRUE(form.FSelection.empty());
}

TEST_F(PanelsViewTest, IconsMakeTheirFrameTheOnlySelectedOne)
{
  TAVIForm& form = MakePanels(3);
  Click(form, 0);
  Click(form, 2, mbLeft, Ctrl());
  {
    // The settings icon opens the frame properties dialog; cancel it.
    bool shown = false;
    // Set up before the click, because showing a modal form does not return until the form is
    // closed.
    TModalWatch cancel = WhenFormShownModal([&shown](TForm* window) {
      auto* dialog = dynamic_cast<TDelayForm*>(window);
      ASSERT_NE(dialog, nullptr);
      shown = true;
      dialog->XiButton2->Click();
    });
    form.FrameSettingsIconClick(CellIcons(form, 1)[0]);
    // Without this flag the test would also pass if no dialog had opened.
    EXPECT_TRUE(shown);
  }
  // Cancelling the dialog does not bring back the earlier selection of 0 and 2.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
  EXPECT_EQ(Outlines(form), (std::vector<bool>{false, true, false}));
  // Optimisation: nothing in an AVI project, the frame's options in a GIF one.
  form.FOutputType = 0;
  // In this mode the click must not even select frame 2: frame 1 stays selected.
  form.FrameOptimizeIconClick(CellIcons(form, 2)[1]);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
  form.FOutputType = 1;
  {
    bool optionsShown = false;
    TModalWatch cancel = WhenFormShownModal([&optionsShown](TForm* window) {
      optionsShown = true;
      window->SetModalResult(mrCancel);
    });
    form.FrameOptimizeIconClick(CellIcons(form, 2)[1]);
    EXPECT_TRUE(optionsShown);
  }
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  // Only images count as icons.
  form.FrameSettingsIconClick(form.FCaptionPanels[0]);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
}

TEST_F(PanelsViewTest, FrameLimitSwitchesToTheTable)
{
  TAVIForm& form = MakePanels(3, {1});
  // The counts 150 and 151 and the message text below depend on this limit.
  ASSERT_EQ(form.FMaxPanelFrames, 150);
  {
    DialogScript script; // no box may open
    // Exactly 150 is still allowed; only a larger count leaves the view.
    form.CheckPanelsFrameLimit(150);
    EXPECT_TRUE(script.Log().empty());
  }
  EXPECT_TRUE(form.FPanelsView);
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  // The count comes from the argument, so the project can keep its three frames while the limit is
  // tested.
  form.CheckPanelsFrameLimit(151);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text,
            "Кол-ство кадров больше, чем 150. Предпросмотр кадров будет изменён к табличному виду.");
  EXPECT_FALSE(form.FPanelsView);
  EXPECT_TRUE(form.ActionReport->Checked());
  EXPECT_FALSE(form.ActionPanels->Checked());
  EXPECT_EQ(form.ListView1->ViewStyle(), vsReport);
  // Leaving the view drops the cells, though the project still has three frames.
  EXPECT_TRUE(form.CellsInStep(0));
}

TEST_F(PanelsViewTest, SwitchingAgainDoesNothing)
{
  TAVIForm& form = MakePanels(2);
  // A QPointer turns null when its panel is deleted, so a rebuilt cell is noticed even if it got
  // the same address.
  QPointer<TPanel> cell = form.FCellPanels[0];
  // The first switch turned this action on. Turning it off here shows whether the second one
  // touches it.
  form.ActionSaveProject->SetEnabled(false);
  form.ActionPanelsExecute(nullptr);
  EXPECT_EQ(form.FCellPanels[0], cell.data());
  EXPECT_TRUE(form.CellsInStep(2));
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
}
