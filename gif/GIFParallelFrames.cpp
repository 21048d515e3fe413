#include "gif/GIFParallelFrames.h"

#include "gif/GIFImage.h"
#include "gif/GIFParallelFor.h"
#include "platform/FreedHeap.h"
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
                                   const TWeight& Weight, TWeighed Weighed)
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
      Weight, OrderedWorkBatchPixels, Weighed);
  int added = 0;
  // Each thread decodes its pictures beside the frames it made before,
  // which stay: the heap keeps the pages of the pictures freed between
  // them for that thread, beyond what it takes again. Given back now and
  // then, they cost no more than the pictures in hand (on a thousand
  // full-HD frames, a tenth of the frames' own memory).
  constexpr int64_t ReleaseEvery = int64_t{64} << 20;
  int64_t sinceRelease = 0;
  for (int index = 0; index < Count; ++index) {
    TPrepared picture = prepared.Take();
    if (picture.LeftOut)
      continue;
    const int position = Image.Add(picture.Frame);
    ++added;
    sinceRelease += static_cast<int64_t>(Image.Images().GetImage(position)->DataSize());
    if (FThreadCount > 1 && sinceRelease >= ReleaseEvery) {
      ReleaseFreedHeap();
      sinceRelease = 0;
    }
    if (Added && !Added(index, *Image.Images().GetImage(position)))
      break;
  }
  return added;
}
