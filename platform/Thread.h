#pragma once

#include "platform/Types.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// A worker thread with the class library's shape: derive, override Execute,
// check Terminated() at the points where stopping is safe.
//
// - TThread(true) creates the thread suspended: nothing runs until Resume()
//   or Start(). TThread(false) starts it once control is back in the event
//   loop (a C++ base class cannot start a virtual Execute from its own
//   constructor); Resume() before then starts it at once.
// - Terminate() only sets the flag; no thread is ever killed or suspended
//   from outside.
// - Synchronize(method) runs method on the GUI thread and waits for it; an
//   exception it raises comes back in the worker. The GUI thread serves these
//   calls from its event loop, from WaitFor and from CheckSynchronize.
// - OnTerminate runs on the GUI thread after Execute, before WaitFor returns.
// - An exception leaving Execute ends the thread; FatalException() keeps it.
// - Ownership: delete a thread only after it has finished (Terminate and
//   WaitFor first: the derived part is gone by the time ~TThread runs; it
//   waits anyway, as a last resort). With FreeOnTerminate the thread owns
//   itself: give up every pointer to it before Resume (new + release); it is
//   deleted on the GUI thread after OnTerminate, and must not be waited for.
class TThread : public TObject {
public:
  explicit TThread(bool CreateSuspended);
  ~TThread() override;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  const char* ClassName() const override { return "TThread"; }

  void Resume();
  void Start() { Resume(); }
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }
  bool Suspended() const { return !FStarted; }
  bool Finished() const;
  // Waits until the thread has finished and returns ReturnValue. On the GUI
  // thread it keeps serving Synchronize calls while it waits. A thread that
  // was never started returns at once.
  int WaitFor();

  int ReturnValue() const { return FReturnValue; }
  void SetReturnValue(int value) { FReturnValue = value; }
  bool FreeOnTerminate() const { return FFreeOnTerminate; }
  void SetFreeOnTerminate(bool value) { FFreeOnTerminate = value; }
  // Advisory: kept for callers that read it back; the scheduler is left alone.
  TThreadPriority Priority() const { return FPriority; }
  void SetPriority(TThreadPriority value) { FPriority = value; }
  std::exception_ptr FatalException() const { return FFatalException; }

  TNotifyEvent OnTerminate;

  // Runs method on the GUI thread and waits (at once when called there).
  static void Synchronize(TThread* thread, std::function<void()> method);

protected:
  virtual void Execute() = 0;
  void Synchronize(std::function<void()> method) { Synchronize(this, std::move(method)); }

private:
  void ThreadProc();

  std::thread FThread;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FStarted{false};
  // Created running: it starts from the event loop, or from WaitFor if that comes first.
  bool FStartPending = false;
  bool FFinished = false;  // guarded by the synchronise mutex
  std::atomic<int> FReturnValue{0};
  std::atomic<bool> FFreeOnTerminate{false};
  TThreadPriority FPriority = tpNormal;
  std::exception_ptr FFatalException;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// Runs the Synchronize calls waiting now (GUI thread only); true when any ran.
bool CheckSynchronize();
bool IsGuiThread();

constexpr uint32_t INFINITE = 0xFFFFFFFF;
enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// An event object. Auto-reset by default: a successful wait resets it, so
// one SetEvent releases one waiter. Never wait for one on the GUI thread
// while a worker may be in Synchronize.
class TEvent {
public:
  explicit TEvent(bool manualReset = false, bool initialState = false)
      : FManualReset(manualReset), FSignaled(initialState)
  {
  }
  void SetEvent();
  void ResetEvent();
  TWaitResult WaitFor(uint32_t timeoutMs = INFINITE);

private:
  std::mutex FMutex;
  std::condition_variable FCondition;
  const bool FManualReset;
  bool FSignaled;
};

// Milliseconds from an arbitrary start, wrapping at 2^32 as the system clock does.
uint32_t GetTickCount();
uint32_t timeGetTime();
void Sleep(uint32_t milliseconds);
