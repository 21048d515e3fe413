#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QDir>
#include <QFile>
#include <QImage>

#include <csignal>

namespace {

// Whether the process catches SIGTERM yet (its handler is installed once the
// application object exists; before that a signal would kill it).
bool CatchesTerminate(qint64 pid)
{
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly))
    return false;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("SigCgt:"))
      return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
  return false;
}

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
  // Start-up under the sanitizers on a busy machine can take seconds.
  if (!PumpEventsUntil([&] { return CatchesTerminate(process.processId()); }, 30000))
    return -104;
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

namespace {

// Runs the Russian edition's folder batch headless; its exit code, or a
// negative value when it did not end by itself.
int RunBatch(const QStringList& arguments)
{
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(VELTORU_PATH), arguments);
  if (!process.waitForStarted(20000))
    return -100;
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    return -102;
  }
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -103;
}

} // namespace

TEST(Executables, TheFolderBatchRunsHeadlessAndEnds)
{
  const QString dir = TestTempDir() + "/batch-exe";
  QDir(dir).removeRecursively();
  QDir().mkpath(dir + "/empty");
  for (const char* name : {"a.png", "b.png"}) {
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(dir + "/" + name));
  }
  EXPECT_EQ(RunBatch({dir, QStringLiteral("/x")}), 0);
  EXPECT_TRUE(QFile::exists(dir + "/Result.gif"));
  // Nothing to build from: nothing written, and the exit code says so.
  EXPECT_EQ(RunBatch({dir + "/empty", QStringLiteral("/x")}), 1);
  EXPECT_FALSE(QFile::exists(dir + "/empty/Result.gif"));
}
