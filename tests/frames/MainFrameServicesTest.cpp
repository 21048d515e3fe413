/*
 * Calls the main form's frame services and reads the results back from its fields and controls:
 * total time and count, which commands are enabled, and clearing, deleting, showing and selecting
 * frames. A test gets its form from Make() and appends frames with AddFrames. Tests that work on
 * Panels-view cells also call AddCell once for each frame, because the lists of cells must stay in
 * step with the frames. RussianLocale changes the default locale of the whole program, so it is
 * held only for the length of a test.
 */
#include "frames/FrameTotals.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QLocale>
#include <QPointer>

namespace {

// The Russian user's separators for the time of this test.
class RussianLocale {
public:
  RussianLocale() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
  // Runs also when an ASSERT leaves the test early, so later tests don't inherit the Russian
  // separators.
  ~RussianLocale() { QLocale::setDefault(Saved); }

private:
  // A default-built QLocale takes the current default. Members are initialised before the
  // constructor's body runs, so this holds the old locale and not the Russian one.
  QLocale Saved;
};

// The name takes the frame count at that moment, so numbering goes on over several calls:
// frame0.bmp, frame1.bmp and so on.
void AddFrames(TAVIForm& form, std::initializer_list<uint16_t> delays)
{
  for (uint16_t delay : delays)
    form.AppendFrame(TestFrame("frame" + std::to_string(form.FrameCount()) + ".bmp", delay));
}

// Panels count from zero: the time stands in the fourth and the number of frames in the fifth.
QString TimePanel(TAVIForm& form) { return form.StatusBar1->Panels()->Items(3)->Text(); }
QString CountPanel(TAVIForm& form) { return form.StatusBar1->Panels()->Items(4)->Text(); }

// A Panels-view cell as the view makes one: caption, delay strip, marker, image.
void AddCell(TAVIForm& form)
{
  auto* cell = new TPanel(form.ScrollBox2);
  // The six lists run in parallel, with entry k of each belonging to cell k. Each call must add
  // one entry to all of them, or CellsInStep would fail.
  form.FCellPanels.push_back(cell);
  form.FCaptionPanels.push_back(new TPanel(cell));
  form.FDelayPanels.push_back(new TPanel(cell));
  form.FSelectionShapes.push_back(new TShape(cell));
  auto* image = new TImage(cell);
  image->SetWidth(4);
  image->SetHeight(3);
  form.FThumbImages.push_back(image);
  // The seed is the number of thumbnails before this one, so it equals the cell's own number. At
  // pixel (0, 0) blue and green are 0 and red is the low byte of a TColor, so the colour read
  // there is that number and tells which thumbnail it is.
  form.FThumbnails.push_back(PatternBitmap(4, 3, static_cast<uint8_t>(form.FThumbnails.size())));
}

} // namespace

TEST_F(MainFormTest, StatusBarShowsTheTotalTimeAndCount)
{
  // Makes the comma in "1,0" and "1,2" independent of the machine's settings.
  RussianLocale russian;
  struct Case {
    const char* What;
    int OutputType;
    int AviFrameTime;
    std::vector<uint16_t> Delays;
    const char* Time;
    const char* Count;
  };
  // The unit changes at one second: 999 is still shown in milliseconds, while 400 + 300 + 300 =
  // 1000 becomes 1,0 seconds. For output type 0 the time is the number of frames times the AVI
  // frame time, 12 * 100 = 1200, and the delays of 7 don't count.
  const std::vector<Case> cases = {
      {"empty GIF project", 1, 100, {}, "Время: 0 мсек", "Всего: 0"},
      {"GIF 400+300+300", 1, 100, {400, 300, 300}, "Время: 1,0 сек", "Всего: 3"},
      {"GIF 999", 1, 100, {999}, "Время: 999 мсек", "Всего: 1"},
      {"AVI 12 x 100 whatever the delays", 0, 100, std::vector<uint16_t>(12, 7), "Время: 1,2 сек", "Всего: 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TAVIForm& form = Make();
    form.FOutputType = c.OutputType;
    form.FAviFrameTime = c.AviFrameTime;
    for (uint16_t delay : c.Delays)
      AddFrames(form, {delay});
    form.UpdateStatusBar();
    EXPECT_EQ(TimePanel(form), QString::fromUtf8(c.Time));
    EXPECT_EQ(CountPanel(form), QString::fromUtf8(c.Count));
  }
}

TEST(FrameTotalsTest, LongTimesAreGroupedAndNeverWrap)
{
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // 1,234,567 ms are 1234.567 seconds, rounded to one decimal and grouped by thousands.
  EXPECT_EQ(TotalTimeText(1234567, english), "Время: 1,234.6 сек");
  const std::deque<uint16_t> delays(40000, 65535);
  // The sum is 2,621,400,000, more than a signed 32-bit integer holds. The cast comes before the
  // multiplication so that the expected value doesn't overflow either.
  EXPECT_EQ(TotalTimeMs(1, delays, 0), int64_t(40000) * 65535);
}

TEST_F(MainFormTest, EnglishStatusBar)
{
  TAVIForm& form = Make(Edition::English);
  form.FOutputType = 1;
  // 250 has neither a decimal nor a grouping separator, so this test needs no fixed locale.
  AddFrames(form, {250});
  form.UpdateStatusBar();
  EXPECT_EQ(TimePanel(form), "Time: 250 msec");
  EXPECT_EQ(CountPanel(form), "Total: 1");
}

TEST_F(MainFormTest, UpdateActionsFollowsFramesAndSelection)
{
  struct Case {
    int Frames;
    int Selected;
    // Passed to UpdateActions apart from the selection itself, so the two can disagree, as in the
    // last case.
    bool HasSelection;
    bool Run, Plasma, Filters, SelAll;
  };
  // Running and selecting all need only frames, the filters go by the flag, and Plasma needs two
  // selected frames: one is not enough.
  const Case cases[] = {
      {0, 0, false, false, false, false, false},
      {3, 0, false, true, false, false, true},
      {3, 1, true, true, false, true, true},
      {3, 2, true, true, true, true, true},
      // Plasma goes by the selection's size alone.
      {3, 2, false, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Frames << " frames, " << c.Selected << " selected");
    TAVIForm& form = Make();
    for (int i = 0; i < c.Frames; ++i)
      AddFrames(form, {100});
    for (int i = 0; i < c.Selected; ++i)
      form.FSelection.push_back(i);
    form.UpdateActions(c.HasSelection);
    for (bool enabled : {form.ToolButRun->Enabled(), form.ItemRunAVI->Enabled(), form.ItemTestAVI->Enabled(),
                         form.ItemRunGIF->Enabled(), form.ItemTestGIF->Enabled(), form.ActionCreate->Enabled()})
      EXPECT_EQ(enabled, c.Run);
    EXPECT_EQ(form.ActionPlasma->Enabled(), c.Plasma);
    for (TAction* action : {form.ActionWater, form.ActionIncrease, form.ActionShake, form.ActionDelete,
                            form.ActionInsert, form.ActionCopy, form.ActionAddText, form.ActionFly, form.ActionTypeText,
                            form.ActionColor, form.ActionDelay, form.ActionProperties})
      EXPECT_EQ(action->Enabled(), c.Filters) << action->Name().toStdString();
    for (bool enabled : {form.ToolButText->Enabled(), form.ToolButArtistic->Enabled(), form.ItemStylize->Enabled(),
                         form.ItemFlip->Enabled(), form.ToolButFlip->Enabled(), form.ItemAlpha->Enabled(),
                         form.ToolButAlpha->Enabled()})
      EXPECT_EQ(enabled, c.Filters);
    EXPECT_EQ(form.ActionSelAll->Enabled(), c.SelAll);
    if (!c.HasSelection) {
      // Without a selection there must be no picture left in the preview either.
      EXPECT_TRUE(form.FCurrentBitmap->Empty());
    }
  }
}

TEST_F(MainFormTest, ClearFramesEmptiesEverything)
{
  TAVIForm& form = Make();
  AddFrames(form, {100, 200});
  AddCell(form);
  AddCell(form);
  QPointer<TPanel> cell = form.FCellPanels[0];
  // The selection, the log line and the two enabled commands are set up only so that ClearFrames
  // has something to undo.
  form.FSelection = {1, 0};
  form.Memo1->Lines()->Add("log line");
  form.ActionUp->SetEnabled(true);
  form.ActionDown->SetEnabled(true);
  form.ClearFrames();
  EXPECT_EQ(form.FrameCount(), 0);
  EXPECT_TRUE(form.ColumnsInStep());
  EXPECT_TRUE(form.FFrameBitmaps.empty());
  EXPECT_TRUE(form.FSourceBitmaps.empty());
  EXPECT_TRUE(form.FGifOptions.empty());
  EXPECT_TRUE(form.CellsInStep(0));
  EXPECT_TRUE(cell.isNull());
  EXPECT_TRUE(form.FSelection.empty());
  // Either form of emptiness is accepted: no lines at all, or lines without text.
  EXPECT_TRUE(form.Memo1->Lines()->Count() == 0 || form.Memo1->Lines()->Text().isEmpty());
  EXPECT_FALSE(form.ActionUp->Enabled());
  EXPECT_FALSE(form.ActionDown->Enabled());
  EXPECT_FALSE(form.ToolButRun->Enabled());
}

TEST_F(MainFormTest, DeletingSelectedFramesRewritesTheRemainingCells)
{
  TAVIForm& form = Make();
  // Each delay is 10 plus the frame's index, so a delay shows which frame it came from.
  AddFrames(form, {10, 11, 12, 13, 14});
  for (int i = 0; i < 5; ++i)
    AddCell(form);
  form.FSelection = {1, 3};
  form.DeleteSelectedFrames();
  EXPECT_TRUE(form.FSelection.empty());
  ASSERT_EQ(form.FrameCount(), 3);
  EXPECT_TRUE(form.CellsInStep(3));
  // Removing frames 1 and 3 leaves 0, 2 and 4, so the former frame 2 moves to index 1.
  EXPECT_EQ(form.FFileNames[1], "frame2.bmp");
  const QStringList delays = {form.FDelayPanels[0]->Caption(), form.FDelayPanels[1]->Caption(),
                              form.FDelayPanels[2]->Caption()};
  // The captions must be rewritten or moved along with the frames: 11 and 13 are gone and the rest
  // keep their order.
  EXPECT_EQ(delays, QStringList({"10 мсек", "12 мсек", "14 мсек"}));
  // The former thumbnails of frames 0, 2 and 4 (seeds 0, 2, 4).
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(form.FThumbnails[k]->PixelColor(0, 0), TColor(2 * k)) << k;
}

TEST_F(MainFormTest, ShowFrameTakesTransparencyAndPosition)
{
  TAVIForm& form = Make();
  TFrameRecord transparent = TestFrame("a.bmp");
  transparent.GifOptions.GIFTransparent = true;
  transparent.GifOptions.TransparentColor = 0x123456;
  // The first two numbers are the position and the last two the size. The offset differs from zero
  // and from one axis to the other, so swapped or ignored coordinates would show.
  transparent.FrameRect = {5, 6, 4, 3};
  form.AppendFrame(std::move(transparent));
  AddFrames(form, {100});
  form.ShowFrame(0);
  EXPECT_TRUE(form.FFrameGifTransparent);
  EXPECT_EQ(form.FFrameGifTransparentColor, TColor(0x123456));
  EXPECT_EQ(form.FPreviewLeft, 5);
  EXPECT_EQ(form.FPreviewTop, 6);
  EXPECT_EQ(form.FCurrentBitmap->Width(), 4);
  form.ShowFrame(1);
  // The flag follows the frame shown, so an ordinary frame has to clear what the transparent one
  // set.
  EXPECT_FALSE(form.FFrameGifTransparent);
  // The colour of the last transparent frame stays.
  EXPECT_EQ(form.FFrameGifTransparentColor, TColor(0x123456));
}

TEST_F(MainFormTest, SelectAllSelectsEveryFrameInOrder)
{
  TAVIForm& form = Make();
  AddFrames(form, {10, 20, 30});
  for (int i = 0; i < 3; ++i)
    AddCell(form);
  form.ActionSelAllExecute(nullptr);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0, 1, 2}));
  // Three selected frames are enough for Plasma, which needs at least two.
  EXPECT_TRUE(form.ActionPlasma->Enabled());
  EXPECT_FALSE(form.ActionUp->Enabled());
  EXPECT_FALSE(form.FCurrentBitmap->Empty());
}

// Every command of the main window's action list does something: a menu
// item or tool button whose action runs nothing would look like a broken
// program.
TEST_F(MainFormTest, EveryCommandRunsSomething)
{
  TAVIForm& form = Make();
  // Guards the loop: with an empty action list it would check nothing and the test would still
  // pass.
  ASSERT_GT(form.ActionList1->ActionCount(), 20);
  for (int i = 0; i < form.ActionList1->ActionCount(); ++i) {
    const TAction* action = form.ActionList1->Actions(i);
    EXPECT_TRUE(action->OnExecute) << action->Name().toStdString();
  }
}

// Select all from the menu, in the list view: every frame selected, in
// order, and the list shows them so.
TEST_F(MainFormTest, SelectAllFromTheMenuSelectsEveryFrame)
{
  TAVIForm& form = Make();
  form.FPanelsView = false;
  AddFrames(form, {100, 200, 300});
  // The list has to know its row count before the command runs, or there would be no rows to
  // select.
  form.ListView1->Items()->SetCount(form.FrameCount());
  form.FSelection = {1};
  // Brings the commands in line with the three frames, so that Select all is enabled when its menu
  // item is clicked.
  form.UpdateActions(true);
  form.ItemSelAll->Click();
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0, 1, 2}));
  // Checks the list's own selection as well, since it is kept apart from FSelection and could fall
  // out of step with it.
  for (int i = 0; i < form.ListView1->Items()->Count(); ++i)
    EXPECT_TRUE(form.ListView1->Items()->Item(i)->Selected()) << i;
}
