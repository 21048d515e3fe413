// The names and captions the list view shows for its frames.
#include "frames/ListFrameNames.h"

#include "platform/Paths.h"

QString ListFrameName(const std::string& path, int mode)
{
  const QString full = QString::fromStdString(path);
  switch (mode) {
  case 0:
  // Linux file systems keep no second, short name of a path; the short form
  // of a path is the path itself, as the system call gives it where short
  // names are switched off.
  case 1: return full;
  default: return ExtractFileName(full);
  }
}

QString ListFrameCaption(int index, const QString& name, int delayMs)
{
  return QString::number(index + 1) + u' ' + name + u'(' + QString::number(delayMs) + u')';
}
