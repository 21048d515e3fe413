#include "output/AviWriterScope.h"

#include "platform/ui/MessageService.h"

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

bool AviSucceeded(int code)
{
  const QString text = AviResultText(code);
  if (text == QLatin1String("Success"))
    return true;
  ShowMessage(text);
  return false;
}
