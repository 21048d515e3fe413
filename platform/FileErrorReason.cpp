#include "platform/FileErrorReason.h"

#include "platform/Texts.h"

#include <cerrno>

QString FileErrorReason(int error)
{
  switch (error) {
  case ENOSPC: return Txt("FileReasonDiskFull");
  case EDQUOT: return Txt("FileReasonQuota");
  case EFBIG: return Txt("FileReasonTooLarge");
  case EACCES:
  case EPERM: return Txt("FileReasonNoPermission");
  case EROFS: return Txt("FileReasonReadOnly");
  case ENOENT:
  case ENOTDIR: return Txt("FileReasonNoFolder");
  case EISDIR: return Txt("FileReasonFolder");
  case EIO: return Txt("FileReasonDeviceError");
  case ELOOP: return Txt("FileReasonLinkLoop");
  case ENAMETOOLONG: return Txt("FileReasonNameTooLong");
  case kFileUnreadable: return Txt("FileReasonUnreadable");
  // The system's own text is in the language of its locale, not the
  // edition's: the number lets the user look it up.
  default: return Txt("FileReasonSystemError").arg(error);
  }
}

QString FileWriteFailedText(const QString& fileName, int error)
{
  if (error == 0)
    return Txt("FileWriteFailedNoReason").arg(fileName);
  return Txt("FileWriteFailed").arg(fileName, FileErrorReason(error));
}

QString FileCreateFailedText(const QString& fileName, int error)
{
  if (error == 0)
    return Txt("FileCreateFailedNoReason").arg(fileName);
  return Txt("FileCreateFailed").arg(fileName, FileErrorReason(error));
}
