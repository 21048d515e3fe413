// Work spread over a pool is taken in order, never runs far ahead of the
// taker, hands each failure to its own item, and stops when dropped.
#include "platform/OrderedWork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

// Items weighed only once done (pictures whose size is known once decoded)
// still go out many to a hand-off once the first few are weighed: a run of
// consecutive items on one thread is a batch or part of one.
TEST(OrderedWork, ItemsWeighedOnceDoneGoOutManyAtATime)
{
  constexpr int kCount = 2000;
  std::vector<std::thread::id> workedOn(kCount);
  TOrderedWork<int> work(
      kCount, 4,
      [&](int i) {
        workedOn[static_cast<size_t>(i)] = std::this_thread::get_id();
        // Long enough for the threads to do most of the work, not the taker.
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::microseconds(5)) {
        }
        return i;
      },
      [](int) -> int64_t { return 10; }, 100, TWeighed::After);
  for (int i = 0; i < kCount; ++i)
    EXPECT_EQ(work.Take(), i);
  int runs = 1;
  for (size_t i = 1; i < workedOn.size(); ++i)
    runs += workedOn[i] != workedOn[i - 1];
  // Ten items to a batch of weight 100, besides the first few of one item
  // each; a batch split between a thread and the taker makes two runs.
  // Handed out one by one, nearly every item would make a run of its own.
  EXPECT_LE(runs, kCount / 5);
}

// Light items followed by heavy ones: a batch sized by the light ones ends
// once its weight is reached and the rest of it goes out again, so the
// heavy items never pile up ahead of the taker. A few rounds, for the
// threads to get going in at least one of them on a busy machine.
TEST(OrderedWork, ABatchOfItemsHeavierThanGuessedEndsAtItsWeight)
{
  constexpr int kThreads = 4, kLight = 300, kCount = 600;
  int most = 0;
  for (int round = 0; round < 5; ++round) {
    // Heavy items started and not yet taken, and the most there were.
    std::atomic<int> held{0}, furthest{0};
    TOrderedWork<int> work(
        kCount, kThreads,
        [&](int i) {
          if (i >= kLight)
            for (int now = ++held, seen = furthest; now > seen && !furthest.compare_exchange_weak(seen, now);) {
            }
          return i;
        },
        [&](int i) -> int64_t { return i < kLight ? 1 : 1000; }, 100, TWeighed::After);
    for (int i = 0; i < kCount; ++i) {
      EXPECT_EQ(work.Take(), i);
      if (i >= kLight)
        --held;
    }
    most = std::max(most, furthest.load());
  }
  // A batch guessed at a hundred light items holds at most one heavy one:
  // a few heavy items per batch the window allows, not a hundred.
  EXPECT_LE(most, 3 * 2 * kThreads);
}

// Work whose input the caller readies as it goes: no item is worked on
// before it is ready, and a batch only partly ready is left to the taker.
TEST(OrderedWork, ItemsAreWorkedOnOnlyOnceReady)
{
  constexpr int kCount = 1000;
  std::atomic<int> readied{0};
  std::atomic<bool> early{false};
  std::atomic<int> started{0};
  std::vector<std::thread::id> workedOn(kCount);
  TOrderedWork<int> work(
      kCount, 4,
      [&](int i) {
        ++started;
        if (i >= readied)
          early = true;
        workedOn[static_cast<size_t>(i)] = std::this_thread::get_id();
        return i;
      },
      [](int) -> int64_t { return 1; }, 10, TWeighed::Before, 0);
  // Five items ready, half a batch: given a while to start on it, no
  // thread does.
  readied = 5;
  work.Ready(5);
  for (int wait = 0; wait < 50 && started == 0; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(work.Take(), i);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(workedOn[static_cast<size_t>(i)], std::this_thread::get_id()) << i;
  for (int i = 5; i < kCount; ++i) {
    if (i % 37 == 5) {
      readied = std::min(i + 60, kCount);
      work.Ready(readied);
    }
    EXPECT_EQ(work.Take(), i);
  }
  EXPECT_FALSE(early);
}
