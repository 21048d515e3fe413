#pragma once

#include <cstdint>

// The video codec settings chosen for AVI output; all zero means no
// compression. FourCC codes are stored as their four bytes, first character
// in the lowest byte.
struct AVICOMPRESSOPTIONS {
  uint32_t fccType = 0;
  uint32_t fccHandler = 0;
  uint32_t dwKeyFrameEvery = 0;
  uint32_t dwQuality = 0;
  uint32_t dwBytesPerSecond = 0;
  uint32_t dwFlags = 0;
  void* lpFormat = nullptr;
  uint32_t cbFormat = 0;
  void* lpParms = nullptr;
  uint32_t cbParms = 0;
  uint32_t dwInterleaveEvery = 0;
};
