#include "output/SaveGifFile.h"

#include "gif/GIFImage.h"
#include "output/FileErrorReason.h"
#include "platform/Exceptions.h"
#include "platform/ReplacingFile.h"
#include "platform/Texts.h"

#include <cerrno>
#include <memory>

namespace {

// A write that stopped short without the system naming a cause found the
// disk full, as a short write(2) does.
int WriteError(int error) { return error != 0 ? error : ENOSPC; }

} // namespace

void SaveGifFile(TGIFImage& image, const QString& path)
{
  errno = 0;
  std::unique_ptr<ReplacingFile> file = ReplacingFile::Create(path);
  if (!file)
    throw EFCreateError(Txt("GifSaveFailed").arg(path, FileErrorReason(errno != 0 ? errno : EACCES)));
  try {
    errno = 0;
    image.SaveToStream(file->Stream());
  } catch (const EStreamError&) {
    const int error = WriteError(errno);
    file->Discard();
    throw EWriteError(Txt("GifSaveFailed").arg(path, FileErrorReason(error)));
  }
  errno = 0;
  if (!file->Commit())
    throw EWriteError(Txt("GifSaveFailed").arg(path, FileErrorReason(WriteError(errno))));
}
