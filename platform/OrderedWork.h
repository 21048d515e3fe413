#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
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
// Items are handed out in batches of consecutive items, each batch to one
// thread: with a weight (say, an item's pixels) a batch gathers items until
// their weights reach the batch weight, so that thousands of small items
// cost a few hand-offs, not thousands (a hand-off, a wake-up of a sleeping
// thread, costs more than coding a small frame); without one every item is
// a batch of its own. Work whose whole weight, known beforehand, fits in
// one batch is done by Take on the caller's thread, with no pool at all.
//
// A weight known only once an item's work is done (a picture's pixels,
// known once its file is decoded) sizes each batch from the items done
// before it: the first batches are of an item each, later ones as many
// items as the recent ones' weights say fit. A batch whose items turn out
// heavier than that ends once its weight is reached, and the rest of it is
// handed out again, so a batch never holds much more than the batch weight
// whatever the items ahead weigh.
//
// Work whose input the caller readies as it goes (from what the items
// taken before changed) is handed out only as far as Ready says, and a
// thread starts a batch only once the whole of it is ready.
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

// Whether an item's weight is known before its work or only after it.
enum class TWeighed { Before, After };

template <class T> class TOrderedWork {
public:
  using TWeight = std::function<int64_t(int)>;

  // With TWeighed::After, weight(i) is asked only once item i's work is
  // done, on the thread that did it. The items below readied may be
  // handed out at once; Ready hands out more.
  TOrderedWork(int count, int threads, std::function<T(int)> work, const TWeight& weight = {}, int64_t batchWeight = 0,
               TWeighed weighed = TWeighed::Before, int readied = INT_MAX)
      : FCount(std::max(count, 0)), FWork(std::move(work)), FWeight(weight), FBatchWeight(batchWeight),
        FAfter(weight && weighed == TWeighed::After), FSlots(static_cast<size_t>(FCount)),
        FLastOfBatch(static_cast<size_t>(FCount)), FReadied(std::clamp(readied, 0, FCount))
  {
    if (FCount > 0)
      FFree.push_back({0, FCount});
    int batches = FCount;
    if (FWeight && !FAfter) {
      FPrefix.resize(static_cast<size_t>(FCount) + 1);
      for (int i = 0; i < FCount; ++i)
        FPrefix[static_cast<size_t>(i) + 1] = FPrefix[static_cast<size_t>(i)] + std::max<int64_t>(FWeight(i), 1);
      batches = 0;
      for (int first = 0; first < FCount; first = BatchEnd(first, FCount))
        ++batches;
    }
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

  // The items below readied may be handed out: their input is ready.
  void Ready(int readied)
  {
    {
      std::lock_guard lock(FMutex);
      if (readied <= FReadied)
        return;
      FReadied = std::min(readied, FCount);
    }
    FRoom.notify_all();
  }

  // The next item's result, waiting for it; its work's exception raised
  // here. Only while Taken() < the count; the item taken is ready.
  T Take()
  {
    const int index = FTaken;
    TSlot slot;
    if (FPool.empty()) {
      slot = Produce(index);
      ++FTaken;
    } else {
      bool batchEnds = false, wakeAll = false;
      {
        std::unique_lock lock(FMutex);
        FReadied = std::max(FReadied, index + 1);
        for (;;) {
          TSlot& ready = FSlots[static_cast<size_t>(index)];
          if (ready.Done) {
            slot = std::move(ready);
            ready = TSlot();
            break;
          }
          // The item no thread has: its batch is done here, an item at
          // each Take.
          if (index < FOwnEnd || (!FFree.empty() && FFree.front().first == index)) {
            if (index >= FOwnEnd) {
              FOwnEnd = Claim(FReadied);
              FOwnGathered = 0;
              ++FRunning;
            }
            lock.unlock();
            slot = Produce(index);
            const int64_t weight = ItemWeight(index);
            lock.lock();
            Measured(weight, 1);
            FOwnGathered += weight;
            // Heavier than its size was guessed from: the batch ends here.
            if (FAfter && index + 1 < FOwnEnd && FOwnGathered >= FBatchWeight) {
              GiveBack(index, FOwnEnd);
              FOwnEnd = index + 1;
              wakeAll = true;
            }
            if (index + 1 == FOwnEnd && --FRunning == 0)
              wakeAll = true;
            break;
          }
          FWaiting = index;
          FReady.wait(lock);
          FWaiting = -1;
        }
        ++FTaken;
        batchEnds = FLastOfBatch[static_cast<size_t>(index)] != 0;
        if (batchEnds) {
          FLastOfBatch[static_cast<size_t>(index)] = 0;
          FStarts.erase(FStarts.begin());
        }
      }
      // The window moved on by a batch: room for one more thread's work;
      // or items were given back, or the last batch under way is done.
      if (wakeAll)
        FRoom.notify_all();
      else if (batchEnds)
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

  // What item index weighs towards its batch (0 without weights); with
  // TWeighed::After only once its work is done.
  int64_t ItemWeight(int index) const
  {
    if (!FWeight)
      return 0;
    if (!FAfter)
      return FPrefix[static_cast<size_t>(index) + 1] - FPrefix[static_cast<size_t>(index)];
    return std::max<int64_t>(FWeight(index), 1);
  }

  // Under the lock: the weight of items done, which sizes the batches
  // after them. Halved now and then, so that the recent items count most.
  void Measured(int64_t weight, int items)
  {
    if (!FAfter)
      return;
    FMeasuredWeight += weight;
    FMeasuredItems += items;
    if (FMeasuredItems >= 64) {
      FMeasuredWeight /= 2;
      FMeasuredItems /= 2;
    }
  }

  // Under the lock: where the batch from item first ends, before limit.
  int BatchEnd(int first, int limit) const
  {
    if (FWeight && !FAfter) {
      // The first item whose weight, with those before it, reaches the batch's.
      const auto begin = FPrefix.begin() + first + 1, end = FPrefix.begin() + limit + 1;
      const auto reached = std::lower_bound(begin, end, FPrefix[static_cast<size_t>(first)] + FBatchWeight);
      return reached == end ? limit : static_cast<int>(reached - FPrefix.begin());
    }
    if (FAfter && FMeasuredItems > 0) {
      const int64_t each = std::max<int64_t>(FMeasuredWeight / FMeasuredItems, 1);
      return first + static_cast<int>(std::clamp<int64_t>(FBatchWeight / each, 1, limit - first));
    }
    return first + 1;
  }

  // Under the lock: the next batch, from the first item not handed out, up
  // to limit at most; returns its end. The batch counts against the window
  // of the batches after it until its last item is taken.
  int Claim(int limit)
  {
    std::pair<int, int>& range = FFree.front();
    const int first = range.first;
    const int end = BatchEnd(first, std::min(range.second, limit));
    range.first = end;
    if (range.first == range.second)
      FFree.erase(FFree.begin());
    FLastOfBatch[static_cast<size_t>(end - 1)] = 1;
    FStarts.insert(std::lower_bound(FStarts.begin(), FStarts.end(), first), first);
    return end;
  }

  // Under the lock: whether a thread may start on the first item not
  // handed out: its whole batch is ready, and fewer than the window's
  // batches are before it. Items given back come before batches handed out
  // after them: they are started as soon as the batches before them leave
  // room, and the batches after them wait for them anyway.
  bool CanStart() const
  {
    const auto [first, free] = FFree.front();
    if (first >= FReadied || (FReadied < FCount && BatchEnd(first, free) > FReadied))
      return false;
    return std::lower_bound(FStarts.begin(), FStarts.end(), first) - FStarts.begin() < FWindow;
  }

  // Under the lock: a batch whose weight was reached at item last ends
  // there; its items after it, up to end, are handed out again.
  void GiveBack(int last, int end)
  {
    FLastOfBatch[static_cast<size_t>(end - 1)] = 0;
    FLastOfBatch[static_cast<size_t>(last)] = 1;
    const auto place = std::lower_bound(FFree.begin(), FFree.end(), std::pair<int, int>{last + 1, end});
    FFree.insert(place, {last + 1, end});
  }

  // Works a batch out of the lock; what is done goes under it at the end,
  // or at once when the caller waits for an item done. Stops between items
  // once the work is dropped.
  void ProduceBatch(int first, int end)
  {
    std::vector<TSlot> done;
    done.reserve(static_cast<size_t>(end - first));
    int handed = first;
    int64_t gathered = 0, unmeasured = 0;
    bool wakeAll = false;
    for (int i = first; i < end; ++i) {
      if (FStopped)
        return;
      done.push_back(Produce(i));
      const int64_t weight = ItemWeight(i);
      gathered += weight;
      unmeasured += weight;
      // Heavier than its size was guessed from: the batch ends here.
      const bool full = FAfter && i + 1 < end && gathered >= FBatchWeight;
      const int waiting = FWaiting;
      if (!full && i + 1 < end && (waiting < handed || waiting > i))
        continue;
      {
        std::lock_guard lock(FMutex);
        Measured(unmeasured, i + 1 - handed);
        unmeasured = 0;
        for (; handed <= i; ++handed)
          FSlots[static_cast<size_t>(handed)] = std::move(done[static_cast<size_t>(handed - first)]);
        if (full)
          GiveBack(i, end);
        if (full || i + 1 == end)
          wakeAll = --FRunning == 0 || full;
      }
      FReady.notify_all();
      // Items given back, or the last batch under way done: threads
      // waiting for either may go on.
      if (wakeAll)
        FRoom.notify_all();
      if (full)
        return;
    }
  }

  void Run()
  {
    for (;;) {
      int first = 0, end = 0;
      {
        std::unique_lock lock(FMutex);
        // With nothing left to hand out, a thread waits while a batch under
        // way may still give some of its items back.
        FRoom.wait(lock, [&] { return FStopped || (FFree.empty() ? FRunning == 0 : CanStart()); });
        if (FStopped || FFree.empty())
          return;
        first = FFree.front().first;
        end = Claim(FReadied);
        ++FRunning;
      }
      // Another thread may start on the batch after this one.
      FRoom.notify_one();
      ProduceBatch(first, end);
    }
  }

  const int FCount;
  const std::function<T(int)> FWork;
  const TWeight FWeight;
  const int64_t FBatchWeight;
  const bool FAfter;
  // The weights of the items before each, when known beforehand.
  std::vector<int64_t> FPrefix;
  int FWindow = 0;
  std::vector<TSlot> FSlots;
  std::mutex FMutex;
  std::condition_variable FRoom, FReady;
  // Under the lock: the items not handed out, as ranges in order; which
  // items end a batch; the first items of the batches handed out and not
  // all taken, in order; the batches being worked on; the weight and count
  // of items done lately; the items that may be handed out.
  std::vector<std::pair<int, int>> FFree;
  std::vector<uint8_t> FLastOfBatch;
  std::vector<int> FStarts;
  int FRunning = 0;
  int64_t FMeasuredWeight = 0;
  int FMeasuredItems = 0;
  int FReadied;
  int FTaken = 0; // changed by the taking thread only, under the lock while the pool runs
  // The taking thread's: the end of the batch it works itself, an item at
  // a time, and that batch's weight so far.
  int FOwnEnd = 0;
  int64_t FOwnGathered = 0;
  // Read by the threads between items, out of the lock.
  std::atomic<int> FWaiting{-1}; // the item Take waits for
  std::atomic<bool> FStopped{false};
  // Last, so the threads go before what they use.
  std::vector<std::jthread> FPool;
};
