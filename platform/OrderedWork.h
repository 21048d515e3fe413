#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

// Work on numbered items, spread over a pool of threads, whose results the
// caller takes in number order on its own thread.
//
// Items are handed out in batches of consecutive items: with a weight (say,
// an item's pixels) a batch gathers items until their weights reach the
// batch weight, so that thousands of small items cost a few hand-offs, not
// thousands (a hand-off, a wake-up of a sleeping thread, costs more than
// coding a small frame); without one every item is a batch of its own. Work
// whose whole weight fits in one batch is done by Take on the caller's
// thread, with no pool at all.
//
// The pool runs at most two batches per thread ahead of the batch being
// taken, so the results held at once are a few batches per thread whatever
// the count. A batch that no thread has started when its turn comes is done
// by Take itself, an item at each Take: the caller never sleeps while work
// it could do waits. A thread hands over the items of its batch done so far
// as soon as the caller waits for one of them, not only at the batch's end:
// a batch of slow items (frames reduced under a sanitizer) would otherwise
// keep the caller, and a close it should hear, waiting for the whole batch.
// An item whose work throws hands the exception to Take. Threads the system
// refuses are done without; with none (or one asked for) Take does each
// item's work itself, in order. Destroying it stops the pool and waits for
// it: the items under way are finished, no other is started, also within a
// batch.
// The batch weight for work weighed in pixels: a quarter of a million
// pixels take a millisecond or so to code, render or reduce, long beside a
// hand-off, and still make batches enough to share out a film of full-size
// frames (each of which is a batch alone).
inline constexpr int64_t OrderedWorkBatchPixels = int64_t{1} << 18;

template <class T> class TOrderedWork {
public:
  using TWeight = std::function<int64_t(int)>;

  TOrderedWork(int count, int threads, std::function<T(int)> work, const TWeight& weight = {}, int64_t batchWeight = 0)
      : FCount(std::max(count, 0)), FWork(std::move(work)), FSlots(static_cast<size_t>(FCount))
  {
    int64_t gathered = 0;
    for (int i = 0; i < FCount; ++i) {
      if (i == 0 || !weight || gathered >= batchWeight) {
        FBatchStart.push_back(i);
        gathered = 0;
      }
      if (weight)
        gathered += std::max<int64_t>(weight(i), 1);
    }
    FBatchStart.push_back(FCount);
    const int batches = BatchCount();
    threads = std::min(threads, batches);
    if (threads <= 1)
      return;
    FWindow = 2 * threads;
    try {
      for (int i = 0; i < threads; ++i)
        FPool.emplace_back([this] { Run(); });
    } catch (const std::system_error&) {
    }
  }
  ~TOrderedWork()
  {
    {
      std::lock_guard lock(FMutex);
      FStopped = true;
    }
    FRoom.notify_all();
    FPool.clear();
  }
  TOrderedWork(const TOrderedWork&) = delete;
  TOrderedWork& operator=(const TOrderedWork&) = delete;

  // Items taken so far; the next Take gives item Taken().
  int Taken() const { return FTaken; }

  // The next item's result, waiting for it; its work's exception raised
  // here. Only while Taken() < the count.
  T Take()
  {
    const int index = FTaken;
    TSlot slot;
    if (FPool.empty()) {
      slot = Produce(index);
      ++FTaken;
    } else {
      const bool batchEnds = index + 1 == FBatchStart[static_cast<size_t>(FTakenBatch) + 1];
      bool mine = FOwnBatch == FTakenBatch;
      if (!mine) {
        std::lock_guard lock(FMutex);
        // The batch of this item not handed out yet: done here, an item at
        // each Take.
        if (FNext == FTakenBatch) {
          ++FNext;
          FOwnBatch = FTakenBatch;
          mine = true;
        }
      }
      if (mine)
        slot = Produce(index);
      {
        std::unique_lock lock(FMutex);
        if (!mine) {
          TSlot& ready = FSlots[static_cast<size_t>(index)];
          FWaiting = index;
          FReady.wait(lock, [&] { return ready.Done; });
          FWaiting = -1;
          slot = std::move(ready);
          ready = TSlot();
        }
        ++FTaken;
        if (batchEnds)
          ++FTakenBatch;
      }
      // The window moved on by a batch: room for one more thread's work.
      if (batchEnds)
        FRoom.notify_one();
    }
    if (slot.Error)
      std::rethrow_exception(slot.Error);
    return std::move(*slot.Result);
  }

private:
  struct TSlot {
    std::optional<T> Result;
    std::exception_ptr Error;
    bool Done = false;
  };

  int BatchCount() const { return static_cast<int>(FBatchStart.size()) - 1; }

  TSlot Produce(int index)
  {
    TSlot slot;
    try {
      slot.Result.emplace(FWork(index));
    } catch (...) {
      slot.Error = std::current_exception();
    }
    slot.Done = true;
    return slot;
  }

  // Works a batch out of the lock; what is done goes under it at the end,
  // or at once when the caller waits for an item done. Stops between items
  // once the work is dropped.
  void ProduceBatch(int batch)
  {
    const int first = FBatchStart[static_cast<size_t>(batch)], end = FBatchStart[static_cast<size_t>(batch) + 1];
    std::vector<TSlot> done;
    done.reserve(static_cast<size_t>(end - first));
    int handed = first;
    for (int i = first; i < end; ++i) {
      if (FStopped)
        return;
      done.push_back(Produce(i));
      const int waiting = FWaiting;
      if (i + 1 < end && (waiting < handed || waiting > i))
        continue;
      {
        std::lock_guard lock(FMutex);
        for (; handed <= i; ++handed)
          FSlots[static_cast<size_t>(handed)] = std::move(done[static_cast<size_t>(handed - first)]);
      }
      FReady.notify_all();
    }
  }

  void Run()
  {
    const int batches = BatchCount();
    for (;;) {
      int batch = 0;
      {
        std::unique_lock lock(FMutex);
        FRoom.wait(lock, [&] { return FStopped || FNext >= batches || FNext < FTakenBatch + FWindow; });
        if (FStopped || FNext >= batches)
          return;
        batch = FNext++;
      }
      // Another thread may start on the batch after this one.
      if (batch + 1 < batches)
        FRoom.notify_one();
      ProduceBatch(batch);
    }
  }

  const int FCount;
  const std::function<T(int)> FWork;
  std::vector<int> FBatchStart; // the first item of each batch, then the count
  int FWindow = 0;
  std::vector<TSlot> FSlots;
  std::mutex FMutex;
  std::condition_variable FRoom, FReady;
  int FNext = 0;       // the next batch to hand out
  int FTakenBatch = 0; // the batch of the next item to take
  int FTaken = 0;      // changed by the taking thread only, under the lock while the pool runs
  int FOwnBatch = -1;  // the batch Take works itself, an item at a time (the taking thread's)
  // Read by the threads between items, out of the lock.
  std::atomic<int> FWaiting{-1}; // the item Take waits for
  std::atomic<bool> FStopped{false};
  // Last, so the threads go before what they use.
  std::vector<std::jthread> FPool;
};
