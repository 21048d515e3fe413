// Opening damaged, cut and incomplete projects: every intact frame is
// rebuilt, what is missing is named, and opening alone never changes the file.
#include "tests/app/ProjectTestSupport.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"

#include <QFile>

namespace {

// The messages that opening a project leaves in the main window's log, one string for each line.
QStringList LogLines(TAVIForm& form) { return form.Memo1->Lines()->ToStringList(); }

// The paths of the loaded frames in frame order. A skipped entry leaves no gap, so position i need
// not match entry i + 1 of the file.
QStringList FileNames(const TAVIForm& form)
{
  QStringList names;
  for (int i = 0; i < form.FrameCount(); ++i)
    names << QString::fromStdString(form.FFileNames[i]);
  return names;
}

// Opens the project as the user does: the open command and its dialog.
void Open(TAVIForm& form, const QString& path)
{
  // The answer must be queued before the click, which opens the file dialog. A log of exactly one
  // entry shows that no further dialog came up, so damage is reported in the log and not in a
  // message box.
  DialogScript script;
  script.Queue(DialogAnswer::Files({path}));
  form.ToolButOpen->Click();
  EXPECT_EQ(script.Log().size(), 1u);
}

// Builds the expected Russian log line. The argument lists the skipped entries, counted from 1,
// with neighbours joined as a range, such as "1-3".
QString EntriesLine(const char* runs)
{
  return QStringLiteral("Записи кадров в файле проекта повреждены или отсутствуют, кадры пропущены: ") +
         QLatin1String(runs);
}

} // namespace

using ProjectDamageTest = ProjectTest;

TEST_F(ProjectDamageTest, ADamagedFirstFileKeyLosesOnlyThatFrame)
{
  // The file as it was found, its pictures beside it.
  for (const char* name : {"a.png", "b.png", "c.png"})
    ASSERT_TRUE(QFile::copy(QString::fromStdString(TestDataPath(std::string("bad-input/project/") + name)),
                            Dir + "/" + name));
  QByteArray text = ReadFileBytes(QString::fromStdString(TestDataPath("bad-input/project/project-first-file-key-damaged.mcp")));
  ASSERT_FALSE(text.isEmpty());
  // The stored paths point to another folder, so they are redirected to the copies in the test's
  // own folder. Otherwise the intact frames would not be found either.
  text.replace("/tmp/rel/found/", (Dir + "/").toUtf8());
  const QString path = Dir + "/damaged.mcp";
  WriteFileBytes(path, text);

  TAVIForm& form = Make();
  form.Show();
  Open(form, path);
  EXPECT_EQ(FileNames(form), QStringList({Dir + "/b.png", Dir + "/c.png"}));
  EXPECT_EQ(LogLines(form), QStringList({EntriesLine("1")}));
  EXPECT_TRUE(form.PanelBottom->Visible());
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
  // Compared with the bytes written above, after the path change, to show that opening did not
  // rewrite the file.
  EXPECT_EQ(ReadFileBytes(path), text);
}

TEST_F(ProjectDamageTest, DamagedAndCutFilesOpenEveryIntactFrameAndNameTheRest)
{
  const QString a = Png("a.png", 10, 10), b = Png("b.png", 10, 10), c = Png("c.png", 10, 10);
  // A file as the program writes it, three frames.
  QByteArray whole = "[Main]\r\nVersion=454rus\r\n[Parameters]\r\nNumber_frames=3\r\nWidth=20\r\nHeight=20\r\n"
                     "Type=1\r\n[Files]\r\n";
  const QString pictures[] = {a, b, c};
  for (int n = 1; n <= 3; ++n) {
    const QByteArray k = QByteArray::number(n);
    // Each entry gets its own time, 100, 200 or 300, so a value taken from the wrong entry shows
    // up. No Top key is written, and 0 is expected for it below.
    whole += "File_" + k + "=" + pictures[n - 1].toUtf8() + "\r\nTime_" + k + "=" + QByteArray::number(100 * n) +
             "\r\nFlip_" + k + "=0\r\nLeft_" + k + "=1\r\nWidth_" + k + "=8\r\nHeight_" + k + "=8\r\n";
  }
  const auto cutBefore = [&](const char* key) { return whole.left(whole.indexOf(key)); };
  // Keeps the given number of characters of the key: "File_3" with 3 ends the file in "Fil", and
  // "c.png" with 1 ends it in a path without ".png".
  const auto cutInside = [&](const char* key, int keep) { return whole.left(whole.indexOf(key) + keep); };
  struct Case {
    const char* Name;
    QByteArray Bytes;
    QStringList Files;
    QStringList Log;
  };
  // The header with Number_frames=3 survives in each case, so entries lost from the end can still
  // be named. A path cut short is still a readable entry, so it is reported as a file not found,
  // under its shortened name.
  const Case cases[] = {
      {"whole", whole, {a, b, c}, {}},
      {"first key damaged", QByteArray(whole).replace("File_1=", "Fi1e_1="), {b, c}, {EntriesLine("1")}},
      {"middle key damaged", QByteArray(whole).replace("File_2=", "File_2 ="), {a, c}, {EntriesLine("2")}},
      {"middle path emptied", QByteArray(whole).replace("File_2=" + b.toUtf8(), "File_2="), {a, c}, {EntriesLine("2")}},
      {"cut between two frames", cutBefore("File_3"), {a, b}, {EntriesLine("3")}},
      {"cut inside a key", cutInside("File_3", 3), {a, b}, {EntriesLine("3")}},
      {"cut inside a path", cutInside("c.png", 1), {a, b}, {"Не найден файл: " + c.left(c.size() - 4)}},
      {"cut before the frames", cutBefore("[Files]"), {}, {EntriesLine("1-3")}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    const QString path = Dir + "/cut.mcp";
    WriteFileBytes(path, k.Bytes);
    TAVIForm& form = Make();
    form.Show();
    Open(form, path);
    EXPECT_EQ(FileNames(form), k.Files);
    EXPECT_EQ(LogLines(form), k.Log);
    // The log panel is expected to show exactly when there is something to report.
    EXPECT_EQ(form.PanelBottom->Visible(), !k.Log.isEmpty());
    // Each frame keeps its own entry's values, also after a gap.
    for (int i = 0; i < form.FrameCount(); ++i) {
      // The entry number comes from the file name, not from the position. With the first key
      // damaged, position 0 holds b.png, so n is 2 and the delay must be 200.
      const int n = k.Files[i] == a ? 1 : k.Files[i] == b ? 2 : 3;
      EXPECT_EQ(form.FDelays[i], 100 * n);
      EXPECT_EQ(form.FFrameRects[i], (MYRECT{1, 0, 8, 8}));
    }
    EXPECT_FALSE(form.ActionSaveProject->Enabled());
    EXPECT_EQ(ReadFileBytes(path), k.Bytes);
  }
}

TEST_F(ProjectDamageTest, PicturesOutOfReachAreNamedAndTheFileStaysAsItWas)
{
  const QString a = Png("a.png", 10, 10);
  const QString away = Dir + "/drive";
  // The folder has to exist before the pictures are written into it.
  QDir().mkpath(away);
  const QString b = away + "/b.png", c = away + "/c.png";
  Png("drive/b.png", 10, 10);
  Png("drive/c.png", 10, 10);
  const QString path = Dir + "/three.mcp";
  {
    // The block ends this dialog script before Open creates its own. The window lives on until the
    // next Make.
    TAVIForm& form = Make();
    NewProject(form, 1, 20, 20);
    form.AddFileBatch({a, b, c}, 0);
    ASSERT_EQ(form.FrameCount(), 3);
    DialogScript script;
    script.Queue(DialogAnswer::Files({path}));
    form.ActionSaveAs->Execute();
    // A disabled save action shows that the project was saved, so the bytes read next are the
    // reference for the later comparisons.
    ASSERT_FALSE(form.ActionSaveProject->Enabled());
  }
  const QByteArray saved = ReadFileBytes(path);
  ASSERT_FALSE(saved.isEmpty());

  // The drive is not mounted.
  ASSERT_TRUE(QDir().rename(away, Dir + "/unmounted"));
  for (const Edition edition : {Edition::Russian, Edition::English}) {
    SCOPED_TRACE(edition == Edition::Russian ? "ru" : "en");
    TAVIForm& form = Make(edition);
    form.Show();
    Open(form, path);
    EXPECT_EQ(FileNames(form), QStringList({a}));
    const QString missing = edition == Edition::Russian ? "Не найден файл: " : "File not found: ";
    // Each missing picture gets its own line with its full path, in file order. Only the wording
    // depends on the edition.
    EXPECT_EQ(LogLines(form), QStringList({missing + b, missing + c}));
    EXPECT_TRUE(form.PanelBottom->Visible());
    EXPECT_FALSE(form.ActionSaveProject->Enabled());
    // Closing asks nothing and leaves the file as it was.
    DialogScript script;
    // The script has no answers queued; its log is there to show that closing raised no question.
    form.Close();
    EXPECT_TRUE(script.Log().empty());
    EXPECT_EQ(ReadFileBytes(path), saved);
  }

  // Once the drive is back, the project has all its frames.
  ASSERT_TRUE(QDir().rename(Dir + "/unmounted", away));
  // The same unchanged file is opened once more, in the Russian edition again, and must now load
  // fully with an empty log.
  TAVIForm& form = Make();
  form.Show();
  Open(form, path);
  EXPECT_EQ(FileNames(form), QStringList({a, b, c}));
  EXPECT_TRUE(LogLines(form).isEmpty());
}
