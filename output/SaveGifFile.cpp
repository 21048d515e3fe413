#include "output/SaveGifFile.h"

#include "gif/GIFImage.h"
#include "platform/Exceptions.h"
#include "platform/FileErrorReason.h"
#include "platform/ReplacingFile.h"

#include <cerrno>
#include <memory>
#include <thread>

namespace {

// Thrown out of the image's save by the stop check; never leaves SaveGifFile.
struct TSaveStopped {};

// The image's progress handler for the time of one save.
class TProgressScope {
public:
  TProgressScope(TGIFImage& image, TProgressEvent handler) : FImage(image), FOld(std::move(image.OnProgress))
  {
    image.OnProgress = std::move(handler);
  }
  ~TProgressScope() { FImage.OnProgress = std::move(FOld); }
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

private:
  TGIFImage& FImage;
  TProgressEvent FOld;
};

} // namespace

void SaveGifFile(TGIFImage& image, const QString& path) { SaveGifFile(image, path, {}); }

bool SaveGifFile(TGIFImage& image, const QString& path, const std::function<bool()>& stop)
{
  errno = 0;
  std::unique_ptr<ReplacingFile> file = ReplacingFile::Create(path);
  if (!file)
    throw EFCreateError(FileWriteFailedText(path, errno != 0 ? errno : EACCES));
  try {
    if (stop) {
      // The library reports each frame written on the saving thread; the
      // threads that code frames ahead report nothing of the save.
      const std::thread::id saver = std::this_thread::get_id();
      const TProgressEvent old = image.OnProgress;
      TProgressScope scope(image, [&, saver](TObject* sender, TProgressStage stage, uint8_t percent, bool redraw,
                                             const TRect& r, const QString& message) {
        if (old)
          old(sender, stage, percent, redraw, r, message);
        if (stage == psRunning && std::this_thread::get_id() == saver && stop())
          throw TSaveStopped();
      });
      image.SaveToStream(file->Stream());
    } else {
      image.SaveToStream(file->Stream());
    }
  } catch (const TSaveStopped&) {
    file->Discard();
    return false;
  } catch (const EStreamError&) {
    const int error = file->WriteError();
    file->Discard();
    throw EWriteError(FileWriteFailedText(path, error));
  }
  if (!file->Commit())
    throw EWriteError(FileWriteFailedText(path, file->WriteError()));
  return true;
}
