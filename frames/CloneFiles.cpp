// Naming the files of cloned frames.
#include "frames/CloneFiles.h"

#include "app/DataFolders.h"
#include "platform/Paths.h"

// Nothing is created here, so two calls give the same path unless the file is written in between.
QString FreeClonePath(const QString& folder, const QString& base, const QString& extension)
{
  for (qint64 k = 1;; ++k) {
    const QString path = folder + base + QLatin1Char('_') + QString::number(k) + extension;
    // A folder of that name counts as taken too.
    if (!FileExists(path) && !DirectoryExists(path))
      return path;
  }
}

QString CloneBaseName(const QString& configured)
{
  return IsValidBaseName(configured) ? configured : QStringLiteral("Clone");
}
