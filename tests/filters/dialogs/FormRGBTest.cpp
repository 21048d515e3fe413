// The three-slider colour dialog: its four modes, the value texts, the tone
// swatch, and rows that keep their numbers.
#include "filters/FormRGB.h"
#include "filters/pixels/ColorModelFilters.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"
#include "tests/filters/dialogs/EffectDialogSupport.h"

#include <deque>

namespace {

using FormRGBTest = EffectDialogTest;

// In this mode the sliders count steps from 0 and the panels show the offset from the middle. The
// first is (position - 15) * 10, so 15 shows 0 and the ends show -150 and 150. The others are
// (position - 10) / 10, written with a comma.
TEST_F(FormRGBTest, HlsShowsTheOffsetsOfThePositions)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FRgbEffectMode = 1;
  TFormRGB dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), QStringLiteral("HLS (cтатус: нормальный)"));
  EXPECT_EQ(dialog.TrackBar1->Position(), 15);
  EXPECT_EQ(dialog.Panel3->Caption(), "0");
  EXPECT_EQ(dialog.Panel4->Caption(), "0,0");
  EXPECT_EQ(dialog.Panel5->Caption(), "0,0");
  EXPECT_EQ(dialog.Label3->Caption(), "-150");
  EXPECT_EQ(dialog.Label4->Caption(), "150");
  EXPECT_EQ(dialog.Label5->Caption(), "-1");
  EXPECT_EQ(dialog.Label9->Caption(), "1");
  EXPECT_EQ(dialog.Label1->Caption(), "Оттенок");
  EXPECT_EQ(dialog.Label7->Caption(), "Насыщенность");
  // The filter gets the raw positions 15, 10, 10 and works out the offsets itself; passing the
  // shown values would count them twice.
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(),
                         *Filtered(*form.FFrameBitmaps[0], [](TBitmap& b) { FilterHLS(b, 15, 10, 10); })));

  // Position 0 gives (0 - 15) * 10 = -150, and 15 gives (15 - 10) / 10 = 0,5. The third slider was
  // not moved, so its text must stay.
  dialog.TrackBar1->SetPosition(0);
  dialog.TrackBar2->SetPosition(15);
  EXPECT_EQ(dialog.Panel3->Caption(), "-150");
  EXPECT_EQ(dialog.Panel4->Caption(), "0,5");
  EXPECT_EQ(dialog.Panel5->Caption(), "0,0");
}

// The sliders cannot be read straight from their labels: the first runs from 0 to 90 and shows 45
// less, the third from 0 to 40 and shows 20 less. The middle one shows its position unchanged,
// from 2 to 100.
TEST_F(FormRGBTest, TileReflectionLabelsAreCentredOnZero)
{
  TAVIForm& form = MakeWithFrame(40, 30, Edition::English);
  form.FRgbEffectMode = 3;
  TFormRGB dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Tile reflection (status: normal)");
  // The labels are taken in pairs, lower and upper end of each slider. Label7 is left out because
  // it holds a title, not a number.
  const TLabel* labels[] = {dialog.Label3, dialog.Label4, dialog.Label5, dialog.Label6, dialog.Label8, dialog.Label9};
  const char* texts[] = {"-45", "45", "2", "100", "-20", "20"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(labels[i]->Caption().toStdString(), texts[i]);
  EXPECT_EQ(dialog.TrackBar1->Min(), 0);
  EXPECT_EQ(dialog.TrackBar1->Max(), 90);
  EXPECT_EQ(dialog.TrackBar2->Min(), 2);
  EXPECT_EQ(dialog.TrackBar3->Max(), 40);
  // Slots 0, 6, 16 show as -45, 6, -4.
  EXPECT_EQ(dialog.Panel3->Caption(), "-45");
  EXPECT_EQ(dialog.Panel4->Caption(), "6");
  EXPECT_EQ(dialog.Panel5->Caption(), "-4");
  EXPECT_EQ(dialog.Label2->Caption(), "Square size");
}

// Goes through all four modes, since the swatch panel exists in each of them and is just hidden
// outside mode 2. A fresh form and dialog are made per mode, because the mode is read when the
// dialog is built.
TEST_F(FormRGBTest, ToneSwatchShowsTheSliderColourOnlyInToneMode)
{
  for (int mode = 0; mode < 4; ++mode) {
    TAVIForm& form = MakeWithFrame(40, 30);
    form.FRgbEffectMode = mode;
    TFormRGB dialog(nullptr, form);
    EXPECT_EQ(dialog.Panel2->Visible(), mode == 2) << mode;
    if (mode != 2)
      continue;
    // The three sliders start at 128, which is 0x80 in each byte.
    EXPECT_EQ(dialog.Panel2->Color(), TColor(0x808080));
    dialog.TrackBar1->SetPosition(255);
    dialog.TrackBar2->SetPosition(0);
    dialog.TrackBar3->SetPosition(0);
    // TColor keeps red in the lowest byte, so the positions 255, 0, 0 make 0x0000FF and not
    // 0xFF0000. The filter is given the same number.
    EXPECT_EQ(dialog.Panel2->Color(), TColor(0x0000FF));
    EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(),
                           *Filtered(*form.FFrameBitmaps[0], [](TBitmap& b) { FilterColorTone(b, 0x0000FF); })));
  }
}

// Each row keeps its three numbers apart from its text, because the text may be a rounded or
// shifted form of them. The test spoils the text of a row and expects selection and OK to work
// from the numbers.
TEST_F(FormRGBTest, RowsHandOverTheirNumbersNotTheirTexts)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FRgbEffectMode = 0;
  TFormRGB dialog(nullptr, form);
  EXPECT_EQ(dialog.XiButAdd->Hint(), "Add");
  RunModal<TFormRGB>(dialog, [](TFormRGB& d) {
    d.TrackBar1->SetPosition(-10);
    d.TrackBar2->SetPosition(0);
    d.TrackBar3->SetPosition(20);
    d.XiButAddClick(nullptr);
    // This text cannot be read back as a number, so a dialog that parsed its rows would lose the
    // -10 both below and in the lists.
    d.ListView1->Items()->Item(0)->SetCaption(QStringLiteral("shown only"));
    d.TrackBar1->SetPosition(5);
    d.XiButAddClick(nullptr);
    EXPECT_EQ(d.RowNumberCount(), 2);

    // Selecting a row sets three sliders but must redraw once, so the count is taken just before
    // it.
    const int before = d.PreviewCount();
    d.ListView1->Items()->Item(0)->SetSelected(true);
    EXPECT_EQ(d.TrackBar1->Position(), -10);
    EXPECT_EQ(d.TrackBar3->Position(), 20);
    EXPECT_EQ(d.Panel3->Caption(), "-10");
    EXPECT_EQ(d.PreviewCount(), before + 1);
  });
  // Both rows go over, the one with the spoiled text included. The slots hold the first row's
  // values, as selecting it had put them back on the sliders.
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{-10, 5}));
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{0, 0}));
  EXPECT_EQ(form.FEffectParams3, (std::deque<int>{20, 20}));
  EXPECT_EQ(form.FRGBRed, -10);
  EXPECT_EQ(form.FRGBBlue, 20);
  // Closing freed the rows' numbers.
  EXPECT_EQ(dialog.RowNumberCount(), 0);
}

// Rows and their numbers have to leave together; otherwise the count would drift and later rows
// would pick up the numbers of removed ones.
TEST_F(FormRGBTest, RemoveAndClearFreeTheRowsNumbers)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FRgbEffectMode = 1;
  TFormRGB dialog(nullptr, form);
  for (int i = 0; i < 3; ++i) {
    dialog.TrackBar1->SetPosition(10 + i);
    dialog.XiButAddClick(nullptr);
  }
  // Positions 10, 11 and 12 show as -50, -40 and -30, by (position - 15) * 10.
  EXPECT_EQ(RowTexts(dialog.ListView1), (std::vector<std::string>{"-50/0,0/0,0", "-40/0,0/0,0", "-30/0,0/0,0"}));
  dialog.ListView1->Items()->Item(1)->SetSelected(true);
  dialog.XiButRemoveClick(nullptr);
  EXPECT_EQ(dialog.RowNumberCount(), 2);
  // After the middle row is gone, index 1 is the old third row. Position 12 shows that it still
  // has its own numbers and not the 11 of the removed row.
  dialog.ListView1->Items()->Item(1)->SetSelected(true);
  EXPECT_EQ(dialog.TrackBar1->Position(), 12);
  dialog.XiButClearClick(nullptr);
  EXPECT_EQ(dialog.RowNumberCount(), 0);
}

// Without rows the raw positions go over, not the shown values: 30 is pushed although the panel
// would read -15. The other two are the starting 6 and 16, and the fourth list stays empty because
// this dialog has three values.
TEST_F(FormRGBTest, OkWithoutRowsPushesTheThreePositions)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FRgbEffectMode = 3;
  TFormRGB dialog(nullptr, form);
  RunModal<TFormRGB>(dialog, [](TFormRGB& d) { d.TrackBar1->SetPosition(30); });
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{30}));
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{6}));
  EXPECT_EQ(form.FEffectParams3, (std::deque<int>{16}));
  EXPECT_TRUE(form.FEffectParams4.empty());
  EXPECT_EQ(form.FTileReflectionParam1, 30);
}

// In the editor the caption has no status, and OK writes the mode's slots while the lists stay
// empty. The second slider belongs to green in this mode.
TEST_F(FormRGBTest, EditorContextStoresOnlyTheSlots)
{
  TAVIForm& form = MakeWithFrame(40, 30);
  form.FRgbEffectMode = 2;
  MakeEditor(form, 30, 30, 0, 0, 30, 30);
  TFormRGB dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Тональность");
  RunModal<TFormRGB>(dialog, [](TFormRGB& d) { d.TrackBar2->SetPosition(7); });
  EXPECT_EQ(form.FColorToneGreen, 7);
  EXPECT_TRUE(form.FEffectParams1.empty());
}

} // namespace
