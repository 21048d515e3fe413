/*
 * Tests how the main form loads, checks and saves its settings file. Several tests walk the table
 * from SettingsKeys() and use two helpers that derive from a key's rule its default text and a
 * different valid text, so a key added to the table is covered too. The form reads the file when
 * it is made, so a test that wants to feed it a file writes that first and calls Make() after.
 * SaveSettings() writes the file, and ParseFile or the raw bytes show the result.
 */
#include "tests/app/StoredSettingsSupport.h"

#include "app/ViewerPrograms.h"
#include "platform/Edition.h"
#include "platform/SysUtils.h"
#include "platform/TextFile.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageService.h"
#include "tests/common/TestSupport.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <vector>

namespace {

// A key marked RussianOnly drops out in the English edition and counts in the other one. The
// writer test bases its expected number of keys on this.
bool InEdition(const SettingKey& key) { return !key.RussianOnly || !IsEnglishEdition(); }

// The text the writer stores for a key's built-in default.
QString DefaultText(TAVIForm& form, const SettingKey& key)
{
  // Follows the rules by which values are stored, so a new rule needs a case both here and in
  // OtherText.
  switch (key.Rule) {
  case SettingRule::Colour:
  case SettingRule::Integer: return IntToStr(key.DefaultNumber);
  // Keeps the low sixteen bits, so 70000 would become 70000 - 65536 = 4464.
  case SettingRule::Word: return IntToStr(key.DefaultNumber & 0xFFFF);
  case SettingRule::Flag:
  case SettingRule::FlagNumber: return key.DefaultNumber != 0 ? QStringLiteral("1") : QStringLiteral("0");
  case SettingRule::Text:
  case SettingRule::BaseName:
  case SettingRule::FilmName: return QString::fromUtf8(key.DefaultText);
  case SettingRule::Folder: return form.FWorkFolder;
  case SettingRule::Program: {
    // Starts empty, and the lookup leaves it so for an extension it does not know; the expected
    // text is then empty as well.
    QString program;
    GetAssociatedProgram(program, QString::fromUtf8(key.DefaultText));
    return program;
  }
  }
  return QString();
}

// Another value each rule takes, different from the default.
QString OtherText(const SettingKey& key, int index)
{
  // The index makes the values of most rules unique, so two keys that got mixed up would show.
  // Integers cannot hit their default because at least 7 is added: with a default of 1000, index 3
  // gives 1010.
  switch (key.Rule) {
  case SettingRule::Colour: return IntToStr(0x102030 + index);
  case SettingRule::Integer: return IntToStr(key.DefaultNumber + 7 + index);
  case SettingRule::Word: return QStringLiteral("65535");
  case SettingRule::Flag:
  case SettingRule::FlagNumber: return key.DefaultNumber != 0 ? QStringLiteral("0") : QStringLiteral("1");
  case SettingRule::Text: return QStringLiteral("Бегущая строка %1").arg(index);
  case SettingRule::BaseName:
  case SettingRule::FilmName: return QStringLiteral("Name%1").arg(index);
  case SettingRule::Folder: return TestTempDir() + QStringLiteral("/converter%1/").arg(index);
  case SettingRule::Program: return QStringLiteral("/usr/bin/viewer%1").arg(index);
  }
  return QString();
}

const SettingKey& Key(const char* section, const char* name)
{
  // Section and name are both compared, because a name alone need not be unique across sections.
  for (const SettingKey& key : SettingsKeys())
    if (QLatin1String(key.Section) == QLatin1String(section) && QLatin1String(key.Key) == QLatin1String(name))
      return key;
  // A mistyped entry in a test's table ends that test here instead of checking some other key.
  throw std::logic_error("no such key");
}

struct FileLine {
  QString Section;
  QString Key;
  QString Value;
};

std::vector<FileLine> ParseFile(const QString& name)
{
  std::vector<FileLine> lines;
  QString section;
  for (const QString& line : ReadTextFileLines(name)) {
    if (line.startsWith(u'[')) {
      // Cuts off both brackets: "[Main]" has six characters, and the four from position 1 are
      // "Main".
      section = line.mid(1, line.size() - 2);
      continue;
    }
    // Splits at the first equals sign, so a value may itself contain more of them.
    const qsizetype eq = line.indexOf(u'=');
    // Leaves out lines without an equals sign, where the index is -1, and lines with nothing
    // before it, where it is 0.
    if (eq > 0)
      lines.push_back({section, line.left(eq), line.mid(eq + 1)});
  }
  return lines;
}

} // namespace

using SettingsFileTest = StoredSettingsTest;

TEST_F(SettingsFileTest, WithoutTheFileTheBuiltInDefaultsHold)
{
  TAVIForm& form = Make();
  for (const SettingKey& key : SettingsKeys())
    EXPECT_EQ(SettingText(form, key), DefaultText(form, key)) << key.Section << "/" << key.Key;
  EXPECT_EQ(form.FAviFrameTime, 1000);
  EXPECT_EQ(form.FGifDelay, 500);
  EXPECT_EQ(form.FTypeTextBaseName, "TypeText");
  // The folders are the default data folders, and the file was not made.
  EXPECT_EQ(form.FWorkFolder, GetDataFolder("454rus", "Images"));
  EXPECT_EQ(form.FSettingsFolder, GetDataFolder("454rus", "Settings"));
  EXPECT_EQ(form.FCaptureFolder, form.FWorkFolder);
  EXPECT_EQ(form.FConverterFolder, form.FWorkFolder);
  // Starting the program must not create the file; only a save does.
  EXPECT_FALSE(QFile::exists(DefaultSettingsFile()));
  EXPECT_TRUE(form.ActionAdd->Checked());
  EXPECT_FALSE(form.ActionAddDir->Checked());
}

TEST_F(SettingsFileTest, WriterWritesEveryKeyInItsOrderAndTheSameFileTwice)
{
  for (Edition edition : {Edition::Russian, Edition::English}) {
    SCOPED_TRACE(edition == Edition::Russian ? "Russian" : "English");
    TAVIForm& form = Make(edition);
    const QString file = form.FSettingsFolder + SettingsFileName;
    // A file that already exists keeps its layout when it is saved again, so the writer's own
    // order can be seen only when it starts from nothing.
    QFile::remove(file);
    form.SaveSettings();
    const std::vector<const SettingKey*> expected = WrittenSettingsKeys();
    // Every key the edition has and the program writes, once.
    size_t writable = 0;
    // Counted from the whole table, independently of WrittenSettingsKeys(), so a key missing from
    // that list is noticed. A WriteRank of 0 marks a key that is read but not written.
    for (const SettingKey& key : SettingsKeys())
      writable += key.WriteRank > 0 && InEdition(key) ? 1 : 0;
    ASSERT_EQ(expected.size(), writable);
    // The ranks have to rise strictly, which also rules out the same key appearing twice.
    for (size_t i = 1; i < expected.size(); ++i)
      EXPECT_LT(expected[i - 1]->WriteRank, expected[i]->WriteRank) << expected[i]->Key;
    const std::vector<FileLine> lines = ParseFile(file);
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(lines.size(), expected.size());
    QStringList sections;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].Section, QLatin1String(expected[i]->Section));
      EXPECT_EQ(lines[i].Key, QLatin1String(expected[i]->Key));
      EXPECT_EQ(lines[i].Value, DefaultText(form, *expected[i])) << expected[i]->Key;
      // Adds a name whenever the section changes, so a section split into two parts would appear
      // twice and fail the comparison below.
      if (sections.isEmpty() || sections.back() != lines[i].Section)
        sections << lines[i].Section;
    }
    // Each section once, in the writer's order; lines end with CRLF.
    EXPECT_EQ(sections, QStringList({"Main", "Colors", "Capture", "Text", "Alpha", "Add"}));
    const QByteArray first = ReadFileBytes(file);
    EXPECT_TRUE(first.endsWith("\r\n"));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(first.count("\r\n"), first.count("\n"));
    form.SaveSettings();
    EXPECT_EQ(ReadFileBytes(file), first);
    EXPECT_EQ(first.contains("Banner="), edition == Edition::Russian);
    // Lets the form of the next edition start without the file this one wrote.
    QFile::remove(file);
  }
}

TEST_F(SettingsFileTest, EveryWrittenKeyRoundTrips)
{
  TAVIForm& first = Make();
  std::vector<QString> written;
  int index = 0;
  for (const SettingKey& key : SettingsKeys()) {
    ApplySettingText(first, key, OtherText(key, index++));
    // Records the text as the form gives it back, not as it was passed in, because a rule may
    // change it on the way.
    written.push_back(SettingText(first, key));
    // A value equal to the default would prove nothing, as the second form would show it even if
    // the file were ignored.
    EXPECT_NE(written.back(), DefaultText(first, key)) << key.Key;
  }
  first.SaveSettings();
  TAVIForm& second = Make();
  index = 0;
  for (const SettingKey& key : SettingsKeys()) {
    // A key the program does not write is lost with the first form, so the second one has to show
    // its default.
    const QString expected = key.WriteRank > 0 ? written[index] : DefaultText(second, key);
    EXPECT_EQ(SettingText(second, key), expected) << key.Section << "/" << key.Key;
    ++index;
  }
}

TEST_F(SettingsFileTest, KeysTheProgramNeverWritesAreRead)
{
  // Has to be written before the form is made, which reads it while starting.
  WriteFileBytes(DefaultSettingsFile(), "[Alpha]\r\nShow=1\r\n[Capture]\r\nCursor=0\r\nManual=0\r\n[Add]\r\nDir=1\r\n");
  TAVIForm& form = Make();
  EXPECT_EQ(form.FAlphaDirection, 1);
  EXPECT_FALSE(form.FCaptureCursor);
  EXPECT_FALSE(form.FCaptureManual);
  EXPECT_TRUE(form.FAddFromFolder);
  EXPECT_TRUE(form.ActionAddDir->Checked());
  EXPECT_FALSE(form.ActionAdd->Checked());
  // The writer leaves them as they stand.
  form.FAlphaDirection = 0;
  // The field was changed to 0 just before, so a writer that touched this key would replace Show=1
  // and fail the check below.
  form.SaveSettings();
  const QByteArray bytes = ReadFileBytes(DefaultSettingsFile());
  EXPECT_TRUE(bytes.startsWith("[Alpha]\r\nShow=1\r\n"));
  EXPECT_TRUE(bytes.contains("Dir=1\r\n"));
}

TEST_F(SettingsFileTest, ValuesTheRulesRefuseKeepTheDefault)
{
  struct Case {
    const char* Section;
    const char* Key;
    const char* Text;
    const char* Result; // nullptr: the default stays
  };
  const QString folder = TestTempDir() + QStringLiteral("/saving");
  // The table below keeps bare pointers into these two byte arrays, so they need names and have to
  // live as long as it does.
  const QByteArray folderText = folder.toUtf8();
  const QByteArray folderSlash = folderText + "/";
  // Some rows are changed rather than refused: 70000 is cut to sixteen bits and gives 4464,
  // $FF0000 is read as hexadecimal and gives 16711680, any number but zero makes the flag 1, and a
  // folder gains its slash. Windows paths are refused because paths have to start with a slash
  // here.
  const Case cases[] = {
      {"Main", "File_name", "a/b", nullptr},
      {"Main", "File_name", "a\\b", nullptr},
      {"Main", "File_name", "a:b", nullptr},
      {"Main", "File_name", "", nullptr},
      {"Main", "File_name", "..", nullptr},
      {"Capture", "Name", "Shot", "Shot"},
      {"Main", "Path_for_saving", "relative/dir", nullptr},
      {"Main", "Path_for_saving", "C:\\Images\\", nullptr},
      {"Main", "Path_for_saving", folderText.constData(), folderSlash.constData()},
      {"Main", "App_for_GIF", "C:\\Viewer\\view.exe", nullptr},
      {"Main", "App_for_GIF", "/usr/bin/eog", "/usr/bin/eog"},
      {"Main", "Rate_GIF", "70000", "4464"},
      {"Colors", "Back_AVI", "clRed", "255"},
      {"Colors", "Back_AVI", "$FF0000", "16711680"},
      {"Colors", "Back_AVI", "nonsense", nullptr},
      {"Main", "Frame_width", "abc", nullptr},
      {"Main", "Banner", "yes", nullptr},
      {"Capture", "Ext", "5", "1"},
  };
  TAVIForm& form = Make();
  for (const Case& c : cases) {
    const SettingKey& key = Key(c.Section, c.Key);
    // The cases share one form, so each starts from the defaults; otherwise a value accepted
    // earlier would count as the one to keep.
    form.SetSettingsDefaults();
    const QString before = SettingText(form, key);
    ApplySettingText(form, key, QString::fromUtf8(c.Text));
    EXPECT_EQ(SettingText(form, key), c.Result ? QString::fromUtf8(c.Result) : before) << c.Key << " = " << c.Text;
  }
}

TEST_F(SettingsFileTest, ADamagedFileGivesWhatItCanAndStaysAsItWas)
{
  QByteArray bytes = "[Main]\r\nFrame_width=321\r\n";
  // 37 is odd, so the first 256 steps produce each byte value once, among them zero, line ends,
  // brackets and the equals sign.
  for (int i = 0; i < 300; ++i)
    bytes.append(static_cast<char>((i * 37) & 0xFF));
  bytes += "\r\n[Capture]\r\nTime=abc\r\nWidth=\x01\x02\r\nName=Cap"; // cut in the middle
  // The good width stands before the noise and the last name has no line end, so the reader has to
  // keep what came first and still find its way to the last section.
  WriteFileBytes(DefaultSettingsFile(), bytes);
  const QDateTime modified = QFileInfo(DefaultSettingsFile()).lastModified();
  TAVIForm& form = Make();
  EXPECT_EQ(form.FDefaultFrameWidth, 321);
  // "abc" and the control characters are not numbers, so period and width stay at their defaults
  // of 1000 and 100.
  EXPECT_EQ(form.FCapturePeriod, 1000);
  EXPECT_EQ(form.FCaptureWidth, 100);
  EXPECT_EQ(form.FCaptureBaseName, "Cap");
  EXPECT_EQ(form.FDefaultFrameHeight, 96);
  EXPECT_EQ(ReadFileBytes(DefaultSettingsFile()), bytes);
  // Compared besides the bytes, since a rewrite with the same content would change only the time.
  EXPECT_EQ(QFileInfo(DefaultSettingsFile()).lastModified(), modified);
}

TEST_F(SettingsFileTest, ASettingsFolderThatCannotBeMadeIsReportedAndNothingWritten)
{
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  const QString data = TestTempDir() + QStringLiteral("/blocked-data");
  ASSERT_TRUE(QDir().mkpath(data));
  // A plain file takes the place of the folder the program needs, so creating that folder has to
  // fail.
  WriteFileBytes(data + QStringLiteral("/Tarnwick"), "a file, not a folder");
  // Set before the form is made, because the form works out its folders while starting.
  qputenv("XDG_DATA_HOME", data.toUtf8());
  TAVIForm& form = Make();
  // At start-up the file is not read and the defaults stay.
  EXPECT_EQ(form.FSettingsFolder, "Error");
  EXPECT_EQ(form.FWorkFolder, "Error");
  EXPECT_EQ(form.FCaptureFolder, "Error");
  form.FBanner = false;
  {
    DialogScript script;
    // Answers the message box that the failed save opens, so the test does not wait for a user.
    script.Queue(DialogAnswer::Button(IDOK));
    form.SaveSettings();
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].Text, "It could not create the folder for saving of configure file.");
  }
  // The banner was switched off above, but the failed save returns before the menu item is brought
  // up to date.
  EXPECT_EQ(form.ItemHideBanner->Caption(), "Скрыть баннер");
  EXPECT_EQ(ReadFileBytes(data + QStringLiteral("/Tarnwick")), "a file, not a folder");
  // "Error" marks a failed lookup and is not a path; used as one, it would put a file beside the
  // running program.
  EXPECT_FALSE(QFile::exists(QStringLiteral("Error") + SettingsFileName));
  // The environment belongs to the whole process, so later tests would otherwise still look in the
  // blocked folder.
  qputenv("XDG_DATA_HOME", old);
}
