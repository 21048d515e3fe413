// The two-slider dialog: ranges that follow the image, hints, the list's
// two columns and what OK hands over.
#include "filters/FormTwoTrack.h"
#include "filters/pixels/DistortFilters.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"
#include "tests/filters/dialogs/EffectDialogSupport.h"

#include <deque>

namespace {

using FormTwoTrackTest = EffectDialogTest;

// The buttons stand 24 pixels apart, except between the second and third, where the step is 48 and
// room for one more is left. Each is 18 pixels square, 2 from the left edge.
TEST_F(FormTwoTrackTest, ListButtonsAreSquaresOnTheTallerPanel)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  TFormTwoTrack dialog(nullptr, form);
  const TXiButton* buttons[] = {dialog.XiButAdd, dialog.XiButInsert, dialog.XiButRemove, dialog.XiButClear};
  const int tops[] = {2, 26, 74, 98};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[i]->Left(), 2);
    EXPECT_EQ(buttons[i]->Top(), tops[i]);
    EXPECT_EQ(buttons[i]->Width(), 18);
    EXPECT_EQ(buttons[i]->Height(), 18);
  }
  EXPECT_EQ(dialog.ListView1->Columns()->Count(), 2);
}

// One dialog serves many effects, and the effect id decides the ranges, hints and tick marks. Each
// table row stores two slot values, opens the dialog and compares everything that depends on the
// id.
TEST_F(FormTwoTrackTest, SlidersFollowTheEffectTable)
{
  // Slot1 and Slot2 are pointers to members, so one loop can fill a different pair of slots for
  // each effect. Value1 and Value2 are what is stored; the fields after them are what the dialog
  // must show. Ticks are expected for the maximums up to 50 and not for those from 100 up, except
  // that effect 8 has none even at 30. Stored values outside a range are moved into it: 1 opens at
  // 2 for effect 4. In the first row, 300 opens at 100 on a slider that reaches 200.
  struct Case {
    int Id, Width, Height;
    int TFilterParamSlots::*Slot1;
    int TFilterParamSlots::*Slot2;
    int Value1, Value2;
    int Min1, Max1, Position1;
    bool Ticks1;
    int Min2, Max2, Position2;
    bool Ticks2;
    const char* Hint1;
    const char* Hint2;
  } const cases[] = {
      {0, 200, 100, &TFilterParamSlots::FTailorParam1, &TFilterParamSlots::FTailorParam2, 300, 20, 1, 200, 100, false,
       1, 100, 20, false, "X", "Y"},
      {0, 40, 30, &TFilterParamSlots::FTailorParam1, &TFilterParamSlots::FTailorParam2, 5, 5, 1, 40, 5, true, 1, 30, 5,
       true, "X", "Y"},
      {1, 40, 30, &TFilterParamSlots::FSphereParam1, &TFilterParamSlots::FSphereParam2, 50, 50, 1, 40, 40, true, 1, 30,
       30, true, "X", "Y"},
      {3, 40, 30, &TFilterParamSlots::FOilParam1, &TFilterParamSlots::FOilParam2, 10, 2, 1, 255, 10, false, 1, 5, 2,
       true, "Сглаживание", "Ширина мазка"},
      {4, 40, 30, &TFilterParamSlots::FRainParam1, &TFilterParamSlots::FRainParam2, 100, 1, 1, 255, 100, false, 2, 50,
       2, true, "Количество капель", "Размер капель"},
      {5, 40, 30, &TFilterParamSlots::FRibbonParam1, &TFilterParamSlots::FRibbonParam2, 50, 50, 0, 100, 50, false, 0,
       100, 50, false, "Ширина", "Частота"},
      {6, 40, 30, &TFilterParamSlots::F3DGridParam1, &TFilterParamSlots::F3DGridParam2, 32, 60, 0, 40, 32, true, 0, 255,
       60, false, "Шаг сетки", "Прозрачность"},
      {7, 40, 30, &TFilterParamSlots::FGlassTileParam1, &TFilterParamSlots::FGlassTileParam2, 20, 200, 2, 100, 20,
       false, 2, 100, 100, false, "X", "Y"},
      {8, 60, 30, &TFilterParamSlots::FLensFireParam1, &TFilterParamSlots::FLensFireParam2, 2, 99, 0, 60, 2, false, 0,
       30, 30, false, "X", "Y"},
  };
  // Some ranges follow the image, so the frame is part of the case: effect 1 on 40 x 30 gives
  // sliders up to 40 and 30. Others are fixed, such as 0 to 100 for effect 5.
  for (const Case& c : cases) {
    TAVIForm& form = MakeWithFrame(c.Width, c.Height);
    // Id and slots have to be set before the dialog is built, since the ranges and positions are
    // settled in its constructor.
    form.FTwoTrackEffectId = c.Id;
    form.*c.Slot1 = c.Value1;
    form.*c.Slot2 = c.Value2;
    TFormTwoTrack dialog(nullptr, form);
    // The id is added to each failure below, because all cases share the same lines.
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(dialog.TrackBar1->Min(), c.Min1);
    EXPECT_EQ(dialog.TrackBar1->Max(), c.Max1);
    EXPECT_EQ(dialog.TrackBar1->Position(), c.Position1);
    EXPECT_EQ(dialog.TrackBar1->TickStyle(), c.Ticks1 ? tsAuto : tsNone);
    EXPECT_EQ(dialog.TrackBar2->Min(), c.Min2);
    EXPECT_EQ(dialog.TrackBar2->Max(), c.Max2);
    EXPECT_EQ(dialog.TrackBar2->Position(), c.Position2);
    EXPECT_EQ(dialog.TrackBar2->TickStyle(), c.Ticks2 ? tsAuto : tsNone);
    EXPECT_EQ(dialog.TrackBar1->Hint().toStdString(), c.Hint1);
    EXPECT_EQ(dialog.TrackBar2->Hint().toStdString(), c.Hint2);
    // The end labels must agree with the slider ranges, so they are compared with the same table
    // numbers and need no columns of their own.
    EXPECT_EQ(dialog.Label3->Caption(), QString::number(c.Min1));
    EXPECT_EQ(dialog.Label4->Caption(), QString::number(c.Max1));
    EXPECT_EQ(dialog.Label5->Caption(), QString::number(c.Min2));
    EXPECT_EQ(dialog.Label6->Caption(), QString::number(c.Max2));
    EXPECT_EQ(dialog.Label1->Caption(), QString::number(c.Position1));
    EXPECT_EQ(dialog.Label2->Caption(), QString::number(c.Position2));
  }
}

// The caption takes the effect's name from its id, with the status added as on any frame that
// fits.
TEST_F(FormTwoTrackTest, CaptionAndEnglishHints)
{
  TAVIForm& form = MakeWithFrame(40, 30, Edition::English);
  form.FTwoTrackEffectId = 5;
  TFormTwoTrack dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Ribbon (status: normal)");
  EXPECT_EQ(dialog.TrackBar1->Hint(), "Width");
  EXPECT_EQ(dialog.TrackBar2->Hint(), "Frequency");
  EXPECT_EQ(dialog.CheckBox1->Caption(), "remove source");
  EXPECT_EQ(dialog.XiButton2->Caption(), "Cancel");
}

// The filter runs on the shrunk preview, so sliders measured in pixels must end at the preview's
// size. Ends of 800 and 600 would reach outside the picture that is shown.
TEST_F(FormTwoTrackTest, RangesOfAShrunkFrameComeFromThePreview)
{
  TAVIForm& form = MakeWithFrame(800, 600);
  form.FTwoTrackEffectId = 1;
  TFormTwoTrack dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Сфера (статус: сжат)");
  EXPECT_EQ(dialog.TrackBar1->Max(), dialog.PreviewBitmap()->Width());
  EXPECT_EQ(dialog.TrackBar2->Max(), dialog.PreviewBitmap()->Height());
  // Sets a bound in numbers as well, because the two checks above would also pass if the preview
  // had not been shrunk.
  EXPECT_LE(dialog.TrackBar1->Max(), 383);
}

// Each slider movement costs one redraw, so two movements add two. The final picture uses both new
// values, first slider first.
TEST_F(FormTwoTrackTest, EachSliderUpdatesItsOwnLabelAndThePreview)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FTwoTrackEffectId = 0;
  TFormTwoTrack dialog(nullptr, form);
  const int before = dialog.PreviewCount();
  dialog.TrackBar1->SetPosition(12);
  EXPECT_EQ(dialog.Label1->Caption(), "12");
  dialog.TrackBar2->SetPosition(7);
  EXPECT_EQ(dialog.Label2->Caption(), "7");
  EXPECT_EQ(dialog.PreviewCount(), before + 2);
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(),
                         *Filtered(*form.FFrameBitmaps[0], [](TBitmap& b) { FilterTailor(b, 12, 7); })));
}

// This dialog reads its rows back from their text, so a row can hold something that is no number.
// Such a row is skipped as a whole, on selection and on OK.
TEST_F(FormTwoTrackTest, RowsHandOverBothValuesAndSkipBadOnes)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FTwoTrackEffectId = 5;
  TFormTwoTrack dialog(nullptr, form);
  RunModal<TFormTwoTrack>(dialog, [](TFormTwoTrack& d) {
    d.TrackBar1->SetPosition(10);
    d.TrackBar2->SetPosition(20);
    d.XiButAddClick(nullptr);
    d.XiButAddClick(nullptr);
    // The row is spoiled by hand: 12 can be read but x cannot. With one good half, the test shows
    // whether the dialog checks both before it uses either.
    TListItem* bad = d.ListView1->Items()->Item(1);
    bad->SetCaption(QStringLiteral("12"));
    bad->SubItems()->SetStrings(0, QStringLiteral("x"));
    // The sliders are moved to 0 and 100 for the third row. If the bad row were half used on
    // selection, the first slider would jump to 12.
    d.TrackBar1->SetPosition(0);
    d.TrackBar2->SetPosition(100);
    d.XiButAddClick(nullptr);
    EXPECT_EQ(RowTexts(d.ListView1), (std::vector<std::string>{"10/20", "12/x", "0/100"}));

    // The bad row is ignored on selection: neither slider moves, no redraw.
    const int before = d.PreviewCount();
    d.ListView1->Items()->Item(1)->SetSelected(true);
    EXPECT_EQ(d.TrackBar1->Position(), 0);
    EXPECT_EQ(d.TrackBar2->Position(), 100);
    EXPECT_EQ(d.PreviewCount(), before);
    // A good row sets both sliders and redraws once.
    d.ListView1->Items()->Item(0)->SetSelected(true);
    EXPECT_EQ(d.TrackBar1->Position(), 10);
    EXPECT_EQ(d.TrackBar2->Position(), 20);
    EXPECT_EQ(d.PreviewCount(), before + 1);
  });
  // The middle row is missing from both lists, so entry i of one still belongs to entry i of the
  // other. Dropping just the bad half would shift the pairs.
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{10, 0}));
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{20, 100}));
  // The slots come from the sliders, which the last selection had set to the first row, and not
  // from the last row added.
  EXPECT_EQ(form.FRibbonParam1, 10);
  EXPECT_EQ(form.FRibbonParam2, 20);
}

// With an empty list OK pushes what the sliders show, here the untouched starting values of 20 and
// 20. The third list stays empty because the dialog has two values.
TEST_F(FormTwoTrackTest, OkWithoutRowsPushesOneEntryToEachList)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FTwoTrackEffectId = 7;
  TFormTwoTrack dialog(nullptr, form);
  RunModal<TFormTwoTrack>(dialog, [](TFormTwoTrack&) {});
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{20}));
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{20}));
  EXPECT_TRUE(form.FEffectParams3.empty());
}

// Moves a slider, adds a row and ticks the replace box before cancelling, so there is something to
// lose in each place the dialog could write to. The slots must still hold their starting values,
// 100 and 20.
TEST_F(FormTwoTrackTest, CancelLeavesSlotsListsAndReplaceAlone)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FTwoTrackEffectId = 4;
  TFormTwoTrack dialog(nullptr, form);
  RunModal<TFormTwoTrack>(
      dialog,
      [](TFormTwoTrack& d) {
        d.TrackBar1->SetPosition(3);
        d.XiButAddClick(nullptr);
        d.CheckBox1->SetChecked(true);
      },
      false);
  EXPECT_EQ(form.FRainParam1, 100);
  EXPECT_EQ(form.FRainParam2, 20);
  EXPECT_FALSE(form.FReplaceFrame);
  EXPECT_TRUE(form.FEffectParams1.empty());
  EXPECT_TRUE(form.FEffectParams2.empty());
}

// Three sizes are in play: a frame 300 wide, an editor image 100 wide and a selection 40 wide. The
// slider must end at the selection's 40, while the preview shows the whole image at 100.
TEST_F(FormTwoTrackTest, EditorContextMeasuresTheSelection)
{
  TAVIForm& form = MakeWithFrame(300, 200);
  form.FTwoTrackEffectId = 6;
  MakeEditor(form, 100, 80, 10, 20, 40, 30);
  TFormTwoTrack dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "3D сетка");
  EXPECT_EQ(dialog.TrackBar1->Max(), 40);
  EXPECT_EQ(dialog.TrackBar1->TickStyle(), tsAuto);
  EXPECT_EQ(dialog.PreviewBitmap()->Width(), 100);
  RunModal<TFormTwoTrack>(dialog, [](TFormTwoTrack& d) { d.TrackBar2->SetPosition(9); });
  // The first slider was not moved, so OK writes back its starting 32, which fits the range of 0
  // to 40.
  EXPECT_EQ(form.F3DGridParam1, 32);
  EXPECT_EQ(form.F3DGridParam2, 9);
  EXPECT_TRUE(form.FEffectParams1.empty());
  EXPECT_TRUE(form.FEffectParams2.empty());
}

} // namespace
