#include "platform/Thread.h"

#include "platform/SafeCall.h"
#include "platform/SanitizerScope.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <deque>

namespace {

struct SyncRequest {
  std::function<void()> Method;
  std::exception_ptr Error;
  bool Done = false;
};

// One queue for every worker: requests wait here until the GUI thread runs
// them. The condition wakes both the workers (a request done) and a GUI
// thread waiting in WaitFor (a new request, or a thread finished).
struct SyncState {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::deque<SyncRequest*> Queue;
};

SyncState& Sync()
{
  static SyncState state;
  return state;
}

void WakeGuiThread()
{
  if (QCoreApplication* app = QCoreApplication::instance()) {
    // Posting is thread-safe: Qt orders it with the GUI thread's own use of
    // its event queue under a lock of its own.
    const TSanUnjudgedCall unjudged;
    QMetaObject::invokeMethod(app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
  }
}

} // namespace

bool IsGuiThread()
{
  const QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

bool CheckSynchronize()
{
  SyncState& s = Sync();
  bool ran = false;
  for (;;) {
    SyncRequest* request = nullptr;
    {
      std::lock_guard lock(s.Mutex);
      if (s.Queue.empty())
        break;
      request = s.Queue.front();
      s.Queue.pop_front();
    }
    try {
      request->Method();
    } catch (...) {
      request->Error = std::current_exception();
    }
    {
      std::lock_guard lock(s.Mutex);
      request->Done = true;
    }
    s.Changed.notify_all();
    ran = true;
  }
  return ran;
}

void TThread::Synchronize(TThread*, std::function<void()> method)
{
  if (IsGuiThread()) {
    method();
    return;
  }
  SyncState& s = Sync();
  SyncRequest request{std::move(method), nullptr, false};
  {
    std::lock_guard lock(s.Mutex);
    s.Queue.push_back(&request);
  }
  s.Changed.notify_all();
  WakeGuiThread();
  {
    std::unique_lock lock(s.Mutex);
    s.Changed.wait(lock, [&] { return request.Done; });
  }
  if (request.Error)
    std::rethrow_exception(request.Error);
}

TThread::TThread(bool CreateSuspended)
{
  if (CreateSuspended)
    return;
  FStartPending = true;
  // Started from the event loop, once the derived constructor has finished.
  std::weak_ptr<bool> alive = FAlive;
  auto start = [this, alive] {
    if (alive.lock())
      Resume();
  };
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, start, Qt::QueuedConnection);
}

TThread::~TThread()
{
  FAlive.reset();
  if (!FThread.joinable())
    return;
  if (FThread.get_id() == std::this_thread::get_id()) {
    FThread.detach();
    return;
  }
  Terminate();
  WaitFor();
}

void TThread::Resume()
{
  if (FStarted.exchange(true))
    return;
  FThread = std::thread(&TThread::ThreadProc, this);
}

bool TThread::Finished() const
{
  std::lock_guard lock(Sync().Mutex);
  return FFinished;
}

void TThread::ThreadProc()
{
  try {
    Execute();
  } catch (...) {
    FFatalException = std::current_exception();
  }
  if (OnTerminate) {
    try {
      Synchronize(this, [this] { SafeCall([this] { OnTerminate(this); }); });
    } catch (...) {
    }
  }
  const bool freeSelf = FFreeOnTerminate;
  SyncState& s = Sync();
  {
    std::lock_guard lock(s.Mutex);
    FFinished = true;
  }
  s.Changed.notify_all();
  if (freeSelf) {
    // Deleted on the GUI thread, which joins this one.
    QCoreApplication* app = QCoreApplication::instance();
    if (app)
      QMetaObject::invokeMethod(app, [this] { delete this; }, Qt::QueuedConnection);
    else
      FThread.detach();
  }
}

int TThread::WaitFor()
{
  // A thread created running that the event loop has not started yet runs
  // now: the caller waits for its work, not for a loop that may never come.
  if (!FStarted && FStartPending)
    Resume();
  if (!FStarted)
    return FReturnValue;
  SyncState& s = Sync();
  if (FThread.get_id() != std::this_thread::get_id()) {
    const bool gui = IsGuiThread();
    std::unique_lock lock(s.Mutex);
    while (!FFinished) {
      if (gui && !s.Queue.empty()) {
        lock.unlock();
        CheckSynchronize();
        lock.lock();
        continue;
      }
      s.Changed.wait(lock);
    }
  }
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
    FThread.join();
  return FReturnValue;
}

void TEvent::SetEvent()
{
  {
    std::lock_guard lock(FMutex);
    FSignaled = true;
  }
  if (FManualReset)
    FCondition.notify_all();
  else
    FCondition.notify_one();
}

void TEvent::ResetEvent()
{
  std::lock_guard lock(FMutex);
  FSignaled = false;
}

TWaitResult TEvent::WaitFor(uint32_t timeoutMs)
{
  std::unique_lock lock(FMutex);
  if (timeoutMs == INFINITE) {
    FCondition.wait(lock, [this] { return FSignaled; });
  } else if (!FCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return FSignaled; })) {
    return wrTimeout;
  }
  if (!FManualReset)
    FSignaled = false;
  return wrSignaled;
}

uint32_t GetTickCount()
{
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t timeGetTime() { return GetTickCount(); }

void Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
