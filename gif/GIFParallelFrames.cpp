#include "gif/GIFParallelFrames.h"

#include "gif/GIFImage.h"
#include "gif/GIFParallelFor.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The jobs of one AddFrames call. Workers take pictures in index order but
// never run more than Window pictures ahead of the frame being added, so the
// memory held is a few pictures per core whatever the count.
class TFrameQueue {
public:
  TFrameQueue(int count, int window) : FCount(count), FWindow(window), FSlots(static_cast<size_t>(count)) {}

  // The next picture to prepare, or -1 when there is none or work stopped.
  int Take()
  {
    std::unique_lock lock(FMutex);
    FRoom.wait(lock, [&] { return FStopped || FNext >= FCount || FNext < FAdded + FWindow; });
    if (FStopped || FNext >= FCount)
      return -1;
    return FNext++;
  }
  struct TSlot {
    TPreparedFrame Frame;
    std::exception_ptr Error;
    bool LeftOut = false;
  };
  void Deliver(int index, TSlot slot)
  {
    {
      std::lock_guard lock(FMutex);
      FSlots[static_cast<size_t>(index)].emplace(std::move(slot));
    }
    FReady.notify_all();
  }
  // Waits for picture index; the caller owns it from now on.
  TSlot Wait(int index)
  {
    std::unique_lock lock(FMutex);
    auto& slot = FSlots[static_cast<size_t>(index)];
    FReady.wait(lock, [&] { return slot.has_value(); });
    TSlot result = std::move(*slot);
    slot.reset();
    return result;
  }
  void Added(int index)
  {
    {
      std::lock_guard lock(FMutex);
      FAdded = index + 1;
    }
    FRoom.notify_all();
  }
  void Stop()
  {
    {
      std::lock_guard lock(FMutex);
      FStopped = true;
    }
    FRoom.notify_all();
  }

private:
  std::mutex FMutex;
  std::condition_variable FRoom, FReady;
  const int FCount, FWindow;
  int FNext = 0, FAdded = 0;
  bool FStopped = false;
  std::vector<std::optional<TSlot>> FSlots;
};

} // namespace

TParallelFrameAdder::TParallelFrameAdder(int ThreadCount)
    : FThreadCount(ThreadCount > 0 ? ThreadCount : GIFCoreCount())
{
}

int TParallelFrameAdder::AddFrames(TGIFImage& Image, int Count, const TLoad& Load, const TFrameAdded& Added)
{
  if (Count <= 0)
    return 0;
  const TColorReduction method = Image.ColorReduction();
  const TDitherMode dither = Image.DitherMode();
  const int bits = Image.ReductionBits();
  const int threads = std::min(FThreadCount, Count);
  TFrameQueue queue(Count, 2 * threads);

  auto work = [&] {
    for (int index; (index = queue.Take()) >= 0;) {
      TFrameQueue::TSlot slot;
      try {
        std::unique_ptr<TBitmap> picture = Load(index);
        if (!picture)
          picture = std::make_unique<TBitmap>();
        slot.Frame = TGIFSubImage::PrepareBitmap(*picture, method, dither, bits);
      } catch (const TLeaveOut&) {
        slot.LeftOut = true;
      } catch (...) {
        slot.Error = std::current_exception();
      }
      queue.Deliver(index, std::move(slot));
    }
  };
  std::vector<std::jthread> pool;
  pool.reserve(static_cast<size_t>(threads));
  // The pool stops and is joined on every way out, the exceptional ones too.
  struct TStopper {
    TFrameQueue& Queue;
    std::vector<std::jthread>& Pool;
    ~TStopper()
    {
      Queue.Stop();
      Pool.clear();
    }
  } stopper{queue, pool};
  for (int i = 0; i < threads; ++i)
    pool.emplace_back(work);

  int added = 0;
  for (int index = 0; index < Count; ++index) {
    TFrameQueue::TSlot slot = queue.Wait(index);
    if (slot.Error)
      std::rethrow_exception(slot.Error);
    if (slot.LeftOut) {
      queue.Added(index);
      continue;
    }
    const int position = Image.Add(slot.Frame);
    ++added;
    queue.Added(index);
    if (Added && !Added(index, *Image.Images().GetImage(position)))
      break;
  }
  return added;
}
