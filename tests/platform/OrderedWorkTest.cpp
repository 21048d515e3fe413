// Work spread over a pool is taken in order, never runs far ahead of the
// taker, hands each failure to its own item, and stops when dropped.
#include "platform/OrderedWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

TEST(OrderedWork, ResultsComeInOrderAndTheWorkStaysAFewItemsAhead)
{
  for (const int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    std::atomic<int> started{0};
    std::atomic<int> furthest{0};
    std::atomic<int> taken{0};
    TOrderedWork<std::string> work(200, threads, [&](int i) {
      ++started;
      int ahead = i - taken;
      for (int seen = furthest; ahead > seen && !furthest.compare_exchange_weak(seen, ahead);) {
      }
      return std::to_string(i);
    });
    for (int i = 0; i < 200; ++i) {
      EXPECT_EQ(work.Take(), std::to_string(i));
      taken = i + 1;
    }
    EXPECT_EQ(started, 200);
    EXPECT_LE(furthest, 2 * threads);
  }
}

TEST(OrderedWork, AFailingItemRaisesAtItsTurnAndLaterItemsStillCome)
{
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    TOrderedWork<int> work(10, threads, [](int i) {
      if (i == 3)
        throw std::runtime_error("item 3");
      return i * i;
    });
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(work.Take(), i * i);
    EXPECT_THROW(work.Take(), std::runtime_error);
    EXPECT_EQ(work.Taken(), 4);
    EXPECT_EQ(work.Take(), 16);
  }
}

TEST(OrderedWork, DroppedEarlyItStopsWithoutWorkingOnTheRest)
{
  std::atomic<int> started{0};
  {
    TOrderedWork<int> work(10000, 4, [&](int i) {
      ++started;
      return i;
    });
    EXPECT_EQ(work.Take(), 0);
  }
  EXPECT_LE(started, 1 + 2 * 4 + 4);
}

// Weighed items go out in runs: many light items to a hand-off, a heavy one
// alone, each run on one thread; the results still come one by one in order.
TEST(OrderedWork, LightItemsGoOutManyAtATimeAndHeavyOnesAlone)
{
  // Items 0..99 weigh 10, item 100 weighs 1000, 101..199 weigh 10 again:
  // with batches of 100 the light ones go ten to a batch.
  const auto weight = [](int i) -> int64_t { return i == 100 ? 1000 : 10; };
  std::mutex mutex;
  std::map<int, std::thread::id> workedOn;
  TOrderedWork<int> work(
      200, 4,
      [&](int i) {
        std::lock_guard lock(mutex);
        workedOn[i] = std::this_thread::get_id();
        return i;
      },
      weight, 100);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(work.Take(), i);
  ASSERT_EQ(workedOn.size(), 200u);
  for (int first : {0, 10, 90, 101, 111, 191})
    for (int i = first; i < first + 10 && i < 200; ++i)
      EXPECT_EQ(workedOn[i], workedOn[first]) << i;
}

// Work that makes a single batch is done by Take on the caller's thread:
// starting threads for it would cost more than the work.
TEST(OrderedWork, WorkOfOneBatchIsDoneOnTheCallersThread)
{
  std::set<std::thread::id> threadsUsed;
  TOrderedWork<int> work(
      50, 8,
      [&](int i) {
        threadsUsed.insert(std::this_thread::get_id());
        return i;
      },
      [](int) -> int64_t { return 1; }, 1000);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(work.Take(), i);
  EXPECT_EQ(threadsUsed, std::set<std::thread::id>{std::this_thread::get_id()});
}

// Batches are held back like single items: no more than two batches per
// thread are worked on ahead of the one taken.
TEST(OrderedWork, BatchesStayAFewAheadOfTheTaker)
{
  std::atomic<int> taken{0};
  std::atomic<int> furthest{0};
  TOrderedWork<int> work(
      10000, 4,
      [&](int i) {
        for (int ahead = i - taken, seen = furthest; ahead > seen && !furthest.compare_exchange_weak(seen, ahead);) {
        }
        return i;
      },
      [](int) -> int64_t { return 1; }, 10);
  for (int i = 0; i < 10000; ++i) {
    EXPECT_EQ(work.Take(), i);
    taken = i + 1;
  }
  // The batch being taken and eight more of ten items each.
  EXPECT_LE(furthest, 10 * (1 + 2 * 4));
}

// Dropped while threads are in the middle of long batches (a project closed
// while its frames are read), the threads finish only the items in hand.
TEST(OrderedWork, DroppedWithinBatchesItFinishesOnlyTheItemsInHand)
{
  constexpr int kThreads = 4;
  std::atomic<int> started{0};
  int startedAtDrop = 0;
  {
    TOrderedWork<int> work(
        400, kThreads,
        [&](int i) {
          ++started;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return i;
        },
        [](int) -> int64_t { return 1; }, 50);
    EXPECT_EQ(work.Take(), 0);
    while (started < 2 * kThreads)
      std::this_thread::yield();
    startedAtDrop = started;
  }
  EXPECT_LE(started, startedAtDrop + kThreads);
}

// An item comes to the taker as soon as it is done, not when the rest of
// its batch is: a taker that watches for a close between items hears it.
TEST(OrderedWork, AnItemComesWithoutWaitingForTheRestOfItsBatch)
{
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(threads);
    std::atomic<bool> tookFirst{false};
    std::atomic<int> finished{0};
    TOrderedWork<int> work(
        100, threads,
        [&](int i) {
          // Every item but the first waits for the first to be taken (or a
          // while, so the old way of handing out ends too).
          for (int wait = 0; i > 0 && !tookFirst && wait < 200; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          ++finished;
          return i;
        },
        [](int) -> int64_t { return 1; }, 50);
    EXPECT_EQ(work.Take(), 0);
    // The first item, and at most the one its thread went on with before
    // the taker waited.
    EXPECT_LE(finished, 1 + threads);
    tookFirst = true;
    for (int i = 1; i < 100; ++i)
      EXPECT_EQ(work.Take(), i);
  }
}
