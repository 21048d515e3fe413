/*
 * Checks how meminfo text is turned into byte counts, and how the function that reports memory is
 * looked up. The lookup is shared state with two levels: it returns a procedure, and an empty
 * procedure means that no report is available.
 */
#include "platform/MemoryStatus.h"

#include <gtest/gtest.h>

TEST(MemoryStatus, MeminfoGivesTotalAndAvailableInBytes)
{
  struct Case {
    const char* What;
    const char* Text;
    bool Ok;
    uint64_t Total;
    uint64_t Avail;
  };
  // Numbers count units of 1024 bytes even without a unit, so 100 gives 102400. Both fields are
  // required, a total of zero is refused, and the available amount is capped at the total.
  const Case cases[] = {
      {"usual", "MemTotal:       16000000 kB\nMemFree:         1000000 kB\nMemAvailable:    5920000 kB\n", true,
       16000000ull * 1024, 5920000ull * 1024},
      {"any order, no unit", "MemAvailable: 10\nMemTotal: 100\n", true, 102400, 10240},
      {"available missing", "MemTotal: 100 kB\nMemFree: 50 kB\n", false, 0, 0},
      {"total missing", "MemAvailable: 100 kB\n", false, 0, 0},
      {"total zero", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", false, 0, 0},
      {"not a number", "MemTotal: lots kB\nMemAvailable: 1 kB\n", false, 0, 0},
      {"more free than total is kept within it", "MemTotal: 100 kB\nMemAvailable: 200 kB\n", true, 102400, 102400},
      {"empty", "", false, 0, 0},
  };
  for (const Case& c : cases) {
    TMemoryStatus status;
    EXPECT_EQ(ParseMemInfo(QByteArray(c.Text), status), c.Ok) << c.What;
    // The amounts are compared only on success; after a refusal their contents are left open.
    if (c.Ok) {
      EXPECT_EQ(status.TotalPhys, c.Total) << c.What;
      EXPECT_EQ(status.AvailPhys, c.Avail) << c.What;
    }
  }
}

TEST(MemoryStatus, TheLookupCanBeReplacedAndRestored)
{
  SetMemoryStatusLookup([] {
    return TMemoryStatusProc([](TMemoryStatus& status) {
      status = {1000, 370};
      return true;
    });
  });
  TMemoryStatusProc proc = FindMemoryStatusProc();
  ASSERT_TRUE(proc);
  TMemoryStatus status;
  ASSERT_TRUE(proc(status));
  EXPECT_EQ(status.AvailPhys, 370u);

  SetMemoryStatusLookup([] { return TMemoryStatusProc(); });
  EXPECT_FALSE(FindMemoryStatusProc());

  // A null lookup brings back the system's own, so later tests do not inherit the replacement.
  SetMemoryStatusLookup(nullptr);
  // The system's own: this test machine has /proc/meminfo.
  proc = FindMemoryStatusProc();
  ASSERT_TRUE(proc);
  ASSERT_TRUE(proc(status));
  EXPECT_GT(status.TotalPhys, 0u);
  EXPECT_LE(status.AvailPhys, status.TotalPhys);
}
