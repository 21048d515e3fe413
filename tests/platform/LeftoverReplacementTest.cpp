// A save killed on the way leaves its temporary file beside the target; the
// next save of the same file removes it, but never the file of a save that
// still runs, in this program or another.
#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ReplacingWriters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class LeftoverReplacementTest : public ::testing::TestWithParam<Writer> {
protected:
  void SetUp() override
  {
    Dir = TestTempDir() + QStringLiteral("/leftovers/");
    QDir(Dir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Dir));
    Target = Dir + QStringLiteral("same.bin");
  }
  void TearDown() override { QDir(Dir).removeRecursively(); }

  QStringList Entries() const
  {
    QStringList entries = QDir(Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.sort();
    return entries;
  }
  QStringList Temporaries() const { return Entries().filter(QStringLiteral(".velto-")); }

  QString Dir;
  QString Target;
};

// A file held open with the lock a running writer holds on its file.
class HeldLock {
public:
  explicit HeldLock(const QString& path)
      : FFd(::open(FileNameBytes(path).constData(), O_RDWR | O_CLOEXEC))
  {
    EXPECT_GE(FFd, 0);
    EXPECT_EQ(::flock(FFd, LOCK_EX | LOCK_NB), 0);
  }
  ~HeldLock() { Release(); }
  void Release()
  {
    if (FFd >= 0)
      ::close(FFd);
    FFd = -1;
  }

private:
  int FFd;
};

} // namespace

TEST_P(LeftoverReplacementTest, ASaveRemovesDeadWritersFilesOfItsTargetOnly)
{
  const Writer& w = GetParam();
  const QString dead = Target + QStringLiteral(".velto-Ab12Cd");
  const QString live = Target + QStringLiteral(".velto-Zz99Yy");
  // Names that are not temporary files of this target stay whatever holds them.
  const QStringList others = {Dir + QStringLiteral("other.bin.velto-Ab12Cd"), Target + QStringLiteral(".velto-Ab12"),
                              Target + QStringLiteral(".velto-Ab12Cd7"), Target + QStringLiteral(".velto-Ab12C!")};
  for (const QString& path : QStringList{dead, live} + others)
    WriteFileBytes(path, "partial");
  HeldLock writer(live);

  w.Save(Target, "new");
  EXPECT_EQ(ReadFileBytes(Target), Written(w, "new"));
  EXPECT_FALSE(QFile::exists(dead));
  EXPECT_EQ(ReadFileBytes(live), "partial") << "a running writer's file is left alone";
  for (const QString& path : others)
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();

  // Once its writer is gone, the next save takes it away too.
  writer.Release();
  w.Save(Target, "newer");
  EXPECT_FALSE(QFile::exists(live));
  EXPECT_EQ(Temporaries().size(), others.size()) << Temporaries().join(u' ').toStdString();
}

TEST_P(LeftoverReplacementTest, AKilledProgramsFileStaysWhileItRunsAndGoesAfter)
{
  const Writer& w = GetParam();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A save that is still writing when it is killed.
    ::close(ready[0]);
    const std::unique_ptr<ReplacingFile> file = ReplacingFile::Create(Target);
    if (file)
      file->Stream().WriteBuffer("part", 4);
    const char byte = file ? 1 : 0;
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &byte, 1);
    for (;;)
      ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(byte, 1);
  ASSERT_EQ(Temporaries().size(), 1);

  w.Save(Target, "mine");
  EXPECT_EQ(Temporaries().size(), 1) << "the other program still writes its file";

  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  w.Save(Target, "mine again");
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("same.bin")});
  EXPECT_EQ(ReadFileBytes(Target), Written(w, "mine again"));
}

TEST_P(LeftoverReplacementTest, AWriterOfThisProgramKeepsItsFileWhileAnotherSaveRuns)
{
  const Writer& w = GetParam();
  const std::unique_ptr<ReplacingFile> first = ReplacingFile::Create(Target);
  ASSERT_TRUE(first);
  first->Stream().WriteBuffer("first", 5);
  w.Save(Target, "second");
  EXPECT_TRUE(QFile::exists(first->TempName()));
  ASSERT_TRUE(first->Commit());
  EXPECT_EQ(ReadFileBytes(Target), "first");
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("same.bin")});
}

INSTANTIATE_TEST_SUITE_P(Writers, LeftoverReplacementTest,
                         ::testing::Values(kWriters[0], kWriters[1], kWriters[2], kWriters[3]),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                           QByteArray name(info.param.Name);
                           name.replace(' ', '_');
                           return name.toStdString();
                         });
