#pragma once

#include "platform/MemoryStatus.h"

// Percent of the physical memory that is free, truncated.
inline int FreeMemoryPercent(const TMemoryStatus& status)
{
  if (status.TotalPhys == 0)
    return 0;
  // Scaled down first where the product would not fit in 64 bits.
  if (status.AvailPhys > UINT64_MAX / 100)
    return static_cast<int>(status.AvailPhys / (status.TotalPhys / 100));
  return static_cast<int>(status.AvailPhys * 100 / status.TotalPhys);
}

// Height of the free part of a gauge that is height pixels high.
inline int FreeGaugeHeight(int percent, int height) { return percent * height / 100; }
