#include "tests/common/TestSupport.h"

#include <QDir>

namespace {
QString g_tempDir;
}

void SetTestTempDir(const QString& dir) { g_tempDir = dir; }

std::string TestDataPath(const std::string& name) { return std::string(VELTO_TEST_DATA) + "/" + name; }

QString TestTempDir() { return g_tempDir; }
