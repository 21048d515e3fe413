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
  case EISDIR: return Txt("FileReasonFolder");
  case EIO: return Txt("FileReasonDeviceError");
  case kFileUnreadable: return Txt("FileReasonUnreadable");
  default: return QString::fromLocal8Bit(std::strerror(error));
  }
}

QString FileWriteFailedText(const QString& fileName, int error)
{
  if (error == 0)
    return Txt("FileWriteFailedNoReason").arg(fileName);
  return Txt("FileWriteFailed").arg(fileName, FileErrorReason(error));
}
