// The batch commands: sorting, inserting, dropping, folders and the frames
// handed over by other tools.
#include "app/CloseRequest.h"
#include "app/PrivateMessages.h"
#include "frames/AddFileOrder.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Messages.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/common/GifRefusalFiles.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QTimer>

namespace {

// Runs batches of small real picture files through the main form and checks the resulting frame
// order, the current frame, the enabled actions and the dialogs shown. Files are written to a
// folder of the test's own, and a form is prepared by Project or, where the edition matters, by
// Make. The second argument of AddFileBatch tells where the files come from: 0 for chosen, 1 for
// dropped, 2 for inserting before the current frame. Expected messages are answered by a
// DialogScript, which must exist before the call that shows them, and its log is read afterwards.
class AddCommandsTest : public MainFormTest {
protected:
  void SetUp() override
  {
    dir = TestTempDir() + "/batch";
    // Leftovers of an earlier test would turn up in the folder scan, which compares the whole
    // list.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }

  TAVIForm& Project()
  {
    TAVIForm& form = Make();
    form.FPanelsView = false;
    form.FOutputType = 0;
    // With a fixed 20 x 20 canvas, the first picture does not set the project's size; a test that
    // wants that turns FAutoSize on again.
    form.FAutoSize = false;
    form.FFrameWidth = 20;
    form.FFrameHeight = 20;
    form.FAviFrameTime = 40;
    form.FGifDelay = 100;
    return form;
  }

  QString Png(const QString& name) const
  {
    QImage image(6, 5, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString path = dir + "/" + name;
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
  }

  // Reduces the stored paths to bare file names in frame order, so tests can compare order without
  // the temporary folder.
  static QStringList Names(const TAVIForm& form)
  {
    QStringList names;
    for (const std::string& name : form.FFileNames)
      names << QFileInfo(QString::fromStdString(name)).fileName();
    return names;
  }

  QString dir;
};

} // namespace

TEST(AddFileOrderTest, SortsIgnoringCaseOrReverses)
{
  const QStringList received = {"/p/b.png", "/p/A.png", "/p/c.png"};
  QStringList names = received;
  SortAddedFiles(names, 0);
  // Order 0 leaves the files as they were received.
  EXPECT_EQ(names, received);
  SortAddedFiles(names, 1);
  EXPECT_EQ(names, (QStringList{"/p/A.png", "/p/b.png", "/p/c.png"}));
  // Starts again from the unsorted list. Order 2 sorts downwards and does not just turn the list
  // round, which would give c, A, b.
  names = received;
  SortAddedFiles(names, 2);
  EXPECT_EQ(names, (QStringList{"/p/c.png", "/p/b.png", "/p/A.png"}));
}

TEST(AddFileOrderTest, AFolderIsListedInNameOrderLetterCaseIgnored)
{
  // The names pin down the ties: "10" comes before "9" because digits are compared as characters,
  // "A" before "a" although received after it, "b.png" before "B2.png" because the dot precedes
  // the digit, and "_" after the letters because they are compared as capitals.
  QStringList names = {"b.png", "a.png", "_x.png", "A.png", "10.png", "9.png", "B2.png", "\u00e9.png"};
  SortFolderNames(names);
  // Capitals compared code by code: digits, letters, "_", then other scripts.
  EXPECT_EQ(names, (QStringList{"10.png", "9.png", "A.png", "a.png", "b.png", "B2.png", "_x.png", "\u00e9.png"}));
}

TEST_F(AddCommandsTest, SortedBatchEndsOnTheLastFrameAndMarksTheProjectModified)
{
  for (int order : {1, 2}) {
    SCOPED_TRACE(order);
    TAVIForm& form = Project();
    form.FAddSortOrder = order;
    // Switched off first, so that finding it enabled below proves the batch did it.
    form.ActionSaveProject->SetEnabled(false);
    form.AddFileBatch({Png("b.png"), Png("A.png"), Png("c.png")}, 0);
    EXPECT_EQ(Names(form),
              order == 1 ? (QStringList{"A.png", "b.png", "c.png"}) : (QStringList{"c.png", "b.png", "A.png"}));
    // The last of three frames is current, whichever file the order put there, so it can move up
    // but not down.
    EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
    EXPECT_TRUE(form.ActionSaveProject->Enabled());
    EXPECT_FALSE(form.ActionDown->Enabled());
    EXPECT_TRUE(form.ActionUp->Enabled());
  }
}

// Ctrl+A on the window with GIFs that hold no image among the files chosen:
// each is told, naming the file and why, in the edition's words; the
// pictures are added.
TEST_F(AddCommandsTest, GifsWithoutAnImageAmongTheChosenFilesAreEachToldAndThePicturesAdded)
{
  for (const Edition edition : {Edition::Russian, Edition::English}) {
    SCOPED_TRACE(edition == Edition::English ? "English" : "Russian");
    TAVIForm& form = Make(edition);
    form.FPanelsView = false;
    form.FAutoSize = false;
    form.FFrameWidth = 20;
    form.FFrameHeight = 20;
    // Files stay in the order chosen, so the messages come in the order of the refused list and
    // can be matched by index.
    form.FAddSortOrder = 0;
    form.ActionAdd->SetEnabled(true);
    const std::vector<GifRefusalFiles::TRefused> refused = GifRefusalFiles::WithoutAnImage();
    QStringList chosen;
    for (size_t i = 0; i < refused.size(); ++i) {
      // Each file gets a name of its own, since the message must name the right one.
      chosen << dir + QStringLiteral("/none%1.gif").arg(i);
      WriteFileBytes(chosen.back(), refused[i].Bytes);
    }
    // The good picture comes last, so it is added only if the batch goes on after every refusal.
    chosen << Png("ok.png");
    DialogScript script;
    // The first answer serves the file dialog; one OK for each refused GIF follows.
    script.Queue(DialogAnswer::Files(chosen));
    for (size_t i = 0; i < refused.size(); ++i)
      script.Queue(DialogAnswer::Button(IDOK));
    form.Show();
    QWidget* window = form.FrameWindow();
    window->activateWindow();
    // Keyboard shortcuts work only in the active window, so the key must wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    // Entry 0 is the file dialog, so the message for refused file i is entry i + 1. The size must
    // hold before the loop indexes the log.
    ASSERT_EQ(script.Log().size(), refused.size() + 1);
    for (size_t i = 0; i < refused.size(); ++i) {
      SCOPED_TRACE(refused[i].Name);
      EXPECT_EQ(script.Log()[i + 1].Text, GifRefusalFiles::RefusalText(edition, chosen[static_cast<qsizetype>(i)],
                                                                         refused[i]));
      EXPECT_EQ(script.Log()[i + 1].Caption, edition == Edition::English ? "Error" : "Ошибка");
    }
    EXPECT_EQ(Names(form), QStringList{"ok.png"});
    EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
  }
}

TEST_F(AddCommandsTest, ProgressBarAboveTenDroppedOrFourChosenFiles)
{
  TAVIForm& form = Project();
  QStringList files;
  for (int i = 0; i < 11; ++i)
    files << Png(QString("f%1.png").arg(i));
  // The result tells whether the batch had a progress bar. Dropped files need more than 10 and
  // chosen files more than 4; the size of the batch decides, not the frames already in the
  // project.
  EXPECT_TRUE(form.AddFileBatch(files, 1));
  EXPECT_FALSE(form.AddFileBatch(files.mid(0, 10), 1));
  EXPECT_TRUE(form.AddFileBatch(files.mid(0, 5), 0));
  EXPECT_FALSE(form.AddFileBatch(files.mid(0, 4), 0));
}

TEST_F(AddCommandsTest, InsertPutsTheBlockBeforeTheCurrentFrame)
{
  TAVIForm& form = Project();
  form.AddFileBatch({Png("A.png"), Png("B.png"), Png("C.png")}, 0);
  // B is current, so the sorted block x, y goes in at index 1 and its last frame, y, ends up at 1
  // + 2 - 1 = 2.
  form.FSelection = {1};
  form.FAddSortOrder = 1;
  form.AddFileBatch({Png("y.png"), Png("x.png")}, 2);
  EXPECT_EQ(Names(form), (QStringList{"A.png", "x.png", "y.png", "B.png", "C.png"}));
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
}

TEST_F(AddCommandsTest, InsertingNothingBeforeTheFirstFrameKeepsItCurrent)
{
  TAVIForm& form = Project();
  form.AddFileBatch({Png("A.png"), Png("B.png")}, 0);
  form.FSelection = {0};
  // The batch yields no frame. Counting to the last inserted frame would give 0 + 0 - 1 = -1, so
  // the selection has to stay where it was.
  form.AddFileBatch({dir + "/notes.txt"}, 2);
  EXPECT_EQ(form.FrameCount(), 2);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
}

TEST_F(AddCommandsTest, ADroppedTextFileIsReportedOnceAndThePicturesAdded)
{
  TAVIForm& form = Project();
  const QString text = dir + "/notes.txt";
  WriteFileBytes(text, "hello");
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  // The text file stands between the pictures, so both the frame before it and the one after it
  // are checked.
  form.WMDropFiles({Png("a.png"), text, Png("b.png")});
  EXPECT_EQ(form.FrameCount(), 2);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Неподдерживаемый файловый формат");
  EXPECT_EQ(script.Log()[0].Caption, "Ошибка");
}

TEST_F(AddCommandsTest, AFileThatFailsMidBatchIsSkippedAndTheRestShown)
{
  TAVIForm& form = Project();
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  // The missing file has a picture's extension, so it passes as a picture and fails only when it
  // is read.
  form.AddFileBatch({Png("a.png"), dir + "/missing.png", Png("b.png")}, 0);
  EXPECT_EQ(Names(form), (QStringList{"a.png", "b.png"}));
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  EXPECT_EQ(script.Log().size(), 1u);
}

TEST_F(AddCommandsTest, FolderScanTakesEnabledTypesOfRegularFilesOnly)
{
  TAVIForm& form = Project();
  form.FAddJpg = false;
  // The contents are no real pictures: the scan goes by name and type alone. It takes the
  // extension in either case, leaves out the switched-off jpg and the text file, and skips c.png
  // because it is a folder.
  WriteFileBytes(dir + "/a.BMP", "x");
  WriteFileBytes(dir + "/b.jpg", "x");
  WriteFileBytes(dir + "/d.txt", "x");
  QDir().mkpath(dir + "/c.png");
  WriteFileBytes(dir + "/C.bmp", "x");
  WriteFileBytes(dir + "/b.bmp", "x");
  QStringList list;
  // The folder is passed with its closing slash, and the paths come back with a single one.
  form.CollectFolderImages(dir + "/", list);
  EXPECT_EQ(list, (QStringList{dir + "/a.BMP", dir + "/b.bmp", dir + "/C.bmp"}));
}

TEST_F(AddCommandsTest, HandedOverFilesAreAppendedAndTheLastIsCurrent)
{
  TAVIForm& form = Project();
  form.FAutoSize = true;
  form.FConverterFrameFile = Png("frame.png");
  form.FConverterFrameExt = ".jpg"; // the setting chooses the adder, not the name
  // Result starts at 0, so the 1 found below was set by the handler.
  TMessage message{WM_ADDFROMAVIEDITOR, 0, 0, 0};
  form.Dispatch(message);
  ASSERT_EQ(form.FrameCount(), 1);
  EXPECT_EQ(message.Result, 1); // taken: the converter keeps the file
  // The project sizes itself here, so the 6 x 5 picture replaces the width of 20.
  EXPECT_EQ(form.FFrameWidth, 6);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{0}));
  EXPECT_FALSE(form.ActionUp->Enabled());
}

TEST_F(AddCommandsTest, TheConvertersFrameHandedOverAtACloseAddsNothing)
{
  TAVIForm& form = Project();
  // Marks the project as unmodified; a frame wrongly added would enable the action and bring up
  // the question at the close.
  form.ActionSaveProject->SetEnabled(false);
  form.FConverterFrameFile = Png("frame.png");
  form.FConverterFrameExt = ".png";
  {
    // The close box while some work holds the close back: the frame comes
    // while the close waits for it.
    TCloseWaits waits(&form);
    form.Close();
    ASSERT_TRUE(CloseRequested(form));
    // Zero tells the sender that the frame was not taken.
    EXPECT_EQ(SendMessage(form.Handle(), WM_ADDFROMAVIEDITOR, 0, 0), 0);
    EXPECT_EQ(form.FrameCount(), 0);
    EXPECT_FALSE(form.ActionSaveProject->Enabled());
  }
  // Nothing changed: the close goes through without a question.
  DialogScript script;
  // The close finishes from the event loop once the wait has ended, so the test keeps processing
  // events until it does.
  QTRY_VERIFY_WITH_TIMEOUT(form.FClosing, 20000);
  // No answer was queued, and the empty log shows that no question came.
  EXPECT_TRUE(script.Log().empty());
}

TEST_F(AddCommandsTest, ACloseDuringTheBatchAsksAtOnceAndCancelAddsTheRest)
{
  TAVIForm& form = Project();
  form.ActionSaveProject->SetEnabled(true); // a modified project
  const QStringList files = {Png("a.png"), Png("b.png"), Png("c.png")};
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDCANCEL));
  // The close box while the first picture is being added.
  bool closedAtOnce = true;
  // The timer fires when the batch first lets events run, which puts the close inside
  // AddFileBatch.
  QTimer::singleShot(0, &form, [&] {
    form.Close();
    closedAtOnce = form.FClosing;
  });
  form.AddFileBatch(files, 0);
  // The flag starts as true, so this also fails if the timer never ran during the batch.
  EXPECT_FALSE(closedAtOnce);
  // The question came while the batch waited; Cancel let it go on to the end.
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Сохранить изменения в проекте?");
  EXPECT_EQ(Names(form), (QStringList{"a.png", "b.png", "c.png"}));
  // Cancel withdraws the request altogether; otherwise the project would close once the batch was
  // over.
  EXPECT_FALSE(CloseRequested(form));
  EXPECT_FALSE(form.FClosing);
}

TEST_F(AddCommandsTest, ACloseDuringTheBatchAnsweredNoClosesWithoutAskingAgain)
{
  TAVIForm& form = Project();
  form.ActionSaveProject->SetEnabled(true);
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDNO));
  QTimer::singleShot(0, &form, [&] { form.Close(); });
  form.AddFileBatch({Png("a.png"), Png("b.png"), Png("c.png")}, 0);
  // Stopped at its next picture; the close comes once the batch is over.
  EXPECT_LT(form.FrameCount(), 3);
  // The answer was given during the batch, but the form closes only after AddFileBatch has
  // returned and events run again.
  QTRY_VERIFY_WITH_TIMEOUT(form.FClosing, 20000);
  // The single entry shows that the No given during the batch also counts for the close that
  // follows.
  EXPECT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(form.FrameCount(), 0);
}
