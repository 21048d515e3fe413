#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

namespace {

// Starts an edition's program, lets it settle, asks it to close the way a
// session end does, and returns its exit code.
int StartAndClose(const QString& program)
{
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  process.start(program, {});
  if (!process.waitForStarted(20000))
    return -100;
  // Still running after a while means the window is up and the loop runs.
  if (process.waitForFinished(1500))
    return -101;
  ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
  if (!process.waitForFinished(30000)) {
    process.kill();
    return -102;
  }
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -103;
}

} // namespace

TEST(Executables, BothEditionsStartAndCloseCleanly)
{
  EXPECT_EQ(StartAndClose(QStringLiteral(VELTORU_PATH)), 0);
  EXPECT_EQ(StartAndClose(QStringLiteral(VELTOEN_PATH)), 0);
}
