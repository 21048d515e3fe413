// Two saves of one file at once, by two threads or two programs, and a save
// killed on the way: the file at the path is always one whole file, the old
// one or a new one, never a mix, never missing; a save that fails says why.
#include "platform/Exceptions.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ReplacingWriters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <csignal>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Large enough that a file is written in many pieces.
constexpr int kSize = 192 * 1024;

QByteArray Content(char c) { return QByteArray(kSize, c); }

// Empty when bytes are one whole file of the writers', else what is wrong.
std::string WholeFileProblem(const QByteArray& bytes)
{
  if (bytes.size() != kSize)
    return "size " + std::to_string(bytes.size());
  const char c = bytes[0];
  if (c != 'o' && (c < 'a' || c > 'z'))
    return "unknown content";
  if (bytes.count(c) != kSize)
    return "a mix";
  return {};
}

class ConcurrentReplaceTest : public ::testing::TestWithParam<Writer> {
protected:
  void SetUp() override
  {
    Dir = TestTempDir() + QStringLiteral("/concurrent/");
    QDir(Dir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Dir));
    Target = Dir + QStringLiteral("same.bin");
    WriteFileBytes(Target, Content('o'));
  }
  void TearDown() override { QDir(Dir).removeRecursively(); }

  // Reads the file over and over until stop, noting every read that is not
  // one whole file.
  std::thread Watch(std::atomic<bool>& stop, std::vector<std::string>& seen, std::mutex& lock)
  {
    return std::thread([&, path = Target] {
      while (!stop) {
        QFile file(path);
        std::string problem;
        if (!file.open(QIODevice::ReadOnly))
          problem = "missing";
        else
          problem = WholeFileProblem(file.readAll());
        if (!problem.empty()) {
          std::lock_guard<std::mutex> guard(lock);
          seen.push_back(problem);
        }
      }
    });
  }
  QStringList Entries() const { return QDir(Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

  QString Dir;
  QString Target;
};

} // namespace

TEST_P(ConcurrentReplaceTest, TwoThreadsSavingOneFileLeaveOneWholeFile)
{
  const Writer& w = GetParam();
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::vector<std::string> seen;
  std::vector<std::string> failures;
  std::thread watcher = Watch(stop, seen, lock);
  std::vector<std::thread> writers;
  for (int t = 0; t < 3; ++t)
    writers.emplace_back([&, t] {
      for (int round = 0; round < 15; ++round) {
        try {
          w.Save(Target, Content(static_cast<char>('a' + t)));
        } catch (const Exception& e) {
          std::lock_guard<std::mutex> guard(lock);
          failures.push_back(e.Message().toStdString());
        }
      }
    });
  for (std::thread& writer : writers)
    writer.join();
  stop = true;
  watcher.join();
  // No save stands in another's way: none fails, so none can give a false
  // reason.
  EXPECT_TRUE(failures.empty()) << failures.size() << " failed, first: " << failures.front();
  EXPECT_TRUE(seen.empty()) << seen.size() << " bad reads, first: " << seen.front();
  EXPECT_EQ(WholeFileProblem(ReadFileBytes(Target)), "");
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("same.bin")}) << "no temporary file is left";
}

TEST_P(ConcurrentReplaceTest, TwoProgramsSavingOneFileLeaveOneWholeFile)
{
  const Writer& w = GetParam();
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::vector<std::string> seen;
  std::vector<pid_t> children;
  for (int t = 0; t < 3; ++t) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      for (int round = 0; round < 15; ++round) {
        try {
          w.Save(Target, Content(static_cast<char>('a' + t)));
        } catch (const Exception& e) {
          const QByteArray text = e.Message().toUtf8() + '\n';
          [[maybe_unused]] const ssize_t n = ::write(2, text.constData(), static_cast<size_t>(text.size()));
          failed = 1;
        }
      }
      ::_exit(failed);
    }
    children.push_back(pid);
  }
  std::thread watcher = Watch(stop, seen, lock);
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed (its message is above)";
  }
  stop = true;
  watcher.join();
  EXPECT_TRUE(seen.empty()) << seen.size() << " bad reads, first: " << seen.front();
  EXPECT_EQ(WholeFileProblem(ReadFileBytes(Target)), "");
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("same.bin")});
}

TEST_P(ConcurrentReplaceTest, AProgramKilledWhileSavingLeavesTheOldOrTheNewFileWhole)
{
  const Writer& w = GetParam();
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      const char byte = 1;
      [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
      // Saves until it is killed, each save a whole new file.
      for (int i = 0;; ++i) {
        try {
          w.Save(Target, Content(static_cast<char>('a' + i % 26)));
        } catch (...) {
          ::_exit(1);
        }
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // Somewhere inside one of its saves.
    ::usleep(static_cast<useconds_t>(2000 + round * 1700));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving program ended by itself";
    EXPECT_EQ(WholeFileProblem(ReadFileBytes(Target)), "");
  }
  // The temporary files the killed saves left are taken away by the next.
  w.Save(Target, Content('z'));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("same.bin")});
}

INSTANTIATE_TEST_SUITE_P(Writers, ConcurrentReplaceTest, ::testing::ValuesIn(kByteWriters),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                           QByteArray name(info.param.Name);
                           name.replace(' ', '_');
                           return name.toStdString();
                         });
