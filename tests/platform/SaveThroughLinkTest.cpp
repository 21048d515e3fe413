// Saves that replace a file, reached through a symbolic link: the file the
// link names gets the new contents and the link stays; a file that may not
// be written stays as it was, with a message that says why.
#include "platform/Exceptions.h"
#include "platform/FileErrorReason.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "platform/ReplacingFile.h"
#include "platform/Streams.h"
#include "platform/TextFile.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ReplacingWriters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The link's own text; empty when the path is no link.
QByteArray LinkText(const QString& link)
{
  // readlink adds no ending null, so the array is built from the returned length.
  char buffer[4096];
  const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
  return n < 0 ? QByteArray() : QByteArray(buffer, n);
}

// The target is stored as given and need not exist. A relative one is resolved from the link's own
// folder, not from the working directory.
bool MakeLink(const QByteArray& target, const QString& link)
{
  return ::symlink(target.constData(), QFile::encodeName(link).constData()) == 0;
}

// Looks at the path itself without following a link, and gives 0 when it cannot. The result
// includes the file type bits, so callers mask it with 07777.
mode_t Mode(const QString& path)
{
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Runs each test once for every entry of kWriters, on a folder rebuilt by SetUp. "real" holds the
// files that links in the folder above point to, so a stray temporary file shows up in one listing
// or the other.
class SaveThroughLinkTest : public ::testing::TestWithParam<Writer> {
protected:
  void SetUp() override
  {
    Dir = TestTempDir() + QStringLiteral("/links/");
    QDir(Dir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Dir + "real"));
  }
  void TearDown() override
  {
    // Read-only files and folders are made writable again for the clean-up.
    QFile::setPermissions(Dir + "real/locked.txt", QFile::ReadOwner | QFile::WriteOwner);
    QDir(Dir).removeRecursively();
  }
  // The names in the folder, temporary files included.
  QStringList Entries(const QString& folder) const
  {
    // Hidden and System are needed to list dot files and links whose target does not exist.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }
  QString Dir;
};

} // namespace

TEST_P(SaveThroughLinkTest, TheFileTheLinkNamesIsReplacedAndTheLinkStays)
{
  const Writer& w = GetParam();
  const QString target = Dir + "real/target.txt";
  // Seeded in the writer's own format, because the INI writers read the existing file before they
  // change it.
  WriteFileBytes(target, Written(w, "old"));
  // A mode unlike the usual default, so that a replacement made without copying the old mode is
  // noticed.
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);

  struct Case {
    const char* Name;
    QByteArray LinkTo; // the link's own text
  };
  const Case cases[] = {
      {"absolute", QFile::encodeName(target)},
      {"relative", "real/target.txt"},
      {"chain", "chain-middle"},
  };
  // The chain case goes through two links: link-chain names chain-middle, which names the target.
  ASSERT_TRUE(MakeLink("real/target.txt", Dir + "chain-middle"));
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString link = Dir + "link-" + c.Name;
    ASSERT_TRUE(MakeLink(c.LinkTo, link));
    // A new value each round, new1 to new3, so that a save that does nothing cannot pass on the
    // previous round's contents.
    const QByteArray value = "new" + QByteArray::number(++round);
    w.Save(link, value);
    EXPECT_EQ(LinkText(link), c.LinkTo);
    EXPECT_EQ(ReadFileBytes(target), Written(w, value));
    EXPECT_EQ(Mode(target) & 07777, 0640u);
    EXPECT_EQ(Entries(Dir + "real"), QStringList({"target.txt"}));
  }
}

// The file must appear where the link points, in "real"; creating it at the link's own path would
// replace the link.
TEST_P(SaveThroughLinkTest, ALinkToAMissingFileMakesThatFile)
{
  const Writer& w = GetParam();
  const QString link = Dir + "dangling";
  ASSERT_TRUE(MakeLink("real/new.txt", link));
  w.Save(link, "made");
  EXPECT_EQ(LinkText(link), "real/new.txt");
  EXPECT_EQ(ReadFileBytes(Dir + "real/new.txt"), Written(w, "made"));
  EXPECT_EQ(Entries(Dir + "real"), QStringList({"new.txt"}));
}

TEST_P(SaveThroughLinkTest, WhatCannotBeWrittenStaysAsItWasWithTheReason)
{
  const Writer& w = GetParam();
  const QString locked = Dir + "real/locked.txt";
  WriteFileBytes(locked, Written(w, "keep"));
  // Renaming over a file needs write permission on the folder only, so mode 0444 would not by
  // itself stop a replacement. The writers have to refuse on their own.
  ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
  ASSERT_TRUE(MakeLink("real/locked.txt", Dir + "to-locked"));
  // Each link names the other, so following either one never reaches a file.
  ASSERT_TRUE(MakeLink("loop-b", Dir + "loop-a"));
  ASSERT_TRUE(MakeLink("loop-a", Dir + "loop-b"));
  ASSERT_TRUE(MakeLink("real", Dir + "to-folder"));
  ASSERT_TRUE(MakeLink("/dev/null", Dir + "to-device"));

  struct Case {
    const char* Name;
    QString Path;
    int Error; // the cause the message must give, in the edition's words
  };
  const Case cases[] = {
      {"read-only file", locked, EACCES},
      {"link to a read-only file", Dir + "to-locked", EACCES},
      {"links in a circle", Dir + "loop-a", ELOOP},
      {"link to a folder", Dir + "to-folder", EISDIR},
      {"link to a device", Dir + "to-device", EPERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QStringList before = Entries(Dir);
    QString message;
    try {
      w.Save(c.Path, "lost");
      // Does not end the test, so the checks below still show what the unexpected save changed.
      ADD_FAILURE() << "saved";
    } catch (const Exception& e) {
      message = e.Message();
    }
    // The message names the path the caller gave, not the one the link leads to.
    EXPECT_TRUE(message.contains(c.Path)) << message.toStdString();
    // The INI writers first read the file, and tell a file they cannot read
    // as such; the others say why they cannot write it.
    if (!IsIni(w)) {
      EXPECT_TRUE(message.contains(FileErrorReason(c.Error))) << message.toStdString();
    }
    // Compared after each failed save, so neither a leftover temporary file nor a lost link goes
    // unnoticed.
    EXPECT_EQ(Entries(Dir), before);
    EXPECT_EQ(ReadFileBytes(locked), Written(w, "keep"));
    EXPECT_EQ(Mode(locked) & 07777, 0444u);
    EXPECT_EQ(Entries(Dir + "real"), QStringList({"locked.txt"}));
    EXPECT_EQ(LinkText(Dir + "to-locked"), "real/locked.txt");
    EXPECT_EQ(LinkText(Dir + "to-device"), "/dev/null");
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, SaveThroughLinkTest, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                           // Test names may not contain spaces, so "memory INI" becomes
                           // memory_INI.
                           QByteArray name(info.param.Name);
                           name.replace(' ', '_');
                           return name.toStdString();
                         });

TEST(RegistryThroughLink, TheStoreALinkNamesIsWrittenAndALockedOneKept)
{
  const QString store = RegistryFileName();
  const QString real = TestTempDir() + QStringLiteral("/dotfiles/registry.ini");
  // Removes the link itself if an earlier run left one, not the file it names; that file is
  // removed separately.
  QFile::remove(store);
  QFile::remove(real);
  QDir().mkpath(QFileInfo(store).absolutePath());
  WriteFileBytes(real, "[Software\\Velto v4.5]\r\nLeft=dword:00000001\r\n");
  ASSERT_TRUE(MakeLink(QFile::encodeName(real), store));
  {
    TRegistry registry(KEY_WRITE);
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\Velto v4.5"), false));
    registry.WriteInteger(QStringLiteral("Left"), 7);
    registry.CloseKey();
  }
  EXPECT_TRUE(QFileInfo(store).isSymLink());
  EXPECT_EQ(ReadFileBytes(real), "[Software\\Velto v4.5]\r\nLeft=dword:00000007\r\n");

  ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0444), 0);
  QString message;
  {
    TRegistry registry(KEY_WRITE);
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\Velto v4.5"), false));
    // Covers the write and the close together, since the value is only noted first and the file is
    // touched on closing.
    try {
      registry.WriteInteger(QStringLiteral("Left"), 9);
      registry.CloseKey();
    } catch (const Exception& e) {
      message = e.Message();
    }
  }
  // Names the store's usual path, though the file that refused is the one behind the link.
  EXPECT_EQ(message, QStringLiteral("Не удаётся записать файл \"%1\": нет прав на запись.").arg(store));
  EXPECT_TRUE(QFileInfo(store).isSymLink());
  EXPECT_EQ(ReadFileBytes(real), "[Software\\Velto v4.5]\r\nLeft=dword:00000007\r\n");
  // Makes the real file writable for a later run. Removing the link then keeps other registry
  // tests from writing through it.
  QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner);
  QFile::remove(store);
}
