// The save-frame command: the dialog's filters and extensions, the format
// by extension, the option dialogs' show flags, bad names and targets.
#include "output/PNGForm.h"
#include "platform/Bitmap.h"
#include "platform/SafeCall.h"
#include "platform/Texts.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/Screen.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives the save-frame command of a form through scripted dialogs and checks the files it leaves.
// MakeShown builds a form with one selected frame. Run presets the name, queues the answer and
// executes the command, and the outcome is read from the script's log, the test's own folder and
// the form's fields. Answers are queued before the command runs and are taken in the order the
// dialogs open, so record 0 is the save dialog and record 1 a message box that follows it.
class SaveFrameCommandTest : public MainFormTest {
protected:
  void SetUp() override
  {
    dir = TestTempDir() + "/saveframe-" +
          QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is named after the test and stays behind when it ends. Files of an earlier run
    // would satisfy the checks that a file exists and break those that nothing was written.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }

  // A form showing one frame of width x height, every option dialog off.
  TAVIForm& MakeShown(int width = 40, int height = 30, Edition edition = Edition::Russian)
  {
    TAVIForm& form = Make(edition);
    form.FFrameWidth = width;
    form.FFrameHeight = height;
    form.AppendFrame(TestFrame("a.bmp", 100, width, height));
    // The command works on the selection: with it cleared, no dialog opens at all.
    form.FSelection = {0};
    form.ShowFrame(0);
    // With a flag set, the option dialog of that format would open modally after the save dialog,
    // and Run queues no answer for it.
    form.FShowBmpOptions = form.FShowJpgOptions = form.FShowPngOptions = form.FShowGifOptions = false;
    return form;
  }

  // Runs the command with the dialog preset to name, answering with the
  // filter entry (0: the dialog's) and the box's text; returns the record.
  DialogRecord Run(TAVIForm& form, const QString& name, int filterIndex, DialogScript& script)
  {
    form.SaveDialog2->SetFileName(dir + "/" + name);
    script.Queue(DialogAnswer::Files({}, filterIndex));
    form.ActionSaveFrameExecute(nullptr);
    // at(0) throws when no dialog was logged, so a command that returned early fails the test
    // here.
    return script.Log().at(0);
  }

  // Set by SetUp without a trailing slash, so names are joined to it with "/".
  QString dir;
};

TEST_F(SaveFrameCommandTest, LargePicturesAreNotOfferedJpeg)
{
  const QStringList withJpeg{"Bitmaps(*.bmp)", "GIF Image(*.gif)", "JPEG Image(*.jpg)",
                             "Portable Network Graphics(*.png)"};
  const QStringList withoutJpeg{"Bitmaps(*.bmp)", "GIF Image(*.gif)", "Portable Network Graphics(*.png)"};
  // A width of 1651 still gets the JPEG entry and a height of 1652 loses it, so both sides count.
  // Without JPEG, PNG moves up from the fourth entry to the third.
  for (const auto& [w, h, expected] : {std::tuple{1651, 100, withJpeg}, std::tuple{100, 1652, withoutJpeg}}) {
    TAVIForm& form = MakeShown(w, h);
    DialogScript script;
    // Cancelling is enough, as a cancelled dialog is logged with its filters, caption and default
    // extension too.
    script.Queue(DialogAnswer::Cancel());
    form.ActionSaveFrameExecute(nullptr);
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].Filters, expected) << w << "x" << h;
    EXPECT_EQ(script.Log()[0].Caption, "Сохранение кадра");
    EXPECT_EQ(script.Log()[0].DefaultExt, "bmp");
  }
}

TEST_F(SaveFrameCommandTest, PickingAnEntryReplacesTheWholeExtension)
{
  // Entries count from 1. The name is changed by the entry picked, not by what was typed: "a.jpeg"
  // loses all five characters of its extension, and "d", which has none, gains ".png".
  struct Case {
    int Width;
    const char* Typed;
    int Entry;
    const char* Written;
  } const cases[] = {
      {40, "a.jpeg", 2, "a.gif"},  // the list with JPEG: GIF
      {1652, "b.bmp", 3, "b.png"}, // the short list: PNG is the third entry
      {40, "c.gif", 3, "c.jpg"},
      {40, "d", 4, "d.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    TAVIForm& form = MakeShown(c.Width, 10);
    DialogScript script;
    Run(form, c.Typed, c.Entry, script);
    EXPECT_TRUE(QFile::exists(dir + "/" + c.Written));
    // The form keeps the bare file name, without the folder.
    EXPECT_EQ(form.FSaveFileName, c.Written);
  }
}

TEST_F(SaveFrameCommandTest, TheEnglishEditionHasOneTitleAndAlwaysAppendsBmp)
{
  TAVIForm& form = MakeShown(40, 30, Edition::English);
  // The dialog keeps the entry picked last; picking the first one again
  // turns the name into a bitmap's.
  form.SaveDialog2->SetFilterIndex(2);
  DialogScript script;
  const DialogRecord record = Run(form, "e.gif", 1, script);
  EXPECT_EQ(record.Caption, "Save frame");
  EXPECT_TRUE(QFile::exists(dir + "/e.bmp"));
}

TEST_F(SaveFrameCommandTest, TheBitmapEntryLeavesTheNameBareUnderAnotherTitle)
{
  // The paint editor's title: the default extension completes the name.
  TAVIForm& form = MakeShown();
  // The dialog is executed directly here, not through the command, so its title, filter, name and
  // starting entry are all set by hand.
  form.FSaveFrameTitle = "Сохранить кадр";
  form.SaveDialog2->SetTitle(QStringLiteral("Сохранить кадр"));
  form.SaveDialog2->SetFilter(Txt("SaveFrameFilterJpeg"));
  form.SaveDialog2->SetFileName(dir + "/f.gif");
  form.SaveDialog2->SetFilterIndex(2);
  QString seen;
  // The form's own handler runs first and the box is read after it; read before, the box would
  // still show the name from before the change.
  form.SaveDialog2->OnTypeChange = [&](TObject* Sender) {
    form.SaveDialog2TypeChange(Sender);
    seen = form.SaveDialog2->EditText();
  };
  DialogScript script;
  // Entry 1 differs from the starting entry 2, which makes the type change happen; without a
  // change, seen would stay empty.
  script.Queue(DialogAnswer::Files({}, 1));
  ASSERT_TRUE(form.SaveDialog2->Execute());
  EXPECT_EQ(seen, "f");
}

TEST_F(SaveFrameCommandTest, TheExtensionChoosesTheFormatIgnoringCase)
{
  struct Case {
    const char* Name;
    QByteArray Magic;
  } const cases[] = {{"a.PNG", QByteArray("\x89PNG", 4)},
                     {"b.Gif", "GIF8"},
                     {"c.JPEG", QByteArray("\xFF\xD8", 2)},
                     {"d.jpg", QByteArray("\xFF\xD8", 2)},
                     {"e.BMP", "BM"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TAVIForm& form = MakeShown();
    DialogScript script;
    // Entry 0 leaves the filter alone, so the typed extension decides. The file is read back under
    // the typed name, capitals included.
    Run(form, c.Name, 0, script);
    EXPECT_TRUE(ReadFileBytes(dir + "/" + c.Name).startsWith(c.Magic));
  }
}

TEST_F(SaveFrameCommandTest, WithTheShowFlagClearedNoDialogShows)
{
  TAVIForm& form = MakeShown();
  form.FPngCompression = 3;
  bool shown = false;
  // Should a dialog show after all, it is cancelled, so the test fails on the flag and does not
  // hang in a modal loop.
  auto watch = WhenFormShownModal([&](TForm* window) {
    shown = true;
    window->SetModalResult(mrCancel);
  });
  DialogScript script;
  Run(form, "a.png", 0, script);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(QFile::exists(dir + "/a.png"));
}

TEST_F(SaveFrameCommandTest, TheOptionDialogShowsWhileItsFlagIsSetAndCancelWritesNothing)
{
  TAVIForm& form = MakeShown();
  form.FShowPngOptions = true;
  bool shown = false;
  auto watch = WhenFormShownModal([&](TForm* window) {
    // The cast makes the flag true for the PNG dialog alone; another form opening here would leave
    // it false.
    shown = dynamic_cast<TPNGForm*>(window) != nullptr;
    EXPECT_EQ(window->Caption(), "a.png");
    window->SetModalResult(mrCancel);
  });
  DialogScript script;
  Run(form, "a.png", 0, script);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(QFile::exists(dir + "/a.png"));
}

TEST_F(SaveFrameCommandTest, AnExistingFileIsReplacedWithoutAQuestion)
{
  TAVIForm& form = MakeShown();
  WriteFileBytes(dir + "/a.bmp", "old");
  DialogScript script;
  Run(form, "a.bmp", 0, script);
  // One record means that the save dialog was the sole dialog; a question about replacing the file
  // would be a second.
  EXPECT_EQ(script.Log().size(), 1u);
  EXPECT_TRUE(ReadFileBytes(dir + "/a.bmp").startsWith("BM"));
}

TEST_F(SaveFrameCommandTest, AnUnknownExtensionIsReportedAndNothingWritten)
{
  TAVIForm& form = MakeShown();
  DialogScript script;
  // The path is given in the answer itself, in place of the box's text; the second answer closes
  // the error box.
  script.Queue(DialogAnswer::Files({dir + "/a.tif"}));
  script.Queue(DialogAnswer::Button(IDOK));
  form.ActionSaveFrameExecute(nullptr);
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Text, "Неподдерживаемый файловый формат");
  EXPECT_EQ(script.Log()[1].Caption, "Ошибка");
  // The whole folder is listed, so a file written under another extension would be noticed too.
  EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
}

TEST_F(SaveFrameCommandTest, NoFrameOnlyRefreshesTheCommands)
{
  TAVIForm& form = MakeShown();
  // The frame itself stays in the form; what is missing is a selection. The command then opens
  // nothing and leaves the actions disabled.
  form.FSelection.clear();
  DialogScript script;
  form.ActionSaveFrameExecute(nullptr);
  EXPECT_TRUE(script.Log().empty());
  EXPECT_FALSE(form.ActionSaveFrame->Enabled());
  EXPECT_FALSE(form.ActionUp->Enabled());
}

TEST_F(SaveFrameCommandTest, ATargetThatCannotBeWrittenShowsTheExceptionBox)
{
  TAVIForm& form = MakeShown();
  // Asking for transparency gives the last check in the loop its point: after a failed save the
  // form's work bitmap must not be left transparent.
  form.FSaveGifTransparent = true;
  // A folder path that is a file cannot be written even by root; a folder
  // without write rights holding the file is tried too where that holds.
  WriteFileBytes(dir + "/file", "x");
  QStringList targets{dir + "/file/a.gif"};
  // Permission bits do not stop root, who could write into the locked folder, so that target is
  // left out. The old file has to be put there before the rights are taken away.
  if (::geteuid() != 0) {
    QDir().mkpath(dir + "/locked");
    WriteFileBytes(dir + "/locked/a.gif", "old");
    ::chmod(QFile::encodeName(dir + "/locked").constData(), 0555);
    targets << dir + "/locked/a.gif";
  }
  for (const QString& target : targets) {
    SCOPED_TRACE(target.toStdString());
    DialogScript script;
    script.Queue(DialogAnswer::Files({target}));
    script.Queue(DialogAnswer::Button(IDOK));
    SafeCall([&] { form.ActionSaveFrameExecute(nullptr); });
    ASSERT_EQ(script.Log().size(), 2u);
    EXPECT_EQ(script.Log()[1].Icon, MB_ICONERROR);
    // The cursor must be back to normal even though the save was cut short by the failure.
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_FALSE(form.FWorkBitmap->Transparent());
  }
  // Write rights come back first, since SetUp of a later run could not empty the folder without
  // them. The old content shows that the failed save did not touch the file.
  if (::geteuid() != 0) {
    ::chmod(QFile::encodeName(dir + "/locked").constData(), 0755);
    EXPECT_EQ(ReadFileBytes(dir + "/locked/a.gif"), "old");
  }
}

} // namespace
