// Cloning the selected frames: the copies of their files, where the clones
// stand, and what happens when a copy cannot be made.
#include "app/DataFolders.h"
#include "frames/CloneFiles.h"
#include "platform/Paths.h"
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

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A folder in which no file can be made while this lives, also for the
// super-user (who ignores the permission bits): the folder is made
// immutable where the file system allows it, else read-only.
class TLockedFolder {
public:
  explicit TLockedFolder(const QString& folder) : Folder(folder)
  {
    // Remembers which of the two ways took effect, because the destructor has to undo that same
    // one.
    Immutable = SetImmutable(true);
    if (!Immutable)
      QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  // Without this the folder would stay locked, and the next SetUp could not empty it.
  ~TLockedFolder()
  {
    if (Immutable)
      SetImmutable(false);
    else
      QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  // A copy's destructor would unlock the folder while the first object still counts on it.
  TLockedFolder(const TLockedFolder&) = delete;
  TLockedFolder& operator=(const TLockedFolder&) = delete;

  // Finds out by trying to make a file, since the permission bits say nothing about a super-user.
  // When the attempt succeeds the probe is removed again, so the folder is left as it was.
  bool Locked() const
  {
    QFile probe(Folder + "/probe");
    if (!probe.open(QIODevice::WriteOnly))
      return true;
    probe.remove();
    return false;
  }

private:
  bool SetImmutable(bool on) const
  {
    // The flags are read and set through an open descriptor of the folder itself, for which read
    // access is enough.
    const int fd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
      return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      // Changes one bit in the flags just read, so the folder's other flags survive. Setting this
      // bit needs a privilege ordinary users lack; for them the second ioctl fails and the
      // constructor falls back to the permission bits.
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }

  QString Folder;
  bool Immutable = false;
};

// Fixture with two folders: pics holds the frames' source files and is where clones are put first,
// and images is the project's work folder, which takes the copy when pics cannot.
class CloneFramesTest : public MainFormTest {
protected:
  // Both folders start empty, because a clip file left by an earlier test would shift the numbers
  // the clones get.
  void SetUp() override
  {
    pics = TestTempDir() + "/pics";
    images = TestTempDir() + "/images/";
    for (const QString& folder : {pics, images}) {
      QDir(folder).removeRecursively();
      QDir().mkpath(folder);
    }
  }

  // A list-view project whose frames are files "<name>" in the pictures
  // folder holding "bytes of <name>"; frame i has delay 10 * (i + 1).
  TAVIForm& MakeProject(const std::vector<QString>& names, bool panels = false)
  {
    TAVIForm& form = Make();
    form.FPanelsView = false;
    form.FOutputType = 1;
    form.FCloneBaseName = "clip";
    form.FWorkFolder = images;
    for (size_t i = 0; i < names.size(); ++i) {
      const QString path = pics + "/" + names[i];
      WriteFileBytes(path, "bytes of " + names[i].toUtf8());
      form.AppendFrame(TestFrame(path.toStdString(), static_cast<uint16_t>(10 * (i + 1)), 20, 15));
    }
    // The frames are already in the columns here. The Panels command builds its cells from them,
    // while the list view only needs its row count set to match.
    if (panels)
      form.ActionPanelsExecute(nullptr);
    else
      form.ListView1->Items()->SetCount(form.FrameCount());
    // Switched off so that finding it enabled later proves the command under test marked the
    // project as changed.
    form.ActionSaveProject->SetEnabled(false);
    return form;
  }

  static void Select(TAVIForm& form, std::deque<int32_t> frames)
  {
    // Sets the selection directly, without clicks, so in the Panels view the outlines have to be
    // shown by hand to agree with it.
    form.FSelection = std::move(frames);
    if (form.FPanelsView)
      for (const int i : form.FSelection)
        form.FSelectionShapes[i]->Show();
    form.UpdateActions(true);
  }

  QString Pic(const QString& name) const { return pics + "/" + name; }
  static std::vector<std::string> Names(const TAVIForm& form)
  {
    return {form.FFileNames.begin(), form.FFileNames.end()};
  }

  QString pics;
  QString images;
};

} // namespace

TEST(CloneFileNames, FirstFreeNumberAndASafeBaseName)
{
  const QString folder = TestTempDir() + "/names/";
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  EXPECT_EQ(FreeClonePath(folder, "clip", ".png"), folder + "clip_1.png");
  WriteFileBytes(folder + "clip_1.png", "x");
  QDir().mkpath(folder + "clip_2.png");
  WriteFileBytes(folder + "clip_3", "x");
  // Number 1 is taken by a file and 2 by a folder of that name. The file clip_3 has no extension,
  // so it does not block clip_3.png.
  EXPECT_EQ(FreeClonePath(folder, "clip", ".png"), folder + "clip_3.png");
  // With an empty extension only the exact name clip_1 counts, and the existing clip_1.png does
  // not take it.
  EXPECT_EQ(FreeClonePath(folder, "clip", ""), folder + "clip_1");

  EXPECT_EQ(CloneBaseName("clip"), "clip");
  // An empty name, a parent folder, separators and characters such as * or | make the whole name
  // fall back to "Clone"; it is not repaired piece by piece.
  for (const QString bad : {"", "..", "../up", "a/b", "a:b", "a*", "a|b", "a\"b"})
    EXPECT_EQ(CloneBaseName(bad), "Clone") << bad.toStdString();
}

TEST_F(CloneFramesTest, TheCloneIsAByteCopyInFrontOfItsSource)
{
  TAVIForm& form = MakeProject({"a.png", "b.png"});
  // Occupies number 1, so the clone must become clip_2.png and this file must keep its content.
  WriteFileBytes(Pic("clip_1.png"), "taken");
  form.SetSubImageIndex(0, 2);
  form.SetFlipMode(0, 3);
  form.SetStretchFlag(0, true);
  Select(form, {0});
  form.ActionCloneExecute(nullptr);

  ASSERT_EQ(form.FrameCount(), 3);
  EXPECT_EQ(Names(form), (std::vector<std::string>{Pic("clip_2.png").toStdString(), Pic("a.png").toStdString(),
                                                   Pic("b.png").toStdString()}));
  EXPECT_EQ(ReadFileBytes(Pic("clip_2.png")), ReadFileBytes(Pic("a.png")));
  EXPECT_EQ(ReadFileBytes(Pic("clip_1.png")), "taken");
  EXPECT_TRUE(form.FOwnFileFlags[0]);
  EXPECT_FALSE(form.FOwnFileFlags[1]);
  // Every other value is the source's, the sub-image index included.
  EXPECT_EQ(form.FSubImageIndexes[0], 2);
  EXPECT_EQ(form.FFlipModes[0], 3);
  EXPECT_TRUE(form.FStretchFlags[0]);
  EXPECT_EQ(form.FDelays[0], 10);
  EXPECT_EQ(form.FFrameRects[0], form.FFrameRects[1]);
  // The clone needs a bitmap object of its own, or changing one frame's picture would change the
  // other's.
  EXPECT_NE(form.FFrameBitmaps[0].get(), form.FFrameBitmaps[1].get());
  EXPECT_EQ(form.FSourceBitmaps[0]->Width(), 20);

  // The clone took place 0 and pushed its source to 1; the selection follows the source.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
  EXPECT_EQ(form.ListView1->Items()->Count(), 3);
  ASSERT_NE(form.ListView1->Selected(), nullptr);
  EXPECT_EQ(form.ListView1->Selected()->Index(), 1);
  EXPECT_FALSE(form.FCurrentBitmap->Empty());
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  EXPECT_TRUE(form.ColumnsInStep());
}

TEST_F(CloneFramesTest, SeveralFramesInAnySelectionOrder)
{
  TAVIForm& form = MakeProject({"f0.png", "f1.png", "f2.png", "f3.png", "f4.png"});
  Select(form, {3, 1});
  form.ActionCloneExecute(nullptr);
  const auto p = [this](const char* name) { return Pic(name).toStdString(); };
  // f3 is copied first and gets clip_1.png, then f1 gets clip_2.png. Inserting at the higher place
  // first keeps the lower index valid.
  EXPECT_EQ(Names(form), (std::vector<std::string>{p("f0.png"), p("clip_2.png"), p("f1.png"), p("f2.png"),
                                                   p("clip_1.png"), p("f3.png"), p("f4.png")}));
  EXPECT_EQ(ReadFileBytes(Pic("clip_1.png")), "bytes of f3.png");
  EXPECT_EQ(ReadFileBytes(Pic("clip_2.png")), "bytes of f1.png");
  // f1 stood at 1 and its own clone in front moves it to 2; the selection shrinks to that one
  // frame.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
}

TEST_F(CloneFramesTest, AReadOnlyFolderSendsTheCopyToTheImagesFolder)
{
  TAVIForm& form = MakeProject({"a.png"});
  Select(form, {0});
  {
    // The inner block limits the lock to the command, so the folder is writable again before the
    // checks.
    TLockedFolder locked(pics);
    if (!locked.Locked())
      GTEST_SKIP() << "the pictures folder cannot be made read-only here";
    form.ActionCloneExecute(nullptr);
  }
  ASSERT_EQ(form.FrameCount(), 2);
  EXPECT_EQ(form.FFileNames[0], (images + "clip_1.png").toStdString());
  EXPECT_EQ(ReadFileBytes(images + "clip_1.png"), "bytes of a.png");
  EXPECT_FALSE(FileExists(Pic("clip_1.png")));
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
}

TEST_F(CloneFramesTest, AnUnsafeBaseNameIsNotUsed)
{
  TAVIForm& form = MakeProject({"a.png"});
  form.FCloneBaseName = "../escaped";
  Select(form, {0});
  form.ActionCloneExecute(nullptr);
  ASSERT_EQ(form.FrameCount(), 2);
  EXPECT_EQ(form.FFileNames[0], Pic("Clone_1.png").toStdString());
  EXPECT_FALSE(FileExists(TestTempDir() + "/escaped_1.png"));
}

TEST_F(CloneFramesTest, AFrameWhoseFileCannotBeCopiedIsReportedAndNotCloned)
{
  TAVIForm& form = MakeProject({"a.png", "gone.png", "c.png"});
  // The file goes after the frame was added, so the frame still has its bitmaps and only the file
  // copy can fail.
  QFile::remove(Pic("gone.png"));
  Select(form, {2, 1});
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  form.ActionCloneExecute(nullptr);
  ASSERT_EQ(script.Log().size(), 1u);
  // The message names the images folder, the last place tried. Numbers are counted per folder: the
  // clone of c.png holds clip_1.png in pics, yet clip_1.png is still free in images.
  EXPECT_EQ(script.Log()[0].Text,
            QString("Не удалось скопировать файл %1 в %2").arg(Pic("gone.png"), images + "clip_1.png"));
  EXPECT_EQ(script.Log()[0].Caption, "Ошибка");
  EXPECT_EQ(Names(form), (std::vector<std::string>{Pic("a.png").toStdString(), Pic("gone.png").toStdString(),
                                                   Pic("clip_1.png").toStdString(), Pic("c.png").toStdString()}));
  // c.png moved from 2 to 3 behind its clone; gone.png got no clone and stays at 1, outside the
  // new selection.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{3}));

  // Nothing cloned at all: frames and selection stay as they were.
  script.Queue(DialogAnswer::Button(IDOK));
  Select(form, {1});
  // Switched off again, so the check below speaks for the second run alone.
  form.ActionSaveProject->SetEnabled(false);
  form.ActionCloneExecute(nullptr);
  EXPECT_EQ(form.FrameCount(), 4);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
}

TEST_F(CloneFramesTest, StoppingAtTheFolderQuestionKeepsAndShowsTheClonesMade)
{
  TAVIForm& form = MakeProject({"gone.png", "b.png"});
  QFile::remove(Pic("gone.png"));
  // No images folder, and none can be made: the user is asked for one.
  form.FWorkFolder = TestTempDir() + "/nowhere";
  const QString data = GetDataFolder(form.FVersionText, "");
  ASSERT_NE(data, DataFolderError);
  // A plain file under the folder's name keeps the images folder from being created there, which
  // forces the question to the user.
  WriteFileBytes(data + "blocked", "a file where the folder should be");
  form.FImagesFolderName = "blocked";
  Select(form, {0, 1});
  DialogScript script;
  script.Queue(DialogAnswer::Cancel());
  form.ActionCloneExecute(nullptr);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Kind, DialogKind::Folder);
  // b.png keeps its clone although gone.png stands before it in the selection and the question was
  // cancelled.
  EXPECT_EQ(Names(form), (std::vector<std::string>{Pic("gone.png").toStdString(), Pic("clip_1.png").toStdString(),
                                                   Pic("b.png").toStdString()}));
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  EXPECT_EQ(form.ListView1->Items()->Count(), 3);
  EXPECT_FALSE(form.FCurrentBitmap->Empty());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  // The data folder lies outside the fixture's two folders, so SetUp would not clear this file
  // away.
  QFile::remove(data + "blocked");
}

TEST_F(CloneFramesTest, InThePanelsViewEveryCellIsRewritten)
{
  TAVIForm& form = MakeProject({"a.png", "b.png", "c.png"}, true);
  Select(form, {2, 0});
  form.ActionCloneExecute(nullptr);
  ASSERT_EQ(form.FrameCount(), 5);
  ASSERT_TRUE(form.CellsInStep(5));
  // Frames 0 and 2 of the delays 10, 20, 30 are doubled, which gives five cells.
  const std::vector<int> delays = {10, 10, 20, 30, 30};
  std::vector<bool> outlines;
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(form.FDelays[k], delays[k]);
    EXPECT_EQ(form.FDelayPanels[k]->Caption(), QString("%1 мсек").arg(delays[k]));
    outlines.push_back(form.FSelectionShapes[k]->Visible());
  }
  // Cells 2 and 0 were outlined before the command; only the source of the first clone, now at 1,
  // may be outlined afterwards.
  EXPECT_EQ(outlines, (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
  // A cell takes its height plus a gap of 4, and one more gap closes the column.
  EXPECT_EQ(form.ScrollBox2->VertScrollBar()->Range(), 5 * (form.FCellHeight + 4) + 4);
  // The view scrolls to the cell before the selected one: cell 1 is selected, so cell 0 gives the
  // position.
  EXPECT_EQ(form.ScrollBox2->VertScrollBar()->Position(), 0 * (form.FCellHeight + 4) + 4);
  EXPECT_TRUE(form.ActionClone->Enabled());
  EXPECT_TRUE(form.ActionUp->Enabled());
}

TEST_F(CloneFramesTest, PastThePanelsLimitTheListViewTakesOver)
{
  TAVIForm& form = MakeProject({"a.png", "b.png"}, true);
  // The two frames just fit the limit, so the third, made by cloning, goes past it and brings up
  // one message.
  form.FMaxPanelFrames = 2;
  Select(form, {1});
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  form.ActionCloneExecute(nullptr);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_FALSE(form.FPanelsView);
  EXPECT_FALSE(form.ActionPanels->Enabled());
  EXPECT_EQ(form.ListView1->Items()->Count(), 3);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  ASSERT_NE(form.ListView1->Selected(), nullptr);
  EXPECT_EQ(form.ListView1->Selected()->Index(), 2);
}
