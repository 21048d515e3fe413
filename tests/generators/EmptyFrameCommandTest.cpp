// The empty-frame dialog and its command.
#include "generators/FormEmptyFrame.h"
#include "platform/Canvas.h"
#include "platform/PngImage.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/common/FileMagic.h"
#include "tests/generators/GeneratorTestSupport.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

// Drives the empty-frame dialog through its command and checks the files written, the frames added
// and the settings kept. EmptyProject prepares a form whose folder starts empty, RunCommand
// executes the action and hands the open dialog to a callback, and the callback has to press a
// button that closes it. Message boxes and file dialogs are answered by a DialogScript, which must
// be queued before the command runs. Two tests build the dialog directly to look at its preview;
// it takes its starting values from the form's settings, so those are set first.
class EmptyFrameCommandTest : public GeneratorTest {
protected:
  // A project of count frames (see GeneratorTest) whose images folder is dir
  // and whose empty frames are generated as solid BMPs.
  TAVIForm& EmptyProject(int count, int current, Edition edition = Edition::Russian)
  {
    // The third argument selects the project type whose new frames get a delay of 150, which the
    // insert test relies on.
    TAVIForm& form = Project(count, current, 1, edition);
    form.FWorkFolder = dir;
    form.FEmptyFrameBaseName = "Empty_frame";
    form.FEmptyFrameAutoName = true;
    // The formats seen in these tests are 0 for BMP, 1 for JPEG and 3 for PNG.
    form.FEmptyFrameFormat = 0;
    form.FEmptyFrameGradient = false;
    form.FEmptyFrameColor = clLime;
    // The gradient colours differ from the solid lime, so a single preview pixel tells which fill
    // was used.
    form.FEmptyFrameStartColor = clWhite;
    form.FEmptyFrameEndColor = clBlack;
    return form;
  }

  static bool RunCommand(TAVIForm& form, const std::function<void(TFormEmptyFrame&)>& fill)
  {
    // The callback runs while the command is still inside the dialog, so what the command does
    // after closing can be checked only once this returns.
    return RunDialogCommand<TFormEmptyFrame>([&form] { form.ActionEmptyExecute(nullptr); }, fill);
  }

  // OK, and whether the dialog stayed open; it is closed with Cancel then.
  static bool OkKeepsOpen(TFormEmptyFrame& dialog)
  {
    dialog.XiButton1->Click();
    // A refused or cancelled save leaves the result at mrNone. It has to be read before Cancel is
    // pressed, because that sets a result of its own.
    const bool open = dialog.ModalResult() == mrNone;
    if (open)
      dialog.XiButton2->Click();
    return open;
  }

  // Folders are listed as well, so a stray subfolder would also break a comparison of the names.
  QStringList Files() const { return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
};

} // namespace

TEST_F(EmptyFrameCommandTest, WithNothingSelectedASizedProjectSetsAndCapsTheSize)
{
  TAVIForm& form = EmptyProject(2, 0);
  // Without a selection there is no frame to take a size from, so the project's 120 x 90 is used,
  // both as the starting value and as the upper limit.
  form.FSelection.clear();
  form.FFrameWidth = 120;
  form.FFrameHeight = 90;
  ASSERT_TRUE(RunCommand(form, [](TFormEmptyFrame& dialog) {
    EXPECT_EQ(dialog.CSpinEdit1->Value(), 120);
    EXPECT_EQ(dialog.CSpinEdit2->Value(), 90);
    EXPECT_EQ(dialog.CSpinEdit1->MaxValue(), 120);
    EXPECT_EQ(dialog.CSpinEdit2->MaxValue(), 90);
    EXPECT_EQ(dialog.FEmptyBitmap->Width(), 120);
    EXPECT_EQ(dialog.FEmptyBitmap->PixelColor(5, 5), clLime);
    dialog.XiButton2->Click();
  }));
  EXPECT_EQ(form.FrameCount(), 2);
  // Cancel must not leave a file behind, although the preview bitmap was already rendered.
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(EmptyFrameCommandTest, BehindTheFirstOfThreeFramesTheFrameIsInsertedAndCurrent)
{
  TAVIForm& form = EmptyProject(3, 0);
  form.SetFrameRect(0, {0, 0, 30, 20});
  ASSERT_TRUE(form.FPanelsView);
  // The addresses are kept to show later that the existing thumbnails were moved with their frames
  // and not made again.
  const TBitmap* thumb1 = form.FThumbnails[1].get();
  const TBitmap* thumb2 = form.FThumbnails[2].get();
  // Switched off first, so that finding it enabled afterwards proves the command did it.
  form.ActionSaveProject->SetEnabled(false);
  ASSERT_TRUE(RunCommand(form, [](TFormEmptyFrame& dialog) { dialog.XiButton1->Click(); }));
  ASSERT_EQ(form.FrameCount(), 4);
  EXPECT_EQ(form.FFileNames[1], (dir + "Empty_frame.bmp").toStdString());
  // An inserted empty frame is marked as owning its file; one appended behind the last frame is
  // not, as the next test shows.
  EXPECT_TRUE(form.FOwnFileFlags[1]);
  EXPECT_EQ(form.FGifOptions[1].ColorDither, 2);
  // The new frame takes the rectangle of the frame it follows, here 30 x 20.
  EXPECT_EQ(form.FFrameRects[1], (MYRECT{0, 0, 30, 20}));
  EXPECT_EQ(form.FDelays[1], 150);
  EXPECT_EQ(form.FSourceBitmaps[1]->Picture()->PixelFormat(), pf24bit);
  EXPECT_EQ(form.FFrameBitmaps[1]->PixelColor(3, 3), clLime);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
  EXPECT_TRUE(form.FSelectionShapes[1]->Visible());
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  // The delays 110 and 120 belonged to frames 1 and 2, which are now 2 and 3.
  EXPECT_EQ(form.FDelays[2], 110);
  EXPECT_EQ(form.FDelays[3], 120);
  EXPECT_EQ(form.FThumbnails[2].get(), thumb1);
  EXPECT_EQ(form.FThumbnails[3].get(), thumb2);
  EXPECT_EQ(form.FDelayPanels[3]->Caption(), Txt("FrameDelayText").arg(120));
  EXPECT_TRUE(form.CellsInStep(4));
  // The flag is up only during the command; if it stayed set, later work on the form would still
  // run as part of an empty-frame insert.
  EXPECT_FALSE(form.FAddingEmptyFrame);
}

TEST_F(EmptyFrameCommandTest, BehindTheLastFrameTheFileIsAppendedAndCurrent)
{
  // With nothing selected the command must act as if the last frame were, so both passes expect
  // the same outcome.
  for (const bool nothingSelected : {false, true}) {
    TAVIForm& form = EmptyProject(2, 1);
    if (nothingSelected)
      form.FSelection.clear();
    ASSERT_TRUE(RunCommand(form, [](TFormEmptyFrame& dialog) { dialog.XiButton1->Click(); }));
    ASSERT_EQ(form.FrameCount(), 3);
    EXPECT_FALSE(form.FOwnFileFlags[2]);
    EXPECT_EQ(form.FGifOptions[2].ColorDither, 2);
    EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
    EXPECT_TRUE(form.ActionUp->Enabled());
    // The new frame is the last one and has nowhere further down to go.
    EXPECT_FALSE(form.ActionDown->Enabled());
    EXPECT_FALSE(form.FAddingEmptyFrame);
    // The second pass needs an empty folder again. Removing it deletes the folder itself too,
    // hence the mkpath.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }
}

TEST_F(EmptyFrameCommandTest, GeneratedNamesTakeTheFirstFreeNumber)
{
  TAVIForm& form = EmptyProject(1, 0);
  for (int run = 0; run < 2; ++run)
    ASSERT_TRUE(RunCommand(form, [](TFormEmptyFrame& dialog) { dialog.XiButton1->Click(); }));
  // The first run takes the plain name; the second finds it in use and puts 1 behind the base
  // name.
  EXPECT_EQ(Files(), (QStringList{"Empty_frame.bmp", "Empty_frame1.bmp"}));
  EXPECT_EQ(form.FSaveFileName, dir + "Empty_frame1.bmp");
  EXPECT_EQ(form.FrameCount(), 3);
}

TEST_F(EmptyFrameCommandTest, AProjectWithoutSizeTakesTheFramesSize)
{
  TAVIForm& form = EmptyProject(0, 0);
  form.FSelection.clear();
  // The project has no size yet, so the dialog starts from the default frame size and is capped at
  // 10000 and not at a project size.
  form.FAutoSize = true;
  form.FDefaultFrameWidth = 64;
  form.FDefaultFrameHeight = 48;
  ASSERT_TRUE(RunCommand(form, [](TFormEmptyFrame& dialog) {
    EXPECT_EQ(dialog.CSpinEdit1->MaxValue(), 10000);
    EXPECT_EQ(dialog.CSpinEdit1->Value(), 64);
    // Only the height is changed, which shows that 64 comes from the default and 50 from the box.
    dialog.CSpinEdit2->SetValue(50);
    dialog.XiButton1->Click();
  }));
  ASSERT_EQ(form.FrameCount(), 1);
  // The first frame fixes the project's size: automatic sizing ends, and canvas, text area and
  // status bar follow the 64 x 50 frame.
  EXPECT_FALSE(form.FAutoSize);
  EXPECT_EQ(form.FFrameWidth, 64);
  EXPECT_EQ(form.FFrameHeight, 50);
  EXPECT_EQ(form.FCanvasRect, (MYRECT{0, 0, 64, 50}));
  EXPECT_EQ(form.FTextAreaWidth, 64);
  EXPECT_EQ(form.StatusBar1->Panels()->Items(2)->Text(), "Размер: 64 x 50");
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
  // The height entered is also remembered as a setting for the next empty frame.
  EXPECT_EQ(form.FEmptyFrameHeight, 50);
}

TEST_F(EmptyFrameCommandTest, TheFillFollowsTheGradientBoxAndTheKind)
{
  TAVIForm& form = EmptyProject(1, 0);
  form.FEmptyFrameGradientKind = 0;
  form.FEmptyFrameWidth = 40;
  form.FEmptyFrameHeight = 30;
  // Created without being shown, so the test calls the change handlers itself. The form above has
  // to exist first, since the dialog reads its colours and sizes.
  TFormEmptyFrame dialog(nullptr);
  EXPECT_TRUE(dialog.XiButton3->Enabled());
  EXPECT_FALSE(dialog.XiButton4->Enabled());
  // Another kind with the gradient box clear: still solid.
  dialog.ComboBox2->SetItemIndex(2);
  dialog.ComboBox2Change(nullptr);
  EXPECT_EQ(dialog.FEmptyBitmap->PixelColor(0, 0), clLime);
  // The last pixel of a 40 x 30 bitmap; together with the first one it rules out a gradient.
  EXPECT_EQ(dialog.FEmptyBitmap->PixelColor(39, 29), clLime);
  dialog.XPCheckBox2->SetChecked(true);
  dialog.XPCheckBox2Click(nullptr);
  // The solid colour's button and the two gradient colour buttons are enabled in turn, according
  // to the box.
  EXPECT_FALSE(dialog.XiButton3->Enabled());
  EXPECT_TRUE(dialog.XiButton4->Enabled());
  EXPECT_TRUE(dialog.XiButton5->Enabled());
  // Kind 2 runs from the start colour at the top to the end colour at the bottom.
  EXPECT_EQ(dialog.FEmptyBitmap->PixelColor(0, 0), clWhite);
  // Row 29 is the last. The limit allows for a final step that does not reach black exactly.
  EXPECT_LT(GetRValue(dialog.FEmptyBitmap->PixelColor(0, 29)), 20);
  (void)form;
}

TEST_F(EmptyFrameCommandTest, TheSizeBoxesRenderAtOnceAndAnEmptyBoxReadsAsOne)
{
  TAVIForm& form = EmptyProject(1, 0);
  form.FEmptyFrameWidth = 40;
  form.FEmptyFrameHeight = 30;
  TFormEmptyFrame dialog(nullptr);
  // Setting the value is enough to render again; no handler is called by hand here.
  dialog.CSpinEdit1->SetValue(25);
  EXPECT_EQ(dialog.FEmptyBitmap->Width(), 25);
  EXPECT_EQ(dialog.PaintBox1->Width(), 25);
  dialog.CSpinEdit2->SetText(QString());
  // Both size boxes share this handler, and the sender passed is the box that was emptied. The
  // value 1 is used for the bitmap and written back into the box.
  dialog.CSpinEdit1Change(dialog.CSpinEdit2);
  EXPECT_EQ(dialog.FEmptyBitmap->Height(), 1);
  EXPECT_EQ(dialog.CSpinEdit2->Text(), "1");
}

TEST_F(EmptyFrameCommandTest, TheSaveDialogOffersJpegOnlyBelow1652Pixels)
{
  // The two sides of the limit: 1651 still offers JPEG, 1652 no longer does. A height of 2 keeps
  // the bitmaps small.
  for (const int side : {1651, 1652}) {
    TAVIForm& form = EmptyProject(0, 0);
    form.FSelection.clear();
    form.FAutoSize = true;
    form.FDefaultFrameWidth = side;
    form.FDefaultFrameHeight = 2;
    form.FEmptyFrameAutoName = false;
    DialogScript script;
    // Cancelling the save must bring the user back to the dialog without adding a frame.
    script.Queue(DialogAnswer::Cancel());
    bool stayedOpen = false;
    ASSERT_TRUE(RunCommand(form, [&](TFormEmptyFrame& dialog) { stayedOpen = OkKeepsOpen(dialog); }));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].Caption, "Сохранение кадра");
    EXPECT_EQ(form.FSaveFrameTitle, "Сохранение кадра");
    EXPECT_EQ(script.Log()[0].DefaultExt, "bmp");
    // The filter stays set on the form's save dialog after the cancel, so it can be read here.
    const QString filter = form.SaveDialog2->Filter();
    const QString expected = side == 1651
                                 ? "Bitmaps(*.bmp)|*.bmp|GIF Image(*.gif)|*.gif|JPEG Image(*.jpg)|*.jpg|"
                                   "Portable Network Graphics(*.png)|*.png"
                                 : "Bitmaps(*.bmp)|*.bmp|GIF Image(*.gif)|*.gif|Portable Network Graphics(*.png)|*.png";
    EXPECT_EQ(filter, expected);
    EXPECT_EQ(form.FrameCount(), 0);
  }
}

TEST_F(EmptyFrameCommandTest, AChosenNameIsWrittenByItsExtension)
{
  struct Case {
    QString name;
    QByteArray magic;
  };
  // The mixed spellings check that the extension is compared without regard to case and that jpeg
  // counts as well as jpg.
  const Case cases[] = {{"a.PNG", "\x89PNG"}, {"b.gif", "GIF8"}, {"c.jpeg", "\xFF\xD8"}, {"d.Bmp", "BM"}};
  TAVIForm& form = EmptyProject(1, 0);
  form.FEmptyFrameAutoName = false;
  for (const Case& c : cases) {
    DialogScript script;
    script.Queue(DialogAnswer::Files({dir + c.name}));
    ASSERT_TRUE(RunCommand(form, [](TFormEmptyFrame& dialog) { EXPECT_FALSE(OkKeepsOpen(dialog)); }));
    QFile file(dir + c.name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name.toStdString();
    // The first bytes show the format really written, which the name alone would not.
    EXPECT_TRUE(file.readAll().startsWith(c.magic)) << c.name.toStdString();
    EXPECT_EQ(form.FSaveFileName, dir + c.name);
  }
  // The one frame at the start and one for each of the four files.
  EXPECT_EQ(form.FrameCount(), 5);
}

// A type chosen in the dialog and a name typed: the file is what the name
// says, and a bare name takes the chosen type's extension (1 BMP, 2 GIF,
// 3 JPEG, 4 PNG).
TEST_F(EmptyFrameCommandTest, ATypedNameAgainstTheChosenTypeGivesTheFormatTheNameSays)
{
  struct Case {
    const char* Typed;
    int Filter;
    const char* Written;
    const char* Format;
  } const cases[] = {
      {"e", 1, "e.bmp", "BMP"},     {"e", 2, "e.gif", "GIF"},     {"e", 3, "e.jpg", "JPEG"},
      {"e", 4, "e.png", "PNG"},     {"e.png", 1, "e.png", "PNG"}, {"e.gif", 4, "e.gif", "GIF"},
      {"e.JPG", 2, "e.JPG", "JPEG"}, {"e.bmp", 3, "e.bmp", "BMP"},
  };
  for (const Edition edition : {Edition::Russian, Edition::English}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Typed) + " as type " + std::to_string(c.Filter));
      TAVIForm& form = EmptyProject(1, 0, edition);
      form.FEmptyFrameAutoName = false;
      // A bare name is resolved against this folder, so the file lands where Files() looks.
      form.SaveDialog2->SetInitialDir(dir);
      form.SaveDialog2->SetFileName(QString());
      DialogScript script;
      script.Queue(DialogAnswer::Files({QString::fromUtf8(c.Typed)}, c.Filter));
      ASSERT_TRUE(RunCommand(form, [](TFormEmptyFrame& dialog) { EXPECT_FALSE(OkKeepsOpen(dialog)); }));
      // For example, "e.JPG" typed with type 2 (GIF) gives a JPEG and keeps its capitals, while
      // "e" with type 3 becomes "e.jpg".
      EXPECT_EQ(FileMagic(dir + c.Written), c.Format);
      EXPECT_EQ(Files(), QStringList{c.Written});
      // The next case expects exactly one file in the folder, so this one's has to go.
      for (const QString& name : Files())
        QFile::remove(dir + name);
    }
  }
}

TEST_F(EmptyFrameCommandTest, GeneratedFilesCarryTheEmptyFramePresets)
{
  TAVIForm& form = EmptyProject(1, 0);
  // These values all differ from the presets, so the checks below fail if the command writes with
  // the user's settings.
  form.FJpegQuality = 20;
  form.FPngCompression = 1;
  form.FPngInterlaced = true;
  form.FPngTransparentColor = clRed;
  form.FEmptyFrameFormat = 1;
  ASSERT_TRUE(RunCommand(form, [](TFormEmptyFrame& dialog) { dialog.XiButton1->Click(); }));
  EXPECT_EQ(form.FJpegQuality, 100);
  QFile jpeg(dir + "Empty_frame.jpg");
  ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
  const QByteArray bytes = jpeg.readAll();
  // Quality 100: every quantisation step is 1.
  int tables = 0;
  // Looks for the FF DB markers that start the quantisation tables and continues behind each one
  // found.
  for (int at = bytes.indexOf("\xFF\xDB"); at >= 0; at = bytes.indexOf("\xFF\xDB", at + 2)) {
    // The length is stored high byte first and counts its own two bytes, so the segment ends at at
    // + 2 + length.
    const int length = (static_cast<uint8_t>(bytes[at + 2]) << 8) | static_cast<uint8_t>(bytes[at + 3]);
    // A table is one leading byte and 64 steps. A length of 67 holds exactly one table, since at +
    // 4 + 65 = at + 2 + 67; a length of 132 holds two.
    for (int p = at + 4; p + 65 <= at + 2 + length; p += 65, ++tables)
      for (int k = 1; k <= 64; ++k)
        ASSERT_EQ(static_cast<uint8_t>(bytes[p + k]), 1) << tables;
  }
  // Without a table found, the loops above would have checked nothing and still passed.
  EXPECT_GE(tables, 1);

  form.FEmptyFrameFormat = 3;
  ASSERT_TRUE(RunCommand(form, [](TFormEmptyFrame& dialog) {
    dialog.ComboBox1->SetItemIndex(3);
    dialog.XiButton1->Click();
  }));
  EXPECT_EQ(form.FPngCompression, 9);
  EXPECT_FALSE(form.FPngInterlaced);
  EXPECT_EQ(form.FPngTransparentColor, clWhite);
  QFile png(dir + "Empty_frame.png");
  ASSERT_TRUE(png.open(QIODevice::ReadOnly));
  // Byte 28 is the last one of IHDR: 8 bytes of signature, 4 of length, 4 of type and 12 of the
  // other fields come before it.
  EXPECT_EQ(static_cast<uint8_t>(png.readAll()[28]), 0); // IHDR: not interlaced
}

TEST_F(EmptyFrameCommandTest, TheEnglishEditionWritesLargeGeneratedJpegsAsPng)
{
  TAVIForm& form = EmptyProject(0, 0, Edition::English);
  form.FSelection.clear();
  form.FAutoSize = true;
  // The first width at which JPEG is no longer offered in the save dialog; here the name is
  // generated, so no dialog could warn the user.
  form.FDefaultFrameWidth = 1652;
  form.FDefaultFrameHeight = 2;
  form.FEmptyFrameFormat = 1;
  ASSERT_TRUE(RunCommand(form, [](TFormEmptyFrame& dialog) { dialog.XiButton1->Click(); }));
  EXPECT_EQ(Files(), QStringList{"Empty_frame.png"});
  // The setting itself changes to PNG too, not just this one file.
  EXPECT_EQ(form.FEmptyFrameFormat, 3);
  EXPECT_EQ(form.FrameCount(), 1);
}

TEST_F(EmptyFrameCommandTest, AGeneratedFileThatCannotBeWrittenAddsNothing)
{
  TAVIForm& form = EmptyProject(2, 0);
  // A folder stands where the file goes.
  QDir().mkpath(dir + "Empty_frame.bmp");
  // Answers the error message that the failed write brings up.
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  bool closed = false;
  ASSERT_TRUE(RunCommand(form, [&](TFormEmptyFrame& dialog) { closed = !OkKeepsOpen(dialog); }));
  // With a generated name there is nothing to choose again, so the dialog closes despite the
  // failure. A chosen name keeps it open, as the next test shows.
  EXPECT_TRUE(closed);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Не удаётся создать файл.");
  EXPECT_EQ(form.FrameCount(), 2);
  // The failure path has to take the flag down as well.
  EXPECT_FALSE(form.FAddingEmptyFrame);
}

TEST_F(EmptyFrameCommandTest, AChosenNameThatCannotBeUsedKeepsTheDialogOpen)
{
  TAVIForm& form = EmptyProject(2, 0);
  form.FEmptyFrameAutoName = false;
  // An ordinary file called "file" makes "file/x.bmp" impossible to create, since its parent is no
  // folder.
  WriteFileBytes(dir + "file", "x");
  struct Case {
    QString name, text, caption;
  };
  const Case cases[] = {
      {dir + "file/x.bmp",
       "Произошла ошибка, связанная с невозможностью создать файл на выбранном носителе. Возможно, Вы пытаетесь "
       "сохранить файл на CD.",
       ""},
      {dir + "x.tif", "Неподдерживаемый файловый формат", "Ошибка"},
  };
  for (const Case& c : cases) {
    DialogScript script;
    // The first answer goes to the save dialog, the second to the message that follows, which is
    // therefore entry 1 of the log.
    script.Queue(DialogAnswer::Files({c.name})).Queue(DialogAnswer::Button(IDOK));
    bool stayedOpen = false;
    ASSERT_TRUE(RunCommand(form, [&](TFormEmptyFrame& dialog) { stayedOpen = OkKeepsOpen(dialog); }));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(script.Log().size(), 2u);
    EXPECT_EQ(script.Log()[1].Text, c.text);
    if (!c.caption.isEmpty()) {
      EXPECT_EQ(script.Log()[1].Caption, c.caption);
    }
    EXPECT_EQ(form.FrameCount(), 2);
  }
  // Neither refused name may leave an empty or partial file behind.
  EXPECT_EQ(Files(), QStringList{"file"});
}

TEST_F(EmptyFrameCommandTest, ACancelledFolderChoiceKeepsTheDialogOpen)
{
  TAVIForm& form = EmptyProject(1, 0);
  const NoDataFolder noData;
  // This folder was never created, so the command has to ask for another one, and the script
  // cancels that question.
  form.FWorkFolder = dir + "gone/";
  form.FSaveFileName = "before";
  DialogScript script;
  script.Queue(DialogAnswer::Cancel());
  bool stayedOpen = false;
  ASSERT_TRUE(RunCommand(form, [&](TFormEmptyFrame& dialog) { stayedOpen = OkKeepsOpen(dialog); }));
  EXPECT_TRUE(stayedOpen);
  // A name that was never used must not replace the last saved one.
  EXPECT_EQ(form.FSaveFileName, "before");
  EXPECT_EQ(form.FrameCount(), 1);
}
