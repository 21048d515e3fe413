// Writes the fuzzer's bytes to a file of the given name in a private
// folder, which is also the configuration folder (the registry store's home).
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

inline QString FuzzFile(const uint8_t* data, size_t size, const char* name)
{
  static QTemporaryDir dir;
  static const bool configured = [] {
    setenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()).constData(), 1);
    return true;
  }();
  (void)configured;
  const QString path = dir.path() + u'/' + QString::fromLatin1(name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  return path;
}
