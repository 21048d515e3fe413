#pragma once

#include "frames/FrameModel.h"
#include "frames/FrameRendering.h"

#include <functional>
#include <memory>
#include <vector>

// One frame to render again from its kept picture, as a command that
// changed its place, size, options or the canvas renders it.
struct TFrameRenderJob {
  const TFrameSource* Source = nullptr;
  MYRECT Rect;         // the frame's rectangle; kept on the canvas first when Keep
  bool Keep = true;    // KeepAndRenderFrame's rule, else RenderPlacedFrame's
  bool Stretch = false;
  int FlipMode = 0;
  GIFOPTIONS Options;
  // The result, while apply has it.
  std::unique_ptr<TBitmap> Working;
};

// Renders the jobs on every core (threads 0) or on as many threads, each
// frame byte for byte as rendering it alone gives: decoding a kept picture
// and reducing its colours take most of a command's time over many frames,
// and no frame depends on another. apply gets each rendered job on the
// calling thread, in order, as soon as it is done; the pool runs only a few
// frames per thread ahead of it, so no more than those are held beside the
// frames they replace. A job whose rendering failed ends the run with its
// error before it is applied, as a loop over the frames would stop there;
// so does an error apply raises. The GIF library's shared defaults are left
// as rendering the frames one by one leaves them (in a GIF project, the
// options of the last job rendered or of the one that failed).
void RenderFrameJobs(std::vector<TFrameRenderJob>& jobs, const TFrameCanvas& canvas,
                     const std::function<void(TFrameRenderJob&)>& apply, int threads = 0);
