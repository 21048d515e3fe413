#include "tests/common/AllocationMeter.h"

#include <algorithm>
#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}

namespace {
// Signed: blocks taken before the hooks came may be released after.
std::atomic<long long> HeldBytes{0};
std::atomic<long long> PeakHeld{0};

void OnMalloc(const volatile void*, size_t size)
{
  const long long held = HeldBytes.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
  long long peak = PeakHeld.load();
  while (held > peak && !PeakHeld.compare_exchange_weak(peak, held)) {
  }
}

void OnFree(const volatile void* pointer)
{
  if (pointer)
    HeldBytes.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(pointer)));
}

// Hooks cannot be removed again: installed once, they count all the time.
long long Held()
{
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  (void)installed;
  return HeldBytes.load();
}
} // namespace

AllocationMeter::AllocationMeter() : StartBytes(Held()) { PeakHeld.store(StartBytes); }
AllocationMeter::~AllocationMeter() = default;
size_t AllocationMeter::PeakBytes() const
{
  const long long peak = PeakHeld.load();
  return peak > StartBytes ? static_cast<size_t>(peak - StartBytes) : 0;
}

#else
#include <malloc.h>

namespace {
long long Held()
{
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
}
} // namespace

AllocationMeter::AllocationMeter() : StartBytes(Held()) {}
AllocationMeter::~AllocationMeter() = default;
size_t AllocationMeter::PeakBytes() const
{
  const long long now = Held();
  return now > StartBytes ? static_cast<size_t>(now - StartBytes) : 0;
}
#endif
