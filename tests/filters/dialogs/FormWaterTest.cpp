// The wave dialog: the formula in the wave-form buttons, the amplitude range
// from the filtered image's height, and the four values OK hands over.
#include "filters/FormWater.h"
#include "filters/pixels/DisplaceFilters.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/filters/dialogs/EffectDialogSupport.h"

#include <deque>

namespace {

using FormWaterTest = EffectDialogTest;

// Each test makes a form with one frame, constructs the dialog on it and then reads or moves the
// dialog's controls. Effects that show at once are read from captions, the preview bitmap and
// PreviewCount. What the dialog leaves behind is read from the form after RunModal: the FWater
// fields keep the last choice, the FEffectParams queues hold the values to apply. Ranges and start
// values are already in place after construction, so stored values and an editor selection must be
// set up before the dialog is made.
TEST_F(FormWaterTest, OpensOnAFrameWithTheStoredValues)
{
  TAVIForm& form = MakeWithFrame(300, 200);
  TFormWater dialog(nullptr, form);
  const QString caption = dialog.Caption();
  EXPECT_EQ(caption, QStringLiteral("Волны (cтатус: нормальный)"));
  // The letter after the bracket is a Latin c, which looks the same as the Cyrillic one; comparing
  // it by itself makes a change of alphabet visible.
  EXPECT_EQ(caption.at(caption.indexOf(u'(') + 1), QChar(u'c'));
  EXPECT_EQ(dialog.TrackBar1->Min(), 1);
  // Half the frame's height: 200 rows give 100.
  EXPECT_EQ(dialog.TrackBar1->Max(), 100);
  EXPECT_EQ(dialog.TrackBar1->TickStyle(), tsNone);
  EXPECT_EQ(dialog.TrackBar2->Min(), 0);
  EXPECT_EQ(dialog.TrackBar2->Max(), 10);
  EXPECT_EQ(dialog.TrackBar2->TickStyle(), tsAuto);
  const TLabel* labels[] = {dialog.Label1, dialog.Label2, dialog.Label3, dialog.Label4, dialog.Label5, dialog.Label6};
  const char* texts[] = {"Амплитуда", "Частота", "1", "100", "0", "10"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(labels[i]->Caption(), texts[i]) << i;
  EXPECT_TRUE(dialog.XPRadioButton1->Checked());
  EXPECT_TRUE(dialog.XPRadioButton3->Checked());
  EXPECT_EQ(dialog.XPRadioButton1->Caption(), "10 * SIN ( 10 * X)");
  EXPECT_EQ(dialog.XPRadioButton2->Caption(), "10 * COS ( 10 * X)");
  EXPECT_EQ(dialog.XPRadioButton3->Caption(), "X волна");
  EXPECT_EQ(dialog.XPRadioButton4->Caption(), "Y волна");
  EXPECT_EQ(dialog.PaintWater->Name(), "PaintWater");
  EXPECT_EQ(dialog.ListView1->Columns()->Count(), 4);
  // The preview must match the filter run on the stored frame with amplitude 10, frequency 10,
  // sine and the X wave, so the defaults are checked in pixels as well as in the controls.
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(),
                         *Filtered(*form.FFrameBitmaps[0], [](TBitmap& b) { FilterWater(b, 10, 10, false, false); })));
}

TEST_F(FormWaterTest, SlidersRewriteBothFormulasAndButtonsDoNot)
{
  TAVIForm& form = MakeWithFrame(300, 200);
  TFormWater dialog(nullptr, form);
  // The frequency moves first and the amplitude second, so the final captions show that each
  // slider's rewrite keeps the other's value.
  dialog.TrackBar2->SetPosition(4);
  dialog.TrackBar1->SetPosition(20);
  EXPECT_EQ(dialog.XPRadioButton1->Caption(), "20 * SIN ( 4 * X)");
  EXPECT_EQ(dialog.XPRadioButton2->Caption(), "20 * COS ( 4 * X)");
  // The formula says X for the Y wave too; a button click leaves it alone.
  dialog.XPRadioButton1->SetCaption(QStringLiteral("mark"));
  // Counted after both slider moves, so the one extra preview belongs to the button click alone.
  const int before = dialog.PreviewCount();
  dialog.XPRadioButton4->SetChecked(true);
  EXPECT_EQ(dialog.PreviewCount(), before + 1);
  EXPECT_EQ(dialog.XPRadioButton1->Caption(), "mark");
  // The last two arguments are the cosine and Y wave flags: sine is still chosen, and the click
  // has just turned the Y wave on.
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(),
                         *Filtered(*form.FFrameBitmaps[0], [](TBitmap& b) { FilterWater(b, 20, 4, false, true); })));
}

TEST_F(FormWaterTest, StoredValuesStartInsideTheRanges)
{
  // Sixty rows allow an amplitude of 30 at most, so the stored 90 starts at 30; the stored
  // frequency 14 starts at its fixed limit of 10.
  TAVIForm& form = MakeWithFrame(300, 60);
  form.FWaterAmplitude = 90;
  form.FWaterFrequency = 14;
  form.FWaterSinCos = 1;
  form.FWaterAxis = 1;
  TFormWater dialog(nullptr, form);
  EXPECT_EQ(dialog.TrackBar1->Max(), 30);
  EXPECT_EQ(dialog.TrackBar1->TickStyle(), tsAuto);
  EXPECT_EQ(dialog.TrackBar1->Position(), 30);
  EXPECT_EQ(dialog.TrackBar2->Position(), 10);
  EXPECT_TRUE(dialog.XPRadioButton2->Checked());
  EXPECT_TRUE(dialog.XPRadioButton4->Checked());
}

TEST_F(FormWaterTest, EditorSelectionOfFiftyRowsGivesTwentyFiveWithTicks)
{
  TAVIForm& form = MakeWithFrame(300, 200);
  // The selection is 50 rows high, which gives the limit of 25; the frame's 200 rows would have
  // given 100.
  MakeEditor(form, 120, 90, 10, 20, 40, 50);
  TFormWater dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Волны");
  EXPECT_EQ(dialog.TrackBar1->Max(), 25);
  EXPECT_EQ(dialog.TrackBar1->TickStyle(), tsAuto);
  EXPECT_EQ(dialog.Label4->Caption(), "25");
  RunModal<TFormWater>(dialog, [](TFormWater& d) { d.XPRadioButton2->SetChecked(true); });
  EXPECT_EQ(form.FWaterSinCos, 1);
  // For an editor selection the choice is remembered in the form, but nothing is pushed to the
  // parameter queue.
  EXPECT_TRUE(form.FEffectParams3.empty());
}

TEST_F(FormWaterTest, CosineAndTheYWavePushOneAndOne)
{
  TAVIForm& form = MakeWithFrame(300, 200);
  TFormWater dialog(nullptr, form);
  RunModal<TFormWater>(dialog, [](TFormWater& d) {
    d.XPRadioButton2->SetChecked(true);
    d.XPRadioButton4->SetChecked(true);
  });
  // With no row added to the list, the current control values are handed over as a single entry in
  // each queue.
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{10}));
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{10}));
  EXPECT_EQ(form.FEffectParams3, (std::deque<int>{1}));
  EXPECT_EQ(form.FEffectParams4, (std::deque<int>{1}));
  EXPECT_EQ(form.FWaterSinCos, 1);
  EXPECT_EQ(form.FWaterAxis, 1);
}

TEST_F(FormWaterTest, FrequencyZeroIsHandedOverAsZero)
{
  TAVIForm& form = MakeWithFrame(300, 200);
  TFormWater dialog(nullptr, form);
  RunModal<TFormWater>(dialog, [](TFormWater& d) { d.TrackBar2->SetPosition(0); });
  // Zero is a valid frequency, the slider's minimum, and must arrive as an entry of its own, not
  // as an empty queue or the default 10.
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{0}));
  EXPECT_EQ(form.FWaterFrequency, 0);
}

TEST_F(FormWaterTest, RowsCarryAllFourValues)
{
  TAVIForm& form = MakeWithFrame(300, 200);
  TFormWater dialog(nullptr, form);
  RunModal<TFormWater>(dialog, [](TFormWater& d) {
    d.TrackBar1->SetPosition(5);
    d.XPRadioButton4->SetChecked(true);
    d.XiButAddClick(nullptr);
    d.TrackBar1->SetPosition(7);
    d.TrackBar2->SetPosition(2);
    d.XPRadioButton2->SetChecked(true);
    d.XPRadioButton3->SetChecked(true);
    d.XiButAddClick(nullptr);
    // A row reads amplitude, frequency, cosine flag, Y wave flag. The first keeps the untouched
    // frequency 10 and sine; the second has every value changed.
    EXPECT_EQ(RowTexts(d.ListView1), (std::vector<std::string>{"5/10/0/1", "7/2/1/0"}));
    const int before = d.PreviewCount();
    d.ListView1->Items()->Item(0)->SetSelected(true);
    // Selecting a row puts four values back into the controls but must redraw the preview only
    // once.
    EXPECT_EQ(d.PreviewCount(), before + 1);
    EXPECT_TRUE(d.XPRadioButton1->Checked());
    EXPECT_TRUE(d.XPRadioButton4->Checked());
    EXPECT_EQ(d.XPRadioButton1->Caption(), "5 * SIN ( 10 * X)");
  });
  // One entry per row, in row order; the values reloaded from the selected row do not add a third.
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{5, 7}));
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{10, 2}));
  EXPECT_EQ(form.FEffectParams3, (std::deque<int>{0, 1}));
  EXPECT_EQ(form.FEffectParams4, (std::deque<int>{1, 0}));
}

TEST_F(FormWaterTest, EnglishCaptions)
{
  {
    // The block ends the first dialog before the next form is made. The two forms differ only in
    // frame size, and that alone turns the status from normal to resizing.
    TAVIForm& form = MakeWithFrame(300, 200, Edition::English);
    TFormWater dialog(nullptr, form);
    EXPECT_EQ(dialog.Caption(), "Water (status: normal)");
    EXPECT_EQ(dialog.Label1->Caption(), "Amplitude");
  }
  TAVIForm& form = MakeWithFrame(600, 400, Edition::English);
  TFormWater dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Water (status: resizing)");
}

} // namespace
