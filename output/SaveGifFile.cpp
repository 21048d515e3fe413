#include "output/SaveGifFile.h"

#include "gif/GIFImage.h"
#include "platform/Exceptions.h"
#include "platform/FileErrorReason.h"
#include "platform/ReplacingFile.h"

#include <cerrno>
#include <memory>

void SaveGifFile(TGIFImage& image, const QString& path)
{
  errno = 0;
  std::unique_ptr<ReplacingFile> file = ReplacingFile::Create(path);
  if (!file)
    throw EFCreateError(FileWriteFailedText(path, errno != 0 ? errno : EACCES));
  try {
    image.SaveToStream(file->Stream());
  } catch (const EStreamError&) {
    const int error = file->WriteError();
    file->Discard();
    throw EWriteError(FileWriteFailedText(path, error));
  }
  if (!file->Commit())
    throw EWriteError(FileWriteFailedText(path, file->WriteError()));
}
