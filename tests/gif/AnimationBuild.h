#pragma once

#include "gif/GIFAppExtensions.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFParallelFrames.h"
#include "platform/Streams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Builds an animated GIF the way the program's builder does: each picture
// added with rmQuantizeWindows and Floyd-Steinberg, a loop extension on the
// first frame, a delay of 10/100 s on every frame, and with optimisation
// OptimizeColorMap and Optimize(merge, crop). Answers the file's bytes.
// Threads 0 uses all cores, 1 adds the pictures one by one with
// TGIFImage::Add on this thread and saves on it; more adds and saves on
// that many threads.
struct TAnimationBuild {
  std::function<std::unique_ptr<TBitmap>(int)> Load;
  int Count = 0;
  int Threads = 0;
  bool Optimize = true;
};

inline void DecorateFrame(int index, TGIFSubImage& frame)
{
  if (index == 0)
    frame.Extensions().Add(new TGIFAppExtNSLoop(&frame));
  auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
  control->SetDelay(10);
  frame.Extensions().Add(control.release());
}

inline std::vector<uint8_t> BuildAnimation(const TAnimationBuild& build)
{
  TGIFImage image;
  // One thread means one thread all through: optimising and the save too.
  image.SetCodingThreads(build.Threads);
  image.SetOptimizeThreads(build.Threads);
  image.SetColorReduction(rmQuantizeWindows);
  image.SetDitherMode(dmFloydSteinberg);
  image.SetReductionBits(8);
  if (build.Threads == 1) {
    for (int i = 0; i < build.Count; ++i) {
      std::unique_ptr<TBitmap> picture = build.Load(i);
      const int index = image.Add(picture.get());
      DecorateFrame(i, *image.Images().GetImage(index));
    }
  } else {
    TParallelFrameAdder adder(build.Threads);
    adder.AddFrames(image, build.Count, build.Load, [](int index, TGIFSubImage& frame) {
      DecorateFrame(index, frame);
      return true;
    });
  }
  if (build.Optimize) {
    image.OptimizeColorMap();
    image.Optimize(GIFOptimizeOption(ooMerge) | GIFOptimizeOption(ooCrop), rmNone, dmNearest, 8);
  }
  TMemoryStream stream;
  image.SaveToStream(stream);
  return stream.Bytes();
}
