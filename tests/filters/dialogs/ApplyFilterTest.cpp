// The filter driver: where the filtered frames go, the files they are
// written to, and what is left when a run ends early.
#include "app/DataFolders.h"
#include "filters/FilterResultNames.h"
#include "filters/pixels/ColorModelFilters.h"
#include "filters/pixels/DistortFilters.h"
#include "filters/pixels/TileFilters.h"
#include "frames/PictureLoader.h"
#include "gif/GIFImage.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/PngImage.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace {

// The pixel bytes of a 24-bit bitmap, row by row.
std::vector<uint8_t> Pixels(const TBitmap& bitmap)
{
  // Takes 3 bytes a pixel, so the bitmap must already be pf24bit. Padding at the end of a row is
  // left out, which keeps two pictures comparable.
  std::vector<uint8_t> bytes;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = const_cast<TBitmap&>(bitmap).ScanLine(y);
    bytes.insert(bytes.end(), row, row + 3 * bitmap.Width());
  }
  return bytes;
}

// Gives each test a project folder of its own with an images folder inside. The source frames live
// in memory under file names in Folder, so a file found there was written by the test or by
// ApplyFilter. MakeProject builds the form, Params fills the four value lists, ApplyFilter uses
// them up, and Filtered works out expected pixels by calling a routine directly.
class ApplyFilterTest : public MainFormTest {
protected:
  void SetUp() override
  {
    // The counter starts again with each process, so the folder may still hold results of a former
    // run. They would push the file numbers up, hence the removal below.
    static int run = 0;
    Folder = TestTempDir() + QStringLiteral("/applyfilter%1/").arg(++run);
    Images = Folder + "images/";
    QDir(Folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Images));
  }

  // Eight frames of 20 x 15 with pictures of their own (red = 10 * i) and
  // delays 10 * (i + 1); frame 4's file is Folder + name4, the others'
  // files f<i>.bmp. Frame 4 is current, the project unmodified.
  TAVIForm& MakeProject(const QString& name4 = "a.jpg", bool panels = false, Edition edition = Edition::Russian)
  {
    TAVIForm& form = Make(edition);
    form.FPanelsView = false;
    form.FWorkFolder = Images;
    for (int i = 0; i < 8; ++i) {
      const QString name = i == 4 ? name4 : QStringLiteral("f%1.bmp").arg(i);
      TFrameRecord frame = TestFrame((Folder + name).toStdString(), static_cast<uint16_t>(10 * (i + 1)), 20, 15);
      frame.FrameBitmap = PatternBitmap(20, 15, static_cast<uint8_t>(10 * i));
      // Rectangle, delay and GIF options differ between neighbouring frames, so values taken from
      // the wrong frame show up. Flip 1 and stretch true differ from the 0 and false that a new
      // frame must get.
      frame.FrameRect = {i, 2 * i, 20, 15};
      frame.GifOptions.ReductionBit = 4 + i % 4;
      frame.FlipMode = 1;
      frame.Stretch = true;
      form.AppendFrame(std::move(frame));
    }
    // The panels action switches over from the list view set above. In the list view the item
    // count has to be set here by hand.
    if (panels)
      form.ActionPanelsExecute(nullptr);
    else
      form.ListView1->Items()->SetCount(form.FrameCount());
    form.FSelection = {4};
    form.ShowFrame(4);
    form.UpdateActions(true);
    // This comes last: the tests read the action as the mark of a changed project, so it must be
    // off before the filter runs.
    form.ActionSaveProject->SetEnabled(false);
    return form;
  }

  // The entries at one index of the lists make up one set of values, and one set gives one new
  // frame. The first list decides how many sets there are; the others may stay empty for a filter
  // that needs fewer values.
  static void Params(TAVIForm& form, std::deque<int> p1, std::deque<int> p2 = {}, std::deque<int> p3 = {},
                     std::deque<int> p4 = {})
  {
    form.FEffectParams1 = std::move(p1);
    form.FEffectParams2 = std::move(p2);
    form.FEffectParams3 = std::move(p3);
    form.FEffectParams4 = std::move(p4);
  }

  // The tests expect this after success, failure, a cancelled dialog and an unknown key alike;
  // values left over would count as sets in the next run.
  static bool ListsEmpty(const TAVIForm& form)
  {
    return form.FEffectParams1.empty() && form.FEffectParams2.empty() && form.FEffectParams3.empty() &&
           form.FEffectParams4.empty();
  }

  // Frame 4's working picture with the routine applied.
  template <class F> static std::vector<uint8_t> Filtered(const TAVIForm& form, F routine, int frame = 4)
  {
    // Works on a copy, so the form's frame stays as it is. Frame 4 can still be read after a run
    // without the replace option, since new frames go in behind it.
    TBitmap copy;
    copy.Assign(*form.FFrameBitmaps[frame]);
    copy.SetPixelFormat(pf24bit);
    routine(copy);
    return Pixels(copy);
  }

  std::string Path(const QString& name) const { return (Folder + name).toStdString(); }

  QString Folder;
  QString Images;
};

} // namespace

TEST_F(ApplyFilterTest, ThreeSetsFollowTheCurrentFrameInTheirOrder)
{
  TAVIForm& form = MakeProject();
  const std::string oldFifth = form.FFileNames[5];
  // The sets are (30, 3), (20, 2) and (10, 1). The last set is made first and each new frame goes
  // in right behind the source, pushing the earlier ones down; that leaves the sets in list order
  // at 5, 6 and 7.
  Params(form, {30, 20, 10}, {3, 2, 1});
  form.ApplyFilter("Rain drops");

  ASSERT_EQ(form.FrameCount(), 11);
  EXPECT_TRUE(form.ColumnsInStep());
  // Written last first: set c got number 1, set a number 3.
  EXPECT_EQ(form.FFileNames[4], Path("a.jpg"));
  EXPECT_EQ(form.FFileNames[5], Path("Rain drops_3.jpg"));
  EXPECT_EQ(form.FFileNames[6], Path("Rain drops_2.jpg"));
  EXPECT_EQ(form.FFileNames[7], Path("Rain drops_1.jpg"));
  EXPECT_EQ(form.FFileNames[8], oldFifth);
  for (const char* name : {"Rain drops_1.jpg", "Rain drops_2.jpg", "Rain drops_3.jpg"})
    EXPECT_TRUE(QFile::exists(Folder + name)) << name;
  for (int i = 5; i <= 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(form.FOwnFileFlags[i]);
    EXPECT_EQ(form.FDelays[i], form.FDelays[4]);
    EXPECT_EQ(form.FFrameRects[i], form.FFrameRects[4]);
    EXPECT_EQ(form.FGifOptions[i], form.FGifOptions[4]);
    // Sub-image, flip and stretch start afresh, while delay, rectangle and GIF options above are
    // carried over from the source.
    EXPECT_EQ(form.FSubImageIndexes[i], 0);
    EXPECT_EQ(form.FFlipModes[i], 0);
    EXPECT_FALSE(form.FStretchFlags[i]);
    EXPECT_EQ(form.FFrameBitmaps[i]->PixelFormat(), pf24bit);
    EXPECT_EQ(Pixels(*form.FFrameBitmaps[i]), Pixels(*form.FSourceBitmaps[i]->Picture()));
  }
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{5}));
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  EXPECT_TRUE(ListsEmpty(form));
  EXPECT_EQ(form.ListView1->Items()->Count(), 11);
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());

  // The numbering goes on from the files already there.
  Params(form, {5}, {1});
  // Frame 5 is current now, so the new frame goes to 6. Numbers 1 to 3 are taken on disk, which
  // makes this one 4.
  form.ApplyFilter("Rain drops");
  EXPECT_EQ(form.FFileNames[6], Path("Rain drops_4.jpg"));
  EXPECT_TRUE(QFile::exists(Folder + "Rain drops_4.jpg"));
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{6}));
}

TEST_F(ApplyFilterTest, EachFrameHoldsItsOwnSetsResult)
{
  TAVIForm& form = MakeProject("a.bmp");
  Params(form, {10, 20, 30}, {0, 0, 0}, {0, 0, 0});
  form.ApplyFilter("RGB");
  ASSERT_EQ(form.FrameCount(), 11);
  // Frame 4 has red 40; set i adds 10 * (i + 1).
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(form.FFrameBitmaps[5 + i]->ScanLine(0)[2], 50 + 10 * i) << i;
  // The file holds the frame's picture.
  TBitmap file;
  // Set 0 is written last and so owns number 3. A bitmap file keeps the bytes exactly; after a
  // JPEG this comparison could not hold.
  file.LoadFromFile(Folder + "RGB_3.bmp");
  file.SetPixelFormat(pf24bit);
  EXPECT_EQ(Pixels(file), Pixels(*form.FFrameBitmaps[5]));
}

TEST_F(ApplyFilterTest, WithTheReplaceOptionTheFirstNewFrameTakesTheSourcesPlace)
{
  TAVIForm& form = MakeProject();
  form.FReplaceFrame = true;
  const std::string oldFifth = form.FFileNames[5];
  Params(form, {30, 20, 10}, {3, 2, 1});
  form.ApplyFilter("Rain drops");
  // 8 + 3 - 1: the source's row is gone and the frames behind it move up by one.
  ASSERT_EQ(form.FrameCount(), 10);
  EXPECT_EQ(form.FFileNames[4], Path("Rain drops_3.jpg"));
  EXPECT_EQ(form.FFileNames[6], Path("Rain drops_1.jpg"));
  EXPECT_EQ(form.FFileNames[7], oldFifth);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{4}));
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  EXPECT_TRUE(ListsEmpty(form));
  EXPECT_EQ(form.ListView1->Items()->Count(), 10);
}

TEST(FilterResultExtension, SpellingKeptFormatsNotWrittenSwitched)
{
  struct Case {
    const char* Source;
    int Side;
    const char* Ext;
  };
  // A JPEG keeps its extension up to a side of 1651 and turns into .png from 1652 on, while a PNG
  // of 5000 stays. Capitals survive where the format does. The dot in the folder a.b must not be
  // taken for the start of the extension.
  const Case cases[] = {
      {"/p/x.jpg", 1651, ".jpg"},   {"/p/x.jpg", 1652, ".png"},  {"/p/x.JPG", 10, ".JPG"}, {"/p/x.JPG", 1652, ".png"},
      {"/p/x.jpeg", 1651, ".jpeg"}, {"/p/x.Jpeg", 1700, ".png"}, {"/p/x.ICO", 10, ".bmp"}, {"/p/x.emf", 10, ".bmp"},
      {"/p/x.wmf", 5000, ".bmp"},   {"/p/x.png", 5000, ".png"},  {"/p/x.GIF", 10, ".GIF"}, {"/p/a.b/x.bmp", 10, ".bmp"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilterResultExtension(c.Source, c.Side), c.Ext) << c.Source << " " << c.Side;
}

TEST(OwnFileBase, CutBeforeTheFirstDotUnlessItLeads)
{
  // The first dot counts, not the last, so clip.v2_1 loses more than its extension. A leading dot
  // is no place to cut, as the base would be empty, and dots in folder names are passed over.
  EXPECT_EQ(OwnFileBase("/p/clip.v2_1.png"), "clip");
  EXPECT_EQ(OwnFileBase("/p/clip_1.png"), "clip_1");
  EXPECT_EQ(OwnFileBase("/p/.hidden.png"), ".hidden.png");
  EXPECT_EQ(OwnFileBase("/p.d/plain"), "plain");
}

TEST_F(ApplyFilterTest, LargeJpegsBecomePngWithAWhiteTransparentColour)
{
  for (const int side : {1651, 1652}) {
    SCOPED_TRACE(side);
    TAVIForm& form = MakeProject();
    // Only the current bitmap is widened; frame 4's working bitmap stays 20 x 15. The format is
    // thus chosen by the size of the current one.
    form.FCurrentBitmap->SetSize(side, 10);
    // The options start at values other than those that saving sets, so the checks can tell an
    // option that was set from one left alone: the JPEG round keeps the PNG compression of 1, the
    // PNG round keeps the JPEG quality of 50.
    form.FJpegQuality = 50;
    form.FPngTransparentColor = clBlack;
    form.FPngInterlaced = true;
    form.FPngCompression = 1;
    Params(form, {0});
    form.ApplyFilter("GreyScale");
    if (side == 1651) {
      EXPECT_EQ(form.FFileNames[5], Path("GreyScale_1.jpg"));
      EXPECT_EQ(form.FJpegQuality, 100);
      EXPECT_EQ(form.FPngCompression, 1);
      continue;
    }
    // GreyScale_1.jpg from the first round lies in the same folder, yet the number is 1 again:
    // numbers are counted for name and extension together.
    EXPECT_EQ(form.FFileNames[5], Path("GreyScale_1.png"));
    EXPECT_EQ(form.FPngTransparentColor, clWhite);
    EXPECT_FALSE(form.FPngInterlaced);
    EXPECT_EQ(form.FPngCompression, 9);
    EXPECT_EQ(form.FJpegQuality, 50);
    TPNGObject png;
    png.LoadFromFile(Folder + "GreyScale_1.png");
    EXPECT_EQ(png.TransparentColor(), clWhite);
    EXPECT_EQ(png.InterlaceMethod(), imNone);
  }
}

TEST_F(ApplyFilterTest, TheEnglishEditionsPngHasNoTransparentColour)
{
  TAVIForm& form = MakeProject("a.png", false, Edition::English);
  Params(form, {0});
  form.ApplyFilter("GreyScale");
  ASSERT_EQ(form.FFileNames[5], Path("GreyScale_1.png"));
  // The form's option and the written file must agree on no transparent colour, where the Russian
  // edition sets white.
  EXPECT_EQ(form.FPngTransparentColor, clNone);
  TPNGObject png;
  png.LoadFromFile(Folder + "GreyScale_1.png");
  EXPECT_EQ(png.TransparentColor(), clNone);
}

TEST_F(ApplyFilterTest, IconsAndMetafilesGiveBitmapsCapitalsStay)
{
  const struct {
    const char* Source;
    const char* Result;
  } cases[] = {
      {"x.ICO", "Inverse_1.bmp"}, {"x.emf", "Inverse_1.bmp"}, {"x.wmf", "Inverse_1.bmp"}, {"x.JPG", "Inverse_1.JPG"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    // Three cases expect Inverse_1.bmp, so the results of the round before must go or the number
    // would rise. The images folder goes with them and is made again.
    QDir(Folder).removeRecursively();
    QDir().mkpath(Images);
    TAVIForm& form = MakeProject(c.Source);
    form.FBmpPixelFormat = pf8bit;
    Params(form, {0});
    form.ApplyFilter("Inverse");
    EXPECT_EQ(form.FFileNames[5], Path(c.Result));
    EXPECT_TRUE(QFile::exists(Folder + c.Result));
  }
}

TEST_F(ApplyFilterTest, SelectorsOutOfRangeInsertTheUnfilteredCopy)
{
  struct Case {
    const char* Key;
    std::deque<int> P1, P2, P3;
  };
  const Case cases[] = {{"Marble", {15}, {3}, {6}}, {"Shadow", {2}, {4}, {0}}, {"Ripple", {2}, {4}, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    TAVIForm& form = MakeProject("a.bmp");
    Params(form, c.P1, c.P2, c.P3);
    form.ApplyFilter(c.Key);
    // The run still counts as a success: one frame is added, and its pixels equal the source's.
    ASSERT_EQ(form.FrameCount(), 9);
    EXPECT_EQ(Pixels(*form.FFrameBitmaps[5]), Pixels(*form.FFrameBitmaps[4]));
  }
}

TEST_F(ApplyFilterTest, TheKeysValuesReachTheirRoutine)
{
  TAVIForm& form = MakeProject("a.bmp");
  Params(form, {256}, {40}, {200});
  form.ApplyFilter("ColorTone");
  // The three values fill the low, middle and high byte of the colour. 256 does not fit a byte and
  // comes out as 0, not as 255.
  EXPECT_EQ(Pixels(*form.FFrameBitmaps[5]),
            Filtered(form, [](TBitmap& b) { FilterColorTone(b, 0 + 40 * 256 + 200 * 65536); }));

  // Frame 4 is current again.
  form.FSelection = {4};
  // The first run selected its own new frame; without the reset above, the fish eye would start
  // from the toned picture. The new frame lands at 5 again and pushes the toned one to 6.
  Params(form, {200}, {7}, {5});
  form.ApplyFilter("Fish eye");
  EXPECT_EQ(Pixels(*form.FFrameBitmaps[5]), Filtered(form, [](TBitmap& b) { FilterFishEye(b, 7, 0.2, true); }));
}

TEST_F(ApplyFilterTest, AnUnknownKeyChangesNothingButEmptiesTheLists)
{
  TAVIForm& form = MakeProject();
  Params(form, {1, 2}, {1, 2}, {1, 2}, {1, 2});
  // Keys are matched with their capitals: GreyScale is known, greyscale is not.
  form.ApplyFilter("greyscale");
  EXPECT_EQ(form.FrameCount(), 8);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{4}));
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
  EXPECT_TRUE(ListsEmpty(form));
  EXPECT_EQ(QDir(Folder).entryList(QDir::Files).size(), 0);
}

TEST_F(ApplyFilterTest, AGifSubImageGivesAOneImageGif)
{
  TAVIForm& form = MakeProject("anim.gif");
  // The source frame stands for sub-image 3 of its file. The result file holds a single image, so
  // the new frame's index must go back to 0.
  form.SetSubImageIndex(4, 3);
  Params(form, {0});
  form.ApplyFilter("Inverse");
  ASSERT_EQ(form.FFileNames[5], Path("Inverse_1.gif"));
  EXPECT_EQ(form.FSubImageIndexes[5], 0);
  TGIFImage gif;
  gif.LoadFromFile(Folder + "Inverse_1.gif");
  EXPECT_EQ(gif.Images().GetCount(), 1);
  EXPECT_FALSE(form.FFrameGifTransparent);
  EXPECT_EQ(form.FFrameGifBits, 8);
}

TEST_F(ApplyFilterTest, TheWatermarkGivesOneFramePerEntryAllAlike)
{
  TAVIForm& form = MakeProject("a.bmp");
  // The watermark's picture and level come from the form; the value list says how many frames to
  // make. Equal results also show that each set starts from the source and not from the frame
  // before, which would be marked twice.
  form.FBackBitmap = PatternBitmap(7, 5, 200);
  form.FWatermarkLevel = 300;
  Params(form, {0, 0, 0});
  form.ApplyFilter("Watermark");
  ASSERT_EQ(form.FrameCount(), 11);
  EXPECT_NE(Pixels(*form.FFrameBitmaps[5]), Pixels(*form.FFrameBitmaps[4]));
  EXPECT_EQ(Pixels(*form.FFrameBitmaps[5]), Pixels(*form.FFrameBitmaps[6]));
  EXPECT_EQ(Pixels(*form.FFrameBitmaps[6]), Pixels(*form.FFrameBitmaps[7]));
}

TEST_F(ApplyFilterTest, AFolderThatCannotBeWrittenSendsTheResultToTheImagesFolder)
{
  TAVIForm& form = MakeProject("gone/a.jpg");
  // The folder gone does not exist, so writing beside the source fails. The second try goes to the
  // work folder, where the numbering starts at 1.
  Params(form, {5}, {1});
  form.ApplyFilter("Rain drops");
  ASSERT_EQ(form.FrameCount(), 9);
  EXPECT_EQ(form.FFileNames[5], (Images + "Rain drops_1.jpg").toStdString());
  EXPECT_TRUE(QFile::exists(Images + "Rain drops_1.jpg"));
}

TEST_F(ApplyFilterTest, TheEnglishEditionReportsTheFailureWithoutARetry)
{
  TAVIForm& form = MakeProject("gone/a.jpg", false, Edition::English);
  Params(form, {5}, {1});
  // The exception reaches the caller, yet the lists are emptied, no frame is added and the project
  // still counts as unmodified.
  EXPECT_THROW(form.ApplyFilter("Rain drops"), EStreamError);
  EXPECT_EQ(form.FrameCount(), 8);
  EXPECT_FALSE(QFile::exists(Images + "Rain drops_1.jpg"));
  EXPECT_TRUE(ListsEmpty(form));
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
}

TEST_F(ApplyFilterTest, ThePanelsViewShowsEveryFrameAtItsCell)
{
  TAVIForm& form = MakeProject("a.bmp", true);
  ASSERT_TRUE(form.FPanelsView);
  Params(form, {10, 20, 30}, {0, 0, 0}, {0, 0, 0});
  form.ApplyFilter("RGB");
  ASSERT_EQ(form.FrameCount(), 11);
  // Each frame has its delay panel, thumbnail, image and selection shape at its own index. An
  // insertion that missed one of these lists would show the frames behind it with another frame's
  // caption or picture.
  ASSERT_TRUE(form.CellsInStep(11));
  for (int k = 0; k < 11; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(form.FDelayPanels[k]->Caption(), QStringLiteral("%1 мсек").arg(form.FDelays[k]));
    const int x = form.FThumbnails[k]->Width() / 2, y = form.FThumbnails[k]->Height() / 2;
    EXPECT_EQ(form.FThumbImages[k]->Canvas()->Pixel(x, y), form.FThumbnails[k]->Canvas()->Pixel(x, y));
  }
  // The new frames' thumbnails show their own pictures.
  const int cx = form.FThumbnails[4]->Width() / 2, cy = form.FThumbnails[4]->Height() / 2;
  // The first set adds 10 to red, which is enough to tell the two centres apart.
  EXPECT_NE(form.FThumbnails[5]->Canvas()->Pixel(cx, cy), form.FThumbnails[4]->Canvas()->Pixel(cx, cy));
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{5}));
  EXPECT_TRUE(form.FSelectionShapes[5]->Visible());
  EXPECT_FALSE(form.FSelectionShapes[4]->Visible());
  EXPECT_TRUE(form.ActionPanels->Enabled());
}

TEST_F(ApplyFilterTest, TheEnglishCellsSayMsec)
{
  TAVIForm& form = MakeProject("a.bmp", true, Edition::English);
  Params(form, {0});
  form.ApplyFilter("Inverse");
  // Frame 5 takes over frame 4's delay, which is 10 * (4 + 1) = 50.
  EXPECT_EQ(form.FDelayPanels[5]->Caption(), "50 msec");
}

TEST_F(ApplyFilterTest, TooManyFramesForThePanelsSwitchToTheList)
{
  TAVIForm& form = MakeProject("a.bmp", true);
  // The 8 frames at the start fit the limit of 12, but 8 + 10 = 18 do not. The one message this
  // brings up needs its answer queued before the run.
  form.FMaxPanelFrames = 12;
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  Params(form, std::deque<int>(10, 0));
  form.ApplyFilter("Inverse");
  EXPECT_EQ(form.FrameCount(), 18);
  EXPECT_FALSE(form.FPanelsView);
  EXPECT_FALSE(form.ActionPanels->Enabled());
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(form.ListView1->Items()->Count(), 18);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{5}));
}

TEST_F(ApplyFilterTest, AnOwnFileGivesEachSetAFileOfItsOwn)
{
  TAVIForm& form = MakeProject("clip.png");
  // This text is no picture, so loading clip.png further down works only if the run has written
  // the file anew.
  WriteFileBytes(Folder + "clip.png", "old picture");
  form.SetOwnFileFlag(4, true);
  form.FReplaceFrame = true;
  Params(form, {10, 20, 30}, {0, 0, 0}, {0, 0, 0});
  form.ApplyFilter("RGB");
  ASSERT_EQ(form.FrameCount(), 10);
  // Set 0 becomes the frame itself and takes over its file; the others get numbers.
  EXPECT_EQ(form.FFileNames[4], Path("clip.png"));
  EXPECT_EQ(form.FFileNames[5], Path("RGB_2.png"));
  EXPECT_EQ(form.FFileNames[6], Path("RGB_1.png"));
  for (int i = 4; i <= 6; ++i) {
    SCOPED_TRACE(i);
    TBitmap file;
    ASSERT_TRUE(LoadPictureFile(QString::fromStdString(form.FFileNames[i]), file));
    file.SetPixelFormat(pf24bit);
    // Red is 40 plus 10, 20 and 30. If two sets shared a file, one of the frames would read back
    // the other's value.
    EXPECT_EQ(file.ScanLine(0)[2], 50 + 10 * (i - 4));
  }
}

TEST_F(ApplyFilterTest, AnOwnFileCutAtAnInnerDotLeavesTheOtherFileAlone)
{
  TAVIForm& form = MakeProject("clip.v2_1.png");
  WriteFileBytes(Folder + "clip.v2_1.png", "own");
  WriteFileBytes(Folder + "clip.png", "someone else's");
  form.SetOwnFileFlag(4, true);
  form.FReplaceFrame = true;
  Params(form, {0});
  // OwnFileBase cuts clip.v2_1.png to clip, so taking over the frame's own file would land on
  // clip.png, which is not this frame's. The result gets a numbered name instead, and both old
  // files keep their bytes.
  form.ApplyFilter("Inverse");
  ASSERT_EQ(form.FrameCount(), 8);
  EXPECT_EQ(form.FFileNames[4], Path("Inverse_1.png"));
  EXPECT_EQ(ReadFileBytes(Folder + "clip.png"), QByteArray("someone else's"));
  EXPECT_EQ(ReadFileBytes(Folder + "clip.v2_1.png"), QByteArray("own"));
}

TEST_F(ApplyFilterTest, AFailedSetKeepsTheFramesMadeBefore)
{
  TAVIForm& form = MakeProject("a.bmp");
  // A link that names itself cannot be written through: set 1 fails
  // beside the source and again in the images folder.
  ASSERT_TRUE(QFile::link("RGB_2.bmp", Folder + "RGB_2.bmp"));
  // A relative link target is looked up in the link's own folder, so each link leads back to
  // itself. Set 2 runs first and gets RGB_1.bmp; set 1 then meets RGB_2.bmp and, on the second
  // try, the RGB_1.bmp of the images folder.
  ASSERT_TRUE(QFile::link("RGB_1.bmp", Images + "RGB_1.bmp"));
  form.FReplaceFrame = true;
  Params(form, {10, 20, 30}, {0, 0, 0}, {0, 0, 0});
  EXPECT_THROW(form.ApplyFilter("RGB"), EStreamError);
  ASSERT_EQ(form.FrameCount(), 9);
  // In spite of the replace option the source stays, since the run did not reach its end. The
  // frame of set 2 is kept behind it and becomes the current one.
  EXPECT_EQ(form.FFileNames[4], Path("a.bmp"));
  EXPECT_EQ(form.FFileNames[5], Path("RGB_1.bmp"));
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{5}));
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  EXPECT_TRUE(ListsEmpty(form));
  EXPECT_EQ(form.ListView1->Items()->Count(), 9);
}

TEST_F(ApplyFilterTest, NoValuesNoChange)
{
  TAVIForm& form = MakeProject();
  form.FReplaceFrame = true;
  // An empty first list means no sets, whatever the other lists hold. With the replace option on,
  // the source must then stay, as no new frame would take its place.
  Params(form, {}, {1}, {2}, {3});
  form.ApplyFilter("Inverse");
  EXPECT_EQ(form.FrameCount(), 8);
  EXPECT_EQ(form.FFileNames[4], Path("a.jpg"));
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{4}));
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
  EXPECT_TRUE(ListsEmpty(form));
}

TEST_F(ApplyFilterTest, PlasmaReadsTheSecondFrameOnceForAllSets)
{
  TAVIForm& form = MakeProject("a.bmp");
  form.FSelection = {4, 6};
  // This is worked out before the run, because the two inserted frames shift the second picture
  // from index 6 to 8.
  const auto expected = Filtered(form, [&form](TBitmap& b) {
    TBitmap second;
    second.Assign(*form.FFrameBitmaps[6]);
    FilterPlasma(b, second, 5, 10);
  });
  Params(form, {5, 5}, {10, 10});
  form.ApplyFilter("Plasma");
  ASSERT_EQ(form.FrameCount(), 10);
  EXPECT_EQ(Pixels(*form.FFrameBitmaps[5]), expected);
  // After one insertion index 6 holds the old frame 5, so reading the second frame anew for each
  // set would mix another picture into the set made later.
  EXPECT_EQ(Pixels(*form.FFrameBitmaps[6]), expected);
}

TEST_F(ApplyFilterTest, ACancelledFolderChoiceChangesNothing)
{
  TAVIForm& form = MakeProject();
  // No default images folder can be made: a file stands where it would go.
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  // The variable counts for the whole process, so its old value is kept above and put back before
  // the checks; later tests look up their folders through it too.
  const QString data = Folder + "data";
  QDir().mkpath(data);
  WriteFileBytes(data + "/Tarnwick", "a file where a folder should be");
  qputenv("XDG_DATA_HOME", data.toUtf8());
  // With the work folder missing as well, the run has to ask for a folder. The queued Cancel below
  // ends it before a frame is made.
  form.FWorkFolder = Folder + "gone/";
  Params(form, {1});
  {
    DialogScript script;
    script.Queue(DialogAnswer::Cancel());
    form.ApplyFilter("Inverse");
  }
  qputenv("XDG_DATA_HOME", old);
  EXPECT_EQ(form.FrameCount(), 8);
  EXPECT_TRUE(ListsEmpty(form));
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
}
