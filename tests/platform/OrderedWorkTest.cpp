// Work spread over a pool is taken in order, never runs far ahead of the
// taker, hands each failure to its own item, and stops when dropped.
#include "platform/OrderedWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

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
