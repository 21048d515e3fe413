#include "frames/FrameRenderJobs.h"

#include "frames/FrameGeometry.h"
#include "platform/OrderedWork.h"

#include <QThread>

#include <algorithm>
#include <optional>

namespace {

// The job's working frame; its rectangle kept on the canvas first when asked.
std::unique_ptr<TBitmap> Render(TFrameRenderJob& job, const TFrameCanvas& canvas)
{
  const std::shared_ptr<const TBitmap> picture = job.Source->Picture();
  if (job.Keep) {
    int width = 0, height = 0;
    FramePictureSize(picture->Width(), picture->Height(), job.Stretch, canvas.Width, canvas.Height, width, height);
    KeepFrameOnCanvas(job.Rect, width, height, canvas.Width, canvas.Height);
  }
  auto working = std::make_unique<TBitmap>();
  RenderFrameOffThread(*working, *picture, job.FlipMode, job.Rect.Width, job.Rect.Height, job.Stretch, job.Options,
                       canvas);
  return working;
}

} // namespace

void RenderFrameJobs(std::vector<TFrameRenderJob>& jobs, const TFrameCanvas& canvas,
                     const std::function<void(TFrameRenderJob&)>& apply, int threads)
{
  // The cores this process may run on, not all the machine has.
  const int count = threads > 0 ? threads : std::max(1, QThread::idealThreadCount());
  // Each worker changes only its own job; the results are taken in order.
  std::optional<TOrderedWork<std::unique_ptr<TBitmap>>> rendered;
  rendered.emplace(static_cast<int>(jobs.size()), count,
                   [&](int i) { return Render(jobs[static_cast<size_t>(i)], canvas); });
  for (size_t i = 0; i < jobs.size(); ++i) {
    TFrameRenderJob& job = jobs[i];
    try {
      job.Working = rendered->Take();
    } catch (...) {
      // The pool stops before the defaults change: its workers still build
      // images, which read them.
      rendered.reset();
      if (canvas.GifProject)
        SetGifDefaults(job.Options);
      throw;
    }
    if (canvas.GifProject && i + 1 == jobs.size())
      SetGifDefaults(job.Options);
    apply(job);
    job.Working.reset();
  }
}
