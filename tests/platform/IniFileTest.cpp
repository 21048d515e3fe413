/*
 * Checks reading and writing of ini files, mostly by comparing the exact bytes on disk, since text
 * around a change must survive. WriteBytes prepares a file, a TIniFile or TMemIniFile works on it,
 * and Bytes fetches the result without going through the ini classes. TIniFile writes reach the
 * disk at once, while TMemIniFile holds them until UpdateFile. A file that cannot be read or
 * written must raise on a write and stay as it was.
 */
#include "platform/IniFiles.h"
#include "platform/Paths.h"
#include "platform/StringList.h"
#include "platform/TextFile.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <sys/resource.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
  // The file is named after the test, so tests do not share one, and a copy from an earlier run is
  // removed.
  void SetUp() override
  {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    FName = TestTempDir() + u'/' + QLatin1String(info->name()) + QStringLiteral(".ini");
    QFile::remove(FName);
  }
  // A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
  // recorded.
  void WriteBytes(const QByteArray& bytes)
  {
    QFile file(FName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  // Gives empty bytes for a file that is missing or cannot be opened, so a test that must tell
  // these from an empty file has to check separately.
  QByteArray Bytes() const
  {
    QFile file(FName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QString FName;
};

} // namespace

TEST_F(IniFileTest, RoundTripKeepsForeignTextAndVerbatimValues)
{
  WriteBytes("; settings\r\n"
             "[Foreign]\r\n"
             "Path=C:\\pics\\a,b;c.png\r\n"
             "\r\n"
             "[Main]\r\n"
             "; about the version\r\n"
             "Version=1\r\n"
             "Other=x\r\n");
  TIniFile ini(FName);
  EXPECT_EQ(ini.ReadString("Foreign", "Path", ""), QStringLiteral("C:\\pics\\a,b;c.png"));
  // An existing key is replaced where it stands, below its comment; a new key goes after the last
  // one of the section.
  ini.WriteString("Main", "Version", "2");
  ini.WriteString("Main", "List", "a\\b, c;d");
  EXPECT_EQ(Bytes(), QByteArray("; settings\r\n"
                                "[Foreign]\r\n"
                                "Path=C:\\pics\\a,b;c.png\r\n"
                                "\r\n"
                                "[Main]\r\n"
                                "; about the version\r\n"
                                "Version=2\r\n"
                                "Other=x\r\n"
                                "List=a\\b, c;d\r\n"));
  // A second object reads the value from disk, so nothing the first one holds can hide a bad
  // write.
  EXPECT_EQ(TIniFile(FName).ReadString("Main", "List", ""), QStringLiteral("a\\b, c;d"));
}

TEST_F(IniFileTest, NewSectionGoesAtTheEndAndNewKeyAtTheEndOfItsSection)
{
  WriteBytes("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  TIniFile ini(FName);
  ini.WriteString("C", "z", "3");
  ini.WriteInteger("A", "w", 4);
  // The new key goes before the blank line that parts A from B, and the new section gets no blank
  // line of its own.
  EXPECT_EQ(Bytes(), QByteArray("[A]\r\nx=1\r\nw=4\r\n\r\n[B]\r\ny=2\r\n[C]\r\nz=3\r\n"));
}

TEST_F(IniFileTest, FileIsCreatedOnFirstWrite)
{
  TIniFile ini(FName);
  EXPECT_EQ(ini.ReadString("S", "k", "default"), QStringLiteral("default"));
  EXPECT_FALSE(QFile::exists(FName));
  // Erasing from a file that does not exist must not create it.
  ini.EraseSection("S");
  EXPECT_FALSE(QFile::exists(FName));
  ini.WriteBool("S", "k", true);
  EXPECT_EQ(Bytes(), QByteArray("[S]\r\nk=1\r\n"));
}

TEST_F(IniFileTest, NamesIgnoreCaseAndAnExistingKeyKeepsItsSpelling)
{
  WriteBytes("[Colors]\r\nLeft_Frames = 15792890 \r\n");
  TIniFile ini(FName);
  EXPECT_EQ(ini.ReadInteger("COLORS", "left_frames", 0), 15792890);
  EXPECT_TRUE(ini.ValueExists("colors", "LEFT_FRAMES"));
  ini.WriteInteger("colors", "LEFT_FRAMES", 7);
  // The rewritten line keeps the file's spelling of the key but loses the spaces around the equals
  // sign and the value.
  EXPECT_EQ(Bytes(), QByteArray("[Colors]\r\nLeft_Frames=7\r\n"));
}

TEST_F(IniFileTest, ReadValuesAreTrimmedAndLoseOnePairOfQuotes)
{
  WriteBytes("[S]\r\n"
             "a=\"two words\"\r\n"
             "b='single'\r\n"
             "c=\"unbalanced\r\n"
             "d=\" padded \"\r\n"
             "e=\"\"x\"\"\r\n"
             "f=\r\n");
  TIniFile ini(FName);
  EXPECT_EQ(ini.ReadString("S", "a", ""), QStringLiteral("two words"));
  EXPECT_EQ(ini.ReadString("S", "b", ""), QStringLiteral("single"));
  EXPECT_EQ(ini.ReadString("S", "c", ""), QStringLiteral("\"unbalanced"));
  // Trimming comes before the quotes are taken off, so spaces inside them survive.
  EXPECT_EQ(ini.ReadString("S", "d", ""), QStringLiteral(" padded "));
  // One pair is removed and no more: two quotes on either side of x leave one.
  EXPECT_EQ(ini.ReadString("S", "e", ""), QStringLiteral("\"x\""));
  // A key with an empty value exists, so the default is not used.
  EXPECT_EQ(ini.ReadString("S", "f", "default"), QString());
}

TEST_F(IniFileTest, NumbersAndBooleans)
{
  WriteBytes("[N]\r\ndec=-12\r\ndollar=$1F\r\nzerox=0x1f\r\nbad=12abc\r\nt=2\r\nf=0\r\ncolour=-16777201\r\n");
  TIniFile ini(FName);
  EXPECT_EQ(ini.ReadInteger("N", "dec", 0), -12);
  // Both $ and 0x introduce hex: 1F is 16 + 15 = 31.
  EXPECT_EQ(ini.ReadInteger("N", "dollar", 0), 31);
  EXPECT_EQ(ini.ReadInteger("N", "zerox", 0), 31);
  // Text that is not wholly a number gives the default, not the 12 it begins with.
  EXPECT_EQ(ini.ReadInteger("N", "bad", 5), 5);
  EXPECT_EQ(ini.ReadInteger("N", "missing", 6), 6);
  EXPECT_EQ(ini.ReadInteger("N", "colour", 0), -16777201);
  // Booleans read as numbers, with 2 counting as true.
  EXPECT_TRUE(ini.ReadBool("N", "t", false));
  EXPECT_FALSE(ini.ReadBool("N", "f", true));
  EXPECT_TRUE(ini.ReadBool("N", "missing", true));
  ini.WriteBool("N", "f", false);
  ini.WriteFloat("N", "x", 2.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "x", 0), 2.5);
  // f was rewritten in its place with the same text, and x was appended after colour.
  EXPECT_TRUE(Bytes().endsWith("f=0\r\ncolour=-16777201\r\nx=2.5\r\n"));
}

TEST_F(IniFileTest, SectionListsAndErasing)
{
  WriteBytes("[A]\r\nx=1\r\ny=2\r\n; note\r\n[Empty]\r\n[B]\r\nz=3\r\n");
  TIniFile ini(FName);
  EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "Empty", "B"}));
  EXPECT_EQ(ini.ReadSection("a"), (QStringList{"x", "y"}));
  TStringList values;
  // An entry put in beforehand shows that ReadSectionValues replaces the list instead of adding to
  // it.
  values.Add("stale");
  ini.ReadSectionValues("A", &values);
  // The comment line of the section is not taken for a value.
  EXPECT_EQ(values.List(), (QStringList{"x=1", "y=2"}));
  EXPECT_TRUE(ini.SectionExists("A"));
  EXPECT_FALSE(ini.SectionExists("Empty")); // no keys: the class library says no
  EXPECT_FALSE(ini.SectionExists("Missing"));
  ini.DeleteKey("A", "X");
  ini.EraseSection("b");
  // Deleting x leaves the comment in its section, and erasing B takes its header away along with
  // the keys.
  EXPECT_EQ(Bytes(), QByteArray("[A]\r\ny=2\r\n; note\r\n[Empty]\r\n"));
  EXPECT_FALSE(ini.ValueExists("B", "z"));
}

TEST_F(IniFileTest, Windows1251FileReads)
{
  // [Текст] / AddText=Привет, мир in Windows-1251.
  WriteBytes("[\xD2\xE5\xEA\xF1\xF2]\r\nAddText=\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n");
  TIniFile ini(FName);
  // The section is asked for in capitals, so ignoring case has to work for Cyrillic as well.
  EXPECT_EQ(ini.ReadString(QString::fromUtf8("ТЕКСТ"), "addtext", ""), QString::fromUtf8("Привет, мир"));
  // A write keeps the file's lines and its encoding.
  ini.WriteString(QString::fromUtf8("Текст"), "Flying", QString::fromUtf8("Да"));
  EXPECT_EQ(Bytes(), QByteArray("[\xD2\xE5\xEA\xF1\xF2]\r\nAddText=\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n"
                                "Flying=\xC4\xE0\r\n"));
  // A character Windows-1251 cannot hold makes the whole file UTF-8.
  ini.WriteString(QString::fromUtf8("Текст"), "Smile", QString::fromUtf8("\u263A"));
  // The earlier Cyrillic lines must be converted together with the new one, or the file would mix
  // two encodings.
  EXPECT_EQ(Bytes(), QString::fromUtf8("[Текст]\r\nAddText=Привет, мир\r\nFlying=Да\r\nSmile=\u263A\r\n").toUtf8());
}

TEST_F(IniFileTest, LfOnlyFileKeepsItsLinesAndNewOnesGetCrLf)
{
  WriteBytes("[A]\nx=1\n");
  TIniFile ini(FName);
  EXPECT_EQ(ini.ReadString("A", "x", ""), QStringLiteral("1"));
  ini.WriteString("A", "y", "2");
  // The line break of a new line does not follow that of the lines before it.
  EXPECT_EQ(Bytes(), QByteArray("[A]\nx=1\ny=2\r\n"));
}

TEST_F(IniFileTest, SeesWhatAnotherWriterWrote)
{
  // Both objects exist before the file does. If first wrote from what it knew after its own write,
  // adding c would lose b.
  TIniFile first(FName);
  TIniFile second(FName);
  first.WriteString("S", "a", "1");
  EXPECT_EQ(second.ReadString("S", "a", ""), QStringLiteral("1"));
  second.WriteString("S", "b", "2");
  first.WriteString("S", "c", "3");
  EXPECT_EQ(Bytes(), QByteArray("[S]\r\na=1\r\nb=2\r\nc=3\r\n"));
}

TEST_F(IniFileTest, FailedWriteRaisesAndKeepsTheOldFile)
{
  WriteBytes("[S]\r\nk=old\r\n");
  TIniFile ini(FName);
  // A file-size limit makes the new text fail to write, also for root.
  rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Lowering the soft limit alone allows it to be raised again afterwards. 1024 bytes hold the old
  // file but not a value of 4096 characters.
  small.rlim_cur = 1024;
  // By default SIGXFSZ ends the process; when it is ignored, the write fails with an error that
  // the code can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  QStringList messages;
  for (const char* key : {"k", "added"}) { // replaced in place, then appended
    try {
      ini.WriteString("S", key, QString(4096, u'x'));
    } catch (const EIniFileException& e) {
      messages.append(e.Message());
    }
  }
  // The limit holds for the whole process, so it is lifted before the checks, and the signal
  // handler is put back after it.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  const QString expected = QStringLiteral("Unable to write to %1").arg(FName);
  EXPECT_EQ(messages, (QStringList{expected, expected}));
  EXPECT_EQ(Bytes(), QByteArray("[S]\r\nk=old\r\n"));
  // The object must not go on showing the value that failed to reach the disk.
  EXPECT_EQ(ini.ReadString("S", "k", ""), QStringLiteral("old"));
  EXPECT_FALSE(ini.ValueExists("S", "added"));
  EXPECT_THROW(TIniFile(TestTempDir() + QStringLiteral("/no-such-folder/x.ini")).WriteString("S", "k", "v"),
               EIniFileException);
}

TEST_F(IniFileTest, ManyKeysFillQuicklyAndCompletely)
{
  WriteBytes("[Main]\r\nVersion=454\r\n");
  TIniFile ini(FName);
  // Erasing a section that is not there leaves the file unchanged; the first write below then adds
  // the header.
  ini.EraseSection("Files");
  QByteArray expected("[Main]\r\nVersion=454\r\n[Files]\r\n");
  for (int n = 1; n <= 2000; ++n) {
    ini.WriteString("Files", QStringLiteral("File_%1").arg(n), QStringLiteral("/pics/frame %1.png").arg(n));
    ini.WriteInteger("Files", QStringLiteral("Left_%1").arg(n), n);
    // arg fills in each %1 with the same number: n = 1 gives File_1=/pics/frame 1.png and
    // Left_1=1.
    expected += QStringLiteral("File_%1=/pics/frame %1.png\r\nLeft_%1=%1\r\n").arg(n).toUtf8();
  }
  ini.WriteString("Main", "Version", "455"); // in place, far from the end
  expected.replace("Version=454", "Version=455");
  EXPECT_EQ(Bytes(), expected);
  EXPECT_EQ(TIniFile(FName).ReadString("files", "file_1234", ""), QStringLiteral("/pics/frame 1234.png"));
}

TEST_F(IniFileTest, LastLineWithoutLineBreakIsCompletedBeforeAdding)
{
  // Without the missing line break the new key would run into the old line as x=1y=2.
  WriteBytes("[A]\r\nx=1");
  TIniFile ini(FName);
  ini.WriteString("A", "y", "2");
  EXPECT_EQ(Bytes(), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
}

TEST_F(IniFileTest, MemIniFileWritesOnUpdateFile)
{
  WriteBytes("[Codecs]\r\nDIVX=DivX maker\r\n");
  TMemIniFile ini(FName);
  EXPECT_TRUE(ini.SectionExists("codecs"));
  EXPECT_TRUE(ini.ValueExists("Codecs", "divx"));
  EXPECT_EQ(ini.ReadString("Codecs", "divx", "Unknown"), QStringLiteral("DivX maker"));
  EXPECT_EQ(ini.ReadString("Codecs", "xvid", "Unknown"), QStringLiteral("Unknown"));
  ini.WriteString("Codecs", "MJPG", "Motion JPEG");
  // The write is still in memory: the file changes at UpdateFile.
  EXPECT_EQ(Bytes(), QByteArray("[Codecs]\r\nDIVX=DivX maker\r\n"));
  ini.UpdateFile();
  EXPECT_EQ(Bytes(), QByteArray("[Codecs]\r\nDIVX=DivX maker\r\nMJPG=Motion JPEG\r\n"));
}

namespace {
// Files that exist and cannot be read: over the size limit, and (when the
// tests do not run as root, who reads everything) without read permission.
struct UnreadableFile {
  // make creates the file at path and returns false when the case cannot be set up, which makes
  // the test skip it.
  const char* name;
  bool (*make)(const QString& path);
};

bool MakeOversized(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  // 70 blocks of 1 MiB follow a valid beginning, so a reader that took just the first part would
  // find Key and return value instead of the default.
  const QByteArray block(1 << 20, 'x');
  file.write("[Section]\r\nKey=value\r\n");
  for (int i = 0; i < 70; ++i)
    file.write(block);
  return true;
}

bool MakeWithoutPermission(const QString& path)
{
  // Root reads files whatever their permissions say, so the case would prove nothing.
  if (::geteuid() == 0)
    return false;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write("[Section]\r\nKey=value\r\n");
  file.close();
  // Write permission stays, so opening the file for writing alone would not reveal that its
  // content is unknown.
  return file.setPermissions(QFileDevice::WriteOwner);
}

// The test goes by the first letter of the name: n marks the entry whose read permission it has to
// take away again. Keep to that when adding or renaming entries.
const UnreadableFile kUnreadable[] = {{"70 MB", MakeOversized}, {"no read permission", MakeWithoutPermission}};
} // namespace

TEST_F(IniFileTest, UnreadableFileGivesDefaultsAndIsNeverWrittenOver)
{
  for (const UnreadableFile& u : kUnreadable) {
    QFile::remove(FName);
    if (!u.make(FName)) {
      std::printf("skipped: %s (running as root)\n", u.name);
      continue;
    }
    QFile file(FName);
    // Reading is allowed for a moment to record the content, then taken away again for the entry
    // that needs it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray before = Bytes();
    if (QString::fromLatin1(u.name).startsWith(u'n'))
      file.setPermissions(QFileDevice::WriteOwner);
    {
      TIniFile ini(FName);
      EXPECT_EQ(ini.ReadString(QStringLiteral("Section"), QStringLiteral("Key"), QStringLiteral("def")),
                QStringLiteral("def"))
          << u.name;
      // Saving here would replace content that was never read with the new key alone, so the write
      // has to raise.
      EXPECT_THROW(ini.WriteString(QStringLiteral("Other"), QStringLiteral("Key"), QStringLiteral("1")),
                   EIniFileException)
          << u.name;
      TMemIniFile mem(FName);
      // This write touches memory and passes; the refusal comes from UpdateFile, with another
      // exception type than TIniFile uses.
      mem.WriteString(QStringLiteral("Other"), QStringLiteral("Key"), QStringLiteral("1"));
      EXPECT_THROW(mem.UpdateFile(), EFCreateError) << u.name;
    }
    // Without read permission Bytes would return nothing and the comparison would fail.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two values of 70 MB.
    EXPECT_TRUE(Bytes() == before) << u.name;
  }
}

TEST_F(IniFileTest, FileOfTooManyLinesIsUnreadableNotGigabytes)
{
  // Ten lines over the limit at one byte each: the number of lines is what makes this file
  // unreadable, not its size.
  WriteBytes(QByteArray(MaxTextFileLines + 10, '\n'));
  const QByteArray before = Bytes();
  TIniFile ini(FName);
  EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_THROW(ini.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1")), EIniFileException);
  EXPECT_TRUE(Bytes() == before);
}

TEST_F(IniFileTest, Utf8FileWithAStrayByteKeepsItsLinesOnAWrite)
{
  // The byte FF never occurs in UTF-8, so this file is not valid as a whole although its Cyrillic
  // text is.
  const QByteArray original = QByteArray("[") + QByteArray("Раздел") + "]\r\nKey=" + QByteArray("Значение") +
                              "\r\nBad=\xff\r\n";
  WriteBytes(original);
  TIniFile ini(FName);
  EXPECT_EQ(ini.ReadString(QString::fromUtf8("Раздел"), QStringLiteral("Key"), QString()),
            QString::fromUtf8("Значение"));
  ini.WriteString(QStringLiteral("Other"), QStringLiteral("Key"), QString::fromUtf8("Ещё"));
  const QByteArray after = Bytes();
  EXPECT_TRUE(after.startsWith(original)) << after.toHex().constData();
  // The added text is UTF-8 like the rest, so the stray byte has not made the file pass for
  // Windows-1251.
  EXPECT_TRUE(after.contains(QByteArray("[Other]\r\nKey=") + QByteArray("Ещё") + "\r\n"));
  // A change in place keeps the lines around it as they were.
  ini.WriteString(QString::fromUtf8("Раздел"), QStringLiteral("Key"), QStringLiteral("new"));
  EXPECT_TRUE(Bytes().startsWith(QByteArray("[") + QByteArray("Раздел") + "]\r\nKey=new\r\nBad=\xff\r\n"));
}

TEST_F(IniFileTest, NameThatIsNotUtf8IsWrittenUnderItsOwnName)
{
  const QByteArray folder = QFile::encodeName(TestTempDir());
  // Neither E9 before a hyphen nor FF is valid UTF-8, so an ordinary conversion to QString would
  // lose these bytes.
  const QByteArray raw = folder + "/name-\xE9-\xFF.ini";
  const QString name = FileNameFromBytes(raw);
  // The name must turn back into the same bytes, or the file could not be found again.
  EXPECT_EQ(FileNameBytes(name), raw);
  {
    TIniFile ini(name);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("v"));
  }
  // Opened by its raw bytes through the C library, so Qt's own name conversion has no part in the
  // check.
  FILE* file = std::fopen(raw.constData(), "rb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  // A lossy conversion would have created the file under this name, with replacement characters
  // for the two bytes.
  EXPECT_FALSE(QFile::exists(TestTempDir() + QString::fromUtf8("/name-\uFFFD-\uFFFD.ini")));
  ::unlink(raw.constData());
}
