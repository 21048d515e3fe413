// A new file's permissions come from the process's file-creation mask, read
// without setting it: umask(2) changes the mask for every thread, and a file
// another thread makes meanwhile would be made with the mask of the moment.
#include "platform/ReplaceTarget.h"
#include "platform/Streams.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<int> g_umaskCalls{0};

mode_t SetMask(mode_t mask) { return static_cast<mode_t>(::syscall(SYS_umask, mask)); }

} // namespace

// Every umask(2) call of this test program comes here and is counted.
extern "C" mode_t umask(mode_t mask) noexcept
{
  ++g_umaskCalls;
  return SetMask(mask);
}

TEST(NewFileMode, ANewFileGetsWhatTheMaskLeavesAndTheMaskIsNeverSet)
{
  const QString path = TestTempDir() + QStringLiteral("/new-file-mode.bin");
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}, mode_t{0}}) {
    SCOPED_TRACE(mask);
    QFile::remove(path);
    const mode_t before = SetMask(mask);
    g_umaskCalls = 0;
    TReplaceTarget target;
    EXPECT_EQ(FindReplaceTarget(path, target), 0);
    EXPECT_EQ(target.Mode, 0666 & ~mask);
    SaveFileReplacing(path, [](TStream& s) { s.WriteBuffer("x", 1); });
    EXPECT_EQ(g_umaskCalls.load(), 0) << "the mask was set to read it";
    SetMask(before);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  }
}
