#include "frames/FrameRenderJobs.h"

#include "frames/FrameGeometry.h"
#include "frames/FrameSettings.h"
#include "platform/OrderedWork.h"

#include <QThread>

#include <algorithm>
#include <optional>

namespace {

// The job's working frame; its rectangle kept on the canvas first when asked.
std::unique_ptr<TBitmap> Render(TFrameRenderJob& job, const TFrameCanvas& canvas)
{
  const std::shared_ptr<const TBitmap> picture = job.Source->Picture();
  if (job.Keep)
    return KeepAndRenderFrameOffThread(*picture, job.Rect, job.Stretch, job.FlipMode, job.Options, canvas);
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
  // Each worker changes only its own job; the results are taken in order,
  // small frames handed out many at a time.
  std::optional<TOrderedWork<std::unique_ptr<TBitmap>>> rendered;
  rendered.emplace(
      static_cast<int>(jobs.size()), count, [&](int i) { return Render(jobs[static_cast<size_t>(i)], canvas); },
      [&](int i) { return FramePixels(jobs[static_cast<size_t>(i)].Rect); }, OrderedWorkBatchPixels);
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
