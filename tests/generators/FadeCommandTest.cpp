// The fade dialog and its command.
#include "generators/FormAlpha.h"
#include "gif/GIFAppExtensions.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSubImage.h"
#include "platform/Canvas.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/generators/GeneratorTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <cstdlib>
#include <functional>

namespace {

std::unique_ptr<TBitmap> SolidBitmap(int width, int height, TColor colour)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(colour);
  bitmap->Canvas()->FillRect(TRect(0, 0, width, height));
  return bitmap;
}

// Builds small projects whose pixel values reveal which frame, and which pixel of it, a fade frame
// was made from. Tests either construct TFormAlpha directly and call its methods, or go through
// RunCommand, which also covers what the command imports after the dialog closes.
class FadeCommandTest : public GeneratorTest {
protected:
  // A project of frames at the rectangles, black, then white, then pattern
  // pictures; frame current selected.
  TAVIForm& FadeProject(const std::vector<MYRECT>& rects, int current, Edition edition = Edition::Russian,
                        bool patterns = false)
  {
    TAVIForm& form = Project(static_cast<int>(rects.size()), current, 1, edition);
    form.FWorkFolder = dir;
    form.FAlphaBaseName = "AlphaBlend";
    form.FAlphaFrameCount = 5;
    form.FAlphaDirection = 0;
    form.FAlphaBackColor = clRed;
    for (size_t i = 0; i < rects.size(); ++i) {
      const int k = static_cast<int>(i);
      const MYRECT& r = rects[i];
      // The red value separates pattern frames: 0 for the first, 100 for the second. The cast
      // wraps from the fourth frame on, since 300 becomes 44.
      auto picture = patterns ? PatternBitmap(r.Width, r.Height, static_cast<uint8_t>(100 * i))
                              : SolidBitmap(r.Width, r.Height, i == 0 ? clBlack : clWhite);
      auto source = std::make_unique<TBitmap>();
      // The source needs its own copy, taken before the next call moves the picture into the form
      // and leaves this pointer null.
      source->Assign(*picture);
      form.ReplaceFrameBitmap(k, std::move(picture));
      form.ReplaceSourceBitmap(k, std::make_unique<TFrameSource>(std::move(source)));
      form.SetFrameRect(k, r);
      form.SetGifOptions(k, form.FDefaultGifOptions);
    }
    return form;
  }

  // Returns whether the dialog came up at all; fill works on the open dialog and has to close it
  // by clicking one of its buttons.
  static bool RunCommand(TAVIForm& form, const std::function<void(TFormAlpha&)>& fill)
  {
    return RunDialogCommand<TFormAlpha>([&form] { form.ItemAlphaClick(nullptr); }, fill);
  }

  // One channel of one pixel is enough for the solid black and white frames, whose blends are grey
  // and even over the whole bitmap.
  static int Grey(const TBitmap& bitmap) { return GetRValue(bitmap.PixelColor(0, 0)); }

  // Folders are listed too, so an empty list means that neither a file nor a directory was left
  // behind.
  QStringList Files() const { return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
};

} // namespace

// White blended over black gives a grey equal to the opacity, so the greys read back are the
// opacity sequence itself.
TEST_F(FadeCommandTest, WhiteOverBlackFadesThroughTheSteppedGreys)
{
  FadeProject({{0, 0, 20, 10}, {0, 0, 20, 10}}, 1);
  TFormAlpha dialog(nullptr);
  struct Case {
    int count;
    bool fadeIn;
    std::vector<int> greys;
  };
  const Case cases[] = {{5, true, {0, 63, 126, 189, 252}},
                        {5, false, {255, 192, 129, 66, 3}},
                        {4, true, {0, 85, 170, 255}},
                        {2, true, {0, 255}},
                        {2, false, {255, 0}}};
  for (const Case& c : cases) {
    (c.fadeIn ? dialog.XPRButton1 : dialog.XPRButton2)->SetChecked(true);
    // The same dialog builds each case in turn, so the size check also shows that the earlier
    // frames were replaced and not added to.
    dialog.BuildAlphaFrames(c.count);
    ASSERT_EQ(dialog.FAlphaFrames.size(), c.greys.size());
    for (size_t i = 0; i < c.greys.size(); ++i) {
      const TBitmap& frame = *dialog.FAlphaFrames[i];
      EXPECT_EQ(frame.PixelFormat(), pf32bit);
      EXPECT_EQ(frame.Width(), 20);
      // One level of tolerance leaves room for rounding in the blend.
      EXPECT_NEAR(Grey(frame), c.greys[i], 1) << c.count << " " << c.fadeIn << " " << i;
      // The far corner of the 20 x 10 bitmap must match the near one, which shows that the blend
      // covers the whole frame.
      EXPECT_EQ(frame.PixelColor(19, 9), frame.PixelColor(0, 0));
    }
  }
}

TEST_F(FadeCommandTest, TheFirstFrameFadesOverTheBackgroundColourOnlyItCanChoose)
{
  TAVIForm& form = FadeProject({{5, 5, 20, 10}, {0, 0, 20, 10}}, 0);
  {
    TFormAlpha dialog(nullptr);
    EXPECT_TRUE(dialog.XiButton3->Enabled());
    EXPECT_EQ(dialog.Panel3->Color(), clRed);
    // Two frames have opacities 0 and 255, so the first shows nothing but what lies under the
    // fade.
    dialog.BuildAlphaFrames(2);
    EXPECT_EQ(dialog.FAlphaFrames[0]->PixelColor(0, 0), clRed); // frame 0 is black; red lies beneath
    // TRect holds edges, not sizes: the frame at (5, 5) measuring 20 x 10 ends at (25, 15).
    EXPECT_EQ(dialog.PaintAlpha->BoundsRect(), TRect(5, 5, 25, 15));
    DialogScript script;
    // The answer is queued before the click, because the colour dialog opens and is answered
    // inside the handler.
    script.Queue(DialogAnswer::Color(clBlue));
    dialog.XiButton3Click(nullptr);
    EXPECT_EQ(dialog.Panel3->Color(), clBlue);
    EXPECT_EQ(dialog.FBackBitmap->PixelColor(3, 3), clBlue);
    // Frames built earlier were blended over red, so they are built again before the new colour is
    // looked for.
    dialog.BuildAlphaFrames(2);
    EXPECT_EQ(dialog.FAlphaFrames[0]->PixelColor(0, 0), clBlue);
  }
  // With the second frame selected there is a previous frame to fade over, and the background
  // choice is switched off.
  form.FSelection = {1};
  TFormAlpha later(nullptr);
  EXPECT_FALSE(later.XiButton3->Enabled());
}

// Both cases share the area from (50, 20) to (100, 100), with the two frames in swapped positions.
// Pattern pictures encode a pixel's x in blue and its y in green, so the corner pixel of a fade
// frame tells where in the source frame it was read.
TEST_F(FadeCommandTest, TheFadeLiesOverTheCommonAreaAndItsFramesGoThere)
{
  struct Case {
    MYRECT previous, current;
    int previousBlue, previousGreen; // the previous frame's pixel under the area's corner
    int currentBlue, currentGreen;
  };
  // The expected values are the area's corner minus each frame's corner. In the first case that is
  // (50, 20) in the previous frame and (0, 0) in the current one; the second case reverses them.
  const Case cases[] = {{{0, 0, 100, 100}, {50, 20, 100, 100}, 50, 20, 0, 0},
                        {{50, 20, 100, 100}, {0, 0, 100, 100}, 0, 0, 50, 20}};
  for (const Case& c : cases) {
    TAVIForm& form = FadeProject({c.previous, c.current}, 1, Edition::Russian, true);
    const bool shown = RunCommand(form, [&](TFormAlpha& dialog) {
      EXPECT_EQ(dialog.PaintAlpha->BoundsRect(), TRect(50, 20, 100, 100));
      EXPECT_EQ(dialog.PaintBack->BoundsRect(),
                TRect(c.previous.Left, c.previous.Top, c.previous.Left + 100, c.previous.Top + 100));
      // BuildAlphaFrames takes its count as an argument; the box is set as well so that the click
      // below also makes two frames.
      dialog.CSpinEditNumber->SetValue(2);
      dialog.BuildAlphaFrames(2);
      // With opacities 0 and 255 the first frame is purely the previous picture and the second
      // purely the current one, so the channels can be compared exactly.
      const TBitmap& under = *dialog.FAlphaFrames[0];
      const TBitmap& over = *dialog.FAlphaFrames[1];
      EXPECT_EQ(under.Width(), 50);
      EXPECT_EQ(under.Height(), 80);
      EXPECT_EQ(GetBValue(under.PixelColor(0, 0)), c.previousBlue);
      EXPECT_EQ(GetGValue(under.PixelColor(0, 0)), c.previousGreen);
      EXPECT_EQ(GetRValue(under.PixelColor(0, 0)), 0);
      EXPECT_EQ(GetBValue(over.PixelColor(0, 0)), c.currentBlue);
      EXPECT_EQ(GetGValue(over.PixelColor(0, 0)), c.currentGreen);
      // Red 100 marks the second pattern picture, red 0 above the first.
      EXPECT_EQ(GetRValue(over.PixelColor(0, 0)), 100);
      dialog.XiButton1->Click();
    });
    ASSERT_TRUE(shown);
    ASSERT_EQ(form.FrameCount(), 4);
    // The two fade frames follow the two originals, at indexes 2 and 3, and lie on the shared
    // area.
    for (int i = 2; i < 4; ++i)
      EXPECT_EQ(form.FFrameRects[i], (MYRECT{50, 20, 50, 80})) << i;
    TGIFImage image;
    // The path comes from the form because the file gets another name when AlphaBlend.gif is
    // already taken.
    image.LoadFromFile(form.FEffectGifFile);
    ASSERT_EQ(image.Images().GetCount(), 2);
    // Inside the GIF the images start at (0, 0); the area's place on the canvas is found in the
    // project's frame rectangles instead.
    EXPECT_EQ(image.Images().GetImage(0)->GetBoundsRect(), TRect(0, 0, 50, 80));
  }
}

TEST_F(FadeCommandTest, BeforeThePreviewRunsTheSharedAreaShowsThePreviousFrame)
{
  // The previous frame black, the current one white, sharing 30 x 20 at (10, 10).
  TAVIForm& form = FadeProject({{0, 0, 40, 30}, {10, 10, 40, 30}}, 1);
  const bool shown = RunCommand(form, [&](TFormAlpha& dialog) {
    // Lets the opened dialog handle its pending events before its state and picture are examined.
    QCoreApplication::processEvents();
    ASSERT_FALSE(dialog.FPreviewReady);
    const QImage view = dialog.Panel8->grab().toImage();
    const QColor window = dialog.Panel8->palette().color(QPalette::Window);
    // The first point lies in the previous frame alone, the other two in the shared area, one of
    // them close to its far corner at (40, 30). White at either would mean that the current frame
    // was drawn too early.
    for (const QPoint at : {QPoint(5, 5), QPoint(15, 15), QPoint(38, 28)}) {
      EXPECT_EQ(view.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();
      // Comparing with the window colour rules out a panel that was left unpainted.
      EXPECT_NE(view.pixelColor(at), window);
    }
    dialog.XiButton2->Click();
  });
  EXPECT_TRUE(shown);
}

// Caption lengths differ between the editions, so the layout is checked in both.
TEST_F(FadeCommandTest, TheFrameLabelsStandBesideTheirBoxesAndShowTheirWholeText)
{
  for (Edition edition : {Edition::Russian, Edition::English}) {
    FadeProject({{0, 0, 20, 10}, {0, 0, 20, 10}}, 1, edition);
    TFormAlpha dialog(nullptr);
    const QList<QLabel*> labels = dialog.GroupFrames->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    for (QLabel* label : labels) {
      const std::string text = label->text().toStdString();
      // A label must keep clear of both boxes, not just the one it belongs to.
      for (TCSpinEdit* box : {dialog.CSpinEditNumber, dialog.CSpinEditTime})
        EXPECT_FALSE(label->geometry().intersects(box->geometry())) << text;
      // A wrapping label is cut off when its text needs more height than it has, a single-line
      // label when it needs more width, so each kind gets its own test.
      if (label->wordWrap())
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << text;
      else
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << text;
      EXPECT_LE(label->geometry().bottom(), dialog.GroupFrames->height()) << text;
    }
  }
}

// The frames touch at x = 100 without overlapping. The dialog still opens, but what would build or
// preview a fade is disabled, and nothing is imported.
TEST_F(FadeCommandTest, WithoutACommonAreaTheDialogSaysSoAndOffersOnlyCancel)
{
  for (const Edition edition : {Edition::Russian, Edition::English}) {
    TAVIForm& form = FadeProject({{0, 0, 100, 100}, {100, 0, 100, 100}}, 1, edition);
    DialogScript script;
    // Answers the message about the missing area, which appears while the dialog is opening; it
    // must be queued before the command runs.
    script.Queue(DialogAnswer::Button(IDOK));
    const bool shown = RunCommand(form, [&](TFormAlpha& dialog) {
      QCoreApplication::processEvents();
      EXPECT_TRUE(dialog.FNoCommonArea);
      EXPECT_TRUE(dialog.FPreviewReady);
      // With no shared area to stand on, the preview box takes the current frame's whole
      // rectangle.
      EXPECT_EQ(dialog.PaintAlpha->BoundsRect(), TRect(100, 0, 200, 100));
      EXPECT_FALSE(dialog.GroupFrames->Enabled());
      EXPECT_FALSE(dialog.GroupBack->Enabled());
      // RadioGroup1 can be null, and then GroupEffect is the control to check. The casts give both
      // arms of the conditional one type.
      EXPECT_FALSE(
          (dialog.RadioGroup1 ? static_cast<TControl*>(dialog.RadioGroup1) : static_cast<TControl*>(dialog.GroupEffect))
              ->Enabled());
      EXPECT_FALSE(dialog.XiButton1->Enabled());
      EXPECT_FALSE(dialog.ToolButAlphaRun->Enabled());
      EXPECT_TRUE(dialog.XiButton2->Enabled());
      dialog.XiButton2->Click();
    });
    ASSERT_TRUE(shown);
    ASSERT_EQ(script.Log().size(), 1u);
    // The text names the frames by their zero-based indexes, previous first.
    EXPECT_EQ(script.Log()[0].Text, edition == Edition::Russian
                                        ? QString("Нет общей области для кадров 0 и 1")
                                        : QString("There is no shareable area for 0 and 1 frames"));
    EXPECT_EQ(form.FrameCount(), 2);
  }
}

TEST_F(FadeCommandTest, TheGifCarriesTheCurrentFramesTransparencyAndTheTimeInHundredths)
{
  // The transparency is set on the selected frame, index 1, and is expected in every image of the
  // written file.
  TAVIForm& form = FadeProject({{0, 0, 20, 10}, {0, 0, 20, 10}}, 1);
  GIFOPTIONS options = form.FGifOptions[1];
  options.GIFTransparent = true;
  options.TransparentColorIndex = 5;
  form.SetGifOptions(1, options);
  // The second run finds AlphaBlend.gif present and has to write AlphaBlend1.gif instead of
  // overwriting it.
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(RunCommand(form, [&](TFormAlpha& dialog) {
      dialog.CSpinEditNumber->SetValue(1); // raised to 2
      // GIF delays count hundredths of a second: 257 div 10 gives the 25 expected below.
      dialog.CSpinEditTime->SetValue(257);
      dialog.XiButton1->Click();
    }));
  }
  EXPECT_EQ(Files(), (QStringList{"AlphaBlend.gif", "AlphaBlend1.gif"}));
  EXPECT_EQ(form.FEffectGifFile, dir + "AlphaBlend1.gif");
  EXPECT_EQ(form.FAlphaFrameCount, 2);
  QFile file(dir + "AlphaBlend.gif");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The looping extension belongs to the file as a whole, so it may appear once and not once per
  // image.
  EXPECT_EQ(bytes.count(QByteArray("NETSCAPE2.0")), 1);
  // Byte 10 follows the 6-byte signature and two 2-byte sizes. Its top bit announces a global
  // colour table, so each image has to bring its own, as checked below.
  EXPECT_EQ(static_cast<uint8_t>(bytes[10]) & 0x80, 0); // no global colour table
  TGIFImage image;
  image.LoadFromFile(dir + "AlphaBlend.gif");
  ASSERT_EQ(image.Images().GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    TGIFSubImage* sub = image.Images().GetImage(i);
    EXPECT_GT(sub->ColorMap()->Count(), 0) << i;
    const TGIFGraphicControlExtension* control = sub->GraphicControlExtension();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetDelay(), 25);
    EXPECT_TRUE(control->GetTransparent());
    EXPECT_EQ(control->GetTransparentColorIndex(), 5);
    EXPECT_EQ(control->GetDisposal(), dmNone);
  }
}

TEST_F(FadeCommandTest, BehindTheLastFrameTheFadeFramesFollowAndTheFirstIsCurrent)
{
  TAVIForm& form = FadeProject({{0, 0, 20, 10}, {0, 0, 20, 10}}, 1);
  ASSERT_TRUE(form.FPanelsView);
  ASSERT_TRUE(RunCommand(form, [](TFormAlpha& dialog) {
    dialog.CSpinEditNumber->SetValue(3);
    dialog.XiButton1->Click();
  }));
  // Two frames plus three fade frames; the new ones take indexes 2 to 4.
  ASSERT_EQ(form.FrameCount(), 5);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  // The selected frame 2 has neighbours on both sides, so it can move either way.
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  EXPECT_EQ(form.FAlphaFrameCount, 3);
  EXPECT_EQ(form.FFileNames[4], (dir + "AlphaBlend.gif").toStdString());
}

TEST_F(FadeCommandTest, WithNothingSelectedNoDialogComesAndTheFrameCommandsAreOff)
{
  TAVIForm& form = FadeProject({{0, 0, 20, 10}, {0, 0, 20, 10}}, 1);
  // Updates the actions while a frame is still selected, so that the disabled state found below
  // comes from running the command without a selection.
  form.UpdateActions(true);
  form.FSelection.clear();
  // False means that no dialog appeared; the click is there to close one if it did.
  EXPECT_FALSE(RunCommand(form, [](TFormAlpha& dialog) { dialog.XiButton2->Click(); }));
  EXPECT_FALSE(form.ItemAlpha->Enabled());
  EXPECT_FALSE(form.ActionDelete->Enabled());
  EXPECT_EQ(form.FrameCount(), 2);
}

TEST_F(FadeCommandTest, CancelAndFailuresImportNothing)
{
  TAVIForm& form = FadeProject({{0, 0, 20, 10}, {0, 0, 20, 10}}, 1);
  // A value no run would write: finding it unchanged at the end shows that neither the cancel nor
  // the failures stored a path.
  form.FEffectGifFile = "before";
  EXPECT_TRUE(RunCommand(form, [](TFormAlpha& dialog) { dialog.XiButton2->Click(); }));

  // A folder where the file goes: the error shows and the dialog stays open.
  QDir().mkpath(dir + "AlphaBlend.gif");
  {
    DialogScript script;
    script.Queue(DialogAnswer::Button(IDOK));
    bool stayedOpen = false;
    EXPECT_TRUE(RunCommand(form, [&](TFormAlpha& dialog) {
      dialog.XiButton1->Click();
      // The result has to be read before the cancel click, which sets it; mrNone means that the
      // failed attempt left the dialog open.
      stayedOpen = dialog.ModalResult() == mrNone;
      dialog.XiButton2->Click();
    }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(script.Log().size(), 1u);
  }
  // Frees the name, so that the next failure is due to the reduction bits alone, and lets the
  // final check expect an empty folder.
  QDir(dir + "AlphaBlend.gif").removeRecursively();

  // Reduction bits the GIF library refuses: the same.
  GIFOPTIONS options = form.FGifOptions[1];
  options.ReductionBit = 12;
  form.SetGifOptions(1, options);
  {
    DialogScript script;
    script.Queue(DialogAnswer::Button(IDOK));
    bool stayedOpen = false;
    EXPECT_TRUE(RunCommand(form, [&](TFormAlpha& dialog) {
      dialog.XiButton1->Click();
      stayedOpen = dialog.ModalResult() == mrNone;
      dialog.XiButton2->Click();
    }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(script.Log().size(), 1u);
  }
  EXPECT_EQ(form.FEffectGifFile, "before");
  EXPECT_EQ(form.FrameCount(), 2);
  // The refused write must not leave a partial file either.
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(FadeCommandTest, ACancelledFolderChoiceKeepsTheDialogOpenAndWritesNothing)
{
  TAVIForm& form = FadeProject({{0, 0, 20, 10}, {0, 0, 20, 10}}, 1);
  // A named object lasts until the end of the test; an unnamed temporary would be destroyed at the
  // end of this statement.
  const NoDataFolder noData;
  // This subfolder is never created, so writing leads to the folder choice that the queued answer
  // cancels.
  form.FWorkFolder = dir + "gone/";
  form.FEffectGifFile = "before";
  DialogScript script;
  script.Queue(DialogAnswer::Cancel());
  bool stayedOpen = false;
  RunCommand(form, [&](TFormAlpha& dialog) {
    dialog.XiButton1->Click();
    stayedOpen = dialog.ModalResult() == mrNone;
    dialog.XiButton2->Click();
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(form.FEffectGifFile, "before");
  EXPECT_EQ(form.FrameCount(), 2);
  EXPECT_TRUE(Files().isEmpty());
}

// Calls the timer handler directly, so each call is one step and the test need not wait for the
// 500 ms interval.
TEST_F(FadeCommandTest, ThePreviewPlaysTheFramesInTurnUntilStopped)
{
  FadeProject({{0, 0, 20, 10}, {0, 0, 20, 10}}, 1);
  TFormAlpha dialog(nullptr);
  dialog.CSpinEditNumber->SetValue(2);
  dialog.CSpinEditTime->SetValue(500);
  dialog.ToolButAlphaRun->Click();
  EXPECT_FALSE(dialog.ToolButAlphaRun->Enabled());
  EXPECT_TRUE(dialog.ToolButAlphaStop->Enabled());
  EXPECT_FALSE(dialog.Panel2->Enabled());
  // Starting the preview does not show a frame yet; the first tick does.
  EXPECT_FALSE(dialog.FPreviewReady);
  dialog.Timer1Timer(nullptr);
  EXPECT_TRUE(dialog.FPreviewReady);
  EXPECT_EQ(Grey(*dialog.FPreviewBitmap), 0);
  dialog.Timer1Timer(nullptr);
  EXPECT_EQ(Grey(*dialog.FPreviewBitmap), 255);
  dialog.Timer1Timer(nullptr);
  // After the last of the two frames the third tick wraps round to the first.
  EXPECT_EQ(Grey(*dialog.FPreviewBitmap), 0);
  dialog.ToolButAlphaStop->Click();
  EXPECT_TRUE(dialog.ToolButAlphaRun->Enabled());
  EXPECT_TRUE(dialog.Panel2->Enabled());
  // Stopping ends the playback but keeps the frames that were built.
  EXPECT_EQ(dialog.FAlphaFrames.size(), 2u);
}
