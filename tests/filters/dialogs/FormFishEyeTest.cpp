// The fish-eye dialog: the radius range that follows the filtered image,
// rows of zoom, radius and invert, and what OK hands over.
#include "filters/FormFishEye.h"
#include "filters/pixels/DistortFilters.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"
#include "tests/filters/dialogs/EffectDialogSupport.h"

#include <deque>

namespace {

using FormFishEyeTest = EffectDialogTest;

// Checks TFormFishEye from its opening state to what OK or Cancel leaves in the form. The smaller
// side of the filtered image, which is the frame, its shrunk copy or the editor's selection, fixes
// the upper end of the radius slider. Zoom, radius and invert travel together: from the form's
// slots into the controls, from the controls into a row, and from the rows into three lists that
// match by index. Slots and image must be in place before the dialog is constructed. Previews are
// compared with FilterFishEye run directly on the frame.
TEST_F(FormFishEyeTest, OpensOnAFrameWithTheStoredValues)
{
  TAVIForm& form = MakeWithFrame(300, 200);
  TFormFishEye dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), QStringLiteral("Рыбий глаз (статус: без изменений)"));
  EXPECT_EQ(dialog.TrackBar1->Min(), 1);
  EXPECT_EQ(dialog.TrackBar1->Max(), 200);
  EXPECT_EQ(dialog.TrackBar2->Min(), 4);
  // The radius ends at half the smaller side: min(300, 200) / 2 = 100. The zoom range does not
  // depend on the image.
  EXPECT_EQ(dialog.TrackBar2->Max(), 100);
  EXPECT_EQ(dialog.TrackBar1->Position(), 50);
  EXPECT_EQ(dialog.TrackBar2->Position(), 70);
  EXPECT_FALSE(dialog.CheckBox2->Checked());
  EXPECT_EQ(dialog.CheckBox2->Caption(), "инверсия");
  EXPECT_EQ(dialog.TrackBar1->Hint(), "Увеличение");
  EXPECT_EQ(dialog.TrackBar2->Hint(), "Радиус");
  // Labels 1 and 2 show the current zoom and radius, 3 and 4 the ends of the zoom range, 5 and 6
  // those of the radius range.
  const TLabel* labels[] = {dialog.Label1, dialog.Label2, dialog.Label3, dialog.Label4, dialog.Label5, dialog.Label6};
  const char* texts[] = {"50", "70", "1", "200", "4", "100"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(labels[i]->Caption(), texts[i]) << i;
  EXPECT_EQ(dialog.ListView1->Columns()->Count(), 3);
  // The filter takes the radius first and then the zoom divided by 1000, so the slider's 50
  // arrives as 0.05.
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(),
                         *Filtered(*form.FFrameBitmaps[0], [](TBitmap& b) { FilterFishEye(b, 70, 0.05, false); })));
}

TEST_F(FormFishEyeTest, StoredValuesOutsideTheRangesStartAtTheNearerEnd)
{
  struct Case {
    int Zoom, Radius, Invert;
    int ZoomPosition, RadiusPosition;
    bool Checked;
  } const cases[] = {{0, 500, 1, 1, 100, true}, {500, 3, 0, 200, 4, false}, {120, 99, 2, 120, 99, true}};
  for (const Case& c : cases) {
    TAVIForm& form = MakeWithFrame(300, 200);
    form.FFisheyeZoom = c.Zoom;
    form.FFisheyeRadius = c.Radius;
    form.FFisheyeInvert = c.Invert;
    TFormFishEye dialog(nullptr, form);
    EXPECT_EQ(dialog.TrackBar1->Position(), c.ZoomPosition) << c.Zoom;
    EXPECT_EQ(dialog.TrackBar2->Position(), c.RadiusPosition) << c.Radius;
    // The slot counts as set for 2 as well as for 1, so the box must test for nonzero and not
    // compare with 1.
    EXPECT_EQ(dialog.CheckBox2->Checked(), c.Checked) << c.Invert;
  }
}

TEST_F(FormFishEyeTest, AShrunkFrameMeasuresTheRadiusOnItsCopy)
{
  TAVIForm& form = MakeWithFrame(900, 800);
  // Larger than half of either side, so the slider has to end up at whatever maximum the dialog
  // works out.
  form.FFisheyeRadius = 1000;
  TFormFishEye dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), QStringLiteral("Рыбий глаз (статус: сжат)"));
  const TBitmap& preview = *dialog.PreviewBitmap();
  // The radius is measured on the shrunk copy that the filter really runs on. The full frame would
  // allow 800 / 2 = 400, far beyond the preview.
  EXPECT_EQ(dialog.TrackBar2->Max(), std::min(preview.Width(), preview.Height()) / 2);
  // 147 is half of 294, the greatest height of a shrunk preview.
  EXPECT_LE(dialog.TrackBar2->Max(), 147);
  EXPECT_EQ(dialog.TrackBar2->Position(), dialog.TrackBar2->Max());
}

TEST_F(FormFishEyeTest, EditorSelectionGivesTheRadiusRange)
{
  TAVIForm& form = MakeWithFrame(300, 200);
  // The image is 100 by 80 and the selection 30 by 12. The selection decides: 12 / 2 = 6, where
  // the image would give 40.
  MakeEditor(form, 100, 80, 10, 20, 30, 12);
  TFormFishEye dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), QStringLiteral("Рыбий глаз"));
  EXPECT_EQ(dialog.TrackBar2->Min(), 4);
  EXPECT_EQ(dialog.TrackBar2->Max(), 6);
  EXPECT_EQ(dialog.TrackBar2->Position(), 6);
  EXPECT_EQ(dialog.Label6->Caption(), "6");
  // isVisibleTo tells whether the panel would show once the dialog does, so the answer does not
  // depend on the dialog being open yet.
  EXPECT_FALSE(dialog.ListPanel->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.CheckBox1->isVisibleTo(&dialog));
  form.FReplaceFrame = false;
  RunModal<TFormFishEye>(dialog, [](TFormFishEye& d) {
    d.TrackBar1->SetPosition(30);
    d.CheckBox2->SetChecked(true);
  });
  EXPECT_EQ(form.FFisheyeZoom, 30);
  // The radius slider was never moved, yet OK replaces the stored 70 with the 6 it was limited to
  // on opening.
  EXPECT_EQ(form.FFisheyeRadius, 6);
  EXPECT_EQ(form.FFisheyeInvert, 1);
  EXPECT_TRUE(form.FEffectParams1.empty());
  EXPECT_FALSE(form.FReplaceFrame);
}

TEST_F(FormFishEyeTest, ASmallerSideOfSixLeavesTheRadiusAtThree)
{
  // Integer division gives 3 for both sides, which is below the fixed lower end of 4. The upper
  // end wins, so the range labels read 4 and 3 and the slider stands at 3.
  for (int side : {6, 7}) {
    TAVIForm& form = MakeWithFrame(side, 40);
    TFormFishEye dialog(nullptr, form);
    EXPECT_EQ(dialog.TrackBar2->Position(), 3) << side;
    EXPECT_EQ(dialog.Label5->Caption(), "4");
    EXPECT_EQ(dialog.Label6->Caption(), "3");
    EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(),
                           *Filtered(*form.FFrameBitmaps[0], [](TBitmap& b) { FilterFishEye(b, 3, 0.05, false); })));
    RunModal<TFormFishEye>(dialog, [](TFormFishEye&) {});
    // The 3 has to reach the list and the slot unchanged; raising it to the lower end of 4 would
    // hand over a radius the preview never showed.
    EXPECT_EQ(form.FEffectParams2, (std::deque<int>{3}));
    EXPECT_EQ(form.FFisheyeRadius, 3);
  }
}

TEST_F(FormFishEyeTest, TheInvertBoxRedrawsAndUpdatesBothLabels)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  TFormFishEye dialog(nullptr, form);
  // Both labels are blanked so that their text afterwards proves the invert box wrote them again.
  dialog.Label1->SetCaption(QString());
  dialog.Label2->SetCaption(QString());
  const int before = dialog.PreviewCount();
  dialog.CheckBox2->SetChecked(true);
  EXPECT_EQ(dialog.PreviewCount(), before + 1);
  EXPECT_EQ(dialog.Label1->Caption(), "50");
  // The radius is 20 because the 60 by 40 frame allows only 40 / 2, which cuts the stored 70.
  EXPECT_EQ(dialog.Label2->Caption(), "20");
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(),
                         *Filtered(*form.FFrameBitmaps[0], [](TBitmap& b) { FilterFishEye(b, 20, 0.05, true); })));
  // A slider updates its own label only.
  dialog.Label2->SetCaption(QString());
  dialog.TrackBar1->SetPosition(80);
  EXPECT_EQ(dialog.Label1->Caption(), "80");
  EXPECT_EQ(dialog.Label2->Caption(), "");
}

TEST_F(FormFishEyeTest, SelectingARowSetsAllThreeControlsAndRedrawsOnce)
{
  TAVIForm& form = MakeWithFrame(300, 200);
  TFormFishEye dialog(nullptr, form);
  RunModal<TFormFishEye>(dialog, [](TFormFishEye& d) {
    d.TrackBar1->SetPosition(150);
    d.TrackBar2->SetPosition(40);
    d.CheckBox2->SetChecked(true);
    d.XiButAddClick(nullptr);
    d.TrackBar1->SetPosition(10);
    d.TrackBar2->SetPosition(90);
    d.CheckBox2->SetChecked(false);
    d.XiButAddClick(nullptr);
    // A row holds zoom, radius and invert in that order, with invert written as 1 or 0.
    EXPECT_EQ(RowTexts(d.ListView1), (std::vector<std::string>{"150/40/1", "10/90/0"}));

    const int before = d.PreviewCount();
    // This row differs from the controls in all three values. One redraw per changed control would
    // raise the count by three instead of one.
    d.ListView1->Items()->Item(0)->SetSelected(true);
    EXPECT_EQ(d.TrackBar1->Position(), 150);
    EXPECT_EQ(d.TrackBar2->Position(), 40);
    EXPECT_TRUE(d.CheckBox2->Checked());
    EXPECT_EQ(d.PreviewCount(), before + 1);
  });
  // The lists follow the order of the rows, and equal indexes belong together: 150, 40 and 1 form
  // the first set.
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{150, 10}));
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{40, 90}));
  EXPECT_EQ(form.FEffectParams3, (std::deque<int>{1, 0}));
  // The slots take what the controls show, here the selected first row, and not the last row of
  // the list, which holds 10, 90 and 0.
  EXPECT_EQ(form.FFisheyeZoom, 150);
  EXPECT_EQ(form.FFisheyeRadius, 40);
  EXPECT_EQ(form.FFisheyeInvert, 1);
}

TEST_F(FormFishEyeTest, ARowRadiusPastTheRangeStopsAtItsEnd)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  TFormFishEye dialog(nullptr, form);
  dialog.XiButAddClick(nullptr);
  TListItem* row = dialog.ListView1->Items()->Item(0);
  // The texts are overwritten by hand because the slider could not produce a radius of 40 here;
  // its range ends at 20. The caption is the zoom, subitem 0 the radius and subitem 1 the invert
  // flag.
  row->SetCaption(QStringLiteral("150"));
  row->SubItems()->SetStrings(0, QStringLiteral("40"));
  row->SubItems()->SetStrings(1, QStringLiteral("1"));
  row->SetSelected(true);
  EXPECT_EQ(dialog.TrackBar1->Position(), 150);
  EXPECT_EQ(dialog.TrackBar2->Position(), 20);
  EXPECT_TRUE(dialog.CheckBox2->Checked());
}

TEST_F(FormFishEyeTest, RemoveLeavesClearAsItWas)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  TFormFishEye dialog(nullptr, form);
  dialog.XiButAddClick(nullptr);
  EXPECT_TRUE(dialog.XiButClear->Enabled());
  dialog.ListView1->Items()->Item(0)->SetSelected(true);
  EXPECT_TRUE(dialog.XiButRemove->Enabled());
  dialog.XiButRemoveClick(nullptr);
  EXPECT_EQ(dialog.ListView1->Items()->Count(), 0);
  EXPECT_FALSE(dialog.XiButInsert->Enabled());
  EXPECT_FALSE(dialog.XiButRemove->Enabled());
  // Remove switches off only the two buttons that need a selected row. Clear stays enabled even
  // though the list is now empty.
  EXPECT_TRUE(dialog.XiButClear->Enabled());
}

TEST_F(FormFishEyeTest, OkWithoutRowsPushesTheControlsAndTheReplaceBox)
{
  TAVIForm& form = MakeWithFrame(300, 200);
  TFormFishEye dialog(nullptr, form);
  EXPECT_EQ(RunModal<TFormFishEye>(dialog,
                                   [](TFormFishEye& d) {
                                     d.TrackBar1->SetPosition(120);
                                     d.CheckBox1->SetChecked(true);
                                   }),
            mrOk);
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{120}));
  // Values that were not touched are pushed too, 70 for the radius and 0 for invert, so the three
  // lists keep equal length.
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{70}));
  EXPECT_EQ(form.FEffectParams3, (std::deque<int>{0}));
  EXPECT_TRUE(form.FEffectParams4.empty());
  EXPECT_TRUE(form.FReplaceFrame);
}

TEST_F(FormFishEyeTest, CancelChangesNothing)
{
  TAVIForm& form = MakeWithFrame(300, 200);
  TFormFishEye dialog(nullptr, form);
  EXPECT_EQ(RunModal<TFormFishEye>(
                dialog,
                [](TFormFishEye& d) {
                  d.TrackBar1->SetPosition(120);
                  // The added row and the checked box must both be dropped by Cancel, and the list
                  // is emptied as well.
                  d.XiButAddClick(nullptr);
                  d.CheckBox1->SetChecked(true);
                },
                false),
            mrCancel);
  EXPECT_EQ(form.FFisheyeZoom, 50);
  EXPECT_FALSE(form.FReplaceFrame);
  EXPECT_TRUE(form.FEffectParams1.empty());
  EXPECT_EQ(dialog.ListView1->Items()->Count(), 0);
}

TEST_F(FormFishEyeTest, EnglishCaptions)
{
  {
    // The inner block destroys this dialog before MakeWithFrame is called again for the second
    // one.
    TAVIForm& form = MakeWithFrame(300, 200, Edition::English);
    TFormFishEye dialog(nullptr, form);
    EXPECT_EQ(dialog.Caption(), "Fish eye (status: normal)");
    EXPECT_EQ(dialog.CheckBox2->Caption(), "reverse");
    EXPECT_EQ(dialog.TrackBar1->Hint(), "Zoom");
  }
  TAVIForm& form = MakeWithFrame(900, 800, Edition::English);
  TFormFishEye dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Fish eye (status: resizing)");
}

} // namespace
