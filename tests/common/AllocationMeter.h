#pragma once

#include <cstddef>

// The most heap memory the program held at once since the meter was made,
// above what it held then. Under the address sanitizer every allocation and
// release is counted, so short peaks show too; elsewhere the allocator's
// statistics are read when asked (the difference then, not a peak).
class AllocationMeter {
public:
  AllocationMeter();
  ~AllocationMeter();
  AllocationMeter(const AllocationMeter&) = delete;
  AllocationMeter& operator=(const AllocationMeter&) = delete;
  size_t PeakBytes() const;

private:
  long long StartBytes;
};
