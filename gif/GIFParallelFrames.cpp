#include "gif/GIFParallelFrames.h"

#include "gif/GIFImage.h"
#include "gif/GIFParallelFor.h"
#include "platform/OrderedWork.h"

namespace {

// A picture prepared for its frame, or none when it was left out.
struct TPrepared {
  TPreparedFrame Frame;
  bool LeftOut = false;
};

} // namespace

TParallelFrameAdder::TParallelFrameAdder(int ThreadCount) : FThreadCount(ThreadCount > 0 ? ThreadCount : GIFCoreCount())
{
}

int TParallelFrameAdder::AddFrames(TGIFImage& Image, int Count, const TLoad& Load, const TFrameAdded& Added,
                                   const TWeight& Weight)
{
  if (Count <= 0)
    return 0;
  const TColorReduction method = Image.ColorReduction();
  const TDitherMode dither = Image.DitherMode();
  const int bits = Image.ReductionBits();
  // Pictures are prepared in index order, a few per thread ahead of the
  // frame being added, so the memory held is a few pictures per core
  // whatever the count; the pool stops and is joined on every way out.
  TOrderedWork<TPrepared> prepared(
      Count, FThreadCount,
      [&](int index) {
        TPrepared result;
        try {
          std::unique_ptr<TBitmap> picture = Load(index);
          if (!picture)
            picture = std::make_unique<TBitmap>();
          // Every caller frees the renderings: none is made.
          result.Frame = TGIFSubImage::PrepareBitmap(*picture, method, dither, bits, false);
        } catch (const TLeaveOut&) {
          result.LeftOut = true;
        }
        return result;
      },
      Weight, OrderedWorkBatchPixels);
  int added = 0;
  for (int index = 0; index < Count; ++index) {
    TPrepared picture = prepared.Take();
    if (picture.LeftOut)
      continue;
    const int position = Image.Add(picture.Frame);
    ++added;
    if (Added && !Added(index, *Image.Images().GetImage(position)))
      break;
  }
  return added;
}
