// The marble dialog: six types as buttons, scale and turbulence sliders,
// rows that show the type from 1 and hand it over from 0.
#include "filters/FormMarble.h"
#include "filters/pixels/MarbleFilters.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/filters/dialogs/EffectDialogSupport.h"

#include <deque>

namespace {

using FormMarbleTest = EffectDialogTest;

// Reads all six buttons in button order, so index i stands for stored type i and the comparison
// also catches two buttons checked at once or none. A stored type of 3 should give true at index 3
// alone, which is XPRadioButton4.
std::vector<bool> CheckedTypes(const TFormMarble& d)
{
  return {d.XPRadioButton1->Checked(), d.XPRadioButton2->Checked(), d.XPRadioButton3->Checked(),
          d.XPRadioButton4->Checked(), d.XPRadioButton5->Checked(), d.XPRadioButton6->Checked()};
}

// The stored type counts from 0 while the buttons and filter routines count from 1, so 3 has to
// reach XPRadioButton4 and FilterMarble4. The slots are filled before the dialog is built, because
// the constructor reads them.
TEST_F(FormMarbleTest, StoredTypeThreeChecksFourAndPreviewsTheFourthRoutine)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  form.FMarbleType = 3;
  form.FMarbleScale = 4;
  form.FMarbleTurbulence = 9;
  TFormMarble dialog(nullptr, form);
  const QString caption = dialog.Caption();
  EXPECT_EQ(caption, QStringLiteral("Мрамор (cтатус: нормальный)"));
  // The letter after the bracket is the Latin c, which looks the same as the Cyrillic one.
  // Checking it alone makes a change of alphabet show up as its own failure.
  EXPECT_EQ(caption.at(caption.indexOf(u'(') + 1), QChar(u'c'));
  EXPECT_EQ(CheckedTypes(dialog), (std::vector<bool>{false, false, false, true, false, false}));
  EXPECT_EQ(dialog.Type(), 3);
  EXPECT_EQ(dialog.TrackBar1->Min(), 1);
  EXPECT_EQ(dialog.TrackBar1->Max(), 10);
  EXPECT_EQ(dialog.TrackBar2->Min(), 1);
  EXPECT_EQ(dialog.TrackBar2->Max(), 20);
  EXPECT_EQ(dialog.TrackBar1->TickStyle(), tsAuto);
  EXPECT_EQ(dialog.TrackBar2->TickStyle(), tsAuto);
  EXPECT_EQ(dialog.Label1->Caption(), "4");
  EXPECT_EQ(dialog.Label2->Caption(), "9");
  EXPECT_EQ(dialog.Label4->Caption(), "10");
  EXPECT_EQ(dialog.Label6->Caption(), "20");
  EXPECT_EQ(dialog.XPGroupBox1->Caption(), "Тип");
  EXPECT_EQ(dialog.TrackBar1->Hint(), "Масштаб");
  EXPECT_EQ(dialog.TrackBar2->Hint(), "Турбулентность");
  // The filter takes turbulence first and scale second, the reverse of the slider order.
  // Turbulence goes in as it stands, while the scale position is divided by ten: 4 becomes 0.4.
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(),
                         *Filtered(*form.FFrameBitmaps[0], [](TBitmap& b) { FilterMarble4(b, 9, 0.4); })));
}

// The scale slider runs from 1 to 10, so a stored 15 opens at 10 and a stored 0 opens at 1. The
// stored number is streamed into the failure text to tell the two passes apart.
TEST_F(FormMarbleTest, StoredScaleOutsideTheRangeStartsAtTheNearerEnd)
{
  for (auto [stored, position] : {std::pair{15, 10}, std::pair{0, 1}}) {
    TAVIForm& form = MakeWithFrame(60, 40);
    form.FMarbleScale = stored;
    TFormMarble dialog(nullptr, form);
    EXPECT_EQ(dialog.TrackBar1->Position(), position) << stored;
  }
}

// Stored types run from 0 to 5, so 7 matches no button and no filter routine. The dialog still has
// to open, with the plain frame as its preview.
TEST_F(FormMarbleTest, ATypeOutsideTheSixChecksNoButtonAndLeavesThePreviewUnfiltered)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  form.FMarbleType = 7;
  TFormMarble dialog(nullptr, form);
  EXPECT_EQ(CheckedTypes(dialog), std::vector<bool>(6, false));
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(), *form.FFrameBitmaps[0]));
  // With no button checked, Type() still returns the stored number, so it cannot be worked out
  // from the buttons alone.
  EXPECT_EQ(dialog.Type(), 7);
}

// Without rows, OK hands over one entry per list, taken from the controls: scale to the first
// list, turbulence to the second, type to the third. The second button gives type 1. The same
// three values go into the slots for the next opening.
TEST_F(FormMarbleTest, TypeTwoScaleSevenTurbulenceTwelvePushesSevenTwelveOne)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  TFormMarble dialog(nullptr, form);
  RunModal<TFormMarble>(dialog, [](TFormMarble& d) {
    d.XPRadioButton2->SetChecked(true);
    d.TrackBar1->SetPosition(7);
    d.TrackBar2->SetPosition(12);
  });
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{7}));
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{12}));
  EXPECT_EQ(form.FEffectParams3, (std::deque<int>{1}));
  EXPECT_EQ(form.FMarbleScale, 7);
  EXPECT_EQ(form.FMarbleTurbulence, 12);
  EXPECT_EQ(form.FMarbleType, 1);
}

// Follows one type through its two forms: the row text carries the button's number, 6, and the
// list handed over carries 5. The checks inside the lambda run while the dialog is open, those
// after RunModal once it has closed with OK.
TEST_F(FormMarbleTest, TypeSixRowsShowSixAndPushFive)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  TFormMarble dialog(nullptr, form);
  RunModal<TFormMarble>(dialog, [&](TFormMarble& d) {
    // A type button redraws the preview but leaves the value labels alone.
    d.Label1->SetCaption(QString());
    // The count is taken here because building the dialog may already have drawn previews; what
    // matters is the one redraw that the button adds.
    const int before = d.PreviewCount();
    d.XPRadioButton6->SetChecked(true);
    EXPECT_EQ(d.PreviewCount(), before + 1);
    EXPECT_EQ(d.Label1->Caption(), "");
    // Both sliders still stand at 1, so the sixth routine gets turbulence 1 and scale 0.1.
    EXPECT_TRUE(SamePixels(*d.PreviewBitmap(),
                           *Filtered(*form.FFrameBitmaps[0], [](TBitmap& b) { FilterMarble6(b, 1, 0.1); })));
    d.TrackBar1->SetPosition(3);
    d.XiButAddClick(nullptr);
    d.XPRadioButton1->SetChecked(true);
    d.TrackBar2->SetPosition(5);
    d.XiButAddClick(nullptr);
    // A row reads scale/turbulence/type. The second row keeps scale 3 because that slider was not
    // touched between the two additions.
    EXPECT_EQ(RowTexts(d.ListView1), (std::vector<std::string>{"3/1/6", "3/5/1"}));

    // Selecting the first row brings type 6 back with its sliders.
    d.ListView1->Items()->Item(0)->SetSelected(true);
    // The controls last held 3/5/1, so type 6 and turbulence 1 can come only from the selected
    // row.
    EXPECT_EQ(CheckedTypes(d), (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(d.TrackBar2->Position(), 1);
    EXPECT_EQ(d.Type(), 5);
  });
  // The lists are filled from the rows in row order, and the type loses one on the way: 6 and 1
  // become 5 and 0. The type slot follows the controls instead, which the selection had set back
  // to type 5.
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{3, 3}));
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{1, 5}));
  EXPECT_EQ(form.FEffectParams3, (std::deque<int>{5, 0}));
  EXPECT_EQ(form.FMarbleType, 5);
}

// Removal acts on the selected row, so each click needs a selection first. One of two rows is left
// after the first click and Clear stays enabled; the second click empties the list and disables
// it.
TEST_F(FormMarbleTest, RemoveEnablesClearOnlyWhileRowsRemain)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  TFormMarble dialog(nullptr, form);
  dialog.XiButAddClick(nullptr);
  dialog.XiButAddClick(nullptr);
  dialog.ListView1->Items()->Item(0)->SetSelected(true);
  dialog.XiButRemoveClick(nullptr);
  EXPECT_TRUE(dialog.XiButClear->Enabled());
  // Index 0 now names what was the second row, since the rows close up after a removal.
  dialog.ListView1->Items()->Item(0)->SetSelected(true);
  dialog.XiButRemoveClick(nullptr);
  EXPECT_FALSE(dialog.XiButClear->Enabled());
}

// With the editor open the caption drops its status part, and OK stores the slots without queuing
// anything in the lists. The last two numbers given to MakeEditor are the size of the selection,
// the first two the size of the image.
TEST_F(FormMarbleTest, EditorContextKeepsOnlyTheSlots)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  MakeEditor(form, 100, 80, 10, 20, 30, 12);
  TFormMarble dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Мрамор");
  RunModal<TFormMarble>(dialog, [](TFormMarble& d) {
    d.XPRadioButton5->SetChecked(true);
    d.TrackBar1->SetPosition(6);
  });
  // The fifth button is stored as 4, by the same count from 0 as on frames.
  EXPECT_EQ(form.FMarbleType, 4);
  EXPECT_EQ(form.FMarbleScale, 6);
  EXPECT_TRUE(form.FEffectParams1.empty());
  EXPECT_TRUE(form.FEffectParams3.empty());
}

// The edition is set on the main form before the dialog is built, and the dialog takes its texts
// from there.
TEST_F(FormMarbleTest, EnglishCaption)
{
  TAVIForm& form = MakeWithFrame(60, 40, Edition::English);
  TFormMarble dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Marble (status: normal)");
  EXPECT_EQ(dialog.XPGroupBox1->Caption(), "Type");
  EXPECT_EQ(dialog.XPCheckBox1->Caption(), "remove source");
}

} // namespace
