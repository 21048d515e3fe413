#include "tests/common/SanitizerQtPool.h"

#include "platform/SanitizerScope.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include <QThreadPool>

#if defined(__SANITIZE_THREAD__)

// Qt hands work to the threads of its global pool (image conversion and
// smooth scaling split into strips, for one) through its own futex-based
// locks, which the sanitizer cannot see in a library not built with it. To
// the sanitizer, everything such a thread does is unordered with whatever
// handed it the work, so none of its accesses can be judged: every run
// reported hundreds of races on Qt's own task objects and strips. Our code
// never gives the pool work of its own. So each pool thread ignores its own
// memory accesses while the tests run (the sanitizer's per-thread ignore),
// and nothing else is suppressed for it: our threads and the GUI thread stay
// checked wherever Qt's code reads or writes our buffers on them.

namespace {

// The hand-over to and from the pool's threads goes through these, which
// the sanitizer sees (Qt's own semaphores it would not): a pool thread that
// no longer ignores its accesses is then ordered after the tasks' creation,
// and the caller after every task. The task and its round are read here,
// under the lock, not from the task object, which Qt hands to an existing
// thread unseen. Not locals: a thread may still be leaving the wait when
// the caller goes on.
std::mutex handOver;
std::condition_variable handedOver;
void (*roundTask)() = nullptr;
int started = 0, released = 0, round = 0;

// Runs task once on every thread of the pool: each task holds its thread
// until all have started, so no thread takes two.
void OnEveryPoolThread(void (*task)())
{
  QThreadPool* pool = QThreadPool::globalInstance();
  const int count = pool->maxThreadCount();
  {
    std::lock_guard lock(handOver);
    roundTask = task;
    ++round;
    started = 0;
  }
  for (int i = 0; i < count; ++i)
    pool->start([] {
      void (*run)() = nullptr;
      int mine = 0;
      {
        std::lock_guard lock(handOver);
        run = roundTask;
        mine = round;
      }
      run();
      std::unique_lock lock(handOver);
      ++started;
      handedOver.notify_all();
      handedOver.wait(lock, [mine] { return released >= mine; });
    });
  std::unique_lock lock(handOver);
  handedOver.wait(lock, [count] { return started == count; });
  released = round;
  handedOver.notify_all();
}

class QtPoolThreadsUnjudged : public ::testing::Environment {
public:
  void SetUp() override
  {
    // The same threads for the whole run: a thread started later would be
    // judged again.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    OnEveryPoolThread([] {
      AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
      AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    });
  }
  // Before the application object ends the pool's threads: the sanitizer
  // stops a program whose thread ends while it ignores accesses.
  void TearDown() override
  {
    OnEveryPoolThread([] {
      AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
      AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    });
  }
};

} // namespace

void LeaveQtPoolThreadsUnjudged() { ::testing::AddGlobalTestEnvironment(new QtPoolThreadsUnjudged); }

#endif
