// The one-slider dialog and what every effect dialog shares: caption and
// preview size, the list buttons, OK, Cancel and the editor context.
#include "filters/FormEffect.h"
#include "filters/pixels/ArtisticFilters.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"
#include "tests/filters/dialogs/EffectDialogSupport.h"

#include <deque>

namespace {

using FormEffectTest = EffectDialogTest;

// Drives TFormEffect without user input and checks its controls, its preview bitmap and the values
// it leaves in the TAVIForm. A test builds a form with a frame, fills the slots it cares about,
// and only then constructs the dialog, because the constructor takes the range, start position and
// first preview from them. Controls are then moved directly or inside RunModal, which closes with
// OK unless its last argument is false. OK writes to the form's parameter slot, its replace flag
// and the FEffectParams1 list. When an editor exists, the selection is the filter's input and the
// list stays untouched.
TEST_F(FormEffectTest, FrameUpToTheBoxMinusTenIsShownAsItIs)
{
  struct Case {
    int Width, Height;
    Edition Language;
    const char* Caption;
    // The limits are inclusive: 388 by 299 passes unchanged, and one more pixel in either
    // direction is enough to shrink.
    bool Shrunk;
  } const cases[] = {
      {388, 299, Edition::Russian, "Контур (статус: без изменений)", false},
      {389, 299, Edition::Russian, "Контур (статус: сжат)", true},
      {388, 300, Edition::Russian, "Контур (статус: сжат)", true},
      {389, 299, Edition::English, "Trace (status: resizing)", true},
      {20, 10, Edition::English, "Trace (status: normal)", false},
  };
  for (const Case& c : cases) {
    TAVIForm& form = MakeWithFrame(c.Width, c.Height, c.Language);
    form.FEffectId = 0;
    TFormEffect dialog(nullptr, form);
    SCOPED_TRACE(c.Caption);
    EXPECT_EQ(dialog.Caption().toStdString(), c.Caption);
    const TBitmap* preview = dialog.PreviewBitmap();
    if (c.Shrunk) {
      // A shrunk preview has to fit 383 by 294, which is less than the 388 by 299 that passes
      // unshrunk. A frame one pixel too wide therefore loses several pixels, not one.
      EXPECT_LE(preview->Width(), 383);
      EXPECT_LE(preview->Height(), 294);
    } else {
      EXPECT_EQ(preview->Width(), c.Width);
      EXPECT_EQ(preview->Height(), c.Height);
    }
    // The paint area takes the size of the preview, not that of the frame, so both agree after
    // shrinking too.
    EXPECT_EQ(dialog.PaintEffect->Width(), preview->Width());
    EXPECT_EQ(dialog.PaintEffect->Height(), preview->Height());
    EXPECT_EQ(preview->PixelFormat(), pf24bit);
    // Setting the range, the position and the labels during construction must add up to one filter
    // run. A change handler firing while the controls are being set up would raise this count.
    EXPECT_EQ(dialog.PreviewCount(), 1);
  }
}

TEST_F(FormEffectTest, GammaShowsTheGammaAndHandsOverPositions)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FEffectId = 4;
  TFormEffect dialog(nullptr, form);
  EXPECT_EQ(dialog.TrackBar1->Min(), 0);
  EXPECT_EQ(dialog.TrackBar1->Max(), 48);
  EXPECT_EQ(dialog.TrackBar1->TickStyle(), tsAuto);
  // The label shows (position + 2) / 10, so position 8 stands for a gamma of 1.0.
  EXPECT_EQ(dialog.TrackBar1->Position(), 8);
  EXPECT_EQ(dialog.Label1->Caption(), "1,0");
  // The end labels are rounder than the formula: position 0 would give 0.2 but the label says 0,
  // while position 48 gives exactly 5.
  EXPECT_EQ(dialog.Label3->Caption(), "0");
  EXPECT_EQ(dialog.Label4->Caption(), "5");

  RunModal<TFormEffect>(dialog, [](TFormEffect& d) {
    for (int position : {5, 7, 11, 45}) {
      d.TrackBar1->SetPosition(position);
      d.XiButAddClick(nullptr);
    }
    // Rows show the gamma, not the position: 5 gives 0,7 and 45 gives 4,7. The decimal comma
    // belongs to the Russian edition, which MakeWithFrame uses by default.
    EXPECT_EQ(RowTexts(d.ListView1), (std::vector<std::string>{"0,7", "0,9", "1,3", "4,7"}));
  });
  // The form receives slider positions, so the texts have to be turned back on OK: 0,7 becomes 7 -
  // 2 = 5. Handing over tenths of gamma would shift each value by 2.
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{5, 7, 11, 45}));
  EXPECT_TRUE(form.FEffectParams2.empty());
  EXPECT_EQ(form.FGammaValue, 45);
}

TEST_F(FormEffectTest, GammaRowSetsTheSliderBack)
{
  TAVIForm& form = MakeWithFrame(40, 30, Edition::English);
  form.FEffectId = 4;
  TFormEffect dialog(nullptr, form);
  dialog.TrackBar1->SetPosition(11);
  EXPECT_EQ(dialog.Label1->Caption(), "1.3");
  dialog.XiButAddClick(nullptr);
  // Moves the slider away first, so that the position checked below can only come from selecting
  // the row.
  dialog.TrackBar1->SetPosition(0);
  dialog.ListView1->Items()->Item(0)->SetSelected(true);
  // The row reads 1.3 in this edition, and 13 - 2 = 11. The conversion has to work with a decimal
  // point as well as with a comma.
  EXPECT_EQ(dialog.TrackBar1->Position(), 11);
}

TEST_F(FormEffectTest, TileCountIsLimitedByTheFilteredImage)
{
  TAVIForm& form = MakeWithFrame(120, 40);
  form.FEffectId = 1;
  form.FTileValue = 20;
  TFormEffect dialog(nullptr, form);
  EXPECT_EQ(dialog.TrackBar1->Min(), 1);
  // The smaller side, 40, sets the limit here: 40 / 5 = 8, while the width of 120 would give 24.
  // The stored 20 is therefore cut to 8.
  EXPECT_EQ(dialog.TrackBar1->Max(), 8);
  EXPECT_EQ(dialog.TrackBar1->Position(), 8);
  EXPECT_EQ(dialog.Label4->Caption(), "8");
}

TEST_F(FormEffectTest, StartValuesAreTheSlotsClampedIntoTheRange)
{
  struct Case {
    int Id;
    // A pointer to member lets each table row name its own slot. It applies to the form directly
    // because TAVIForm derives from TFilterParamSlots.
    int TFilterParamSlots::*Slot;
    int Value, Min, Max, Position;
    bool Ticks;
  } const cases[] = {
      {0, &TFilterParamSlots::FTraceValue, 1, 1, 10, 1, true},
      {2, &TFilterParamSlots::FSolorizedValue, 300, 1, 255, 255, false},
      {11, &TFilterParamSlots::FGaussBlurValue, -3, 0, 5, 0, true},
      {12, &TFilterParamSlots::FTwistValue, 150, 1, 300, 150, false},
      {22, &TFilterParamSlots::FBlurRadialValue, 10, 1, 90, 10, false},
  };
  for (const Case& c : cases) {
    TAVIForm& form = MakeWithFrame(40, 30);
    form.FEffectId = c.Id;
    // The slot has to be written before the dialog exists, since the start position is read during
    // construction. Out-of-range values move to the nearer end: 300 becomes 255 and -3 becomes 0.
    form.*c.Slot = c.Value;
    TFormEffect dialog(nullptr, form);
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(dialog.TrackBar1->Min(), c.Min);
    EXPECT_EQ(dialog.TrackBar1->Max(), c.Max);
    EXPECT_EQ(dialog.TrackBar1->Position(), c.Position);
    EXPECT_EQ(dialog.TrackBar1->TickStyle(), c.Ticks ? tsAuto : tsNone);
    EXPECT_EQ(dialog.Label1->Caption(), QString::number(c.Position));
  }
}

TEST_F(FormEffectTest, PreviewRunsTheFilterWithTheSliderValue)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FEffectId = 15; // threshold
  TFormEffect dialog(nullptr, form);
  dialog.TrackBar1->SetPosition(20);
  // The expected pixels come from running the filter on frame 0 itself. That works because a 40 by
  // 30 frame is not shrunk, so preview and frame have equal size.
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(),
                         *Filtered(*form.FFrameBitmaps[0], [](TBitmap& b) { FilterThreshold(b, 20); })));
  EXPECT_EQ(dialog.Label1->Caption(), "20");
}

TEST_F(FormEffectTest, ListButtonsAreSquaresCloserTogether)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  TFormEffect dialog(nullptr, form);
  const TXiButton* buttons[] = {dialog.XiButAdd, dialog.XiButInsert, dialog.XiButRemove, dialog.XiButClear};
  // The steps are uneven, 19, 21 and 20 pixels, so the positions cannot be computed from one
  // spacing. With a height of 18 the gaps are 1, 3 and 2 pixels.
  const int tops[] = {2, 21, 42, 62};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[i]->Left(), 2);
    EXPECT_EQ(buttons[i]->Top(), tops[i]);
    EXPECT_EQ(buttons[i]->Width(), 18);
    EXPECT_EQ(buttons[i]->Height(), 18);
  }
  EXPECT_EQ(dialog.XiButAdd->Caption(), "+");
  EXPECT_EQ(dialog.XiButClear->Hint(), "Очистить");
  EXPECT_TRUE(dialog.XiButAdd->Enabled());
  // Insert and Remove need a selected row and Clear needs at least one row, so an empty list
  // leaves only Add enabled.
  EXPECT_FALSE(dialog.XiButInsert->Enabled());
  EXPECT_FALSE(dialog.XiButRemove->Enabled());
  EXPECT_FALSE(dialog.XiButClear->Enabled());
}

TEST_F(FormEffectTest, ListButtonsFollowTheRows)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FEffectId = 15;
  TFormEffect dialog(nullptr, form);
  dialog.XiButAddClick(nullptr);
  EXPECT_TRUE(dialog.XiButClear->Enabled());
  dialog.TrackBar1->SetPosition(3);
  dialog.XiButAddClick(nullptr);

  TListItem* second = dialog.ListView1->Items()->Item(1);
  second->SetSelected(true);
  EXPECT_TRUE(dialog.XiButInsert->Enabled());
  EXPECT_TRUE(dialog.XiButRemove->Enabled());
  // Moving the slider while a row is selected must not rewrite that row; the 3 is still there in
  // the check below.
  dialog.TrackBar1->SetPosition(9);
  dialog.XiButInsertClick(nullptr);
  // Insert places the new row above the selected one, so 9 lands between 128, the start value, and
  // 3.
  EXPECT_EQ(RowTexts(dialog.ListView1), (std::vector<std::string>{"128", "9", "3"}));

  dialog.XiButRemoveClick(nullptr);
  // Removing a row leaves nothing selected, which turns off Insert and Remove. Two rows remain, so
  // Clear stays on.
  EXPECT_FALSE(dialog.XiButInsert->Enabled());
  EXPECT_FALSE(dialog.XiButRemove->Enabled());
  EXPECT_TRUE(dialog.XiButClear->Enabled());

  dialog.XiButClearClick(nullptr);
  EXPECT_EQ(dialog.ListView1->Items()->Count(), 0);
  EXPECT_FALSE(dialog.XiButInsert->Enabled());
  EXPECT_FALSE(dialog.XiButRemove->Enabled());
  EXPECT_FALSE(dialog.XiButClear->Enabled());

  // Insert without a selected row adds nothing.
  dialog.XiButInsertClick(nullptr);
  EXPECT_EQ(dialog.ListView1->Items()->Count(), 0);
}

TEST_F(FormEffectTest, SelectingARowRedrawsThePreviewOnce)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FEffectId = 15;
  TFormEffect dialog(nullptr, form);
  dialog.TrackBar1->SetPosition(30);
  dialog.XiButAddClick(nullptr);
  dialog.TrackBar1->SetPosition(200);
  // Read after the slider has moved to 200, so that this move's own redraw is not counted.
  const int before = dialog.PreviewCount();
  dialog.ListView1->Items()->Item(0)->SetSelected(true);
  EXPECT_EQ(dialog.TrackBar1->Position(), 30);
  EXPECT_EQ(dialog.Label1->Caption(), "30");
  // Selecting a row moves the slider, and the slider's change also redraws. The two together must
  // cost one filter run, not two.
  EXPECT_EQ(dialog.PreviewCount(), before + 1);

  // A row that holds no number is ignored.
  dialog.XiButAddClick(nullptr);
  dialog.ListView1->Items()->Item(1)->SetCaption(QStringLiteral("x"));
  dialog.ListView1->Items()->Item(1)->SetSelected(true);
  EXPECT_EQ(dialog.TrackBar1->Position(), 30);
  EXPECT_EQ(dialog.PreviewCount(), before + 1);
}

TEST_F(FormEffectTest, OkWithoutRowsHandsOverTheSliderAndTheReplaceBox)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FEffectId = 7;
  // An entry from before shows whether OK replaces the list or adds to it.
  form.FEffectParams1 = {99};
  EXPECT_FALSE(form.FReplaceFrame);
  TFormEffect dialog(nullptr, form);
  EXPECT_FALSE(dialog.CheckBox1->Checked());
  EXPECT_EQ(RunModal<TFormEffect>(dialog,
                                  [](TFormEffect& d) {
                                    d.TrackBar1->SetPosition(33);
                                    d.CheckBox1->SetChecked(true);
                                  }),
            mrOk);
  EXPECT_EQ(form.FSwirlValue, 33);
  EXPECT_TRUE(form.FReplaceFrame);
  // OK only appends.
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{99, 33}));
  // With no rows OK takes the slider value itself, and no helper row may be left behind in the
  // list.
  EXPECT_EQ(dialog.ListView1->Items()->Count(), 0);
}

TEST_F(FormEffectTest, OkSkipsRowsThatHoldNoNumber)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FEffectId = 15;
  TFormEffect dialog(nullptr, form);
  RunModal<TFormEffect>(dialog, [](TFormEffect& d) {
    d.TrackBar1->SetPosition(10);
    d.XiButAddClick(nullptr);
    d.XiButAddClick(nullptr);
    // A minus sign is enough to make a row unusable, although -4 would parse as an integer. The
    // rows around it are still handed over in their order.
    d.ListView1->Items()->Item(1)->SetCaption(QStringLiteral("-4"));
    d.TrackBar1->SetPosition(12);
    d.XiButAddClick(nullptr);
  });
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{10, 12}));
  EXPECT_EQ(form.FThresholdValue, 12);
}

TEST_F(FormEffectTest, CancelChangesNothingAndEmptiesTheList)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FEffectId = 5;
  form.FReplaceFrame = true;
  TFormEffect dialog(nullptr, form);
  // The box starts from the form's flag. It is cleared below so that a Cancel which stored it
  // anyway would show.
  EXPECT_TRUE(dialog.CheckBox1->Checked());
  EXPECT_EQ(RunModal<TFormEffect>(
                dialog,
                [](TFormEffect& d) {
                  d.TrackBar1->SetPosition(100);
                  d.XiButAddClick(nullptr);
                  d.CheckBox1->SetChecked(false);
                },
                false),
            mrCancel);
  // The slot keeps the value it had before the dialog opened; the slider's 100 is dropped along
  // with the row.
  EXPECT_EQ(form.FMoireValue, 10);
  EXPECT_TRUE(form.FReplaceFrame);
  EXPECT_TRUE(form.FEffectParams1.empty());
  EXPECT_EQ(dialog.ListView1->Items()->Count(), 0);
}

TEST_F(FormEffectTest, EditorContextPreviewsTheSelectionInPlace)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FEffectId = 15;
  form.FEffectParams1 = {1};
  // The image is 50 by 40 and the selection 20 by 12 with its corner at (7, 5). The editor has to
  // exist before the dialog is built for the dialog to use it.
  TFormEditor& editor = MakeEditor(form, 50, 40, 7, 5, 20, 12);
  TFormEffect dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Порог");
  EXPECT_FALSE(dialog.ListPanel->Visible());
  EXPECT_FALSE(dialog.CheckBox1->Visible());

  TBitmap expected;
  expected.Assign(*editor.FImage);
  TBitmap piece;
  // The filter's input is the editor's selection copy; the result is then laid over a copy of the
  // whole image.
  piece.Assign(*editor.FSelectionCopy);
  FilterThreshold(piece, 128);
  // Scan lines are addressed in bytes, three per pixel: 20 pixels make 60 bytes, and the left edge
  // at 7 starts at byte 21.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 60; ++x)
      expected.ScanLine(5 + y)[21 + x] = piece.ScanLine(y)[x];
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(), expected));
  EXPECT_EQ(dialog.PaintEffect->Width(), 50);
  // Guards the comparison above: if the filter left the selection as it was, both checks could not
  // hold together.
  EXPECT_FALSE(SamePixels(*dialog.PreviewBitmap(), *editor.FImage));

  // The dialog never changes the editor's images.
  TBitmap image;
  image.Assign(*editor.FImage);
  EXPECT_EQ(RunModal<TFormEffect>(dialog, [](TFormEffect& d) { d.TrackBar1->SetPosition(60); }), mrOk);
  EXPECT_EQ(form.FThresholdValue, 60);
  // In the editor OK stores only the slot. The 1 set at the start must remain the sole entry, and
  // the replace flag stays as it was.
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{1}));
  EXPECT_FALSE(form.FReplaceFrame);
  EXPECT_TRUE(SamePixels(image, *editor.FImage));
}

TEST_F(FormEffectTest, UnknownEffectSetsNothingUp)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FEffectId = 23;
  TFormEffect dialog(nullptr, form);
  // No setup runs for this number, so the slider keeps its own range up to 10. OK still pushes its
  // position, 0.
  EXPECT_EQ(dialog.TrackBar1->Max(), 10);
  RunModal<TFormEffect>(dialog, [](TFormEffect&) {});
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{0}));
}

} // namespace
