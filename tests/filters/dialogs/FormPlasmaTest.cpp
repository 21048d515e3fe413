// The plasma dialog: two frames in selection order, ranges from the current
// frame's width, no shrinking and no status in the caption.
#include "filters/FormPlasma.h"
#include "filters/pixels/TileFilters.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"
#include "tests/filters/dialogs/EffectDialogSupport.h"

#include <deque>

namespace {

// This dialog combines two selected frames, so its tests need several frames of chosen sizes where
// the other dialogs manage with one. The frames must differ in content, or a mix-up between first
// and second would go unseen.
class FormPlasmaTest : public EffectDialogTest {
protected:
  // Frames of the given sizes, each with its own pattern; the selection is
  // left to the test.
  TAVIForm& MakeWithFrames(std::initializer_list<std::pair<int, int>> sizes, Edition edition = Edition::Russian)
  {
    TAVIForm& form = Make(edition);
    InitEffectNames();
    // Seeds go 10, 50, 90, 130, 170, 210 for the first six frames. The type is a byte, so from the
    // eighth frame on the sum wraps round.
    uint8_t seed = 10;
    for (auto [width, height] : sizes) {
      TFrameRecord frame = TestFrame("f.bmp", 100, width, height);
      // Replaces the bitmap that came with the test frame; the size must be the same as the
      // record's, which is why both take the same width and height.
      frame.FrameBitmap = PatternBitmap(width, height, seed);
      seed += 40;
      form.AppendFrame(std::move(frame));
    }
    return form;
  }
};

// Both ranges start at 0 and end a little above the frame width: 320 gives 325 for scale and 330
// for turbulence. The stored scale of 400 is above that and opens at 325; turbulence keeps its
// starting value of 10.
TEST_F(FormPlasmaTest, RangesFollowTheCurrentFramesWidth)
{
  TAVIForm& form = MakeWithFrames({{320, 100}, {320, 100}});
  form.FSelection = {0, 1};
  form.FPlasmaScale = 400;
  TFormPlasma dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Плазма");
  EXPECT_EQ(dialog.TrackBar1->Min(), 0);
  EXPECT_EQ(dialog.TrackBar1->Max(), 325);
  EXPECT_EQ(dialog.TrackBar2->Min(), 0);
  EXPECT_EQ(dialog.TrackBar2->Max(), 330);
  EXPECT_EQ(dialog.TrackBar1->Position(), 325);
  EXPECT_EQ(dialog.TrackBar2->Position(), 10);
  // The first two labels show the current values, the other four the ends of the first and then of
  // the second slider.
  const TLabel* labels[] = {dialog.Label1, dialog.Label2, dialog.Label3, dialog.Label4, dialog.Label5, dialog.Label6};
  const char* texts[] = {"325", "10", "0", "325", "0", "330"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(labels[i]->Caption(), texts[i]) << i;
  // The hints are the English words here although the caption is Russian.
  EXPECT_EQ(dialog.TrackBar1->Hint(), "Scale");
  EXPECT_EQ(dialog.TrackBar2->Hint(), "Turbulence");
  EXPECT_EQ(dialog.ListView1->Columns()->Count(), 2);
}

// A frame of 600 x 500 keeps its full size in both the preview and the paint box. With nothing
// shrunk there is no status to report.
TEST_F(FormPlasmaTest, ALargeFrameIsPreviewedWholeUnderThePlainCaption)
{
  TAVIForm& form = MakeWithFrames({{600, 500}, {600, 500}}, Edition::English);
  form.FSelection = {0, 1};
  TFormPlasma dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Plasma");
  EXPECT_EQ(dialog.PreviewBitmap()->Width(), 600);
  EXPECT_EQ(dialog.PreviewBitmap()->Height(), 500);
  EXPECT_EQ(dialog.PaintEffect->Width(), 600);
}

// The selection is read in the order it was made: in {5, 2} frame 5 is filtered and frame 2 lies
// beneath, though 2 has the lower index. Sorting it would swap their roles. The last two filter
// arguments, 5 and 10, are the starting slider values.
TEST_F(FormPlasmaTest, TheFirstSelectedFrameIsFilteredUnderTheSecond)
{
  TAVIForm& form = MakeWithFrames({{40, 30}, {40, 30}, {40, 30}, {40, 30}, {40, 30}, {40, 30}});
  form.FSelection = {5, 2};
  TFormPlasma dialog(nullptr, form);
  EXPECT_TRUE(SamePixels(*dialog.SecondFrameCopy(), *form.FFrameBitmaps[2]));
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(), *Filtered(*form.FFrameBitmaps[5], [&](TBitmap& b) {
    FilterPlasma(b, *form.FFrameBitmaps[2], 5, 10);
  })));
}

// The second frame is brought to the size of the first, 40 x 30, by cutting or padding from the
// top left corner and not by scaling.
TEST_F(FormPlasmaTest, TheSecondFrameIsCutOrPaddedWithWhite)
{
  TAVIForm& form = MakeWithFrames({{40, 30}, {60, 50}, {20, 10}});
  form.FSelection = {0, 1};
  {
    TFormPlasma dialog(nullptr, form);
    const TBitmap& second = *dialog.SecondFrameCopy();
    ASSERT_EQ(second.Width(), 40);
    ASSERT_EQ(second.Height(), 30);
    // In the pattern blue holds x and green holds y, so the last pixel must read 39 and 29. A
    // scaled copy of the 60 x 50 frame would bring other coordinates here.
    EXPECT_EQ(second.ScanLine(29)[3 * 39], 39); // blue x of the larger frame
    EXPECT_EQ(second.ScanLine(29)[3 * 39 + 1], 29);
    EXPECT_EQ(dialog.PreviewBitmap()->Width(), 40);
  }
  // The selection is read when a dialog is built, so a new dialog is needed for the second pair;
  // the block above has already ended the first one.
  form.FSelection = {0, 2};
  TFormPlasma dialog(nullptr, form);
  const TBitmap& second = *dialog.SecondFrameCopy();
  ASSERT_EQ(second.Width(), 40);
  // The seed of the third frame is 10 + 2 * 40 = 90. Pixel (19, 9) is the last one that the 20 x
  // 10 frame covers.
  EXPECT_EQ(second.ScanLine(9)[3 * 19 + 2], 90); // the smaller frame's red seed
  for (int c = 0; c < 3; ++c) {
    // Pixel (30, 5) lies to the right of the smaller frame and (5, 20) below it, so both sides of
    // the padding are tested.
    EXPECT_EQ(second.ScanLine(5)[3 * 30 + c], 255);
    EXPECT_EQ(second.ScanLine(20)[3 * 5 + c], 255);
  }
}

// The frame is changed after the dialog was built, and the next redraw must show it. A dialog that
// kept its own copy of the first frame would fail here.
TEST_F(FormPlasmaTest, ThePreviewStartsFromTheLiveFrame)
{
  TAVIForm& form = MakeWithFrames({{40, 30}, {40, 30}});
  form.FSelection = {0, 1};
  TFormPlasma dialog(nullptr, form);
  form.FFrameBitmaps[0]->ScanLine(0)[0] = 200;
  // The edit alone redraws nothing; moving the slider makes the dialog build the preview again.
  // The expected picture is also filtered from the changed frame.
  dialog.TrackBar1->SetPosition(7);
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(), *Filtered(*form.FFrameBitmaps[0], [&](TBitmap& b) {
    FilterPlasma(b, *form.FFrameBitmaps[1], 7, 10);
  })));
}

// Unlike the other dialogs, this one ignores an open editor: the preview is 40 wide like the frame
// and not 100 like the editor image, the list panel stays, and OK fills the lists and the replace
// option.
TEST_F(FormPlasmaTest, WorksOnFramesEvenWhileTheEditorIsOpen)
{
  TAVIForm& form = MakeWithFrames({{40, 30}, {40, 30}});
  form.FSelection = {0, 1};
  MakeEditor(form, 100, 80, 10, 20, 30, 12);
  TFormPlasma dialog(nullptr, form);
  EXPECT_TRUE(dialog.OnFrames());
  EXPECT_TRUE(dialog.ListPanel->isVisibleTo(&dialog));
  EXPECT_EQ(dialog.PreviewBitmap()->Width(), 40);
  RunModal<TFormPlasma>(dialog, [](TFormPlasma& d) { d.XPCheckBox1->SetChecked(true); });
  EXPECT_TRUE(form.FReplaceFrame);
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{5}));
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{10}));
}

// Adds 12/10 and 12/30, then removes the second row. The lists are taken from the rows that are
// left, the slots from the sliders.
TEST_F(FormPlasmaTest, RowsHandOverScaleAndTurbulence)
{
  TAVIForm& form = MakeWithFrames({{40, 30}, {40, 30}});
  form.FSelection = {0, 1};
  TFormPlasma dialog(nullptr, form);
  RunModal<TFormPlasma>(dialog, [](TFormPlasma& d) {
    d.TrackBar1->SetPosition(12);
    d.XiButAddClick(nullptr);
    d.TrackBar2->SetPosition(30);
    d.XiButAddClick(nullptr);
    d.ListView1->Items()->Item(0)->SetSelected(true);
    EXPECT_EQ(d.TrackBar2->Position(), 10);
    EXPECT_EQ(d.Label2->Caption(), "10");
    // Selecting the row also puts its 30 back into the turbulence slider, and removing the row
    // does not move it again. That is why the slot ends at 30 while the list holds 10.
    d.ListView1->Items()->Item(1)->SetSelected(true);
    d.XiButRemoveClick(nullptr);
    EXPECT_TRUE(d.XiButClear->Enabled());
  });
  EXPECT_EQ(form.FEffectParams1, (std::deque<int>{12}));
  EXPECT_EQ(form.FEffectParams2, (std::deque<int>{10}));
  // The slots keep what the sliders show: the removed row's values.
  EXPECT_EQ(form.FPlasmaScale, 12);
  EXPECT_EQ(form.FPlasmaTurbulence, 30);
}

} // namespace
