#include "app/ProjectFrameLoader.h"

#include "frames/FrameGeometry.h"
#include "frames/FrameSettings.h"
#include "frames/PictureLoader.h"
#include "gif/GIFImage.h"
#include "gif/GIFRefusalText.h"
#include "gif/GIFSubImage.h"
#include "platform/CodecLimits.h"
#include "platform/Exceptions.h"
#include "platform/OrderedWork.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <mutex>

namespace {

bool IsGifPath(const QString& path)
{
  return QFileInfo(path).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
}

// One GIF file named by stored frames in a row (other pictures between them
// do not break the row): it is read once, by the first of them to need it,
// and let go when the last of them is done with it.
struct TGifRun {
  std::mutex Mutex;
  bool Read = false;
  std::unique_ptr<TGIFImage> Image; // null when the file did not decode
  QString Error;                    // then the library's reason
  int Left = 0;                     // frames of the row not yet done with it
};

struct TJob {
  const TProjectFrame* Stored = nullptr;
  std::shared_ptr<TGifRun> Run;
  bool FirstOfRun = false; // the row's first frame in file order
};

using TResult = TProjectFrameLoader::TResult;
using TOutcome = TProjectFrameLoader::TOutcome;

// The frame's picture from its GIF row: the stored sub-image as a 24-bit
// bitmap. The sub-images are read under the row's lock.
TResult GifSource(const TJob& job, std::unique_ptr<TFrameSource>& source, TOutcome& outcome)
{
  TGifRun& run = *job.Run;
  std::lock_guard lock(run.Mutex);
  if (!run.Read) {
    run.Read = true;
    run.Image = std::make_unique<TGIFImage>();
    try {
      run.Image->LoadFromFile(job.Stored->FileName);
    } catch (const std::exception& e) {
      run.Image.reset();
      // The file and the reason, in the edition's language.
      run.Error = GIFRefusalText(job.Stored->FileName, e);
    }
  }
  if (!run.Image) {
    // Whichever frame of the row read the file, the first one says why.
    if (job.FirstOfRun)
      outcome.GifError = run.Error;
    return TResult::Unreadable;
  }
  const int index = job.Stored->SubImageIndex;
  if (index < 0 || index >= run.Image->Images().GetCount())
    return TResult::FrameMissing;
  TGIFSubImage* sub = run.Image->Images().GetImage(index);
  if (sub->GetEmpty())
    return TResult::FrameMissing;
  // Rendered for this frame alone: the sub-image keeps no rendering of its
  // own while the rest of the row is read.
  std::unique_ptr<TBitmap> picture = sub->RenderTopLeft(sub->Width(), sub->Height());
  if (!picture)
    return TResult::FrameMissing;
  picture->SetPixelFormat(pf24bit);
  source = std::make_unique<TFrameSource>(std::move(picture));
  return TResult::Ok;
}

TResult StillSource(const QString& path, std::unique_ptr<TFrameSource>& source, TOutcome& outcome)
{
  std::unique_ptr<TFrameSource> picture;
  try {
    picture = DecodeFrameSource(path);
  } catch (const EPictureTooLarge&) {
    outcome.Undecodable = true;
    outcome.TooLarge = true;
    return TResult::FileMissing;
  } catch (const EInvalidGraphic&) {
    outcome.Undecodable = true;
    return TResult::FileMissing;
  }
  if (!picture || picture->Width() <= 0 || picture->Height() <= 0)
    return TResult::FileMissing;
  source = std::move(picture);
  return TResult::Ok;
}

TOutcome Rebuild(const TJob& job, const TFrameCanvas& canvas)
{
  TOutcome outcome;
  const TProjectFrame& stored = *job.Stored;
  const QString& path = stored.FileName;
  // The row's file is let go by its last frame whatever became of it.
  struct TRowDone {
    TGifRun* Run;
    ~TRowDone()
    {
      if (!Run)
        return;
      std::lock_guard lock(Run->Mutex);
      if (--Run->Left == 0)
        Run->Image.reset();
    }
  } rowDone{job.Run.get()};

  std::unique_ptr<TFrameSource> source;
  TResult result = TResult::FileMissing;
  if (QFileInfo::exists(path)) {
    try {
      result = job.Run ? GifSource(job, source, outcome) : StillSource(path, source, outcome);
    } catch (const std::exception&) {
      // A picture that breaks its loader is a frame that cannot be rebuilt.
      result = TResult::FileMissing;
    }
  }
  if (result == TResult::Ok) {
    outcome.SourceRead = true;
    try {
      const std::shared_ptr<const TBitmap> picture = source->Picture();
      TFrameRecord& frame = outcome.Frame;
      frame.FileName = path.toStdString();
      frame.SubImageIndex = stored.SubImageIndex;
      frame.FrameRect = stored.FrameRect;
      frame.Delay = stored.Delay;
      frame.FlipMode = stored.FlipMode;
      frame.GifOptions = stored.GifOptions;
      frame.Stretch = stored.Stretch;
      // A stored rectangle larger than the frame's picture, off the canvas
      // or of no size (an edited file, another canvas) is brought back as
      // the commands keep it.
      frame.FrameBitmap = KeepAndRenderFrameOffThread(*picture, frame.FrameRect, frame.Stretch, frame.FlipMode,
                                                      frame.GifOptions, canvas);
      frame.SourceBitmap = std::move(source);
      outcome.Picture = picture;
    } catch (const std::exception&) {
      outcome.Frame = TFrameRecord();
      result = TResult::FileMissing;
    }
  }
  outcome.Result = result;
  return outcome;
}

} // namespace

struct TProjectFrameLoader::TState {
  TFrameCanvas Canvas;
  std::vector<TJob> Jobs; // by frame index; Stored null for an absent entry
  std::vector<int> Order; // the present frames' indices, ascending
  std::unique_ptr<TOrderedWork<TOutcome>> Rebuilt;
};

TProjectFrameLoader::TProjectFrameLoader(const std::vector<std::optional<TProjectFrame>>& frames,
                                         const TFrameCanvas& canvas, int ThreadCount)
    : FState(std::make_unique<TState>())
{
  TState& s = *FState;
  s.Canvas = canvas;
  s.Jobs.resize(frames.size());
  std::shared_ptr<TGifRun> run;
  QString runPath;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i])
      continue;
    TJob& job = s.Jobs[i];
    job.Stored = &*frames[i];
    s.Order.push_back(static_cast<int>(i));
    if (!IsGifPath(job.Stored->FileName))
      continue;
    if (!run || runPath != job.Stored->FileName) {
      run = std::make_shared<TGifRun>();
      runPath = job.Stored->FileName;
      job.FirstOfRun = true;
    }
    ++run->Left;
    job.Run = run;
  }
  // The cores this process may run on, not all the machine has.
  const int threads = ThreadCount > 0 ? ThreadCount : std::max(1, QThread::idealThreadCount());
  const auto job = [&s](int position) -> TJob& {
    return s.Jobs[static_cast<size_t>(s.Order[static_cast<size_t>(position)])];
  };
  // Small frames are handed out many at a time.
  s.Rebuilt = std::make_unique<TOrderedWork<TOutcome>>(
      static_cast<int>(s.Order.size()), threads,
      [&s, job](int position) {
        try {
          return Rebuild(job(position), s.Canvas);
        } catch (const std::exception&) {
          // Out of memory for the outcome itself: the frame is not rebuilt.
          return TOutcome();
        }
      },
      [job](int position) { return FramePixels(job(position).Stored->FrameRect); }, OrderedWorkBatchPixels);
}

TProjectFrameLoader::~TProjectFrameLoader() = default;

TProjectFrameLoader::TOutcome TProjectFrameLoader::TakeNext() { return FState->Rebuilt->Take(); }
