#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Folder of the committed fixtures (tests/data).
std::string TestDataPath(const std::string& name);
// The bytes of a committed fixture (tests/data/<name>); empty when it is missing.
std::vector<uint8_t> ReadFixture(const std::string& name);

// A fresh folder for this test run, removed at exit; settings, registry and
// data folders of the run already point inside it.
QString TestTempDir();

// A file's bytes; empty when it cannot be read.
QByteArray ReadFileBytes(const QString& path);
// Writes the bytes, making the folders on the way; a failure fails the test.
void WriteFileBytes(const QString& path, const QByteArray& bytes);

// Handles the application's events until the condition holds; false when it
// did not within the time (generous: it only bounds a test that went wrong).
bool PumpEventsUntil(const std::function<bool()>& condition, int milliseconds = 10000);

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
