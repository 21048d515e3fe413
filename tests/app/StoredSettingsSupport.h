/*
 * Gives the settings tests a fixture that removes the registry file and the settings file before
 * and after each test, so nothing saved by one test reaches another.
 */
#pragma once

#include "tests/common/TestSupport.h"

#include "app/DataFolders.h"
#include "app/RegistryValues.h"
#include "app/SettingsFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "tests/app/MainFormTestSupport.h"

#include <QFile>
#include <QFileInfo>

// Each test starts without the registry key and without a settings file.
class StoredSettingsTest : public MainFormTest {
protected:
  void SetUp() override
  {
    QFile::remove(RegistryFileName());
    QFile::remove(DefaultSettingsFile());
  }
  void TearDown() override
  {
    // Comes first, so that anything written while the base class cleans up is removed too.
    MainFormTest::TearDown();
    QFile::remove(RegistryFileName());
    QFile::remove(DefaultSettingsFile());
  }

  static QString DefaultSettingsFile()
  {
    return GetDataFolder(QStringLiteral("454rus"), QStringLiteral("Settings")) + SettingsFileName;
  }
};
