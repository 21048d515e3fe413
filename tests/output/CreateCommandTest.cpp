// The create command: the output dialog and its extensions, the options
// dialogs' results, the done dialog, and failures.
#include "gif/GIFImage.h"
#include "output/AniGIFForm.h"
#include "output/CreateAndSave.h"
#include "output/FormConfirm.h"
#include "platform/AviFile.h"
#include "platform/ReplacingFile.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/common/AviInspect.h"
#include "tests/output/CreateTestSupport.h"

#include <QFileInfo>

namespace {

// Drives CreateAndSave without a user: file dialog and message box answers wait in a DialogScript,
// forms are handled by watches, and the results are read from the form's fields and the test's
// folder. The answers and the first watch must be in place before the call, because the windows
// come up inside it.
class CreateCommandTest : public CreateTest {
protected:
  // MakeProject leaves both options dialogs off, so a test that wants one sets its flag after this
  // call. The default two frames get the colours 0x203040 and 0x406080, so neighbouring frames
  // differ.
  TAVIForm& MakeWithFrames(int type, int count = 2)
  {
    TAVIForm& form = MakeProject(type, 16, 12);
    form.FGifColorMethod = 1;
    for (int i = 0; i < count; ++i)
      form.AppendFrame(SolidFrame(16, 12, 0x203040 * static_cast<TColor>(i + 1)));
    return form;
  }

  // Runs the command answering the file dialog with the preset name and
  // the filter (1 AVI, 2 GIF), then `messages` boxes with OK; the done
  // dialog, when it comes, is counted, its size text kept, and closed.
  void Run(TAVIForm& form, const QString& name, int filter, DialogScript& script, int messages = 0)
  {
    form.SaveDialog1->SetFileName(Path(name));
    // The empty list leaves the preset name standing. This answer is queued first because the file
    // dialog is the first window to take one; the boxes follow it.
    script.Queue(DialogAnswer::Files({}, filter));
    for (int i = 0; i < messages; ++i)
      script.Queue(DialogAnswer::Button(IDOK));
    // Reset here because a test may call Run more than once, and each count must belong to its own
    // run.
    doneCount = 0;
    done = WatchDone();
    CreateAndSave(&form);
  }

  TModalWatch WatchDone()
  {
    return WhenFormShownModal([this](TForm* window) {
      auto* confirm = dynamic_cast<TFormConfirm*>(window);
      // A fatal assertion leaves just this lambda, not the test: the unexpected window gets no
      // click and doneCount stays as it was.
      ASSERT_NE(confirm, nullptr) << window->ClassName() << " came before the done dialog";
      ++doneCount;
      // Read before the click, while the dialog is still open.
      doneSize = confirm->Label1->Caption();
      confirm->XiButton1->Click();
    });
  }

  TModalWatch done;
  int doneCount = 0;
  QString doneSize;
};

TEST_F(CreateCommandTest, TheFilterGivesTheTypedNameItsExtension)
{
  TAVIForm& form = MakeWithFrames(1);
  DialogScript script;
  Run(form, "clip", 2, script);
  EXPECT_EQ(script.Log().at(0).Caption, "Сохранить в AVI или GIF файл");
  EXPECT_TRUE(QFile::exists(Path("clip.gif")));
  EXPECT_EQ(form.FOutputFileName, Path("clip.gif"));
  EXPECT_EQ(form.FSaveFileName, "clip.gif");
  EXPECT_TRUE(doneCount == 1);
  // The dialog comes back on the GIF filter with that name; the AVI filter
  // turns it into an AVI.
  DialogScript again;
  // clip.gif is still there from the first run, but the name becomes clip.avi, which is new, so no
  // question about replacing a file needs an answer.
  Run(form, "clip.gif", 1, again);
  EXPECT_TRUE(QFile::exists(Path("clip.avi")));
  EXPECT_TRUE(AviInspect(ReadFileBytes(Path("clip.avi"))).Valid);
}

TEST_F(CreateCommandTest, TheWholeExtensionIsReplaced)
{
  // What is cut runs from the last dot of the file name: "x.jpeg" loses all four letters,
  // "many.dots.avi" keeps "many.dots", and the dot in "dir.d/name" belongs to the folder, so the
  // extension is added instead.
  struct Case {
    const char* Typed;
    int Filter;
    const char* Expected;
  } const cases[] = {
      {"clip", 2, "clip.gif"},
      {"clip.gif", 1, "clip.avi"},
      {"x.jpeg", 1, "x.avi"},
      {"x.jpeg", 2, "x.gif"},
      {"a.b", 1, "a.avi"},
      {"dir.d/name", 2, "dir.d/name.gif"},
      {"many.dots.avi", 2, "many.dots.gif"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithOutputExtension(c.Typed, c.Filter), c.Expected) << c.Typed;
}

TEST_F(CreateCommandTest, ADialogOfAnotherTitleIsLeftAlone)
{
  TAVIForm& form = MakeWithFrames(1);
  TSaveDialog other;
  other.SetTitle(QStringLiteral("Другой"));
  other.SetFileName(Path("keep.jpeg"));
  // The main form's own handlers are attached to a foreign dialog, so the title is what tells them
  // apart. If they acted here, type 2 would turn keep.jpeg into keep.gif.
  other.OnShow = [&](TObject* Sender) { form.SaveDialog1Show(Sender); };
  other.OnTypeChange = [&](TObject* Sender) { form.SaveDialog1TypeChange(Sender); };
  DialogScript script;
  script.Queue(DialogAnswer::Files({}, 2));
  other.SetFilter(QStringLiteral("A(*.avi)|*.avi|G(*.gif)|*.gif"));
  ASSERT_TRUE(other.Execute());
  EXPECT_EQ(QFileInfo(other.FileName()).fileName(), "keep.jpeg");
}

TEST_F(CreateCommandTest, WithBothShowFlagsClearedTheDoneDialogIsTheFirstWindow)
{
  for (const int filter : {1, 2}) {
    // An AVI project for both types: the type chosen in the dialog decides the format written, not
    // the project's.
    TAVIForm& form = MakeWithFrames(0);
    DialogScript script;
    Run(form, filter == 1 ? "a.avi" : "a.gif", filter, script);
    EXPECT_TRUE(doneCount == 1) << filter;
    const qint64 size = QFileInfo(Path(filter == 1 ? "a.avi" : "a.gif")).size();
    // Compared with the size on disk, so the dialog has to report the finished file.
    EXPECT_EQ(doneSize, QStringLiteral("Размер: %1 bytes.").arg(size));
    EXPECT_TRUE(form.FGifImage->Empty());
  }
}

TEST_F(CreateCommandTest, CancelInTheGifOptionsWritesNothingAndEmptiesTheImage)
{
  TAVIForm& form = MakeWithFrames(1);
  form.FShowAnimGifOptions = true;
  form.ActionSaveProject->SetEnabled(false);
  form.SaveDialog1->SetFileName(Path("c.gif"));
  DialogScript script;
  script.Queue(DialogAnswer::Files({}, 2));
  bool previewed = false;
  auto watch = WhenFormShownModal([&](TForm* window) {
    auto* options = dynamic_cast<TAniGIFForm*>(window);
    ASSERT_NE(options, nullptr);
    // Both frames are already in the image while the options are open, so it is built before the
    // dialog and must be emptied again on Cancel.
    previewed = form.FGifImage->Images().GetCount() == 2;
    // Changed just before Cancel, to show that the choice is dropped: FGifMerge must still be
    // false afterwards.
    options->XPCheckBox2->SetChecked(true);
    options->XiButton2->Click();
  });
  CreateAndSave(&form);
  EXPECT_TRUE(previewed);
  EXPECT_FALSE(QFile::exists(Path("c.gif")));
  EXPECT_TRUE(form.FGifImage->Empty());
  EXPECT_FALSE(form.FGifMerge);
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
}

TEST_F(CreateCommandTest, WhatTheGifOptionsChangeMarksOnlyAGifProject)
{
  // The save action stands for "modified" and starts disabled. Merging enables it in a GIF project
  // (type 1); the same choice in an AVI project (type 0) does not, though the value is stored in
  // both.
  struct Case {
    int Type;
    bool Merge;
    bool Modified;
  } const cases[] = {{1, false, false}, {1, true, true}, {0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.Type << " merge " << c.Merge);
    TAVIForm& form = MakeWithFrames(c.Type);
    form.FShowAnimGifOptions = true;
    form.ActionSaveProject->SetEnabled(false);
    // Gives o10.gif, o11.gif and o01.gif. With a name per case, the check for the file can't be
    // met by one left from an earlier case.
    const QString name = QStringLiteral("o%1%2.gif").arg(c.Type).arg(c.Merge);
    form.SaveDialog1->SetFileName(Path(name));
    DialogScript script;
    script.Queue(DialogAnswer::Files({}, 2));
    auto watch = WhenFormShownModal([&](TForm* window) {
      auto* options = dynamic_cast<TAniGIFForm*>(window);
      ASSERT_NE(options, nullptr);
      // The loop count alone does not count as a change.
      options->XPCheckBox7->SetChecked(false);
      options->CSpinEdit1->SetValue(3);
      options->XPCheckBox2->SetChecked(c.Merge);
      // Armed once the options form is already up, so that it waits for the window after it, and
      // before the click that lets the command go on.
      done = WatchDone();
      options->XiButton1->Click();
    });
    CreateAndSave(&form);
    EXPECT_EQ(form.ActionSaveProject->Enabled(), c.Modified);
    EXPECT_EQ(form.FGifLoopCount, 3);
    EXPECT_EQ(form.FGifMerge, c.Merge);
    EXPECT_FALSE(form.FChanged);
    EXPECT_TRUE(QFile::exists(Path(name)));
  }
}

TEST_F(CreateCommandTest, AFailedGifSaveIsShownAndTheCommandEndsInOrder)
{
  TAVIForm& form = MakeWithFrames(1);
  form.FShowAnimGifOptions = true;
  form.ActionSaveProject->SetEnabled(false);
  WriteFileBytes(Path("plain"), "x");
  // A folder that cannot exist: under a file.
  form.SaveDialog1->SetInitialDir(Path("plain"));
  form.SaveDialog1->SetFileName(Path("plain/g.gif"));
  DialogScript script;
  script.Queue(DialogAnswer::Files({}, 2));
  script.Queue(DialogAnswer::Button(IDOK));
  auto watch = WhenFormShownModal([&](TForm* window) {
    auto* options = dynamic_cast<TAniGIFForm*>(window);
    ASSERT_NE(options, nullptr);
    options->XPCheckBox2->SetChecked(true);
    done = WatchDone();
    options->XiButton1->Click();
  });
  CreateAndSave(&form);
  // The file dialog and the error box, in that order. The assertion is fatal because the next line
  // reads the second entry.
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Icon, MB_ICONERROR);
  EXPECT_EQ(doneCount, 0);
  // The image is emptied after a failure too, while the options accepted before the save stay in
  // force.
  EXPECT_TRUE(form.FGifImage->Empty());
  EXPECT_TRUE(form.FGifMerge);
  EXPECT_TRUE(form.ActionSaveProject->Enabled()) << "the accepted options still mark the project";
  EXPECT_FALSE(form.FChanged);
}

TEST_F(CreateCommandTest, AFullDiskLeavesNoFileAndNoDoneDialog)
{
  for (const int filter : {1, 2}) {
    SCOPED_TRACE(filter);
    TAVIForm& form = MakeWithFrames(1);
    ReplacingFile::SetStreamFilterForTest([](TStream& file) { return std::make_unique<FullDiskStream>(file, 100); });
    DialogScript script;
    Run(form, filter == 1 ? "f.avi" : "f.gif", filter, script, 1);
    // The filter is static and would outlive this test, so it is removed as soon as the command
    // returns.
    ReplacingFile::SetStreamFilterForTest(nullptr);
    EXPECT_EQ(doneCount, 0);
    EXPECT_EQ(script.Log().size(), 2u);
    // No file of any name may remain, which also rules out a partly written one.
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
  }
}

TEST_F(CreateCommandTest, AnUnwritableFolderIsReportedWithNoDoneDialog)
{
  for (const int filter : {1, 2}) {
    SCOPED_TRACE(filter);
    TAVIForm& form = MakeWithFrames(1);
    WriteFileBytes(Path("plain"), "x");
    // A folder that cannot exist: under a file.
    form.SaveDialog1->SetInitialDir(Path("plain"));
    DialogScript script;
    Run(form, filter == 1 ? "plain/f.avi" : "plain/f.gif", filter, script, 1);
    EXPECT_EQ(doneCount, 0);
    ASSERT_EQ(script.Log().size(), 2u);
    // The exact text is checked for AVI here; the GIF wording has its own test in
    // CreatedFilesTest.
    if (filter == 1) {
      EXPECT_EQ(script.Log()[1].Text, "Не удаётся создать файл " + Path("plain/f.avi"));
    }
  }
}

TEST_F(CreateCommandTest, AChangedProjectSizeResetsTheCodecAndWritesUncompressed)
{
  TAVIForm& form = MakeWithFrames(0);
  // The project is 16 wide, so this remembered width no longer matches; the height still does. One
  // differing side is enough for the reset.
  form.FAviOptionsWidth = 640;
  form.FAviCodecName = QStringLiteral("MJPG");
  form.FAviBitsPerPixel = 8;
  form.FAviCompressOptions.fccType = streamtypeVIDEO;
  form.FAviCompressOptions.fccHandler = MakeFourCC('M', 'J', 'P', 'G');
  DialogScript script;
  Run(form, "r.avi", 1, script);
  EXPECT_EQ(form.FAviCodecName, "без сжатия");
  EXPECT_EQ(form.FAviBitsPerPixel, 24);
  EXPECT_EQ(form.FAviOptionsWidth, 16);
  EXPECT_EQ(form.FAviOptionsHeight, 12);
  EXPECT_EQ(form.FAviCompressOptions.fccHandler, 0u);
  const AviInspect avi(ReadFileBytes(Path("r.avi")));
  ASSERT_TRUE(avi.Valid);
  // Offset 16 of the BITMAPINFOHEADER is biCompression, so the file itself is checked, not just
  // the form's fields.
  EXPECT_EQ(AviInspect::U32(avi.Streams.at(0).Strf, 16), 0u) << "BI_RGB";
  EXPECT_TRUE(doneCount == 1);
}

TEST_F(CreateCommandTest, SoundOnWithTheWavMissingStillEndsDone)
{
  TAVIForm& form = MakeWithFrames(0);
  form.FAddSound = true;
  form.FWavFile = Path("none.wav");
  DialogScript script;
  Run(form, "s.avi", 1, script, 1);
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Text, "Не найден звуковой файл: " + Path("none.wav"));
  // The one stream left is the video: missing sound costs a message box, not the file.
  EXPECT_EQ(AviInspect(ReadFileBytes(Path("s.avi"))).Streams.size(), 1u);
  EXPECT_TRUE(doneCount == 1);
}

TEST_F(CreateCommandTest, CancelInTheFileDialogDoesNothing)
{
  TAVIForm& form = MakeWithFrames(1);
  // Enabled beforehand, so that a cancelled command which cleared the mark would be noticed.
  form.ActionSaveProject->SetEnabled(true);
  DialogScript script;
  script.Queue(DialogAnswer::Cancel());
  CreateAndSave(&form);
  EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

} // namespace
