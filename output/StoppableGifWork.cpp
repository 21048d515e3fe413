#include "output/StoppableGifWork.h"

#include "gif/GIFImage.h"

#include <thread>
#include <utility>

namespace {

// Thrown out of the image's work by the stop check; never leaves RunStoppable.
struct TGifWorkStopped {};

// The image's progress handler for the time of one piece of work.
class TStopOnProgress {
public:
  TStopOnProgress(TGIFImage& image, TProgressEvent handler) : FImage(image), FOld(std::move(image.OnProgress))
  {
    image.OnProgress = std::move(handler);
  }
  ~TStopOnProgress() { FImage.OnProgress = std::move(FOld); }
  TStopOnProgress(const TStopOnProgress&) = delete;
  TStopOnProgress& operator=(const TStopOnProgress&) = delete;

private:
  TGIFImage& FImage;
  TProgressEvent FOld;
};

} // namespace

bool RunStoppable(TGIFImage& image, const std::function<bool()>& stop, const std::function<void()>& work)
{
  if (!stop) {
    work();
    return true;
  }
  // The library reports each step done on the working thread; the threads
  // that share the work report nothing of it.
  const std::thread::id worker = std::this_thread::get_id();
  const TProgressEvent old = image.OnProgress;
  TStopOnProgress scope(image, [&, worker](TObject* sender, TProgressStage stage, uint8_t percent, bool redraw,
                                           const TRect& r, const QString& message) {
    if (old)
      old(sender, stage, percent, redraw, r, message);
    if (stage == psRunning && std::this_thread::get_id() == worker && stop())
      throw TGifWorkStopped();
  });
  try {
    work();
  } catch (const TGifWorkStopped&) {
    return false;
  }
  return true;
}

bool OptimizeStoppably(TGIFImage& image, bool colorMap, TGIFOptimizeOptions stages, const std::function<bool()>& stop)
{
  const auto stopped = [&] { return stop && stop(); };
  if (colorMap) {
    if (stopped())
      return false;
    image.OptimizeColorMap();
  }
  if (stages == 0)
    return true;
  if (stopped())
    return false;
  return RunStoppable(image, stop, [&] { image.Optimize(stages, rmNone, dmNearest, 8); });
}
