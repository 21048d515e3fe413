/*
 * Judges a target path by file attributes alone; a dangling link counts as taken.
 */
#include "output/AviTarget.h"

#include <QFileInfo>

bool AviTargetReplaceable(const QString& path)
{
  const QFileInfo target(path);
  if (!target.exists() && !target.isSymLink())
    return true;
  if (target.isDir() || !target.isWritable())
    return false;
  return QFileInfo(target.absolutePath()).isWritable();
}
