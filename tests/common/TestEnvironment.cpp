#include "tests/common/TestEnvironment.h"

#include "tests/common/SanitizerQtPool.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

void SetTestTempDir(const QString& dir);

// Sanitizer settings for every test process, however it is started (ctest,
// by hand, a debugger). The runtimes ask for these before main().
// Allocations beyond 2 GB fail instead of aborting, so tests of huge sizes
// from damaged files see the code's answer to a failed allocation.
extern "C" const char* __asan_default_options()
{
  return "detect_leaks=1:abort_on_error=0:allocator_may_return_null=1:max_allocation_size_mb=2048";
}
extern "C" const char* __lsan_default_options()
{
  return "suppressions=" VELTO_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// The ThreadSanitizer build (VELTO_TSAN): a race fails the test program (exit
// code 66) once it ends; the suppressions cover only libraries built without
// the sanitizer, never our code. Qt's pool threads live for the whole run
// there, so the programs a test starts through Qt are started from a
// many-threaded process; the sanitizer then took the test program itself
// for a forked child and stopped it at its next new thread, though Qt's
// child does nothing but start the program.
extern "C" const char* __tsan_default_options()
{
  return "suppressions=" VELTO_TSAN_SUPPRESSIONS ":print_suppressions=0:second_deadlock_stack=1:die_after_fork=0";
}

namespace {
// The offscreen display cannot raise windows or pass size hints on; its
// notes about it would drown the test output.
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
  if (message.startsWith(QLatin1String("This plugin does not support")))
    return;
  qt_message_output(type, context, message);
}
} // namespace

int RunTestProgram(int argc, char** argv, const std::function<int(int&, char**)>& run)
{
  ::testing::InitGoogleTest(&argc, argv);
  // CTest's discovery only lists the tests: no application object may exist then.
  if (::testing::GTEST_FLAG(list_tests))
    return RUN_ALL_TESTS();

  // Every run gets fresh settings, registry and data folders, never the real home.
  QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/velto-test-XXXXXX"));
  if (!temp.isValid())
    return 2;
  const QByteArray root = temp.path().toUtf8();
  for (const char* sub : {"config", "data", "home", "runtime"})
    QDir(temp.path()).mkpath(QString::fromLatin1(sub));
  QFile::setPermissions(temp.path() + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
  setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
  setenv("HOME", (root + "/home").constData(), 1);
  setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  SetTestTempDir(temp.path());

  qInstallMessageHandler(FilterMessages);
#if defined(__SANITIZE_THREAD__)
  LeaveQtPoolThreadsUnjudged();
#endif
  return run(argc, argv);
}
