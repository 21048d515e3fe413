/*
 * Exercises streams in memory and on disk, with ReadAll checking saved files independently of the
 * stream classes. Reads and writes share one position, and a failed open reports its kind through
 * the exception type. A replacing save must leave either the old content or the complete new
 * content under the target name.
 */
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {
QByteArray ReadAll(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(Streams, MemoryStreamReadWriteSeek)
{
  TMemoryStream m;
  m.WriteBuffer("abcdef", 6);
  EXPECT_EQ(m.Size(), 6);
  // Reading three bytes from 2 gives cde and moves to 5, so the next read finds just f. ReadBuffer
  // then throws where Read returns a short count.
  m.SetPosition(2);
  char buf[3] = {};
  EXPECT_EQ(m.Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "cde");
  EXPECT_EQ(m.Read(buf, 3), 1) << "a short read returns what is there";
  EXPECT_THROW(m.ReadBuffer(buf, 1), EReadError);
}

TEST(Streams, MissingFileRaisesOpenError)
{
  EXPECT_THROW(TFileStream(TestTempDir() + QStringLiteral("/nope/none.bin"), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(TestTempDir() + QStringLiteral("/nope/none.bin"), fmCreate), EFCreateError);
}

TEST(Streams, FailedReplacingSaveKeepsTheOldFile)
{
  const QString path = TestTempDir() + QStringLiteral("/keep.bin");
  TMemoryStream m;
  m.WriteBuffer("old", 3);
  m.SaveToFile(path);
  EXPECT_THROW(SaveFileReplacing(path,
                                 [](TStream& s) {
                                   // Bytes go out before the failure, so a save straight into the
                                   // target would have lost the old content.
                                   s.WriteBuffer("new!", 4);
                                   throw EWriteError(QStringLiteral("disk full"));
                                 }),
               EWriteError);
  EXPECT_EQ(ReadAll(path), QByteArray("old"));
  // The wildcard and the Hidden filter also catch a temporary file left beside the target.
  EXPECT_EQ(QDir(TestTempDir()).entryList({QStringLiteral("keep.bin*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("keep.bin")});
  SaveFileReplacing(path, [](TStream& s) { s.WriteBuffer("new", 3); });
  EXPECT_EQ(ReadAll(path), QByteArray("new"));
}

TEST(Streams, FolderOrDeviceIsNotAFile)
{
  const QString folder = TestTempDir() + QStringLiteral("/folder.png");
  ASSERT_TRUE(QDir().mkpath(folder));
  // /dev/zero can be opened but has no end, so a load that accepted it would not finish.
  for (const QString& name : {folder, QStringLiteral("/dev/zero")}) {
    EXPECT_THROW(TFileStream(name, fmOpenRead), EFOpenError) << name.toStdString();
    TMemoryStream memory;
    EXPECT_THROW(memory.LoadFromFile(name), EFOpenError) << name.toStdString();
  }
}
