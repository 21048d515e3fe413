// The type-and-slider dialog: the radio group by effect, ranges that follow
// the image, rows of value and type.
#include "filters/FormGroupEffect.h"
#include "filters/pixels/ConvolutionFilters.h"
#include "filters/pixels/DisplaceFilters.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"
#include "tests/filters/dialogs/EffectDialogSupport.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

using FormGroupEffectTest = EffectDialogTest;

// Checks how TFormGroupEffect builds its radio group and slider from FGroupEffectId, and how the
// pair of value and type passes through preview, rows and OK. The number and the slots must be set
// before the dialog is constructed, because it reads them then. The type counts from zero in the
// radio group, the slots and the lists, but from one in the text of a row, so it is converted in
// both directions. For some effects the slider's range follows the filtered image.
TEST_F(FormGroupEffectTest, TextureOnANarrowFrame)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  form.FGroupEffectId = 0;
  TFormGroupEffect dialog(nullptr, form);
  const QString caption = dialog.Caption();
  EXPECT_EQ(caption, QStringLiteral("Текстура (cтатус: нормальный)"));
  // The status word starts with a Latin c.
  EXPECT_EQ(caption.at(caption.indexOf(u'(') + 1), QChar(u'c'));
  EXPECT_EQ(dialog.TrackBar1->Min(), 2);
  // Half the width sets the end: 60 / 2 = 30. The height of 40 would give 20.
  EXPECT_EQ(dialog.TrackBar1->Max(), 30);
  EXPECT_EQ(dialog.TrackBar1->TickStyle(), tsAuto);
  EXPECT_EQ(dialog.TrackBar1->Position(), 10);
  EXPECT_EQ(dialog.Label3->Caption(), "2");
  EXPECT_EQ(dialog.Label4->Caption(), "30");
  EXPECT_EQ(dialog.RadioGroup1->Caption(), "Тип");
  EXPECT_EQ(dialog.RadioGroup1->Items()->Count(), 2);
  EXPECT_EQ(dialog.RadioGroup1->Columns(), 2);
  EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(dialog.RadioGroup1->Height(), 48);
}

TEST_F(FormGroupEffectTest, TextureOnAShrunkFrameTakesHalfTheShrunkWidth)
{
  TAVIForm& form = MakeWithFrame(500, 100);
  form.FGroupEffectId = 0;
  // More than half of even the full width, so the position must stop at the slider's maximum.
  form.FTextureValue = 300;
  TFormGroupEffect dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), QStringLiteral("Текстура (cтатус: сжат)"));
  const int half = dialog.PreviewBitmap()->Width() / 2;
  // 250 would be half of the original 500 pixels, so a smaller value shows that the width was
  // taken after shrinking.
  EXPECT_LT(half, 250);
  EXPECT_EQ(dialog.TrackBar1->Max(), half);
  EXPECT_EQ(dialog.TrackBar1->Position(), half);
  // The same effect has ticks when its range ends at 30 but none for this longer one, so its tick
  // style depends on the image.
  EXPECT_EQ(dialog.TrackBar1->TickStyle(), tsNone);
}

TEST_F(FormGroupEffectTest, ControlsFollowTheGroupTable)
{
  struct Case {
    int Id;
    const char* Caption;
    // One row of buttons gives a height of 48. Two rows give 64 for effects 4 and 5 but 68 for
    // effect 1, so the height does not follow from the row count alone.
    int Items, Columns, RadioHeight, Min, Max;
    // Ticks do not follow from the range: effects 5 and 9 both run from 0 to 50, and only 5 has
    // them.
    bool Ticks;
    int TFilterParamSlots::*ValueSlot;
    // Value goes into the slot and Position is where the slider must start. They differ when the
    // value is past the range, as with 400 against an end of 250.
    int Value, Position;
  } const cases[] = {
      {1, "Тип", 6, 3, 68, 1, 120, false, &TFilterParamSlots::FSoftenValue, 25, 25},
      {2, "Тип", 3, 3, 48, 1, 250, false, &TFilterParamSlots::FNoiseValue, 400, 250},
      {3, "Направление", 2, 2, 48, 0, 50, true, &TFilterParamSlots::FShakeValue, 1, 1},
      // Four items of up to nine letters take two columns, two rows.
      {4, "Направление", 4, 2, 64, 0, 5, true, &TFilterParamSlots::FShadowValue, 9, 5},
      {5, "Тип", 4, 2, 64, 0, 50, true, &TFilterParamSlots::FRippleValue, 2, 2},
      {7, "Тип", 4, 4, 48, 0, 255, false, &TFilterParamSlots::FVideoValue, 40, 40},
      {8, "Тип", 7, 7, 48, 0, 20, true, &TFilterParamSlots::FFigureValue, 40, 20},
      {9, "Тип", 4, 4, 48, 0, 50, false, &TFilterParamSlots::FSharpnessValue, 10, 10},
      {10, "Тип", 6, 6, 48, 0, 255, false, &TFilterParamSlots::FEmbossValue, 40, 40},
      {11, "Тип", 4, 4, 48, 0, 255, false, &TFilterParamSlots::FDetectEdgeValue, 40, 40},
      {12, "Тип", 2, 2, 48, 1, 10, true, &TFilterParamSlots::FIncreaseValue, 2, 2},
  };
  for (const Case& c : cases) {
    TAVIForm& form = MakeWithFrame(40, 30);
    form.FGroupEffectId = c.Id;
    form.*c.ValueSlot = c.Value;
    TFormGroupEffect dialog(nullptr, form);
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(dialog.RadioGroup1->Caption().toStdString(), c.Caption);
    EXPECT_EQ(dialog.RadioGroup1->Items()->Count(), c.Items);
    EXPECT_EQ(dialog.RadioGroup1->Columns(), c.Columns);
    EXPECT_EQ(dialog.RadioGroup1->Height(), c.RadioHeight);
    EXPECT_EQ(dialog.TrackBar1->Min(), c.Min);
    EXPECT_EQ(dialog.TrackBar1->Max(), c.Max);
    EXPECT_EQ(dialog.TrackBar1->TickStyle(), c.Ticks ? tsAuto : tsNone);
    EXPECT_EQ(dialog.TrackBar1->Position(), c.Position);
    EXPECT_EQ(dialog.Label1->Caption(), QString::number(c.Position));
    // The slider sits in the middle of its panel, the labels around it.
    EXPECT_EQ(dialog.TrackBar1->Top(), (dialog.XiPanel2->Height() - dialog.TrackBar1->Height()) / 2);
    EXPECT_EQ(dialog.Label1->Top(), dialog.TrackBar1->Top() - 14);
    // The end labels sit 9 pixels below the slider unless that would cross the panel's bottom
    // edge; then they move up until they just fit.
    EXPECT_EQ(dialog.Label3->Top(), std::min(dialog.TrackBar1->Top() + dialog.TrackBar1->Height() + 9,
                                             dialog.XiPanel2->Height() - dialog.Label3->Height()));
    EXPECT_LE(dialog.Label3->Top() + dialog.Label3->Height(), dialog.XiPanel2->Height());
  }
}

TEST_F(FormGroupEffectTest, TranslatedItemsFollowTheEdition)
{
  TAVIForm& form = MakeWithFrame(40, 30, Edition::English);
  form.FGroupEffectId = 3;
  TFormGroupEffect dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Shake (status: normal)");
  EXPECT_EQ(dialog.RadioGroup1->Caption(), "Direction");
  EXPECT_EQ(dialog.RadioGroup1->Items()->Strings(1), "vertical");
}

TEST_F(FormGroupEffectTest, RadioClickRedrawsWithoutTouchingTheValueLabel)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FGroupEffectId = 1;
  TFormGroupEffect dialog(nullptr, form);
  // A text the dialog would not write itself, so any update of the label would show.
  dialog.Label1->SetCaption(QStringLiteral("?"));
  const int before = dialog.PreviewCount();
  // SetItemIndex picks the item and Click stands for the user's click. The count only has to rise,
  // since the two calls together may redraw more than once.
  dialog.RadioGroup1->SetItemIndex(4);
  dialog.RadioGroup1->Click();
  EXPECT_GT(dialog.PreviewCount(), before);
  EXPECT_EQ(dialog.Label1->Caption(), "?");
  // The filter receives the type before the value: 4 is the zero-based item index and 25 the
  // slider's start value.
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(),
                         *Filtered(*form.FFrameBitmaps[0], [](TBitmap& b) { FilterSoften(b, 4, 25); })));
}

TEST_F(FormGroupEffectTest, ShadowPreviewChoosesTheRoutineByDirection)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FGroupEffectId = 4;
  // Directions count from zero, so 3 is the fourth item. Each direction has its own routine, which
  // is why the filter below takes only the value.
  form.FShadowDirection = 3;
  form.FShadowValue = 4;
  TFormGroupEffect dialog(nullptr, form);
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(),
                         *Filtered(*form.FFrameBitmaps[0], [](TBitmap& b) { FilterShadowDownRight(b, 4); })));
}

TEST_F(FormGroupEffectTest, RowsHoldTheValueAndTheTypeFromOne)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FGroupEffectId = 9;
  TFormGroupEffect dialog(nullptr, form);
  RunModal<TFormGroupEffect>(dialog, [](TFormGroupEffect& d) {
    d.TrackBar1->SetPosition(7);
    d.XiButAddClick(nullptr);
    d.RadioGroup1->SetItemIndex(2);
    d.TrackBar1->SetPosition(33);
    d.XiButAddClick(nullptr);
    d.XiButAddClick(nullptr);
    // Spoils only the type of the third row; its value of 33 stays readable.
    d.ListView1->Items()->Item(2)->SubItems()->SetStrings(0, QStringLiteral("x"));
    // Item indexes 0 and 2 appear in the rows as 1 and 3.
    EXPECT_EQ(RowTexts(d.ListView1), (std::vector<std::string>{"7/1", "33/3", "33/x"}));

    d.ListView1->Items()->Item(0)->SetSelected(true);
    EXPECT_EQ(d.TrackBar1->Position(), 7);
    EXPECT_EQ(d.RadioGroup1->ItemIndex(), 0);
  });
  // A row with one unreadable part is left out of both lists. Pushing its value alone would pair
  // later values with the wrong type.
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{7, 33}));
  // The types are zero-based again here: the rows' 1 and 3 become 0 and 2.
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{0, 2}));
  // The slots come from the controls, which selecting the first row set to 7 and item 0, and not
  // from the last row.
  EXPECT_EQ(form.FSharpnessType, 0);
  EXPECT_EQ(form.FSharpnessValue, 7);
}

TEST_F(FormGroupEffectTest, OkWithoutRowsPushesValueAndType)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FGroupEffectId = 12;
  TFormGroupEffect dialog(nullptr, form);
  RunModal<TFormGroupEffect>(dialog, [](TFormGroupEffect& d) { d.RadioGroup1->SetItemIndex(1); });
  // The slider was not moved, so its start value of 2 is pushed together with the newly chosen
  // type.
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{2}));
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{1}));
  EXPECT_EQ(form.FIncreaseType, 1);
}

TEST_F(FormGroupEffectTest, UnusedNumberSetsNothingUpAndStoresNoSlot)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FGroupEffectId = 6;
  // Copies only the TFilterParamSlots part of the form, as a snapshot of all slots at once.
  const TFilterParamSlots before = form;
  TFormGroupEffect dialog(nullptr, form);
  EXPECT_EQ(dialog.RadioGroup1->Items()->Count(), 0);
  EXPECT_EQ(dialog.TrackBar1->Max(), 10);
  // With no filter behind this number the preview is simply the frame.
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(), *form.FFrameBitmaps[0]));
  RunModal<TFormGroupEffect>(dialog, [](TFormGroupEffect&) {});
  // The cast selects the base part inside the form, so the bytes compared are exactly those of the
  // snapshot. A change to any slot would show without naming the slots one by one.
  EXPECT_EQ(std::memcmp(&before, static_cast<TFilterParamSlots*>(&form), sizeof before), 0);
}

TEST_F(FormGroupEffectTest, EditorContextHidesTheListAndKeepsTheListsEmpty)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FGroupEffectId = 8;
  MakeEditor(form, 64, 48, 4, 4, 30, 20);
  TFormGroupEffect dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Фигурная деформация");
  EXPECT_FALSE(dialog.ListPanel->Visible());
  // Half the selection's width, 30 / 2 = 15; the whole image, 64 pixels wide, would give 32.
  EXPECT_EQ(dialog.TrackBar1->Max(), 15);
  RunModal<TFormGroupEffect>(dialog, [](TFormGroupEffect& d) { d.TrackBar1->SetPosition(6); });
  EXPECT_EQ(form.FFigureValue, 6);
  EXPECT_EQ(form.FFigureType, 1);
  // In the editor the result travels through the slots alone, so OK must not push anything.
  EXPECT_TRUE(form.FEffectParams1.empty());
  EXPECT_TRUE(form.FEffectParams2.empty());
}

} // namespace
