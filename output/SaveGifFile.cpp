/*
 * Saves a GIF through a ReplacingFile, which is committed after a full write and discarded on a
 * stop or a stream error.
 */
#include "output/SaveGifFile.h"

#include "gif/GIFImage.h"
#include "output/StoppableGifWork.h"
#include "platform/Exceptions.h"
#include "platform/FileErrorReason.h"
#include "platform/ReplacingFile.h"

#include <cerrno>
#include <memory>

// With an empty stop RunStoppable cannot report a stop, so the dropped result would be true.
void SaveGifFile(TGIFImage& image, const QString& path) { SaveGifFile(image, path, {}); }

bool SaveGifFile(TGIFImage& image, const QString& path, const std::function<bool()>& stop)
{
  // Cleared first so that an older error is not reported as the cause; if Create fails without
  // setting one, EACCES stands in.
  errno = 0;
  std::unique_ptr<ReplacingFile> file = ReplacingFile::Create(path);
  if (!file)
    throw EFCreateError(FileWriteFailedText(path, errno != 0 ? errno : EACCES));
  try {
    if (!RunStoppable(image, stop, [&] { image.SaveToStream(file->Stream()); })) {
      file->Discard();
      return false;
    }
  } catch (const EStreamError&) {
    // Taken before Discard, so that the message tells of the failed write.
    const int error = file->WriteError();
    file->Discard();
    throw EWriteError(FileWriteFailedText(path, error));
  }
  if (!file->Commit())
    throw EWriteError(FileWriteFailedText(path, file->WriteError()));
  return true;
}
