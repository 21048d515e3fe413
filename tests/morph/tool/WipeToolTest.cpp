// The wipe tool: its window and names, the frames its settings make, the
// preview counter, and its output.
#include "tests/morph/tool/TransitionOutputSupport.h"
#include "tests/morph/tool/TweenTestSupport.h"

#include "morph/render/TransitionFrame.h"
#include "platform/Timer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"

#include <QFileInfo>

namespace {

// Adds a tool with both pictures loaded and a preview played to its end. Loaded leaves the frame
// count at 10 and the method at 0, so a test sets only what it varies.
class WipeTool : public WipeTest {
protected:
  // Picture 1 (white, 20 x 10) placed at (5, 4) over picture 2 (black, 30 x 20).
  TFormMorfing2& Loaded()
  {
    TFormMorfing2& form = Open();
    Load(1, Bmp("one.bmp", *GreyBitmap(20, 10, 255)));
    Load(2, Bmp("two.bmp", *GreyBitmap(30, 20, 0)));
    // The press at (2, 2) lies within the 20 x 10 picture. Placed at (5, 4), it ends at (25, 14),
    // inside the 30 x 20 picture, so none of it is cut off.
    Drag(2, 2, 5, 4);
    return form;
  }

  // Plays the whole preview, tick by tick, and gives the counter's texts.
  QStringList PlayPreview(TFormMorfing2& form)
  {
    QStringList shown;
    form.ActionStartExecute(nullptr);
    // The loop ends only when the tool switches its own timer off. If the start does not enable
    // the timer, the list comes back empty.
    while (form.Timer1->Enabled()) {
      Tick();
      shown << form.Panel7->Caption();
    }
    return shown;
  }

  QStringList LastLogLines(int count) const { return Log().mid(Log().size() - count); }
};

// Checks three bytes a pixel, so it expects a 24-bit picture. A picture without pixels passes,
// which is why a size check beside it is useful.
bool AllGrey(const TBitmap& bitmap, uint8_t value)
{
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < 3 * bitmap.Width(); ++x)
      if (bitmap.ScanLine(y)[x] != value)
        return false;
  return true;
}

TEST_F(WipeTool, WindowNamesAndDefaults)
{
  TFormMorfing2& form = Open();
  EXPECT_EQ(form.Width(), 881);
  EXPECT_EQ(form.Height(), 611);
  EXPECT_EQ(form.Caption(), QStringLiteral("Морфинг 2"));
  // Two names for one action: the pointers are compared, not the captions.
  EXPECT_EQ(form.ActionSave, form.ActionTweenSave);
  EXPECT_EQ(form.ActionSave->objectName(), QStringLiteral("ActionSave"));
  EXPECT_EQ(form.ActionStart->objectName(), QStringLiteral("ActionStart"));
  EXPECT_EQ(form.ActionStop->objectName(), QStringLiteral("ActionStop"));
  EXPECT_EQ(form.Close1->objectName(), QStringLiteral("Close1"));
  EXPECT_EQ(form.ItemSize1->objectName(), QStringLiteral("ItemSize1"));
  EXPECT_EQ(form.ItemSize2->objectName(), QStringLiteral("ItemSize2"));
  EXPECT_EQ(form.ActionSave->Hint(), QStringLiteral("Сохранить"));
  EXPECT_EQ(form.ComboBox1->Items()->Count(), 20);
  EXPECT_EQ(form.ComboBox1->ItemIndex(), 0);
  EXPECT_EQ(form.CSpinEdit2->Value(), 10);
  EXPECT_EQ(form.CSpinEdit2->MinValue(), 5);
  EXPECT_EQ(form.CSpinEdit2->MaxValue(), 50);
  EXPECT_EQ(form.CSpinEdit1->Value(), 100);
  EXPECT_EQ(form.Panel7->Caption(), QStringLiteral("0"));
  // FMethod follows the method the frames were made with. No index of ComboBox1 is -1, so before
  // the first build it differs from every choice, the default 0 included.
  EXPECT_EQ(form.FMethod, -1);
  EXPECT_FALSE(form.CSpinEdit2->Enabled());
  EXPECT_FALSE(form.ComboBox1->Enabled());
}

TEST_F(WipeTool, CountFiveSavesPicture2ThenThreeStepsThenPicture1sPart)
{
  TFormMorfing2& form = Loaded();
  form.CSpinEdit2->SetValue(5);
  const QString path = dir + "five.gif";
  const TOutputRun run = RunSave(form, path, 2);
  EXPECT_EQ(run.Done, 1);
  ASSERT_EQ(form.FFrames.size(), 5u);
  // The first and last of the 5 frames are not steps, which leaves 5 - 2 = 3.
  EXPECT_EQ(form.FStepCount, 3);
  EXPECT_TRUE(AllGrey(*form.FFrames.back(), 255));
  EXPECT_EQ(form.FFrames.back()->Width(), 20);
  EXPECT_EQ(form.FFrames.back()->Height(), 10);
  const TGifLayout gif = ReadGifLayout(path);
  ASSERT_EQ(gif.Rects.size(), 5u);
  EXPECT_EQ(gif.Rects.front(), QRect(0, 0, 30, 20));
  // The last frame covers only picture 1's part, so the GIF stores it as a smaller rectangle at
  // the dragged place.
  EXPECT_EQ(gif.Rects.back(), QRect(5, 4, 20, 10));
  // GIF delays count hundredths of a second: the default 100 ms becomes 10.
  EXPECT_EQ(gif.Delays, std::vector<int>(5, 10));
  EXPECT_LE(gif.LargestColorTable, 64);
  EXPECT_EQ(LastLogLines(4), (QStringList{"Сохранить в файл: " + path, "Позиция 1 изображения: (5 , 4)",
                                          "Частота: 100 мсек", "Кол-ство кадров: 5"}));
}

TEST_F(WipeTool, DiamondAtFiftyFramesStopsAtStep48)
{
  // Diamonds large enough that step 48 and step 50 differ.
  TFormMorfing2& form = Open();
  Load(1, Bmp("one.bmp", *GreyBitmap(130, 130, 255)));
  Load(2, Bmp("two.bmp", *GreyBitmap(140, 140, 0)));
  form.ComboBox1->SetItemIndex(12);
  form.CSpinEdit2->SetValue(50);
  form.ActionStartExecute(nullptr);
  // Index 0 is picture 2 and index 49 picture 1's part, so the steps take indexes 1 to 48 and the
  // last of them is 48, not 50.
  ASSERT_EQ(form.FFrames.size(), 50u);
  const TBitmap& part = *form.FFrames.back();
  const TWipeBackground background{*form.FPicture2, 0, 0};
  TBitmap step48;
  RenderTransitionFrame(step48, part, 0, 0, 48, 12, background);
  TBitmap step50;
  RenderTransitionFrame(step50, part, 0, 0, 50, 12, background);
  EXPECT_TRUE(SameBitmaps(*form.FFrames[48], step48));
  // Without this the match above would prove little, as it would also hold if both steps drew the
  // same picture.
  EXPECT_FALSE(SameBitmaps(*form.FFrames[48], step50));
}

TEST_F(WipeTool, SaveRightAfterLoadingUsesTheShownCountAndMethod)
{
  TFormMorfing2& form = Loaded();
  // No preview has run, so the save itself has to build the frames from what the controls show.
  form.CSpinEdit2->SetValue(7);
  form.ComboBox1->SetItemIndex(14);
  const TOutputRun run = RunSave(form, dir + "seven.gif", 2);
  EXPECT_EQ(run.Done, 1);
  EXPECT_EQ(form.FFrames.size(), 7u);
  EXPECT_EQ(form.FMethod, 14);
  EXPECT_EQ(ReadGifLayout(dir + "seven.gif").Rects.size(), 7u);
}

TEST_F(WipeTool, AChangedMethodOrTimeAfterAPreviewMakesTheFramesAgain)
{
  TFormMorfing2& form = Loaded();
  PlayPreview(form);
  // The frame's address tells reuse from a rebuild. Index 1 is a step, so the chosen method
  // matters to it.
  const TBitmap* first = form.FFrames[1].get();
  PlayPreview(form);
  EXPECT_EQ(form.FFrames[1].get(), first) << "nothing changed: the frames are reused";

  form.ComboBox1->SetItemIndex(5);
  PlayPreview(form);
  EXPECT_NE(form.FFrames[1].get(), first);
  EXPECT_EQ(form.FMethod, 5);
  // Taken again, because the method change has replaced the frames and the next comparison needs
  // the current one.
  first = form.FFrames[1].get();

  form.CSpinEdit1->SetValue(150);
  const TOutputRun run = RunSave(form, dir + "slow.gif", 2);
  EXPECT_NE(form.FFrames[1].get(), first);
  EXPECT_EQ(form.FFrameTime, 150);
  // 150 ms is 15 hundredths of a second. The old frames' time would have given 10.
  EXPECT_EQ(ReadGifLayout(dir + "slow.gif").Delays.front(), 15);
}

TEST_F(WipeTool, AnOverlapNarrowerThanTheStepsShowsNoProgressBeforeTheLastFrame)
{
  TFormMorfing2& form = Open();
  Load(1, Bmp("one.bmp", *GreyBitmap(2, 40, 255)));
  Load(2, Bmp("two.bmp", *GreyBitmap(40, 40, 0)));
  form.ComboBox1->SetItemIndex(3); // grows with x only
  form.ActionStartExecute(nullptr);
  ASSERT_EQ(form.FFrames.size(), 10u);
  // Ten frames hold 8 steps, and the overlap is 2 pixels wide, so a step's share is less than one
  // whole pixel. Frames 0 to 8 therefore stay black, and white comes only with the last.
  for (size_t i = 0; i + 1 < form.FFrames.size(); ++i)
    EXPECT_TRUE(AllGrey(*form.FFrames[i], 0)) << i;
  EXPECT_TRUE(AllGrey(*form.FFrames.back(), 255));
}

TEST_F(WipeTool, TheCounterShowsEachFrameAndKeepsTheLast)
{
  TFormMorfing2& form = Loaded();
  EXPECT_EQ(form.Panel7->Caption(), QStringLiteral("0"));
  const QStringList shown = PlayPreview(form);
  // The counter starts from 1, so the frame at index 9 shows as 10.
  EXPECT_EQ(shown, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(form.Panel7->Caption(), QStringLiteral("10"));
  EXPECT_TRUE(form.ComboBox1->Enabled());
  // The end of the preview leaves the last number standing; showing the window again is what sets
  // it back to 0.
  form.Hide();
  form.Show();
  EXPECT_EQ(form.Panel7->Caption(), QStringLiteral("0"));
}

TEST_F(WipeTool, OnlyTheFrameTimeIsDisabledDuringABuildOnEveryPath)
{
  TFormMorfing2& form = Loaded();
  QuietAvi(*AVIForm);
  int checked = 0;
  auto during = [&] {
    // Counted because the expectations below would pass unnoticed if a save never called this. Two
    // saves must give 2.
    ++checked;
    EXPECT_FALSE(form.CSpinEdit1->Enabled());
    EXPECT_TRUE(form.CSpinEdit2->Enabled());
    EXPECT_TRUE(form.ComboBox1->Enabled());
    EXPECT_TRUE(form.Building());
  };
  RunSave(form, dir + "d.gif", 2, {}, during);
  RunSave(form, dir + "d.avi", 1, {}, during);
  EXPECT_EQ(checked, 2);
  EXPECT_TRUE(form.CSpinEdit1->Enabled());
  // The AVI save logged last, and the middle one of its last three lines holds the time. It ends
  // in "msec", where the GIF save writes "мсек".
  EXPECT_EQ(LastLogLines(3)[1], QStringLiteral("Частота: 100 msec"));

  // Cancelled and broken off.
  DialogScript script;
  script.Queue(DialogAnswer::Cancel());
  form.ActionSaveExecute(nullptr);
  EXPECT_TRUE(form.CSpinEdit1->Enabled());
  // The button is clicked from inside the build, so the save breaks off part-way. The time field
  // must come back as after a finished save, and no file may remain.
  RunSave(form, dir + "e.gif", 2, {}, [&form] { form.XiButton1Click(nullptr); });
  EXPECT_TRUE(form.CSpinEdit1->Enabled());
  EXPECT_FALSE(QFileInfo::exists(dir + "e.gif"));
}

TEST_F(WipeTool, IncludeNamesItsGifsMorphing2AndLogsItsSettings)
{
  TFormMorfing2& form = Loaded();
  // Open has set AVIForm by now, so Loaded has to run before this line.
  TAVIForm& main = *AVIForm;
  const QString images = dir + "images/";
  OpenGifProject(main, images);
  RunInclude(form);
  EXPECT_EQ(LastLogLines(4), (QStringList{"Добавить в проект", "Позиция 1 изображения: (5 , 4)", "Частота: 100 msec",
                                          "Кол-ство кадров: 10"}));
  // The second run finds Morphing2.gif taken and must add a file with the suffix _1 instead of
  // replacing it. Each run adds 10 frames, which makes the project's 20.
  RunInclude(form);
  EXPECT_TRUE(QFileInfo::exists(images + "Morphing2.gif"));
  EXPECT_TRUE(QFileInfo::exists(images + "Morphing2_1.gif"));
  EXPECT_EQ(main.FrameCount(), 20);
}

} // namespace
