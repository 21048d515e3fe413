#include "frames/FrameRenderJobs.h"

#include "frames/FrameGeometry.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

void Run(TFrameRenderJob& job, const TFrameCanvas& canvas)
{
  try {
    const std::shared_ptr<const TBitmap> picture = job.Source->Picture();
    if (job.Keep) {
      int width = 0, height = 0;
      FramePictureSize(picture->Width(), picture->Height(), job.Stretch, canvas.Width, canvas.Height, width, height);
      KeepFrameOnCanvas(job.Rect, width, height, canvas.Width, canvas.Height);
    }
    auto working = std::make_unique<TBitmap>();
    RenderFrameOffThread(*working, *picture, job.FlipMode, job.Rect.Width, job.Rect.Height, job.Stretch, job.Options,
                         canvas);
    job.Working = std::move(working);
  } catch (...) {
    job.Error = std::current_exception();
  }
}

struct TPool {
  TPool(std::vector<TFrameRenderJob>& jobs, const TFrameCanvas& canvas, int threads)
      : Jobs(jobs), Canvas(canvas), Window(2 * static_cast<size_t>(std::max(threads, 1))), Finished(jobs.size(), 0)
  {
  }
  std::vector<TFrameRenderJob>& Jobs;
  const TFrameCanvas& Canvas;
  size_t Window = 0;
  std::mutex Mutex;
  std::condition_variable Room, Done;
  size_t Next = 0;    // the next job to start
  size_t Applied = 0; // jobs the caller has taken
  bool Stopped = false;
  std::vector<char> Finished;

  void Work()
  {
    for (;;) {
      size_t i = 0;
      {
        std::unique_lock lock(Mutex);
        Room.wait(lock, [&] { return Stopped || Next >= Jobs.size() || Next < Applied + Window; });
        if (Stopped || Next >= Jobs.size())
          return;
        i = Next++;
      }
      Run(Jobs[i], Canvas);
      {
        std::lock_guard lock(Mutex);
        Finished[i] = 1;
      }
      Done.notify_all();
    }
  }
};

} // namespace

void RenderFrameJobs(std::vector<TFrameRenderJob>& jobs, const TFrameCanvas& canvas,
                     const std::function<void(TFrameRenderJob&)>& apply, int threads)
{
  // The cores this process may run on, not all the machine has.
  const int cores = std::max(1, QThread::idealThreadCount());
  const int count = std::min(threads > 0 ? threads : cores, static_cast<int>(jobs.size()));
  TPool pool(jobs, canvas, count);
  std::vector<std::jthread> workers;
  // Threads the system refuses are done without; with none, the jobs are
  // rendered on this thread as they are taken.
  if (count > 1) {
    try {
      for (int i = 0; i < count; ++i)
        workers.emplace_back([&pool] { pool.Work(); });
    } catch (const std::system_error&) {
    }
  }
  struct TStop {
    TPool& Pool;
    std::vector<std::jthread>& Workers;
    ~TStop()
    {
      {
        std::lock_guard lock(Pool.Mutex);
        Pool.Stopped = true;
      }
      Pool.Room.notify_all();
      Workers.clear();
    }
  } stop{pool, workers};

  for (size_t i = 0; i < jobs.size(); ++i) {
    TFrameRenderJob& job = jobs[i];
    if (workers.empty()) {
      Run(job, canvas);
    } else {
      std::unique_lock lock(pool.Mutex);
      pool.Done.wait(lock, [&] { return pool.Finished[i] != 0; });
    }
    if (canvas.GifProject && (job.Error || i + 1 == jobs.size()))
      SetGifDefaults(job.Options);
    if (job.Error)
      std::rethrow_exception(job.Error);
    apply(job);
    job.Working.reset();
    {
      std::lock_guard lock(pool.Mutex);
      pool.Applied = i + 1;
    }
    pool.Room.notify_all();
  }
}
