// The blend tool window's pictures: loading, dragging, fitting, resizing,
// restoring and swapping, and pictures that cannot be read.
#include "tests/morph/tool/TweenTestSupport.h"

#include "tests/common/GifRefusalFiles.h"

#include "platform/SafeCall.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageService.h"

#include <QFile>

namespace {

using TransitionPictures = TweenTest;

// Picture 1 (100 x 80) may hang over any edge of picture 2 (200 x 150) as long as 4 pixels still
// overlap on both axes. That makes the allowed range 4 - 100 = -96 to 200 - 4 = 196 across, and 4
// - 80 = -76 to 150 - 4 = 146 down.
TEST_F(TransitionPictures, DragKeepsFourPixelsOverPictureTwoAndLogsTheRelease)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", 100, 80));
  Load(2, Bmp("two.bmp", 200, 150));
  // From (10, 10) as far up and left as allowed, then one pixel further.
  form.Shape1MouseDown(nullptr, mbLeft, {}, 10, 10);
  // The placement is the pointer's way from the press point: (10 - 96) - 10 = -96 across and -76
  // down, exactly on the limit.
  form.Shape1MouseMove(nullptr, {}, 10 - 96, 10 - 76);
  // One pixel beyond the limit on both axes: the move is refused and the last allowed placement
  // stays, which the release then logs.
  form.Shape1MouseMove(nullptr, {}, 10 - 97, 10 - 77);
  form.Shape1MouseUp(nullptr, mbLeft, {}, 10 - 97, 10 - 77);
  EXPECT_EQ(Placement(), QPoint(-96, -76));
  // The picture box sits relative to Shape1, the frame with picture 2's size, so the difference of
  // the two left edges must equal the placement.
  EXPECT_EQ(form.PaintBox1->Left() - form.Shape1->Left(), -96);
  const QStringList log = Log();
  // A release adds two lines, the time and then the text. Asserting the size first keeps the index
  // size - 2 below in range.
  ASSERT_GE(log.size(), 2);
  EXPECT_EQ(log.last(), QString::fromUtf8("Перемещение 1 изображения: (-96 , -76)"));
  EXPECT_FALSE(log[log.size() - 2].isEmpty()); // the time line

  // From (-96, -76) this asks for (201, 151), 5 pixels past the limit. The jump is refused as a
  // whole, not cut back to the nearest allowed place.
  Drag(0, 0, 96 + 196 + 5, 76 + 146 + 5); // refused: past the far corner
  EXPECT_EQ(Placement(), QPoint(-96, -76));
  // 292 across and 222 down lead from (-96, -76) to (196, 146), the opposite limit, which is still
  // allowed.
  Drag(0, 0, 96 + 196, 76 + 146);
  EXPECT_EQ(Placement(), QPoint(196, 146));
}

TEST_F(TransitionPictures, DragLogsInTheEnglishEdition)
{
  TFormTween& form = Open(Edition::English);
  Load(1, Bmp("one.bmp", 100, 80));
  Load(2, Bmp("two.bmp", 200, 150));
  Drag(5, 5, 10, 20);
  EXPECT_EQ(Log().last(), QStringLiteral("New position for first image: (10 , 20)"));
  // The right button does not drag.
  form.Shape1MouseDown(nullptr, mbRight, {}, 5, 5);
  // The flag is looked at right after the press, without a move, since the press alone decides
  // whether a drag begins.
  EXPECT_FALSE(form.FDragging);
}

// Picture 1 alone gives the size command for itself; starting, swapping and fitting need both
// pictures, and including needs an open project as well.
TEST_F(TransitionPictures, LoadingLogsPathAndSizeAndEnablesByWhatIsLoaded)
{
  TFormTween& form = Open();
  const QString one = Bmp("one.bmp", 320, 240);
  Load(1, one);
  QStringList log = Log();
  // A load writes three lines: the time, the path and the size. The time line at index 0 varies,
  // so it is counted but not compared.
  ASSERT_EQ(log.size(), 3);
  EXPECT_EQ(log[1], QString::fromUtf8("1 изображение: ") + one);
  EXPECT_EQ(log[2], QStringLiteral("320 x 240"));
  EXPECT_EQ(form.XiPanel1->Caption(), QStringLiteral("one.bmp"));
  EXPECT_TRUE(form.ItemSetSize1->Enabled());
  EXPECT_FALSE(form.ActionTweenStart->Enabled());
  EXPECT_FALSE(form.Order1->Enabled());
  EXPECT_FALSE(form.ActionInclude->Enabled());

  // Set before the second load, because loading is what works out the enabled states again; here
  // both pictures and the project are there at that moment.
  AVIForm->FProjectOpen = true;
  Load(2, Bmp("two.bmp", 200, 150));
  EXPECT_TRUE(form.ActionTweenStart->Enabled());
  EXPECT_TRUE(form.ActionTweenSave->Enabled());
  EXPECT_TRUE(form.ActionInclude->Enabled());
  EXPECT_TRUE(form.Order1->Enabled());
  EXPECT_TRUE(form.ItemFix1->Enabled());
  EXPECT_TRUE(form.ItemFix2->Enabled());
  EXPECT_TRUE(form.ItemSetSize2->Enabled());
  // The loaded picture is held with 24 bits per pixel; pixel checks in the tool's tests step
  // through scan lines by 3 bytes and rely on that.
  EXPECT_EQ(form.FPicture1->PixelFormat(), pf24bit);
  EXPECT_EQ(form.Shape1->Width(), 200);
  EXPECT_EQ(form.Shape1->Height(), 150);
}

TEST_F(TransitionPictures, EnglishLogNamesTheImage)
{
  Open(Edition::English);
  const QString one = Bmp("one.bmp", 320, 240);
  Load(1, one);
  EXPECT_EQ(Log()[1], QStringLiteral("The first image: ") + one);
}

// A new picture 1 starts at the origin in the Russian edition, while a new picture 2 slides in
// under the placement already chosen.
TEST_F(TransitionPictures, LoadingPictureOneResetsThePlacementPictureTwoKeepsItInTheRussianEdition)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", 100, 80));
  Load(2, Bmp("two.bmp", 200, 150));
  Drag(0, 0, 30, 20);
  // At (30, 20) the 100 x 80 picture still lies wholly within 180 x 140, so the overlap rule gives
  // no cause for a reset.
  Load(2, Bmp("three.bmp", 180, 140, 9));
  EXPECT_EQ(Placement(), QPoint(30, 20));
  EXPECT_EQ(form.Shape1->Width(), 180);
  // Shape1 has just changed its size, so the picture box must have been laid out again from the
  // kept placement.
  EXPECT_EQ(form.PaintBox1->Left() - form.Shape1->Left(), 30);
  Load(1, Bmp("four.bmp", 60, 50));
  EXPECT_EQ(Placement(), QPoint(0, 0));
  EXPECT_EQ(form.PaintBox1->Width(), 60);
}

// The same steps as in the Russian test, but here picture 2 resets the placement although the
// overlap at (30, 20) would have been large enough.
TEST_F(TransitionPictures, LoadingPictureTwoResetsThePlacementInTheEnglishEdition)
{
  Open(Edition::English);
  Load(1, Bmp("one.bmp", 100, 80));
  Load(2, Bmp("two.bmp", 200, 150));
  Drag(0, 0, 30, 20);
  Load(2, Bmp("three.bmp", 180, 140, 9));
  EXPECT_EQ(Placement(), QPoint(0, 0));
}

// A placement that was valid for the old picture 2 can lie outside a smaller one. Whatever changes
// picture 2's size therefore has to check the overlap again.
TEST_F(TransitionPictures, PictureTwoThatLeavesTooLittleOverlapResetsThePlacement)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", 100, 80));
  Load(2, Bmp("two.bmp", 200, 150));
  // (190, 140) leaves 10 pixels of overlap on both axes in 200 x 150, but lies outside the 150 x
  // 100 picture loaded next.
  Drag(0, 0, 190, 140);
  // Loaded smaller, set smaller and restored bigger again.
  Load(2, Bmp("small.bmp", 150, 100));
  EXPECT_EQ(Placement(), QPoint(0, 0));
  Drag(0, 0, 140, 90);
  // The placement (140, 90) was fine in 150 x 100; with a width of 100 picture 1 would begin 40
  // pixels past the right edge.
  ASSERT_TRUE(SetSize(2, 100, 100));
  EXPECT_EQ(Placement(), QPoint(0, 0));
  EXPECT_EQ(form.PaintBox1->Left() - form.Shape1->Left(), 0);
  Drag(0, 0, 50, 50);
  // Restoring brings picture 2 back from 100 x 100 to 150 x 100. Picture 1 at (50, 50) still
  // overlaps it by 100 x 50.
  form.Restore2Click(nullptr);
  EXPECT_EQ(Placement(), QPoint(50, 50)); // still overlaps: kept
}

TEST_F(TransitionPictures, FitTwiceEqualsFitOnceAndResetsThePlacement)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", 100, 80));
  Load(2, Bmp("two.bmp", 200, 150, 50));
  Drag(0, 0, 20, 10);
  form.ItemFix1Click(nullptr);
  EXPECT_EQ(Placement(), QPoint(0, 0));
  ASSERT_EQ(form.FPicture1->Width(), 200);
  ASSERT_EQ(form.FPicture1->Height(), 150);
  TBitmap once;
  // A copy of the pixels, because the second fit works on FPicture1 again and a pointer to it
  // would compare the picture with itself.
  once.Assign(*form.FPicture1);
  form.ItemFix1Click(nullptr);
  EXPECT_TRUE(SameBitmaps(once, *form.FPicture1));
  EXPECT_TRUE(form.Restore1->Enabled());
  EXPECT_EQ(Log().last(), QStringLiteral("200 x 150"));
  // The operation's text comes first and the new size after it, so the text is the last line but
  // one.
  EXPECT_EQ(Log()[Log().size() - 2], QString::fromUtf8("Размер 1 изображения подогнан под размер 2"));

  // Picture 2 is fitted to picture 1, which the first fit made 200 x 150. The size does not
  // change, yet restoring becomes available.
  form.ItemFix2Click(nullptr);
  EXPECT_EQ(form.FPicture2->Width(), 200); // picture 1 now has picture 2's size
  EXPECT_EQ(form.Shape1->Width(), 200);
  EXPECT_TRUE(form.Restore2->Enabled());
}

TEST_F(TransitionPictures, SetSizeOfPictureOneResetsThePlacementAndRestoreDisablesItself)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", 100, 80));
  Load(2, Bmp("two.bmp", 200, 150));
  Drag(0, 0, 20, 10);
  ASSERT_TRUE(SetSize(1, 50, 40));
  // The main window's field holds the width that was entered, not just the picture.
  EXPECT_EQ(AVIForm->FSetSizeWidth, 50);
  EXPECT_EQ(Placement(), QPoint(0, 0));
  EXPECT_EQ(form.FPicture1->Width(), 50);
  EXPECT_EQ(form.PaintBox1->Width(), 50);
  EXPECT_EQ(Log()[Log().size() - 2], QString::fromUtf8("Установлен размер 1 изображения"));
  EXPECT_EQ(Log().last(), QStringLiteral("50 x 40"));
  EXPECT_TRUE(form.Restore1->Enabled());
  // Restoring goes back to the 100 x 80 source, not to a previous step, so nothing is left to
  // restore and the command turns itself off.
  form.Restore1Click(nullptr);
  EXPECT_EQ(form.FPicture1->Width(), 100);
  EXPECT_FALSE(form.Restore1->Enabled());
  EXPECT_EQ(Log()[Log().size() - 2], QString::fromUtf8("Восстановлен размер 1 изображения"));
}

TEST_F(TransitionPictures, SetSizeCancelledOrWithAnEmptySideChangesNothing)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", 100, 80));
  // The count is taken after the load, so that either refused change would show up as added log
  // lines.
  const int lines = Log().size();
  ASSERT_TRUE(SetSize(1, 50, 40, false));
  EXPECT_EQ(form.FPicture1->Width(), 100);
  // Here the dialog is confirmed, but a width of 0 counts as no size and is dropped in the same
  // way as a cancel.
  ASSERT_TRUE(SetSize(1, 0, 40));
  EXPECT_EQ(form.FPicture1->Width(), 100);
  EXPECT_EQ(Log().size(), lines);
  EXPECT_FALSE(form.Restore1->Enabled());
}

TEST_F(TransitionPictures, HugeSetSizeShowsTheExceptionBoxAndKeepsThePicture)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", 100, 80));
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  // SafeCall turns the exception into a message box, which the queued OK answers. Without it the
  // exception would leave the test body. The ASSERT inside the lambda ends just the lambda, so the
  // checks below run either way.
  SafeCall([&] { ASSERT_TRUE(SetSize(1, 1000000000, 2)); });
  ASSERT_FALSE(script.Log().empty());
  EXPECT_TRUE(script.Log().back().Text.contains(QStringLiteral("Out of system resources")));
  // The failed resize must not have touched the picture: both sides are as loaded.
  EXPECT_EQ(form.FPicture1->Width(), 100);
  EXPECT_EQ(form.FPicture1->Height(), 80);
}

TEST_F(TransitionPictures, SwapExchangesPicturesSourcesAndCaptions)
{
  TFormTween& form = Open();
  Load(1, Bmp("one.bmp", 100, 80, 1));
  Load(2, Bmp("two.bmp", 200, 150, 2));
  Drag(0, 0, 20, 10);
  form.ItemFix1Click(nullptr); // picture 1 is now 200 x 150, from a 100 x 80 source
  // The fitted 200 x 150 picture and its 100 x 80 source both move to side 2, so Shape1 keeps a
  // width of 200 until that side is restored.
  form.Order1Click(nullptr);
  EXPECT_EQ(Placement(), QPoint(0, 0));
  EXPECT_EQ(form.XiPanel1->Caption(), QStringLiteral("two.bmp"));
  EXPECT_EQ(form.XiPanel2->Caption(), QStringLiteral("one.bmp"));
  EXPECT_EQ(Log().last(), QString::fromUtf8("Изменён порядок"));
  EXPECT_EQ(form.Shape1->Width(), 200);
  // Restoring picture 2 now restores the first file's picture.
  form.Restore2Click(nullptr);
  EXPECT_EQ(form.FPicture2->Width(), 100);
  EXPECT_EQ(form.FPicture2->Height(), 80);
  EXPECT_EQ(form.Shape1->Width(), 100);
}

TEST_F(TransitionPictures, UnreadablePicturesShowTheLoadersMessageAndChangeNothing)
{
  TFormTween& form = Open();
  const QString good = Bmp("one.bmp", 100, 80);
  Load(1, good);
  const QStringList before = Log();
  const QString damaged = dir + "damaged.png";
  // Half of a valid PNG: the beginning is right and the data breaks off, unlike the text file
  // below, which has no picture data at all.
  QByteArray png = ReadFileBytes(Png("whole.png", *PatternBitmap(40, 30)));
  WriteFileBytes(damaged, png.left(png.size() / 2));
  const QString text = dir + "text.gif";
  WriteFileBytes(text, "this is not a picture\n");

  struct Case {
    QString path;
    const char* message;
  };
  for (const Case& c : {Case{damaged, "PictureNotPng"}, Case{text, "GifNotGif"}}) {
    DialogScript script;
    // Answers are used in the order they are queued: first the file choice, then the OK on the
    // message.
    script.Queue(DialogAnswer::Files({c.path}));
    script.Queue(DialogAnswer::Button(IDOK));
    form.OpenStart1Click(nullptr);
    // Record 0 is the file dialog and record 1 the message box. Asserting the count protects the
    // index below.
    ASSERT_EQ(script.Log().size(), 2u) << c.path.toStdString();
    EXPECT_EQ(script.Log()[1].Text, Txt(c.message));
    EXPECT_EQ(script.Log()[1].Caption, QString::fromUtf8("Ошибка"));
    EXPECT_EQ(form.FPicture1->Width(), 100);
    // The source counts as well: if it had changed, a later restore would bring up the wrong
    // picture.
    EXPECT_EQ(form.FSourcePicture1->Width(), 100);
    EXPECT_EQ(form.XiPanel1->Caption(), QStringLiteral("one.bmp"));
    EXPECT_EQ(Log(), before);
  }
}

// A GIF the library refuses is told with the file and the reason in the
// edition's words; only a file that is no GIF is called one. The picture
// shown stays.
TEST_F(TransitionPictures, AGifThatCannotBeReadIsToldWithItsReason)
{
  // The window is opened anew for each pair of edition and file, so no refusal can lean on the
  // state left by the one before.
  for (const Edition edition : {Edition::Russian, Edition::English})
    for (const GifRefusalFiles::TRefused& file : GifRefusalFiles::All()) {
      SCOPED_TRACE(std::string(file.Name) + (edition == Edition::English ? ", English" : ", Russian"));
      TFormTween& form = Open(edition);
      Load(1, Bmp("one.bmp", 100, 80));
      const QString path = dir + "refused.gif";
      WriteFileBytes(path, file.Bytes);
      DialogScript script;
      script.Queue(DialogAnswer::Files({path}));
      script.Queue(DialogAnswer::Button(IDOK));
      form.OpenStart1Click(nullptr);
      ASSERT_EQ(script.Log().size(), 2u);
      const bool english = edition == Edition::English;
      // A file that is a GIF but is refused gets the text with path and reason; the others get the
      // plain sentence in the edition's language.
      EXPECT_EQ(script.Log()[1].Text, file.IsGif() ? GifRefusalFiles::RefusalText(edition, path, file)
                                      : english    ? QStringLiteral("This file is not GIF.")
                                                   : QStringLiteral("Это не GIF."));
      EXPECT_EQ(script.Log()[1].Caption, english ? "Error" : "Ошибка");
      EXPECT_EQ(form.FPicture1->Width(), 100);
      EXPECT_EQ(form.XiPanel1->Caption(), QStringLiteral("one.bmp"));
    }
}

TEST_F(TransitionPictures, TinyPicturesRunClean)
{
  TFormTween& form = Open();
  // The smallest source for a strong enlargement: fitting has to stretch 2 x 2 pixels to 640 x
  // 480.
  Load(1, Png("tiny.png", *PatternBitmap(2, 2, 3)));
  Load(2, Bmp("big.bmp", 640, 480));
  form.ItemFix1Click(nullptr);
  EXPECT_EQ(form.FPicture1->Width(), 640);
  EXPECT_EQ(form.FPicture1->Height(), 480);
  // Loading picture 1 puts it at the origin, so the frames of this blend cover a single pixel.
  Load(1, Gif("dot.gif", *GreyBitmap(1, 1, 200)));
  EXPECT_EQ(form.FPicture1->Width(), 1);
  form.ActionTweenStartExecute(nullptr);
  // The default range 100 and step 10 give 10 frames. Twenty ticks run past the last one, and the
  // preview must have stopped by itself.
  Tick(20);
  EXPECT_FALSE(form.Timer1->Enabled());
}

} // namespace
