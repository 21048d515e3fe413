#pragma once

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

// Work on numbered items, spread over a pool of threads, whose results the
// caller takes in number order on its own thread. The pool runs at most two
// items per thread ahead of the last one taken, so the results held at once
// are a few per thread whatever the count. An item whose work throws hands
// the exception to Take. Threads the system refuses are done without; with
// none (or one asked for) Take does each item's work itself, in order.
// Destroying it stops the pool and waits for it: items not started are
// never worked on.
template <class T>
class TOrderedWork {
public:
  TOrderedWork(int count, int threads, std::function<T(int)> work)
      : FCount(std::max(count, 0)), FWork(std::move(work)), FSlots(static_cast<size_t>(FCount))
  {
    threads = std::min(threads, FCount);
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
      {
        std::unique_lock lock(FMutex);
        TSlot& ready = FSlots[static_cast<size_t>(index)];
        FReady.wait(lock, [&] { return ready.Done; });
        slot = std::move(ready);
        ready = TSlot();
        ++FTaken;
      }
      FRoom.notify_all();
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

  void Run()
  {
    for (;;) {
      int index = 0;
      {
        std::unique_lock lock(FMutex);
        FRoom.wait(lock, [&] { return FStopped || FNext >= FCount || FNext < FTaken + FWindow; });
        if (FStopped || FNext >= FCount)
          return;
        index = FNext++;
      }
      TSlot slot = Produce(index);
      {
        std::lock_guard lock(FMutex);
        FSlots[static_cast<size_t>(index)] = std::move(slot);
      }
      FReady.notify_all();
    }
  }

  const int FCount;
  const std::function<T(int)> FWork;
  int FWindow = 0;
  std::vector<TSlot> FSlots;
  std::mutex FMutex;
  std::condition_variable FRoom, FReady;
  int FNext = 0;
  int FTaken = 0; // changed by the taking thread only, under the lock while the pool runs
  bool FStopped = false;
  // Last, so the threads go before what they use.
  std::vector<std::jthread> FPool;
};
