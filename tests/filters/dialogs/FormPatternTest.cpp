// The background overlay dialog: colour and picture patterns, the GIF path
// with its animation flag, and what OK and Cancel leave in the main form.
#include "filters/FormPattern.h"
#include "filters/pixels/MarbleFilters.h"
#include "gif/GIFSettings.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"
#include "tests/common/GifRefusalFiles.h"
#include "tests/common/TestSupport.h"
#include "tests/filters/dialogs/EffectDialogSupport.h"

#include <QDir>
#include <QFile>

#include <deque>

namespace {

// Adds what the pattern tests need beyond the shared dialog support: files in the temporary
// folder, a ready animated GIF and a look at the animation flag. The helpers are static because
// they use no state of the fixture.
class FormPatternTest : public EffectDialogTest {
protected:
  // Gives a path and creates nothing. Tests that use the same name share one file, so each must
  // write its own contents before loading.
  static QString Fixture(const QString& name) { return QDir(TestTempDir()).filePath(name); }

  // The animated test GIF (first frame 8 x 6) under the given name.
  static QString AnimatedGif(const QString& name)
  {
    const QString path = Fixture(name);
    // QFile::copy refuses to overwrite, so a file left by an earlier run has to go first or the
    // copy would fail. The copy is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(QString::fromStdString(TestDataPath("gif/animated.gif")), path));
    return path;
  }

  // The flag sits in the GIF library's default draw options, not in the dialog, so it outlives the
  // dialog that was used to load a file.
  static bool Animating() { return HasGIFOption(GIFImageDefaultDrawOptions, goAnimate); }
};

// A square of one colour, as the colour pattern makes it.
std::unique_ptr<TBitmap> Square(int side, uint8_t b, uint8_t g, uint8_t r)
{
  // The channels come in the order they lie in memory: blue, green, red. Pure blue is therefore
  // Square(side, 255, 0, 0) and pure red is Square(side, 0, 0, 255).
  auto square = std::make_unique<TBitmap>();
  square->SetPixelFormat(pf24bit);
  square->SetSize(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Three bytes per pixel, which holds because the format was set to pf24bit above: pixel 2 of
      // a row begins at byte 6.
      uint8_t* p = square->ScanLine(y) + 3 * x;
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  return square;
}

// The dialog takes its starting state from the main form: pattern, level and inversion. The
// pattern has three different channel values, so swapped channels would show in the comparison.
TEST_F(FormPatternTest, OpensWithTheMainFormsPatternAndSlots)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  form.FBackBitmap = Square(12, 1, 2, 3);
  form.FWatermarkLevel = 40;
  form.FWatermarkInvert = 1;
  TFormPattern dialog(nullptr, form);
  const QString caption = dialog.Caption();
  EXPECT_EQ(caption, QStringLiteral("Наложение фона (cтатус: нормальный)"));
  EXPECT_EQ(caption.at(caption.indexOf(u'(') + 1), QChar(u'c'));
  EXPECT_TRUE(SamePixels(*dialog.PatternBitmap(), *form.FBackBitmap));
  // The paint box takes the size of the pattern, here 12, and not a fixed one.
  EXPECT_EQ(dialog.PaintBoxPattern->Width(), 12);
  EXPECT_EQ(dialog.TrackBar1->Min(), 0);
  EXPECT_EQ(dialog.TrackBar1->Max(), 255);
  EXPECT_EQ(dialog.TrackBar1->Position(), 40);
  EXPECT_EQ(dialog.Label1->Caption(), "40");
  EXPECT_EQ(dialog.Label3->Caption(), "0");
  EXPECT_EQ(dialog.Label4->Caption(), "255");
  // The slot holds an int, and 1 has to come out as a ticked box.
  EXPECT_TRUE(dialog.XPCheckBox2->Checked());
  EXPECT_EQ(dialog.XPCheckBox2->Caption(), "инверсия");
  EXPECT_EQ(dialog.XiButton3->Caption(), "Выбрать фон");
  EXPECT_EQ(dialog.PaintBoxPattern->Hint(), "Фон");
  // This dialog has no list of rows, and the pointer stays null. Shared code that works on rows
  // must allow for that.
  EXPECT_EQ(dialog.ListView1, nullptr);
  // The expected picture is made by running the same filter on a copy of the frame with the slot
  // values, so this checks which arguments the dialog passes and not the filter's own arithmetic.
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(), *Filtered(*form.FFrameBitmaps[0], [&](TBitmap& b) {
    FilterWatermark(b, *form.FBackBitmap, 40, true);
  })));
}

// A chosen colour becomes a square pattern with a side of 60, and the paint box grows to match.
// The preview is redrawn with the new pattern.
TEST_F(FormPatternTest, PureBlueGivesASixtyPixelBlueSquare)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  TFormPattern dialog(nullptr, form);
  DialogScript script;
  // The answer has to be queued before the click, because the click opens the colour dialog and
  // waits for its result.
  script.Queue(DialogAnswer::Color(clBlue));
  dialog.PaintBoxPatternClick(nullptr);
  const auto blue = Square(60, 255, 0, 0);
  EXPECT_TRUE(SamePixels(*dialog.PatternBitmap(), *blue));
  EXPECT_EQ(dialog.PatternBitmap()->PixelFormat(), pf24bit);
  EXPECT_EQ(dialog.PaintBoxPattern->Width(), 60);
  EXPECT_EQ(dialog.PaintBoxPattern->Height(), 60);
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(), *Filtered(*form.FFrameBitmaps[0], [&](TBitmap& b) {
    // Level and inversion were not touched, so the preview uses the starting values: 100 and no
    // inversion.
    FilterWatermark(b, *blue, 100, false);
  })));
}

// The two answers are used in the order queued: the first cancels the colour dialog behind the
// paint box, the second the file dialog behind the button. Neither may change the pattern or cost
// a redraw.
TEST_F(FormPatternTest, CancelledColourOrFileDialogsChangeNothing)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  TFormPattern dialog(nullptr, form);
  const int before = dialog.PreviewCount();
  DialogScript script;
  script.Queue(DialogAnswer::Cancel()).Queue(DialogAnswer::Cancel());
  dialog.PaintBoxPatternClick(nullptr);
  dialog.XiButton3Click(nullptr);
  EXPECT_EQ(dialog.PreviewCount(), before);
  EXPECT_TRUE(SamePixels(*dialog.PatternBitmap(), *form.FBackBitmap));
}

// The pattern is held at 24 bits whatever the depth of the file. Width and height differ, 9 and 7,
// so a swap of the two would be noticed.
TEST_F(FormPatternTest, AnEightBitBmpBecomesATwentyFourBitPattern)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  const QString path = Fixture(QStringLiteral("eight.bmp"));
  {
    TBitmap eight;
    eight.SetPixelFormat(pf8bit);
    eight.SetSize(9, 7);
    eight.SaveToFile(path);
  }
  TFormPattern dialog(nullptr, form);
  DialogScript script;
  script.Queue(DialogAnswer::Files({path}));
  dialog.XiButton3Click(nullptr);
  EXPECT_EQ(dialog.PatternBitmap()->PixelFormat(), pf24bit);
  EXPECT_EQ(dialog.PatternBitmap()->Width(), 9);
  EXPECT_EQ(dialog.PaintBoxPattern->Height(), 7);
}

// Loads the same GIF under two names, since the extension must be matched without regard to case.
// The form, dialog and script are made anew for each name, so the second pass cannot lean on the
// first.
TEST_F(FormPatternTest, AnAnimatedGifGivesItsFirstFrameAndAnimationGoesOn)
{
  // Capital letters in the extension take the GIF road too.
  for (const char* name : {"anim.gif", "X.GIF"}) {
    TAVIForm& form = MakeWithFrame(60, 40);
    TFormPattern dialog(nullptr, form);
    DialogScript script;
    script.Queue(DialogAnswer::Files({AnimatedGif(QString::fromLatin1(name))}));
    const int before = dialog.PreviewCount();
    dialog.XiButton3Click(nullptr);
    // A message box would be a second entry in the log, so a size of one also shows that no error
    // was reported.
    EXPECT_TRUE(script.Log().size() == 1) << name; // the file dialog only
    const TBitmap& pattern = *dialog.PatternBitmap();
    // Fatal checks, because the lines below read pixels 4 and 6 of a row and a smaller bitmap
    // would be read past its end.
    ASSERT_EQ(pattern.Width(), 8) << name;
    ASSERT_EQ(pattern.Height(), 6);
    EXPECT_EQ(pattern.PixelFormat(), pf24bit);
    const uint8_t* row = pattern.ScanLine(0);
    // The bytes are added as int and cannot wrap, so a sum of 0 means that all three channels are
    // 0.
    EXPECT_EQ(row[0] + row[1] + row[2], 0); // a: black
    // Pixel 4 begins at byte 12 and its red is the third byte, 14. The blue of pixel 6 is byte 18.
    EXPECT_EQ(row[3 * 4 + 2], 255);         // c: red
    EXPECT_EQ(row[3 * 4 + 0] + row[3 * 4 + 1], 0);
    EXPECT_EQ(row[3 * 6 + 0], 255); // d: blue
    EXPECT_EQ(row[3 * 6 + 1] + row[3 * 6 + 2], 0);
    EXPECT_EQ(dialog.PaintBoxPattern->Width(), 8);
    // One loaded file costs one redraw, however many steps the loading takes.
    EXPECT_EQ(dialog.PreviewCount(), before + 1);
    EXPECT_TRUE(Animating());
  }
}

// A file that starts like a GIF but holds no picture must be reported and change nothing. The
// header is given with its length of 11 because it contains zero bytes, at which a plain C string
// would end.
TEST_F(FormPatternTest, ABrokenGifKeepsThePatternAndThePreview)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  const QString path = Fixture(QStringLiteral("broken.gif"));
  // A header, then no image: a byte no GIF block begins with.
  WriteFileBytes(path, QByteArray("GIF89a\x08\x00\x06\x00\xf1", 11) + QByteArray(20, '\x7f'));
  TFormPattern dialog(nullptr, form);
  const int before = dialog.PreviewCount();
  DialogScript script;
  // Two dialogs come one after the other: the file dialog, then the error box, which needs an
  // answer of its own.
  script.Queue(DialogAnswer::Files({path})).Queue(DialogAnswer::Button(IDOK));
  dialog.XiButton3Click(nullptr);
  // Fatal, because the next line reads the second log entry and there must be one.
  ASSERT_EQ(script.Log().size(), 2u);
  const DialogRecord& box = script.Log()[1];
  EXPECT_EQ(box.Kind, DialogKind::MessageBox);
  // The path takes the place of %1, so the message names the file that was picked.
  EXPECT_EQ(box.Text,
            QStringLiteral("Не удаётся открыть файл GIF \"%1\": в файле нет ни одного изображения.").arg(path));
  EXPECT_EQ(box.Caption, "Ошибка");
  EXPECT_EQ(box.Icon, 0);
  EXPECT_EQ(box.ButtonIds, (std::vector<int>{IDOK}));
  EXPECT_EQ(dialog.PreviewCount(), before);
  EXPECT_TRUE(SamePixels(*dialog.PatternBitmap(), *form.FBackBitmap));
  // The animation flag is expected to be on after a refused file too, not just after a good one.
  EXPECT_TRUE(Animating());
}

// A GIF the library refuses is told with the file and the reason in the
// edition's words; a file that is no GIF keeps the dialog's own words.
TEST_F(FormPatternTest, AGifThatCannotBeReadIsToldWithItsReason)
{
  // Runs each refused file under both editions. The trace line names the pair, since every pass
  // goes through the same checks and the same file name.
  for (const Edition edition : {Edition::Russian, Edition::English})
    for (const GifRefusalFiles::TRefused& file : GifRefusalFiles::All()) {
      SCOPED_TRACE(std::string(file.Name) + (edition == Edition::English ? ", English" : ", Russian"));
      TAVIForm& form = MakeWithFrame(60, 40, edition);
      // The file is written over on each pass, so it holds the bytes of the current case when the
      // dialog loads it.
      const QString path = Fixture(QStringLiteral("refused.gif"));
      WriteFileBytes(path, file.Bytes);
      TFormPattern dialog(nullptr, form);
      const int before = dialog.PreviewCount();
      DialogScript script;
      script.Queue(DialogAnswer::Files({path})).Queue(DialogAnswer::Button(IDOK));
      dialog.XiButton3Click(nullptr);
      ASSERT_EQ(script.Log().size(), 2u);
      const DialogRecord& box = script.Log()[1];
      // Two kinds of answer: a real GIF gets a text built from edition, path and reason, with a
      // translated caption. Anything else gets one fixed English text and caption in both
      // editions.
      if (file.IsGif()) {
        EXPECT_EQ(box.Text, GifRefusalFiles::RefusalText(edition, path, file));
        EXPECT_EQ(box.Caption, edition == Edition::English ? "Error" : "Ошибка");
      } else {
        EXPECT_EQ(box.Text, "Bad GIF format");
        EXPECT_EQ(box.Caption, "Error");
      }
      // Whatever the reason, a refusal leaves the old pattern in place and draws nothing.
      EXPECT_EQ(dialog.PreviewCount(), before);
      EXPECT_TRUE(SamePixels(*dialog.PatternBitmap(), *form.FBackBitmap));
    }
}

// Neither the name nor the contents belong to a picture here, so the message differs from the GIF
// ones: it speaks of the format and does not name the file.
TEST_F(FormPatternTest, AFileNeitherReaderKnowsIsRefusedAndThePatternStays)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  const QString path = Fixture(QStringLiteral("x.txt"));
  WriteFileBytes(path, QByteArray("not a picture"));
  TFormPattern dialog(nullptr, form);
  const int before = dialog.PreviewCount();
  DialogScript script;
  script.Queue(DialogAnswer::Files({path})).Queue(DialogAnswer::Button(IDOK));
  dialog.XiButton3Click(nullptr);
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Text, "Неподдерживаемый файловый формат");
  EXPECT_EQ(script.Log()[1].Caption, "Ошибка");
  EXPECT_EQ(dialog.PreviewCount(), before);
  EXPECT_TRUE(SamePixels(*dialog.PatternBitmap(), *form.FBackBitmap));
}

// At level 0 the pattern has no weight, so the preview must match the frame byte for byte. The
// starting level is 100, so moving the slider is a real change that redraws.
TEST_F(FormPatternTest, AmountZeroLeavesThePreviewEqualToTheSource)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  TFormPattern dialog(nullptr, form);
  dialog.TrackBar1->SetPosition(0);
  EXPECT_EQ(dialog.Label1->Caption(), "0");
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(), *form.FFrameBitmaps[0]));
  // Inversion works on the pattern, so at level 0 it must not show either.
  dialog.XPCheckBox2->SetChecked(true);
  EXPECT_TRUE(SamePixels(*dialog.PreviewBitmap(), *form.FFrameBitmaps[0]));
}

// Changes everything the dialog can change, pattern, level, inversion and replace option, and then
// cancels. All of it has to stay inside the dialog.
TEST_F(FormPatternTest, CancelAfterLoadingKeepsTheOldPatternAndSlots)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  // A separate bitmap with the same pixels as the form's pattern. The form owns its own copy, so
  // the comparison still works if the dialog replaced or altered that one.
  const auto old = Square(12, 1, 2, 3);
  form.FBackBitmap = Square(12, 1, 2, 3);
  TFormPattern dialog(nullptr, form);
  EXPECT_EQ(RunModal<TFormPattern>(
                dialog,
                [](TFormPattern& d) {
                  // The script lives inside the lambda, so it answers the colour dialog opened by
                  // the click below and is gone before the dialog closes.
                  DialogScript script;
                  script.Queue(DialogAnswer::Color(clLime));
                  d.PaintBoxPatternClick(nullptr);
                  d.TrackBar1->SetPosition(7);
                  d.XPCheckBox2->SetChecked(true);
                  d.XPCheckBox1->SetChecked(true);
                },
                false),
            mrCancel);
  EXPECT_TRUE(SamePixels(*form.FBackBitmap, *old));
  // 100 and 0 are the starting values. The dialog had moved to 7 and ticked inversion.
  EXPECT_EQ(form.FWatermarkLevel, 100);
  EXPECT_EQ(form.FWatermarkInvert, 0);
  EXPECT_FALSE(form.FReplaceFrame);
  // A second dialog reads the main form afresh, so it would show the lime square if the cancelled
  // one had left it there.
  TFormPattern next(nullptr, form);
  EXPECT_TRUE(SamePixels(*next.PatternBitmap(), *old));
}

// OK passes on the pattern, level and replace option. The parameter list stays empty even on
// frames, where the other dialogs fill it, because the pattern itself travels through FBackBitmap.
TEST_F(FormPatternTest, OkOnFramesHandsOverPatternSlotsAndReplaceButNoList)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  TFormPattern dialog(nullptr, form);
  RunModal<TFormPattern>(dialog, [](TFormPattern& d) {
    DialogScript script;
    script.Queue(DialogAnswer::Color(clRed));
    d.PaintBoxPatternClick(nullptr);
    d.TrackBar1->SetPosition(200);
    d.XPCheckBox1->SetChecked(true);
  });
  EXPECT_TRUE(SamePixels(*form.FBackBitmap, *Square(60, 0, 0, 255)));
  EXPECT_EQ(form.FBackBitmap->PixelFormat(), pf24bit);
  EXPECT_EQ(form.FWatermarkLevel, 200);
  EXPECT_TRUE(form.FReplaceFrame);
  EXPECT_TRUE(form.FEffectParams1.empty());
}

// The replace option belongs to frames, so in the editor its box is hidden and OK must not store
// it. It is set to true first and the box is then unticked by code: a dialog that still copied the
// box would turn it to false.
TEST_F(FormPatternTest, OkInTheEditorLeavesTheReplaceOptionAlone)
{
  TAVIForm& form = MakeWithFrame(60, 40);
  MakeEditor(form, 100, 80, 10, 20, 30, 12);
  form.FReplaceFrame = true;
  TFormPattern dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Наложение фона");
  // isVisibleTo answers for the state the box would have once the dialog is shown, so the test
  // need not show it.
  EXPECT_FALSE(dialog.XPCheckBox1->isVisibleTo(&dialog));
  // The preview holds the whole editor image, 100 wide, and not the 30-wide selection or the
  // 60-wide frame.
  EXPECT_EQ(dialog.PreviewBitmap()->Width(), 100);
  RunModal<TFormPattern>(dialog, [](TFormPattern& d) {
    DialogScript script;
    script.Queue(DialogAnswer::Color(clBlue));
    d.PaintBoxPatternClick(nullptr);
    d.TrackBar1->SetPosition(33);
    d.XPCheckBox2->SetChecked(true);
    d.XPCheckBox1->SetChecked(false);
  });
  EXPECT_TRUE(SamePixels(*form.FBackBitmap, *Square(60, 255, 0, 0)));
  EXPECT_EQ(form.FWatermarkLevel, 33);
  EXPECT_EQ(form.FWatermarkInvert, 1);
  EXPECT_TRUE(form.FReplaceFrame);
  EXPECT_TRUE(form.FEffectParams1.empty());
}

// The caption's status depends on the frame size: 60 x 40 is shown as it is and gives normal, 600
// x 400 gives resizing. The inner block ends the first dialog before the second form is asked for.
TEST_F(FormPatternTest, EnglishCaptions)
{
  {
    TAVIForm& form = MakeWithFrame(60, 40, Edition::English);
    TFormPattern dialog(nullptr, form);
    EXPECT_EQ(dialog.Caption(), "Watermark (status: normal)");
    EXPECT_EQ(dialog.XiButton3->Caption(), "Select pattern");
  }
  TAVIForm& form = MakeWithFrame(600, 400, Edition::English);
  TFormPattern dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "Watermark (status: resizing)");
}

} // namespace
