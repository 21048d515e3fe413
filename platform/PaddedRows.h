#pragma once

#include <cstddef>
#include <cstdint>

// A picture's rows laid out for libswscale, whose vector code reads and
// writes whole blocks, up to some dozens of bytes past a row's end at some
// widths: each row gets room for that, and so does the last. The memory is
// kept for the next picture of the same size or smaller.
class TPaddedRows {
public:
  TPaddedRows() = default;
  TPaddedRows(const TPaddedRows&) = delete;
  TPaddedRows& operator=(const TPaddedRows&) = delete;
  ~TPaddedRows();

  // Room for height rows of rowBytes each; false when memory runs out.
  bool Reserve(size_t rowBytes, int height);
  uint8_t* Data() const { return FData; }
  int Stride() const { return static_cast<int>(FStride); }
  uint8_t* Row(int y) const { return FData + FStride * static_cast<size_t>(y); }

private:
  uint8_t* FData = nullptr;
  size_t FSize = 0;
  size_t FStride = 0;
};
