#pragma once

#include "gif/GIFSubImage.h"
#include "platform/Bitmap.h"
#include "platform/OrderedWork.h"

#include <functional>
#include <memory>

class TGIFImage;

// Adds many pictures to an image with their loading and colour reduction
// spread over a pool of threads, one per core by default. The frames are
// added in order on the calling thread, so the image (and the file written
// from it) is byte for byte the one that adding the pictures one by one
// with TGIFImage::Add gives.
class TParallelFrameAdder {
public:
  // Loads picture index; runs on a pool thread, several at once, so it must
  // not share unguarded state. An empty bitmap gives an empty frame; throwing
  // TLeaveOut gives no frame at all (a picture that failed and was noted).
  using TLoad = std::function<std::unique_ptr<TBitmap>(int index)>;
  struct TLeaveOut {};
  // Called on the calling thread right after frame index was added, in
  // order: the place to set its bounds and extensions and to show progress.
  // Returning false cancels: no later frame is added and the pool stops.
  using TFrameAdded = std::function<bool(int index, TGIFSubImage& frame)>;

  // What picture index costs to load and reduce, in pixels (its size, near
  // enough): small pictures go to the pool many at a time. Without it each
  // picture is handed out alone. With TWeighed::After it is asked once the
  // picture is loaded, on the thread that loaded it (a file's pixels are
  // known once it is decoded).
  using TWeight = std::function<int64_t(int index)>;

  // ThreadCount 0 sizes the pool to the cores the process may use.
  explicit TParallelFrameAdder(int ThreadCount = 0);
  int ThreadCount() const { return FThreadCount; }

  // Loads, reduces (with the image's reduction method, dither mode and bits)
  // and adds Count pictures; the frames come without a rendering (their
  // bitmaps are made when asked for). Returns the number of frames added; a picture
  // left out is not counted and gets no Added call. An
  // exception from loading or reducing picture i reaches the caller when
  // frame i's turn comes; the frames before it stay added.
  int AddFrames(TGIFImage& Image, int Count, const TLoad& Load, const TFrameAdded& Added = {},
                const TWeight& Weight = {}, TWeighed Weighed = TWeighed::Before);

private:
  int FThreadCount;
};
