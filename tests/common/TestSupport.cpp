/*
 * Moves bytes between the tests and the disk, hands out the run's temporary folder and waits on
 * the event loop. RunTestProgram stores the folder through SetTestTempDir before the tests run;
 * until then TestTempDir returns an empty string. Fixtures go through ReadFileBytes, so a missing
 * one comes back as an empty vector.
 */
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {
QString g_tempDir;
}

void SetTestTempDir(const QString& dir) { g_tempDir = dir; }

std::string TestDataPath(const std::string& name) { return std::string(VELTO_TEST_DATA) + "/" + name; }

std::vector<uint8_t> ReadFixture(const std::string& name)
{
  const QByteArray bytes = ReadFileBytes(QString::fromStdString(TestDataPath(name)));
  return {bytes.begin(), bytes.end()};
}

QString TestTempDir() { return g_tempDir; }

QByteArray ReadFileBytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

bool PumpEventsUntil(const std::function<bool()>& condition, int milliseconds)
{
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // limit of 0.
    if (timer.elapsed() > milliseconds)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}
