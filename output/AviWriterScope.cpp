#include "output/AviWriterScope.h"

#include "platform/Paths.h"
#include "platform/ReplaceTarget.h"

#include <QFileInfo>

bool AviTargetReplaceable(const QString& path)
{
  // Nothing there: the writer tries, and says what it cannot create.
  const QFileInfo given(path);
  if (!given.exists() && !given.isSymLink())
    return true;
  // Through a link, the file it names is the one replaced (or made).
  TReplaceTarget target;
  if (FindReplaceTarget(path, target) != 0)
    return false;
  const QFileInfo file(FileNameFromBytes(target.Path));
  return !file.exists() || QFileInfo(file.absolutePath()).isWritable();
}
