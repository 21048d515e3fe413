// A generator's GIF going into the project: the three importers and the
// view update after them.
#include "generators/EffectImport.h"
#include "gif/GIFSettings.h"
#include "platform/Canvas.h"
#include "platform/Edition.h"
#include "platform/Exceptions.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "tests/common/GifRefusalFiles.h"
#include "tests/generators/GeneratorTestSupport.h"

namespace {

// Runs small GIFs through the form's insert, append and fade importers and checks what becomes of
// the project. A test builds a project, writes a GIF, calls an importer and then reads the form's
// per-frame columns, which must stay in step with each other. The current frame, the scrolling and
// the buttons are set by UpdateViewsAfterEffect, so that call comes second, with indexes counted
// after the import. Refused files are covered too: appending reports them in a message box,
// inserting throws, and neither may change the frames.
class EffectImportTest : public GeneratorTest {
protected:
  // The update the text commands make after inserting behind frame cur.
  static TEffectViewUpdate AfterInsert(TAVIForm& form, int cur)
  {
    // FrameCount must already include the new frames, so fill this in after the import. With cur =
    // 2 and 7 frames, Current is 3 and Down is enabled because 3 < 6.
    TEffectViewUpdate update;
    update.Current = cur + 1;
    update.ScrollTo = cur;
    update.Inserted = true;
    update.UpEnabled = true;
    update.DownEnabled = cur + 1 < form.FrameCount() - 1;
    return update;
  }
};

// The pixel of canvas at the middle of the thumbnail's area.
TColor AtMiddleOf(const TBitmap& thumbnail, TCanvas* canvas)
{
  // The position comes from the thumbnail even when another canvas is read, so a cell and its
  // thumbnail are compared at the same coordinates.
  return canvas->Pixel(thumbnail.Width() / 2, thumbnail.Height() / 2);
}

} // namespace

TEST_F(EffectImportTest, InsertedImagesKeepTheirIndexesAndTheCellsFollowTheFrames)
{
  // Five frames with frame 2 current. The GIF holds three images, but the empty 0 x 0 one makes no
  // frame, so the count becomes 5 + 2 = 7.
  TAVIForm& form = Project(5, 2);
  const QString path = Gif("three.gif", {{.Delay = 10}, {.Width = 0, .Height = 0}, {.Delay = 20}});
  form.InsertEffectGifFrames(3, path);
  ASSERT_EQ(form.FrameCount(), 7);
  ASSERT_TRUE(form.ColumnsInStep());
  EXPECT_EQ(form.FFileNames[3], path.toStdString());
  EXPECT_EQ(form.FFileNames[4], path.toStdString());
  // The index is the image's place in the file, not a running count of the frames made. Skipping
  // image 1 leaves 0 and 2; a running count would point frame 4 at the empty image.
  EXPECT_EQ(form.FSubImageIndexes[3], 0);
  EXPECT_EQ(form.FSubImageIndexes[4], 2);
  // The old frames 3 and 4 have moved back by two, keeping their files.
  EXPECT_EQ(form.FFileNames[5], "f3.bmp");
  EXPECT_EQ(form.FFileNames[6], "f4.bmp");
  EXPECT_FALSE(form.FOwnFileFlags[3]);
  EXPECT_EQ(form.FFlipModes[3], 0);
  // The inserter empties the selection; the update makes the next frame current.
  EXPECT_TRUE(form.FSelection.empty());
  ASSERT_TRUE(form.CellsInStep(7));
  // Captions count from 1, so the moved cells must already be renumbered by the insert, before the
  // view update runs.
  EXPECT_EQ(form.FCaptionPanels[5]->Caption(), Txt("FrameCellCaption").arg(6));
  EXPECT_EQ(form.FCaptionPanels[6]->Caption(), Txt("FrameCellCaption").arg(7));

  form.UpdateViewsAfterEffect(AfterInsert(form, 2));
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(form.FDelayPanels[i]->Caption(), Txt("FrameDelayText").arg(form.FDelays[i])) << i;
    const TBitmap& thumbnail = *form.FThumbnails[i];
    // Compares what the cell shows with the thumbnail it belongs to. The const_cast is only there
    // to reach Canvas(); the pixel is just read.
    EXPECT_EQ(AtMiddleOf(thumbnail, form.FThumbImages[i]->Canvas()),
              AtMiddleOf(thumbnail, const_cast<TBitmap&>(thumbnail).Canvas()))
        << i;
  }
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{3}));
  EXPECT_TRUE(form.FSelectionShapes[3]->Visible());
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  // Each cell takes its height plus a gap of 4, and one more gap closes the list: seven cells,
  // eight gaps.
  EXPECT_EQ(form.ScrollBox2->VertScrollBar()->Range(), (form.FCellHeight + 4) * 7 + 4);
}

TEST_F(EffectImportTest, DelaysFollowTheProjectType)
{
  // Three ways to state a delay: 25 hundredths, no control extension, and an extension with an
  // explicit 0.
  const std::vector<FixtureImage> images = {{.Delay = 25}, {}, {.Delay = 0}};
  {
    TAVIForm& form = Project(1, 0, 0);
    form.AppendEffectGifFrames(0, Gif("delays.gif", images));
    ASSERT_EQ(form.FrameCount(), 4);
    // This kind of project gives new frames 40 whatever the file says. Frame 0 is the project's
    // own, so the loop starts at 1.
    for (int i = 1; i < 4; ++i)
      EXPECT_EQ(form.FDelays[i], 40) << i;
  }
  TAVIForm& form = Project(1, 0, 1);
  form.AppendEffectGifFrames(0, Gif("delays.gif", images));
  ASSERT_EQ(form.FrameCount(), 4);
  // The file counts in hundredths of a second and the project in milliseconds: 25 * 10 = 250. A
  // missing delay and a delay of 0 both become 150.
  EXPECT_EQ(form.FDelays[1], 250);
  EXPECT_EQ(form.FDelays[2], 150);
  EXPECT_EQ(form.FDelays[3], 150);
}

namespace {

// One importer and the rectangle (left, top, width, height) its frame must get beside the same
// anchor.
struct PlaceCase {
  TEffectImportKind Kind;
  MYRECT Expected;
};

class EffectPlacement : public EffectImportTest, public ::testing::WithParamInterface<PlaceCase> {};

} // namespace

TEST_P(EffectPlacement, NewFramesArePlacedRelativeToTheAnchor)
{
  TAVIForm& form = Project(2, 1);
  form.SetFrameRect(1, {10, 20, 40, 30});
  const QString path = Gif("placed.gif", {{.Left = 5, .Top = 0, .Width = 6, .Height = 4}}, 16);
  // Append is given the anchor itself, frame 1; the other kinds are given the position the new
  // frame takes, 2, and use the frame before it as anchor. Either way the frame lands at 2, and
  // the result is the number of frames added.
  EXPECT_EQ(form.ImportEffectGif(GetParam().Kind, GetParam().Kind == TEffectImportKind::Append ? 1 : 2, path), 1);
  EXPECT_EQ(form.FFrameRects[2], GetParam().Expected);
}

// Insert and Append add the image's offset to the anchor's corner: 10 + 5 = 15 and 20 + 0 = 20.
// Alpha takes the anchor's corner and ignores the offset.
INSTANTIATE_TEST_SUITE_P(EffectImport, EffectPlacement,
                         ::testing::Values(PlaceCase{TEffectImportKind::Insert, {15, 20, 6, 4}},
                                           PlaceCase{TEffectImportKind::Append, {15, 20, 6, 4}},
                                           PlaceCase{TEffectImportKind::Alpha, {10, 20, 6, 4}}));

TEST_F(EffectImportTest, ImagesLargerThanTheCanvasAreFittedExceptFadeFrames)
{
  TAVIForm& form = Project(1, 0);
  form.SetFrameRect(0, {200, 0, 40, 30});
  const QString path = Gif("wide.gif", {{.Width = 400, .Height = 100, .Bits = 2}}, 0);
  form.FStretchNewFrames = true;
  form.AppendEffectGifFrames(0, path);
  form.FStretchNewFrames = false;
  form.AppendEffectGifFrames(0, path);
  form.FStretchNewFrames = true;
  // Appended frames go to the end even though the anchor is 0, so the stretched frame is 1 and the
  // cropped one 2. This insert at 1 moves them to 2 and 3, which is where the checks below look.
  form.InsertAlphaGifFrames(1, path);
  ASSERT_EQ(form.FrameCount(), 4);
  // Halving 400 x 100 to the canvas width of 200 keeps the proportions and gives 200 x 50.
  EXPECT_EQ(form.FFrameRects[2], (MYRECT{200, 0, 200, 50})); // stretched, place kept
  EXPECT_TRUE(form.FStretchFlags[2]);
  EXPECT_EQ(form.FFrameRects[3], (MYRECT{0, 0, 200, 100})); // cropped, left at the edge back to 0
  EXPECT_FALSE(form.FStretchFlags[3]);
  EXPECT_EQ(form.FFrameRects[1], (MYRECT{200, 0, 400, 100})); // the fade frame keeps its size
  EXPECT_FALSE(form.FStretchFlags[1]);
  EXPECT_EQ(form.FFrameBitmaps[1]->Width(), 400);
}

TEST_F(EffectImportTest, FadeFramesTakeTheAnchorsReductionAndTransparency)
{
  TAVIForm& form = Project(3, 2);
  GIFOPTIONS anchor = form.FGifOptions[2];
  // Neither image below has a 4-bit table or any transparency, so these values can reach the new
  // frames only from the anchor.
  anchor.ReductionBit = 4;
  anchor.GIFTransparent = true;
  form.SetGifOptions(2, anchor);
  form.FStretchNewFrames = true;
  form.InsertAlphaGifFrames(3, Gif("fade.gif", {{.Bits = 8}, {.Bits = 2, .TransparentIndex = -1}}));
  ASSERT_EQ(form.FrameCount(), 5);
  for (int i = 3; i < 5; ++i) {
    EXPECT_EQ(form.FGifOptions[i].ReductionBit, 4) << i;
    EXPECT_TRUE(form.FGifOptions[i].GIFTransparent) << i;
    EXPECT_FALSE(form.FStretchFlags[i]) << i;
  }
}

TEST_F(EffectImportTest, TheControlExtensionsTransparencyComesWithTheDefaultsForTheRest)
{
  TAVIForm& form = Project(1, 0);
  form.FDefaultGifOptions = GIFOPTIONS{3, 5, 6, 1, 0, 0xFFFFFF, 0, false};
  form.AppendEffectGifFrames(0, Gif("transparent.gif", {{.Bits = 4, .Delay = 5, .TransparentIndex = 7}}));
  ASSERT_EQ(form.FrameCount(), 2);
  const GIFOPTIONS& options = form.FGifOptions[1];
  EXPECT_TRUE(options.GIFTransparent);
  EXPECT_EQ(options.TransparentColorIndex, 7);
  // Entry 7 has red 140, green 100 and blue 193, so the expected colour is 0x00C1648C.
  EXPECT_EQ(options.TransparentColor, static_cast<TColor>(FixtureEntryColor(7)));
  // No member of the defaults is 4; the value follows from the image's table of 2^4 entries.
  EXPECT_EQ(options.ReductionBit, 4);
  EXPECT_EQ(options.ColorDither, 3);
  EXPECT_EQ(options.ColorReduction, 5);
  EXPECT_EQ(options.GIFCompression, 1);
}

TEST_F(EffectImportTest, AnImportPastThePanelLimitSwitchesToTheReportView)
{
  TAVIForm& form = Project(5, 4);
  // 5 frames and 2 new ones make 7, one more than the panels may show.
  form.FMaxPanelFrames = 6;
  form.AppendEffectGifFrames(4, Gif("two.gif", {{}, {}}));
  DialogScript script;
  // The answer must be queued before the update, which opens the message about the limit.
  script.Queue(DialogAnswer::Button(mrOk));
  TEffectViewUpdate update;
  update.Current = 5;
  update.ScrollTo = 4;
  update.UpEnabled = true;
  form.UpdateViewsAfterEffect(update);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_TRUE(script.Log()[0].Text.contains("6"));
  EXPECT_FALSE(form.FPanelsView);
  EXPECT_FALSE(form.ActionPanels->Enabled());
  EXPECT_EQ(form.ListView1->Items()->Count(), 7);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{5}));
}

// Appending: a GIF the library refuses is told with the file and the
// reason in the edition's words; a file that is no GIF is called one.
// Inserting lets the same refusal pass to the program's error box.
TEST_F(EffectImportTest, AGifThatCannotBeReadIsToldWithItsReasonAndChangesNothing)
{
  for (const Edition edition : {Edition::Russian, Edition::English})
    for (const GifRefusalFiles::TRefused& file : GifRefusalFiles::All()) {
      SCOPED_TRACE(std::string(file.Name) + (edition == Edition::English ? ", English" : ", Russian"));
      // A new project for every file, so one refusal cannot hide the traces of another.
      TAVIForm& form = Project(2, 1, 1, edition);
      const QString path = dir + "refused.gif";
      WriteFileBytes(path, file.Bytes);
      DialogScript script;
      script.Queue(DialogAnswer::Button(IDOK));
      form.AppendEffectGifFrames(1, path);
      EXPECT_EQ(form.FrameCount(), 2);
      EXPECT_TRUE(form.ColumnsInStep());
      EXPECT_TRUE(form.CellsInStep(2));
      EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
      ASSERT_EQ(script.Log().size(), 1u);
      const bool english = edition == Edition::English;
      EXPECT_EQ(script.Log()[0].Text, file.IsGif() ? GifRefusalFiles::RefusalText(edition, path, file)
                                      : english    ? QStringLiteral("This file is not GIF.")
                                                   : QStringLiteral("Это не GIF."));
      EXPECT_EQ(script.Log()[0].Caption, english ? "Error" : "Ошибка");
      // The insert below is tried only with files that are GIFs but are refused by the library.
      if (!file.IsGif())
        continue;
      try {
        form.InsertEffectGifFrames(1, path);
        // Reached only if nothing was thrown; without it a silent success would pass.
        ADD_FAILURE() << "the insert took the file";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), GifRefusalFiles::RefusalText(edition, path, file));
      }
      EXPECT_EQ(form.FrameCount(), 2);
    }
}

TEST_F(EffectImportTest, AFailedInsertLeavesProjectAndSelectionAsTheyWere)
{
  TAVIForm& form = Project(4, 1);
  // The file ends inside the first image descriptor.
  WriteFileBytes(dir + "damaged.gif", FixtureGifBytes(0, 0, {{}, {}}).left(13 + 5));
  // A file that breaks off and a file that does not exist must both fail without leaving half an
  // insert behind.
  for (const QString& path : {dir + "damaged.gif", dir + "missing.gif"}) {
    EXPECT_ANY_THROW(form.InsertEffectGifFrames(2, path)) << path.toStdString();
    EXPECT_EQ(form.FrameCount(), 4);
    EXPECT_TRUE(form.CellsInStep(4));
    EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
    EXPECT_TRUE(form.FSelectionShapes[1]->Visible());
    // The library's playback flag is back after the failed read.
    EXPECT_TRUE(HasGIFOption(GIFImageDefaultDrawOptions, goAnimate));
  }
  // Beside a place nothing can be put behind, nothing happens at all.
  EXPECT_EQ(form.ImportEffectGif(TEffectImportKind::Insert, 0, dir + "damaged.gif"), 0);
  // Position 0 has no frame before it and frame 9 does not exist among four. The damaged file made
  // the insert above throw, so a plain 0 there shows that the place is checked before the file is
  // read.
  EXPECT_EQ(form.ImportEffectGif(TEffectImportKind::Append, 9, dir + "damaged.gif"), 0);
}
