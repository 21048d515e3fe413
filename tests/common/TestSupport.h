#pragma once

#include <QString>

#include <string>

// Folder of the committed fixtures (tests/data).
std::string TestDataPath(const std::string& name);

// A fresh folder for this test run, removed at exit; settings, registry and
// data folders of the run already point inside it.
QString TestTempDir();
