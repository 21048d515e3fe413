/*
 * Checks how the program finds and makes its data folders, how it settles on a work folder, and
 * the rules for names and hot key texts. The fixture points XDG_DATA_HOME at a new folder, so the
 * folder tests work on real directories without touching the user's own. A work folder is taken in
 * steps: the one already set, then the default below the data folder, then the user's answer,
 * which DialogScript supplies.
 */
#include "app/DataFolders.h"
#include "app/MainFormState.h"
#include "platform/Edition.h"
#include "platform/Paths.h"
#include "platform/ui/DialogScript.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {

// Points the data folder at a fresh folder for one test and back afterwards.
class DataFolderTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    FOld = qgetenv("XDG_DATA_HOME");
    // Counts through the whole run, so the tests get datafolders1, datafolders2 and so on, and no
    // test sees folders made by another.
    static int count = 0;
    Data = TestTempDir() + QStringLiteral("/datafolders%1").arg(++count);
    ASSERT_TRUE(QDir().mkpath(Data));
    qputenv("XDG_DATA_HOME", Data.toUtf8());
  }
  void TearDown() override
  {
    qputenv("XDG_DATA_HOME", FOld);
    SetEdition(Edition::Russian);
  }
  QString Data;

private:
  QByteArray FOld;
};

} // namespace

TEST_F(DataFolderTest, MakesEveryLevelBelowTheDataFolder)
{
  const QString folder = GetDataFolder(QStringLiteral("454rus"), QStringLiteral("Images"));
  EXPECT_EQ(folder, Data + QStringLiteral("/Tarnwick/Velto(rus)/454rus/Images/"));
  EXPECT_TRUE(DirectoryExists(folder));
  // Asked again, with every level there already, the same path comes back.
  EXPECT_EQ(GetDataFolder(QStringLiteral("454rus"), QStringLiteral("Images")), folder);
  // An empty last name adds no level, and the path still ends in a single '/'.
  EXPECT_EQ(GetDataFolder(QStringLiteral("454rus"), QString()), Data + QStringLiteral("/Tarnwick/Velto(rus)/454rus/"));
}

TEST_F(DataFolderTest, EnglishEditionHasItsOwnFolder)
{
  SetEdition(Edition::English);
  const QString folder = GetDataFolder(QStringLiteral("454"), QStringLiteral("Images"));
  EXPECT_EQ(folder, Data + QStringLiteral("/Tarnwick/Velto/454/Images/"));
  EXPECT_TRUE(DirectoryExists(folder));
}

TEST_F(DataFolderTest, AFileInTheWayGivesError)
{
  // Opening for writing creates an empty file where the first folder level has to go, so that
  // level cannot be made.
  QFile file(Data + QStringLiteral("/Tarnwick"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // Failure comes back as the word "Error" and not as an empty path, so callers have to compare
  // with it.
  EXPECT_EQ(GetDataFolder(QStringLiteral("454rus"), QStringLiteral("Images")), QStringLiteral("Error"));
  EXPECT_TRUE(FileExists(Data + QStringLiteral("/Tarnwick")));
}

TEST_F(DataFolderTest, AMissingDataFolderIsMadeAndARelativeOneIgnored)
{
  // Two levels are missing here, so the data folder itself has to be made along with those below
  // it.
  qputenv("XDG_DATA_HOME", (Data + QStringLiteral("/not/yet")).toUtf8());
  EXPECT_EQ(GetDataFolder(QStringLiteral("454rus"), QStringLiteral("Settings")),
            Data + QStringLiteral("/not/yet/Tarnwick/Velto(rus)/454rus/Settings/"));
  // A relative value does not count; the home's data folder stands in.
  qputenv("XDG_DATA_HOME", QByteArrayLiteral("relative/data"));
  EXPECT_EQ(CommonDataFolder(), qEnvironmentVariable("HOME") + QStringLiteral("/.local/share"));
}

TEST_F(DataFolderTest, CheckWorkFolderKeepsAnExistingFolderAndElseMakesTheDefault)
{
  TMainFormState state;
  state.FVersionText = QStringLiteral("454rus");
  state.FImagesFolderName = QStringLiteral("Images");
  state.FWorkFolder = Data; // exists, without its '/'
  EXPECT_TRUE(CheckWorkFolder(state));
  EXPECT_EQ(state.FWorkFolder, Data + QStringLiteral("/"));
  // This folder does not exist, so the default is built from the version text and images folder
  // name set above.
  state.FWorkFolder = Data + QStringLiteral("/gone");
  EXPECT_TRUE(CheckWorkFolder(state));
  EXPECT_EQ(state.FWorkFolder, Data + QStringLiteral("/Tarnwick/Velto(rus)/454rus/Images/"));
}

TEST_F(DataFolderTest, CheckWorkFolderAsksTheUserWhenNoDefaultCanBeMade)
{
  QFile file(Data + QStringLiteral("/Tarnwick"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  TMainFormState state;
  state.FVersionText = QStringLiteral("454rus");
  state.FImagesFolderName = QStringLiteral("Images");
  // What GetDataFolder gives on failure. No such folder exists, and the file in the way rules out
  // the default, which leaves only the question to the user.
  state.FWorkFolder = QStringLiteral("Error");
  {
    DialogScript script;
    script.Queue(DialogAnswer::Cancel());
    EXPECT_FALSE(CheckWorkFolder(state));
    // Cancel empties the work folder, so the second call below starts from an empty path and must
    // ask again.
    EXPECT_TRUE(state.FWorkFolder.isEmpty());
  }
  {
    DialogScript script;
    script.Queue(DialogAnswer::Folder(Data));
    EXPECT_TRUE(CheckWorkFolder(state));
    // The answer was given without a closing '/'; the stored folder has one.
    EXPECT_EQ(state.FWorkFolder, Data + QStringLiteral("/"));
  }
}

TEST(ChooseDirectory, OpensWhereThePreviousOneEnded)
{
  const QString old = GetCurrentDir();
  const QString first = TestTempDir() + QStringLiteral("/choose1");
  ASSERT_TRUE(QDir().mkpath(first));
  DialogScript script;
  script.Queue(DialogAnswer::Folder(first)).Queue(DialogAnswer::Cancel());
  QString path = QStringLiteral("unchanged");
  EXPECT_TRUE(ChooseDirectory(path));
  EXPECT_EQ(path, first + QStringLiteral("/"));
  // A cancelled dialog leaves path alone, so it still holds the first choice.
  EXPECT_FALSE(ChooseDirectory(path));
  EXPECT_EQ(path, first + QStringLiteral("/"));
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[0].Caption, QStringLiteral("Выбрать директорию"));
  // The dialog's starting folder may come with or without its last '/', so it is brought to one
  // form first.
  EXPECT_EQ(IncludeTrailingPathDelimiter(script.Log()[1].InitialDir), first + QStringLiteral("/"));
  // The working directory belongs to the whole process, so it is put back for the tests that
  // follow.
  SetCurrentDir(old);
}

TEST(NameTests, BaseNamesAndPaths)
{
  struct Case {
    const char* Text;
    bool Name;
    bool Path;
  };
  // Where the two answers differ, the text is fit for a path but not for a single name: '/' and
  // ':' inside it, the empty text and "..". A backslash is refused in both.
  const Case cases[] = {
      {"Clone", true, true},  {"my frame", true, true}, {"a/b", false, true},   {"a\\b", false, false},
      {"a:b", false, true},   {"a;b", false, false},    {"a*b", false, false},  {"a?b", false, false},
      {"a\"b", false, false}, {"a<b", false, false},    {"a>b", false, false},  {"a|b", false, false},
      {"", false, true},      {"..", false, true},      {"a\tb", false, false}, {"/home/u/Images/", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidBaseName(QString::fromUtf8(c.Text)), c.Name) << c.Text;
    EXPECT_EQ(IsValidPathName(QString::fromUtf8(c.Text)), c.Path) << c.Text;
  }
}

TEST(HotKeyText, ModifiersInOrderThenTheLetter)
{
  struct Case {
    int Modifiers;
    char Key;
    const char* Text;
  };
  // The modifiers are bits: 1 is Alt, 2 Ctrl and 4 Shift. So 6 = 2 + 4 gives "Ctrl+Shift+P", and 7
  // gives all three in the order Alt, Ctrl, Shift.
  const Case cases[] = {{1, 'R', "Alt+R"},
                        {6, 'P', "Ctrl+Shift+P"},
                        {7, 'F', "Alt+Ctrl+Shift+F"},
                        {2, 'S', "Ctrl+S"},
                        {4, '1', "Shift+1"}};
  for (const Case& c : cases)
    EXPECT_EQ(HotKeyText(c.Modifiers, c.Key), QString::fromLatin1(c.Text));
}
