#include "platform/FileErrorReason.h"

#include "platform/Texts.h"

#include <cerrno>
#include <cstring>

QString FileErrorReason(int error)
{
  switch (error) {
  case ENOSPC:
  case EDQUOT: return Txt("FileReasonDiskFull");
  case EACCES:
  case EPERM: return Txt("FileReasonNoPermission");
  case EROFS: return Txt("FileReasonReadOnly");
  case ENOENT:
  case ENOTDIR: return Txt("FileReasonNoFolder");
  default: return QString::fromLocal8Bit(std::strerror(error));
  }
}

QString FileWriteFailedText(const QString& fileName, int error)
{
  return Txt("FileWriteFailed").arg(fileName, FileErrorReason(error));
}
