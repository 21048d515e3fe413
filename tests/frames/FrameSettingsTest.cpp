// The frame properties dialog and how its choice reaches the frames.
#include "frames/FrameSettings.h"
#include "frames/DelayForm.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QTest>

#include <functional>
#include <vector>

namespace {

// The background of a field that will not be applied, seen when several frames are selected and
// the field is untouched.
constexpr TColor kGrey = 0xE6E6E6;

class FrameSettingsTest : public MainFormTest {
protected:
  // A project of count frames (sources width x height, 500 ms) on a
  // 200 x 150 canvas, shown in the Panels view.
  TAVIForm& MakeProject(int count, int outputType, int width = 100, int height = 80)
  {
    // An outputType of 0 makes an AVI project and 1 a GIF one. The two differ in how far a new
    // frame time reaches.
    TAVIForm& form = Make();
    form.FOutputType = outputType;
    form.FFrameWidth = 200;
    form.FFrameHeight = 150;
    form.FPanelsView = false;
    form.FDefaultGifOptions.ReductionBit = 8;
    for (int i = 0; i < count; ++i) {
      TFrameRecord frame = TestFrame("f" + std::to_string(i) + ".bmp", 500, width, height);
      // Each frame carries its own copy of the options, so the form's defaults have to be filled
      // in before this loop.
      frame.GifOptions = form.FDefaultGifOptions;
      form.AppendFrame(std::move(frame));
    }
    form.ActionPanelsExecute(nullptr);
    // Comes last, after everything that builds the project. If the action is enabled later, the
    // change was made by the test's own command.
    form.ActionSaveProject->SetEnabled(false);
    return form;
  }

  // Runs the command; act fills the dialog, then OK (or Cancel) closes it.
  static void RunDialog(TAVIForm& form, const std::function<void(TDelayForm&)>& act, bool ok = true)
  {
    bool shown = false;
    // Set up before the command, which blocks until the dialog closes. The flag proves that the
    // dialog came up; without it a command that did nothing would pass the Cancel test.
    auto watch = WhenFormShownModal([&](TForm* window) {
      auto* dialog = dynamic_cast<TDelayForm*>(window);
      ASSERT_NE(dialog, nullptr);
      shown = true;
      // A failed assertion inside act returns only from act, so the button is still clicked and
      // the modal command can end.
      act(*dialog);
      (ok ? dialog->XiButton1 : dialog->XiButton2)->Click();
    });
    form.ActionDelayExecute(nullptr);
    EXPECT_TRUE(shown);
  }
};

// The frame time first, then the rectangle: the fields whose colour tells whether they will be
// applied.
std::vector<TCSpinEdit*> Fields(TDelayForm& d)
{
  return {d.CSpinEdit1, d.CSpinEditLeft, d.CSpinEditTop, d.CSpinEditWidth, d.CSpinEditHeight};
}

} // namespace

TEST(FrameSettingsRules, CaptionNamesTheSelectedFramesInAscendingOrder)
{
  // Indices count from zero and captions from one. The selection may come in any order, so {8, 1,
  // 4} is sorted before it is named.
  EXPECT_EQ(SelectionCaption({2}), "Кадр 3");
  EXPECT_EQ(SelectionCaption({8, 1, 4}), "Кадры: 2, 5, 9");
}

TEST(FrameSettingsRules, DraggedPositionStaysOnTheCanvas)
{
  // The far edge limits the position to Canvas - Size, so 170 becomes 200 - 50 = 150. Snapping
  // pulls 2 to the edge but leaves 3. For a frame wider than the canvas this limit is negative and
  // still wins: 200 - 300 = -100.
  struct Case {
    int Position, Size, Canvas;
    bool Snap;
    int Expected;
  } const cases[] = {
      {-30, 50, 200, false, 0}, {10, 50, 200, false, 10}, {170, 50, 200, false, 150},  {150, 50, 200, false, 150},
      {2, 50, 200, true, 0},    {3, 50, 200, true, 3},    {40, 300, 200, false, -100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DragPosition(c.Position, c.Size, c.Canvas, c.Snap), c.Expected) << c.Position << " " << c.Size;
}

TEST(FrameSettingsRules, AppliedRectangle)
{
  // Smaller than the 100 x 80 source, so the results show whether a size came from the frame or
  // from its picture.
  const MYRECT own{5, 6, 40, 30};
  // Only values whose Apply flag is set are used. The others are taken from the frame's own
  // rectangle.
  TFramePlacementChoice left;
  left.ApplyLeft = true;
  left.Left = 20;
  // A new place alone keeps the frame's own (smaller) size.
  EXPECT_EQ(AppliedFrameRect(own, 100, 80, false, left, 200, 150), (MYRECT{20, 6, 40, 30}));
  // A cropped source larger than the canvas goes back to the left edge.
  left.Left = 200;
  EXPECT_EQ(AppliedFrameRect(own, 300, 80, false, left, 200, 150), (MYRECT{0, 6, 40, 30}));

  TFramePlacementChoice size;
  size.ApplyWidth = size.ApplyHeight = true;
  size.Width = 500; // larger than the source: the full width stays
  size.Height = 20;
  EXPECT_EQ(AppliedFrameRect(own, 100, 80, false, size, 200, 150), (MYRECT{5, 6, 100, 20}));
  TFramePlacementChoice stretch;
  stretch.ApplyStretch = stretch.Stretch = true;
  // The stretched size is worked out from the 400 x 300 source, halved to fit 200 x 150, and not
  // from the old 40 x 30. The position stays at 5, 6.
  EXPECT_EQ(AppliedFrameRect(own, 400, 300, true, stretch, 200, 150), (MYRECT{5, 6, 200, 150}));
}

TEST_F(FrameSettingsTest, OneFrameIsNamedAndEveryFieldCounts)
{
  TAVIForm& form = MakeProject(4, 1);
  form.FSelection = {2};
  TDelayForm dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Кадр 3");
  for (TCSpinEdit* field : Fields(dialog))
    EXPECT_EQ(field->Color(), clWhite);
  // With one frame the stretch box counts from the start, just as the white fields do.
  EXPECT_TRUE(dialog.StretchTouched());
  EXPECT_EQ(dialog.CSpinEdit1->Value(), 500);
  EXPECT_EQ(dialog.CSpinEditWidth->Value(), 100);
}

TEST_F(FrameSettingsTest, SeveralFramesStartGreyUntilTouched)
{
  TAVIForm& form = MakeProject(10, 1);
  form.FSelection = {8, 1, 4};
  TDelayForm dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Кадры: 2, 5, 9");
  for (TCSpinEdit* field : Fields(dialog))
    EXPECT_EQ(field->Color(), kGrey);
  EXPECT_FALSE(dialog.StretchTouched());
  // Setting a value marks that field alone as touched and moves the preview with it. X stays grey.
  dialog.CSpinEditTop->SetValue(7);
  EXPECT_EQ(dialog.CSpinEditTop->Color(), clWhite);
  EXPECT_EQ(dialog.PaintBox1->Top(), 7);
  EXPECT_EQ(dialog.CSpinEditLeft->Color(), kGrey);
  // Dragging and centring move the rectangle but leave X and Y grey.
  dialog.PaintBox1MouseDown(nullptr, mbLeft, {}, 5, 5);
  // From x 5 to x 15 is a drag of 10 pixels to the right with no vertical movement.
  dialog.PaintBox1MouseMove(nullptr, {}, 15, 5);
  dialog.PaintBox1MouseUp(nullptr, mbLeft, {}, 15, 5);
  dialog.XiButton3Click(nullptr);
  EXPECT_EQ(dialog.CSpinEditLeft->Color(), kGrey);
  // Centring has replaced the dragged position: (200 - 100) / 2 = 50. The value changes while the
  // grey colour stays, so the new X is shown but does not count as chosen.
  EXPECT_EQ(dialog.CSpinEditLeft->Value(), 50);
}

TEST_F(FrameSettingsTest, StretchedFrameUntickedGetsItsCroppedSize)
{
  TAVIForm& form = MakeProject(2, 0, 300, 100);
  form.SetStretchFlag(1, true);
  // The size 300 x 100 takes when stretched to a 200 wide canvas: 100 * 200 / 300 = 66.6, rounded
  // down to 66.
  form.SetFrameRect(1, {10, 10, 200, 66});
  form.FSelection = {1};
  TDelayForm dialog(nullptr, form);
  EXPECT_FALSE(dialog.CSpinEditWidth->Enabled());
  EXPECT_FALSE(dialog.CSpinEditHeight->Enabled());
  EXPECT_EQ(dialog.ShownPreview()->Width(), dialog.ScaledPreview()->Width());
  // Unticking drops the stretched rectangle. The frame goes to the top left corner with each side
  // cut separately, min(300, 200) by min(100, 150), which gives 200 x 100, and both size fields
  // can be edited again.
  dialog.XPCheckBox1->SetChecked(false);
  EXPECT_TRUE(dialog.CSpinEditWidth->Enabled());
  EXPECT_TRUE(dialog.CSpinEditHeight->Enabled());
  EXPECT_EQ(dialog.CSpinEditLeft->Value(), 0);
  EXPECT_EQ(dialog.CSpinEditTop->Value(), 0);
  EXPECT_EQ(dialog.CSpinEditWidth->Value(), 200);
  EXPECT_EQ(dialog.CSpinEditHeight->Value(), 100);
  EXPECT_EQ(dialog.ShownPreview()->Width(), 200);
  EXPECT_EQ(dialog.CSpinEditWidth->Color(), clWhite);
}

TEST_F(FrameSettingsTest, SizeIsCappedByTheCroppedPreview)
{
  struct Case {
    int Width, Height, MaxWidth, MaxHeight;
  } const cases[] = {{300, 400, 200, 150}, {50, 40, 50, 40}};
  for (const Case& c : cases) {
    TAVIForm& form = MakeProject(1, 0, c.Width, c.Height);
    form.FSelection = {0};
    TDelayForm dialog(nullptr, form);
    // Each side stops at the smaller of source and canvas, so 1000 becomes 200 for the 300 wide
    // source and 50 for the 50 wide one.
    dialog.CSpinEditWidth->SetValue(1000);
    dialog.CSpinEditHeight->SetValue(1000);
    EXPECT_EQ(dialog.CSpinEditWidth->Value(), c.MaxWidth);
    EXPECT_EQ(dialog.CSpinEditHeight->Value(), c.MaxHeight);
  }
}

TEST_F(FrameSettingsTest, DraggingStopsAtTheCanvasEdgesAndCentringAWideFrameGivesZero)
{
  TAVIForm& form = MakeProject(1, 0, 100, 80);
  form.FSelection = {0};
  TDelayForm dialog(nullptr, form);
  dialog.PaintBox1MouseDown(nullptr, mbLeft, {}, 10, 10);
  dialog.PaintBox1MouseMove(nullptr, {}, -500, -500);
  EXPECT_EQ(dialog.CSpinEditLeft->Value(), 0);
  EXPECT_EQ(dialog.CSpinEditTop->Value(), 0);
  EXPECT_EQ(dialog.PaintBox1->Left(), 0);
  // The button is still held from the press above, so this continues the same drag. The limits are
  // 200 - 100 = 100 and 150 - 80 = 70.
  dialog.PaintBox1MouseMove(nullptr, {}, 900, 900);
  EXPECT_EQ(dialog.CSpinEditLeft->Value(), 100);
  EXPECT_EQ(dialog.CSpinEditTop->Value(), 70);
  dialog.PaintBox1MouseUp(nullptr, mbLeft, {}, 0, 0);
  EXPECT_FALSE(dialog.FDragging);

  // Widened by hand beyond the canvas. Centring would give (200 - 260) / 2 = -30, which is raised
  // to 0, while the height still centres at (150 - 80) / 2 = 35.
  dialog.PaintBox1->SetWidth(260);
  dialog.XiButton3Click(nullptr);
  EXPECT_EQ(dialog.CSpinEditLeft->Value(), 0);
  EXPECT_EQ(dialog.CSpinEditTop->Value(), 35);
}

TEST_F(FrameSettingsTest, EnterAndEscapeMoveTheFocusWithoutClosing)
{
  TAVIForm& form = MakeProject(1, 1);
  form.FSelection = {0};
  RunDialog(
      form,
      [](TDelayForm& dialog) {
        dialog.activateWindow();
        // Focus can be checked only in an active window, so the keys wait for it. If it does not
        // become active, the lambda returns and the Cancel click still closes the dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.CSpinEditLeft->SetFocus();
        QTest::keyClick(dialog.CSpinEditLeft, Qt::Key_Return);
        EXPECT_TRUE(dialog.XiButton1->Focused());
        dialog.CSpinEdit1->SetFocus();
        QTest::keyClick(dialog.CSpinEdit1, Qt::Key_Escape);
        EXPECT_TRUE(dialog.XiButton2->Focused());
        // Both keys have only moved the focus to a button. The dialog is closed afterwards by the
        // click on Cancel.
        EXPECT_TRUE(dialog.isVisible());
      },
      false);
}

TEST_F(FrameSettingsTest, AviTimeOfOneFrameTimesEveryFrame)
{
  TAVIForm& form = MakeProject(3, 0);
  // One frame is selected, yet all three are expected to change: an AVI project has a single frame
  // time.
  form.FSelection = {1};
  RunDialog(form, [](TDelayForm& dialog) { dialog.CSpinEdit1->SetValue(200); });
  EXPECT_EQ(form.FAviFrameTime, 200);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(form.FDelays[i], 200);
    EXPECT_EQ(form.FDelayPanels[i]->Caption(), "200 мсек");
  }
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  // The change is reported through the save action alone; FChanged is a separate flag and stays
  // clear.
  EXPECT_FALSE(form.FChanged);
}

TEST_F(FrameSettingsTest, GifTimeOfTwoFramesRebuildsNothing)
{
  TAVIForm& form = MakeProject(6, 1);
  std::vector<const TBitmap*> bitmaps;
  std::vector<QImage> pictures;
  for (int i = 0; i < 6; ++i) {
    // The address shows whether a bitmap was replaced, and the copied picture whether it was
    // redrawn in place. The copy has to be deep, or it could follow the bitmap it is compared
    // with.
    bitmaps.push_back(form.FFrameBitmaps[i].get());
    pictures.push_back(form.FFrameBitmaps[i]->ImageView().copy());
  }
  form.FSelection = {4, 1};
  RunDialog(form, [](TDelayForm& dialog) { dialog.CSpinEdit1->SetValue(300); });
  // In a GIF project each frame has its own time, so only indices 1 and 4 change.
  EXPECT_EQ(std::vector<uint16_t>(form.FDelays.begin(), form.FDelays.end()),
            (std::vector<uint16_t>{500, 300, 500, 500, 300, 500}));
  EXPECT_EQ(form.FDelayPanels[4]->Caption(), "300 мсек");
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(form.FFrameBitmaps[i].get(), bitmaps[i]);
    EXPECT_EQ(form.FFrameBitmaps[i]->ImageView().copy(), pictures[i]) << i;
  }
  // Touching the time sets none of the placement choices, which is why no frame had to be rendered
  // again.
  EXPECT_FALSE(form.FApplyLeft || form.FApplyTop || form.FApplyWidth || form.FApplyHeight || form.FApplyStretch);
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(FrameSettingsTest, CancelChangesNothing)
{
  TAVIForm& form = MakeProject(2, 0);
  form.FSelection = {0};
  RunDialog(
      form,
      [](TDelayForm& dialog) {
        dialog.CSpinEdit1->SetValue(200);
        dialog.CSpinEditLeft->SetValue(30);
      },
      false);
  // The form's own starting value, separate from the 500 ms that MakeProject gives each frame.
  EXPECT_EQ(form.FAviFrameTime, 1000);
  EXPECT_EQ(form.FDelays[0], 500);
  EXPECT_EQ(form.FFrameRects[0], (MYRECT{0, 0, 100, 80}));
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
}

TEST_F(FrameSettingsTest, ARealChangeCountsEvenWhenItRepeatsThePreviousChoice)
{
  TAVIForm& form = MakeProject(2, 1);
  form.FSelection = {0};
  RunDialog(form, [](TDelayForm& dialog) { dialog.CSpinEditLeft->SetValue(30); });
  EXPECT_EQ(form.FFrameRects[0].Left, 30);
  EXPECT_TRUE(form.ActionSaveProject->Enabled());

  // The same values given to another frame still change that frame.
  form.ActionSaveProject->SetEnabled(false);
  // The value 30 is the one chosen last time. The change has to be judged against frame 1's
  // rectangle, still at 0, and not against the previous choice.
  form.FSelection = {1};
  RunDialog(form, [](TDelayForm& dialog) { dialog.CSpinEditLeft->SetValue(30); });
  EXPECT_EQ(form.FFrameRects[1].Left, 30);
  EXPECT_TRUE(form.ActionSaveProject->Enabled());

  // OK without a change leaves the project unmodified.
  form.ActionSaveProject->SetEnabled(false);
  // Frame 1 is still selected and every field counts, but all values equal what it already has.
  RunDialog(form, [](TDelayForm&) {});
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
}

TEST_F(FrameSettingsTest, AStretchOnlyChangeCounts)
{
  TAVIForm& form = MakeProject(3, 1);
  form.FSelection = {2, 0};
  // The 100 x 80 sources fit the canvas, so stretching alters no size. The flag itself has to
  // count as the change.
  RunDialog(form, [](TDelayForm& dialog) { dialog.XPCheckBox1->SetChecked(true); });
  EXPECT_TRUE(form.FStretchFlags[0]);
  EXPECT_TRUE(form.FStretchFlags[2]);
  EXPECT_FALSE(form.FStretchFlags[1]);
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(FrameSettingsTest, OnlyXKeepsEachFramesOwnSize)
{
  TAVIForm& form = MakeProject(3, 1);
  // The two frames differ in top and size, so a value copied from one to the other would show.
  form.SetFrameRect(0, {0, 4, 60, 50});
  form.SetFrameRect(2, {0, 9, 70, 40});
  form.FSelection = {0, 2};
  RunDialog(form, [](TDelayForm& dialog) { dialog.CSpinEditLeft->SetValue(25); });
  EXPECT_EQ(form.FFrameRects[0], (MYRECT{25, 4, 60, 50}));
  EXPECT_EQ(form.FFrameRects[2], (MYRECT{25, 9, 70, 40}));
  // The bitmaps are checked too, since a rectangle could be right while its frame was rendered at
  // the full 100 x 80.
  EXPECT_EQ(form.FFrameBitmaps[0]->Width(), 60);
  EXPECT_EQ(form.FFrameBitmaps[2]->Height(), 40);
  EXPECT_EQ(form.FFrameRects[1], (MYRECT{0, 0, 100, 80}));
}
