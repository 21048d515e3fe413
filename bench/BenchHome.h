#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

// The main form reads settings and registry values: a bench that makes one
// gives it empty ones of its own, never the user's. Set up before the
// application object; the folders go when this does.
class TBenchHome {
public:
  TBenchHome() : FTemp(QDir::tempPath() + QStringLiteral("/velto-bench-XXXXXX"))
  {
    if (!FTemp.isValid())
      return;
    const QByteArray root = FTemp.path().toUtf8();
    for (const char* sub : {"config", "data", "home"})
      QDir(FTemp.path()).mkpath(QString::fromLatin1(sub));
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("HOME", (root + "/home").constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  bool Valid() const { return FTemp.isValid(); }

private:
  QTemporaryDir FTemp;
};
