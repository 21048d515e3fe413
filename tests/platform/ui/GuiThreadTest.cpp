/*
 * Checks worker threads against the GUI thread, which here is the thread that runs the tests. A
 * worker's Synchronize calls have to be served on the GUI thread, both from its event loop and
 * while it blocks in WaitFor; otherwise the two would wait for each other for good. The tests also
 * pin down how a thread starts, stops, reports its result or exception and frees itself. Events,
 * the tick count and a message box asked from a worker close the set.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/Thread.h"
#include "tests/platform/ui/GuiTestSupport.h"

#include <atomic>
#include <string>

namespace {

// Runs a function as its Execute.
class TFunctionThread : public TThread {
public:
  TFunctionThread(bool suspended, std::function<void(TFunctionThread&)> body)
      : TThread(suspended), FBody(std::move(body))
  {
  }
  // The thread has to end here and not in the base destructor, because FBody is destroyed before
  // the base part and Execute may still be running it. Terminate comes first so that a body
  // polling Terminated can leave its loop and WaitFor can return.
  ~TFunctionThread() override
  {
    Terminate();
    WaitFor();
    if (Destroyed)
      *Destroyed = true;
  }
  // Open to the test body.
  using TThread::Synchronize;
  // Set by the destructor if given, for a test that can no longer touch the object. The flag must
  // outlive the thread.
  std::atomic<bool>* Destroyed = nullptr;

protected:
  void Execute() override { FBody(*this); }

private:
  std::function<void(TFunctionThread&)> FBody;
};

} // namespace

TEST(GuiThread, SynchronizeIsServedWhileTheGuiThreadWaitsInWaitFor)
{
  const auto gui = std::this_thread::get_id();
  int counter = 0;  // touched only on the GUI thread
  std::vector<bool> onGui;
  TFunctionThread thread(true, [&](TFunctionThread& self) {
    for (int i = 0; i < 3; ++i)
      self.Synchronize([&] {
        ++counter;
        onGui.push_back(std::this_thread::get_id() == gui);
      });
    self.SetReturnValue(42);
  });
  EXPECT_TRUE(thread.Suspended());
  thread.Resume();
  EXPECT_EQ(thread.WaitFor(), 42);
  EXPECT_TRUE(thread.Finished());
  EXPECT_EQ(counter, 3);
  // Needs no lock: the vector is written only inside Synchronize and read after WaitFor.
  EXPECT_EQ(onGui, (std::vector<bool>{true, true, true}));
}

TEST(GuiThread, SynchronizeIsServedByTheEventLoopToo)
{
  std::atomic<bool> done{false};
  bool ranOnGui = false;
  const auto gui = std::this_thread::get_id();
  // The thread is declared after the locals its body uses, so its destructor waits for the body
  // before they go away. The other tests keep this order too.
  TFunctionThread thread(true, [&](TFunctionThread& self) {
    self.Synchronize([&] { ranOnGui = std::this_thread::get_id() == gui; });
    done = true;
  });
  thread.Resume();
  ASSERT_TRUE(PumpEventsUntil([&] { return done.load(); }));
  EXPECT_TRUE(ranOnGui);
  // done is set just before the body returns, so the thread may still be running at this point.
  thread.WaitFor();
}

TEST(GuiThread, TerminateStopsAWorkerCooperatively)
{
  std::atomic<int> rounds{0};
  TFunctionThread thread(true, [&](TFunctionThread& self) {
    // Terminate does not break into the body. The loop ends only because it asks Terminated on
    // each round.
    while (!self.Terminated()) {
      ++rounds;
      Sleep(1);
    }
    self.SetReturnValue(rounds);
  });
  thread.Resume();
  ASSERT_TRUE(PumpEventsUntil([&] { return rounds > 2; }));
  EXPECT_FALSE(thread.Finished());
  thread.Terminate();
  EXPECT_TRUE(thread.Terminated());
  const int returned = thread.WaitFor();
  EXPECT_TRUE(thread.Finished());
  // The wait above ended with rounds at 3 or more, and the count never goes down.
  EXPECT_GE(returned, 3);
}

TEST(GuiThread, OnTerminateRunsOnTheGuiThreadBeforeWaitForReturns)
{
  const auto gui = std::this_thread::get_id();
  std::vector<std::string> order;
  TFunctionThread thread(true, [&](TFunctionThread& self) { self.Synchronize([&] { order.push_back("work"); }); });
  thread.OnTerminate = [&](TObject* sender) {
    EXPECT_EQ(sender, &thread);
    EXPECT_EQ(std::this_thread::get_id(), gui);
    order.push_back("terminate");
  };
  thread.Resume();
  thread.WaitFor();
  order.push_back("waited");
  EXPECT_EQ(order, (std::vector<std::string>{"work", "terminate", "waited"}));
}

TEST(GuiThread, ExceptionsComeBackFromSynchronizeAndEndExecuteQuietly)
{
  QString caught;
  TFunctionThread thread(true, [&](TFunctionThread& self) {
    try {
      // Thrown on the GUI thread, but it must come out of Synchronize in the worker and not out of
      // the WaitFor that served the call.
      self.Synchronize([] { throw EConvertError(QStringLiteral("bad number")); });
    } catch (const Exception& e) {
      caught = e.Message();
    }
    // Nothing in the body catches this one. It ends Execute, WaitFor still returns normally, and
    // FatalException keeps it with its own type.
    throw EOutOfResources(QStringLiteral("Out of system resources"));
  });
  thread.Resume();
  thread.WaitFor();
  EXPECT_EQ(caught, QStringLiteral("bad number"));
  ASSERT_TRUE(thread.FatalException());
  EXPECT_THROW(std::rethrow_exception(thread.FatalException()), EOutOfResources);
}

TEST(GuiThread, ANotSuspendedThreadStartsFromTheEventLoop)
{
  std::atomic<bool> ran{false};
  TFunctionThread thread(false, [&](TFunctionThread&) { ran = true; });
  // Even with suspended false the thread has not started yet. Starting it inside the base
  // constructor could run Execute before FBody exists.
  EXPECT_TRUE(thread.Suspended());
  ASSERT_TRUE(PumpEventsUntil([&] { return ran.load(); }));
  thread.WaitFor();
  EXPECT_TRUE(thread.Finished());
}

TEST(GuiThread, WaitingForANotSuspendedThreadBeforeTheEventLoopRunsItFirst)
{
  std::atomic<int> runs{0};
  TFunctionThread thread(false, [&](TFunctionThread& self) {
    ++runs;
    self.SetReturnValue(7);
  });
  // WaitFor has to start the thread itself, since the event loop that would do so is not running.
  EXPECT_EQ(thread.WaitFor(), 7);
  EXPECT_EQ(runs.load(), 1);
  EXPECT_TRUE(thread.Finished());
  // The start the event loop had queued finds it done.
  QCoreApplication::processEvents();
  EXPECT_EQ(runs.load(), 1);
}

TEST(GuiThread, ThreadsThatNeverStartOrFreeThemselvesNeedNoWaiting)
{
  {
    TFunctionThread never(true, [](TFunctionThread&) { FAIL() << "never resumed"; });
    EXPECT_EQ(never.WaitFor(), 0);
  }
  std::atomic<bool> destroyed{false};
  bool terminated = false;
  auto owned = std::make_unique<TFunctionThread>(true, [](TFunctionThread& self) { self.SetReturnValue(1); });
  owned->Destroyed = &destroyed;
  owned->SetFreeOnTerminate(true);
  owned->OnTerminate = [&](TObject*) { terminated = true; };
  // Ownership is given up before Resume, so the unique_ptr cannot delete the object a second time.
  // After this line only the two flags may be read, since the thread may be gone.
  owned.release()->Resume();  // the thread owns itself from here
  ASSERT_TRUE(PumpEventsUntil([&] { return destroyed.load(); }));
  EXPECT_TRUE(terminated);
}

TEST(GuiThread, AutoResetEventReleasesOneWaitAndTimesOut)
{
  TEvent event;
  EXPECT_EQ(event.WaitFor(0), wrTimeout);
  event.SetEvent();
  EXPECT_EQ(event.WaitFor(0), wrSignaled);
  EXPECT_EQ(event.WaitFor(1), wrTimeout);  // reset by the wait

  // Manual reset and signaled from the start: a wait does not use up the signal, so two in a row
  // succeed until ResetEvent.
  TEvent manual(true, true);
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrTimeout);

  TEvent wake;
  std::thread worker([&] {
    Sleep(5);
    wake.SetEvent();
  });
  EXPECT_EQ(wake.WaitFor(INFINITE), wrSignaled);
  // A std::thread destroyed without a join ends the program.
  worker.join();
}

TEST(GuiThread, TickCountAdvancesInMilliseconds)
{
  const uint32_t start = GetTickCount();
  Sleep(20);
  // Unsigned subtraction stays right when the counter wraps: from 4294967290 to 14 gives 20. It
  // also needs both functions to read the same clock, and the upper bound below would show it if
  // they did not.
  const uint32_t elapsed = timeGetTime() - start;
  EXPECT_GE(elapsed, 20u);
  EXPECT_LT(elapsed, 60000u);
}

TEST(GuiThread, AWorkerCanAskAMessageBoxThroughTheGuiThread)
{
  DialogScript script;
  // The answer is queued before the worker starts, so the box finds it whenever it comes up. The
  // worker calls MessageBox without Synchronize, and WaitFor must let it through.
  script.Queue(DialogAnswer::Button(IDYES));
  TFunctionThread thread(true, [](TFunctionThread& self) {
    self.SetReturnValue(Application->MessageBox(QStringLiteral("Go on?"), QStringLiteral("Worker"), MB_YESNO));
  });
  thread.Resume();
  EXPECT_EQ(thread.WaitFor(), IDYES);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Caption, QStringLiteral("Worker"));
}
