/*
 * Exercises the registry that TRegistry keeps in one INI-like file, checking both the API results
 * and the raw bytes on disk. A test seeds the store with CreateRegistryKey or WriteStore, works on
 * it through TRegistry objects, then compares StoreBytes or reads the values back through a second
 * object. The file is shared state, so the fixture removes it before each test. Written values
 * stay in the object until CloseKey, which is why tests close a key before they look at the file.
 */
#include "platform/Edition.h"
#include "platform/Registry.h"
#include "tests/common/FullDiskStream.h"
#include "tests/common/TestSupport.h"
#include "tests/common/GraphicTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <thread>
#include <vector>

namespace {

const QString kKey = QStringLiteral("Software\\Velto v4.5");

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override { QFile::remove(RegistryFileName()); }
  // A missing store and an empty one both give an empty array, so tests that care about the
  // difference ask QFile::exists instead.
  static QByteArray StoreBytes()
  {
    QFile file(RegistryFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Replaces the whole store with the bytes as given, line ends included. The folder is made first
  // because opening a file does not create it. A failed ASSERT leaves only this helper, not the
  // test that called it.
  static void WriteStore(const QByteArray& bytes)
  {
    QDir().mkpath(QFileInfo(RegistryFileName()).absolutePath());
    QFile file(RegistryFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
};

} // namespace

TEST_F(RegistryTest, StoreLivesUnderXdgConfigHome)
{
  EXPECT_EQ(RegistryFileName(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/velto/registry.ini"));
  EXPECT_TRUE(RegistryFileName().startsWith(TestTempDir()));
}

TEST_F(RegistryTest, OpenNeverCreatesAKey)
{
  TRegistry reg(KEY_WRITE);
  EXPECT_FALSE(reg.OpenKey(kKey, false));
  EXPECT_FALSE(reg.KeyExists(kKey));
  EXPECT_FALSE(QFile::exists(RegistryFileName()));
  // With no key open there is nowhere to put the value, so the write raises at once instead of
  // waiting for CloseKey.
  EXPECT_THROW(reg.WriteInteger("Left", 1), ERegistryException);
  reg.CloseKey();
  EXPECT_FALSE(QFile::exists(RegistryFileName()));
}

TEST_F(RegistryTest, InstallHelperWritesTheFormatTheRunScriptWrites)
{
  CreateRegistryKey(kKey);
  EXPECT_EQ(StoreBytes(), QByteArray("[Software\\Velto v4.5]\r\n"));
  // Key names compare without regard to case, so this finds the existing section and neither adds
  // a second one nor changes its spelling.
  CreateRegistryKey(QStringLiteral("software\\VELTO V4.5")); // exists already
  EXPECT_EQ(StoreBytes(), QByteArray("[Software\\Velto v4.5]\r\n"));

  // What scripts/run appends with printf '[%s]\r\n'.
  WriteStore("[Software\\Velto v4.5rus]\r\n");
  TRegistry reg;
  EXPECT_TRUE(reg.OpenKey(QStringLiteral("Software\\Velto v4.5rus"), false));
  EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Velto v4.5rus"));
  // The leading backslash starts the path at the root rather than at the open key. "Software" has
  // no section of its own here; it exists because a longer section path runs through it.
  EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\Software")));
}

TEST_F(RegistryTest, TypedValuesRoundTrip)
{
  CreateRegistryKey(kKey);
  // The line break and the trailing blanks would be lost or split the entry if they were put
  // unescaped into a store made of lines.
  const QString awkward = QStringLiteral("line one\r\nline two  ");
  const uint8_t bytes[] = {0x00, 0x7F, 0xFF};
  {
    TRegistry reg(KEY_WRITE);
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    reg.WriteInteger("Left", 42);
    reg.WriteInteger("Filters2", 0x07FFFFFF);
    reg.WriteInteger("Negative", -1);
    reg.WriteString("Path for images", "/home/u/Velto \"pics\"\\a=b;c");
    reg.WriteString("Virtual code1", "R");
    reg.WriteString("Awkward", awkward);
    reg.WriteString("Empty", "");
    reg.WriteBinaryData("Blob", bytes, 3);
    EXPECT_EQ(StoreBytes(), QByteArray("[Software\\Velto v4.5]\r\n")); // not before CloseKey
    reg.CloseKey();
  }
  // Integers are stored as eight hex digits, so 42 becomes 0000002a; bytes are two digits each,
  // separated by commas.
  const QByteArray store = StoreBytes();
  EXPECT_TRUE(store.contains("\r\nLeft=dword:0000002a\r\n"));
  EXPECT_TRUE(store.contains("\r\nVirtual code1=sz:R\r\n"));
  EXPECT_TRUE(store.contains("\r\nBlob=hex:00,7f,ff\r\n"));

  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_EQ(reg.ReadInteger("left"), 42);
  EXPECT_EQ(reg.ReadInteger("Filters2"), 0x07FFFFFF);
  EXPECT_EQ(reg.ReadInteger("Negative"), -1);
  EXPECT_EQ(reg.ReadString("PATH FOR IMAGES"), QStringLiteral("/home/u/Velto \"pics\"\\a=b;c"));
  EXPECT_EQ(reg.ReadString("Virtual code1"), QStringLiteral("R"));
  EXPECT_EQ(reg.ReadString("Awkward"), awkward);
  EXPECT_EQ(reg.ReadString("Empty"), QString());
  // ReadString gives an empty text for a missing value too, so only ValueExists proves that
  // "Empty" was stored.
  EXPECT_TRUE(reg.ValueExists("Empty"));
  uint8_t buffer[8] = {};
  EXPECT_EQ(reg.ReadBinaryData("Blob", buffer, sizeof buffer), 3);
  EXPECT_EQ(buffer[0], 0x00);
  EXPECT_EQ(buffer[1], 0x7F);
  EXPECT_EQ(buffer[2], 0xFF);
  EXPECT_EQ(reg.GetDataType("Left"), rdInteger);
  EXPECT_EQ(reg.GetDataType("Virtual code1"), rdString);
  EXPECT_EQ(reg.GetDataType("Blob"), rdBinary);
  EXPECT_EQ(reg.GetDataSize("Left"), 4);
  // The size of a text is one more than its length: "R" counts 2, as Windows counts the ending
  // null.
  EXPECT_EQ(reg.GetDataSize("Virtual code1"), 2);
  EXPECT_EQ(reg.GetDataSize("Blob"), 3);
  // A missing value gives -1, which keeps it apart from a value that is present with no data.
  EXPECT_EQ(reg.GetDataSize("Missing"), -1);
}

TEST_F(RegistryTest, WrongTypeOrMissingValueRaisesSoTheCallerKeepsItsDefault)
{
  // Each value carries a type other than the one asked for below, except Blob, which is two bytes
  // long so that it does not fit a one-byte buffer.
  WriteStore("[Software\\Velto v4.5]\r\nLeft=sz:100\r\nFile1=dword:00000001\r\nBlob=hex:01,02\r\n");
  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_EQ(MessageOf<ERegistryException>([&] { reg.ReadInteger("Left"); }), QStringLiteral("Invalid data type for 'Left'"));
  EXPECT_EQ(MessageOf<ERegistryException>([&] { reg.ReadString("File1"); }), QStringLiteral("Invalid data type for 'File1'"));
  EXPECT_EQ(MessageOf<ERegistryException>([&] { reg.ReadInteger("Top"); }), QStringLiteral("Failed to get data for 'Top'"));
  uint8_t one = 0;
  // A buffer that is too small raises instead of receiving the first byte alone, while a missing
  // binary value just returns 0.
  EXPECT_EQ(MessageOf<ERegistryException>([&] { reg.ReadBinaryData("Blob", &one, 1); }), QStringLiteral("Invalid data type for 'Blob'"));
  EXPECT_EQ(reg.ReadBinaryData("Missing", &one, 1), 0);
  EXPECT_EQ(reg.ReadString("File2"), QString()); // a missing text reads as empty
  // The exception leaves before the assignment happens, so the default of 750 survives. Callers
  // rely on this pattern to load settings.
  int left = 750;
  try {
    left = reg.ReadInteger("Left");
  } catch (const ERegistryException&) {
  }
  EXPECT_EQ(left, 750);
}

TEST_F(RegistryTest, AccessDecidesWhatAnOpenKeyAllows)
{
  WriteStore("[Software\\Velto v4.5]\r\nLeft=dword:00000005\r\n");
  {
    TRegistry reg;
    // OpenKeyReadOnly also changes the object's access to KEY_READ. From then on WriteInteger
    // raises, whereas DeleteValue reports the refusal by returning false.
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reg.Access(), KEY_READ);
    EXPECT_EQ(reg.ReadInteger("Left"), 5);
    EXPECT_EQ(MessageOf<ERegistryException>([&] { reg.WriteInteger("Left", 6); }), QStringLiteral("Failed to set data for 'Left'"));
    EXPECT_FALSE(reg.DeleteValue("Left"));
  }
  {
    TRegistry reg(KEY_WRITE);
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    // KEY_WRITE alone does not include reading: "Left" is in the file but appears absent, and yet
    // it can be deleted.
    EXPECT_FALSE(reg.ValueExists("Left"));
    EXPECT_TRUE(reg.DeleteValue("Left"));
  }
  // No CloseKey was called, so the deletion must have reached the file by the time the object was
  // destroyed. The section header stays, because an empty key is still a key.
  EXPECT_EQ(StoreBytes(), QByteArray("[Software\\Velto v4.5]\r\n"));
}

TEST_F(RegistryTest, SubkeysAreSectionsOfTheirFullPath)
{
  // The comment and the foreign section must come through the rewrite unchanged and in their
  // place.
  WriteStore("; kept\r\n[Other]\r\nx=sz:1\r\n");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Velto v4.5\\Columns"), true));
  EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\Software\\Velto v4.5")));
  reg.WriteInteger("ColWidth1", 30);
  reg.CloseKey();
  // Opening the parent with false succeeds although only the Columns section was created. The
  // final comparison shows that no section is added for it.
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_FALSE(reg.ValueExists("ColWidth1"));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Columns"), false)); // below the open key
  EXPECT_EQ(reg.ReadInteger("ColWidth1"), 30);
  reg.CloseKey();
  EXPECT_EQ(StoreBytes(), QByteArray("; kept\r\n[Other]\r\nx=sz:1\r\n"
                                     "[Software\\Velto v4.5\\Columns]\r\nColWidth1=dword:0000001e\r\n"));
}

// Both objects open the key before either one writes. The second CloseKey therefore has to merge
// its change into the file as the first left it; writing back what it saw on opening would lose
// "A".
TEST_F(RegistryTest, ClosingKeepsWhatAnotherObjectWroteMeanwhile)
{
  CreateRegistryKey(kKey);
  TRegistry first;
  TRegistry second;
  ASSERT_TRUE(first.OpenKey(kKey, false));
  ASSERT_TRUE(second.OpenKey(kKey, false));
  first.WriteInteger("A", 1);
  second.WriteInteger("B", 2);
  first.CloseKey();
  second.CloseKey();
  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_EQ(reg.ReadInteger("A"), 1);
  EXPECT_EQ(reg.ReadInteger("B"), 2);
}

TEST_F(RegistryTest, OtherRootsHaveNoKeys)
{
  // The key does exist under the default root, so the failures below come from the change of root
  // alone.
  CreateRegistryKey(kKey);
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_FALSE(reg.OpenKey(kKey, false));
  EXPECT_FALSE(reg.KeyExists(kKey));
}

// The valid section at the front shows that size alone makes the store read as empty: 70 << 20
// adds 73,400,320 bytes. Creating a key must then fail as well, since writing out the seemingly
// empty store would destroy its contents.
TEST_F(RegistryTest, OversizedStoreReadsAsEmptyAndIsNeverWrittenOver)
{
  QByteArray bytes = "[" + kKey.toUtf8() + "]\r\nName=sz:kept\r\n";
  bytes += QByteArray(70 << 20, ';');
  WriteStore(bytes);
  {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    EXPECT_FALSE(reg.OpenKey(kKey, true));
    EXPECT_THROW(reg.CreateKey(kKey), ERegistryException);
  }
  EXPECT_TRUE(StoreBytes() == bytes);
}

TEST_F(RegistryTest, WriteKeepsTheBytesOfLinesItDoesNotChange)
{
  // Bare line feeds and the byte FF, which is not valid UTF-8, would both change if the lines were
  // decoded and written anew. Only the added line gets the store's own CR LF ending.
  const QByteArray original = "; kept as written\n[" + kKey.toUtf8() + "]\nOld=sz:\xff\n";
  WriteStore(original);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    reg.WriteInteger(QStringLiteral("New"), 7);
    reg.CloseKey();
  }
  EXPECT_TRUE(StoreBytes() == original + "New=dword:00000007\r\n") << StoreBytes().constData();
}

TEST_F(RegistryTest, LongBinaryValueReadsQuicklyAndAlike)
{
  QByteArray line = "[" + kKey.toUtf8() + "]\r\nBlob=hex:";
  const int size = 1 << 20;
  for (int i = 0; i < size; ++i)
    line += (i ? "," : "") + QByteArray::number(i % 256, 16).rightJustified(2, '0');
  WriteStore(line + "\r\n");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
  std::vector<uint8_t> buffer(size);
  // Fifty rounds of asking for the size and the data of a 1,048,576-byte value multiply whatever
  // one read costs.
  for (int pass = 0; pass < 50; ++pass) {
    ASSERT_EQ(reg.GetDataSize(QStringLiteral("Blob")), size);
    ASSERT_EQ(reg.ReadBinaryData(QStringLiteral("Blob"), buffer.data(), size), size);
  }
  // The bytes repeat every 256 positions, so index 255 holds 255 and index 256 starts again at 0.
  EXPECT_EQ(buffer[255], 255);
  EXPECT_EQ(buffer[256], 0);
}

TEST_F(RegistryTest, HexListsAcceptBlanksAndRefuseGarbage)
{
  // E to G are longer than a byte, as many digits as overflow an int
  // (the sanitizer build stops at such an overflow) and more.
  WriteStore("[" + kKey.toUtf8() + "]\r\nA=hex: 01 , 2,ff\r\nB=hex:1,,2\r\nC=hex:123\r\nD=hex:\r\n"
             "E=hex:123456789a\r\nF=hex:01,ffffffffffffffffffffffff\r\nG=hex(1):7fffffffff,00\r\n");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
  uint8_t buffer[8] = {};
  // Blanks around an element are ignored and a single digit is a whole byte, so " 01 , 2,ff" gives
  // 1, 2 and 255.
  EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("A"), buffer, 8), 3);
  EXPECT_EQ(buffer[1], 2);
  EXPECT_EQ(buffer[2], 0xFF);
  // One bad element spoils the whole value: F begins with a good 01 but is still rdUnknown, as is
  // B for the gap between its commas. An empty list, as in D, is valid binary data.
  for (const char* name : {"B", "C", "E", "F", "G"})
    EXPECT_EQ(reg.GetDataType(QString::fromLatin1(name)), rdUnknown) << name;
  EXPECT_EQ(reg.GetDataType(QStringLiteral("D")), rdBinary);
}

TEST_F(RegistryTest, WritersAtTheSameTimeKeepEachOthersValues)
{
  CreateRegistryKey(kKey);
  // Each round opens, writes one value and closes, so the two threads interleave 40 separate
  // updates of the file. A round whose key does not open writes nothing, which the reads after the
  // joins reveal. An exception escaping here would end the whole program.
  const auto writer = [](int who) {
    for (int i = 0; i < 20; ++i) {
      TRegistry reg;
      if (reg.OpenKey(kKey, false))
        reg.WriteInteger(QStringLiteral("W%1_%2").arg(who).arg(i), i);
      reg.CloseKey();
    }
  };
  std::thread a(writer, 1), b(writer, 2);
  a.join();
  b.join();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
  for (int who = 1; who <= 2; ++who)
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(reg.ReadInteger(QStringLiteral("W%1_%2").arg(who).arg(i)), i);
}

TEST_F(RegistryTest, AFullDiskNamesTheStoreAndTheCauseInTheEditionsLanguage)
{
  WriteStore("[Software\\Velto v4.5]\r\nLeft=dword:00000005\r\n");
  const QString store = RegistryFileName();
  struct Case {
    Edition Of;
    QString Message;
  };
  const Case cases[] = {
      {Edition::Russian, QStringLiteral("Не удаётся записать файл \"%1\": на диске нет места.").arg(store)},
      {Edition::English, QStringLiteral("Cannot write the file \"%1\": the disk is full.").arg(store)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Of));
    SetEdition(c.Of);
    // The filter is global and wraps the stream of the replacing write, so the failure arises
    // inside CloseKey, not in WriteString, which only notes the value.
    ReplacingFile::SetStreamFilterForTest(
        [](TStream& file) { return std::make_unique<FullDiskStream>(file, 10); });
    QString message;
    {
      TRegistry reg(KEY_WRITE);
      ASSERT_TRUE(reg.OpenKey(kKey, false));
      reg.WriteString("File1", QString(200, u'x'));
      message = MessageOf<ERegistryException>([&] { reg.CloseKey(); });
    }
    // Reset after reg is gone, so anything its destructor might still write meets the full disk as
    // well, and the next round starts without a filter.
    ReplacingFile::SetStreamFilterForTest(nullptr);
    EXPECT_EQ(message, c.Message);
    EXPECT_EQ(StoreBytes(), QByteArray("[Software\\Velto v4.5]\r\nLeft=dword:00000005\r\n"));
  }
  // The edition is global too; RegistryThroughLink expects a Russian message without choosing an
  // edition itself.
  SetEdition(Edition::Russian);
}
