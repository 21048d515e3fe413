#pragma once

#include "platform/Streams.h"

#include <algorithm>
#include <cstdint>

// A disk that takes no more than `budget` bytes (put between a writer and
// its file with ReplacingFile::SetStreamFilterForTest).
class FullDiskStream : public TStream {
public:
  FullDiskStream(TStream& file, int64_t budget) : FFile(file), FBudget(budget) {}
  int64_t Read(void* buffer, int64_t count) override { return FFile.Read(buffer, count); }
  int64_t Write(const void* buffer, int64_t count) override
  {
    const int64_t pos = FFile.Seek(0, soFromCurrent);
    const int64_t n = std::max<int64_t>(0, std::min(count, FBudget - pos));
    return n > 0 ? FFile.Write(buffer, n) : 0;
  }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override { return FFile.Seek(offset, origin); }

private:
  TStream& FFile;
  int64_t FBudget;
};

