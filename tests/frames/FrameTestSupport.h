#pragma once

#include "frames/FrameModel.h"

#include <memory>
#include <string>

// A 24-bit bitmap whose pixel (x, y) is blue x, green y, red seed.
inline std::unique_ptr<TBitmap> PatternBitmap(int width, int height, uint8_t seed = 0)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = bitmap->ScanLine(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = seed;
    }
  return bitmap;
}

// A complete frame named name with the given delay.
inline TFrameRecord TestFrame(const std::string& name, uint16_t delay = 100, int width = 4, int height = 3)
{
  TFrameRecord frame;
  frame.FrameBitmap = PatternBitmap(width, height);
  frame.SourceBitmap = std::make_unique<TFrameSource>(PatternBitmap(width, height));
  frame.FileName = name;
  frame.Delay = delay;
  frame.FrameRect = {0, 0, width, height};
  return frame;
}
