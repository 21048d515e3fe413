#pragma once

#include "platform/Exceptions.h"
#include "platform/ReplacingFile.h"
#include "platform/Streams.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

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


// Runs save with every replacing writer's file behind a disk that takes
// `budget` bytes; the message of the write error it must raise.
inline QString FullDiskWriteError(int64_t budget, const std::function<void()>& save)
{
  ReplacingFile::SetStreamFilterForTest(
      [budget](TStream& file) { return std::make_unique<FullDiskStream>(file, budget); });
  QString message;
  try {
    save();
    ADD_FAILURE() << "saved";
  } catch (const EWriteError& e) {
    message = e.Message();
  }
  ReplacingFile::SetStreamFilterForTest(nullptr);
  return message;
}
