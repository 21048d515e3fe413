#pragma once

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// The cores this process may run on (those it is bound to, not all the
// machine has): one thread each keeps every core busy without crowding out
// the thread that takes the results in order.
inline int GIFCoreCount() { return std::max(1, QThread::idealThreadCount()); }

// Runs job(i) for every i in [0, count) on threads threads, the caller's
// among them (fewer when the system refuses some); one thread runs them in
// order on the caller's. The first exception a job throws reaches the
// caller once all have finished.
inline void GIFParallelFor(int count, int threads, const std::function<void(int)>& job)
{
  if (threads <= 1 || count <= 1) {
    for (int i = 0; i < count; ++i)
      job(i);
    return;
  }
  std::atomic<int> next{0};
  std::exception_ptr error;
  std::mutex errorMutex;
  auto work = [&] {
    for (int i; (i = next++) < count;) {
      try {
        job(i);
      } catch (...) {
        std::lock_guard lock(errorMutex);
        if (!error)
          error = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> pool;
    // Threads the system refuses are done without: the calling thread and
    // those started take every job, so none is left half done.
    try {
      for (int t = 1; t < std::min(threads, count); ++t)
        pool.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
  }
  if (error)
    std::rethrow_exception(error);
}
