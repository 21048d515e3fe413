#pragma once

#include "gif/GIFSubImage.h"
#include "platform/OrderedWork.h"

#include <cstdint>
#include <vector>

class TStream;

// Codes the pixels of a save's frames (LZW or RLE, as each frame codes
// them) on a pool of threads, a few batches of frames ahead of the save,
// which writes them in order. A batch holds frames of about
// OrderedWorkBatchPixels pixels between them, so that small frames go to
// the pool by the hundred, not one by one; frames that make one batch in
// all are coded by the save itself. A frame's coded data depends on that frame alone, so the file is
// byte for byte the one coding on one thread gives.
class TGIFFrameCoder {
public:
  // The frames in the order the save writes them; the pool starts at once.
  TGIFFrameCoder(std::vector<TGIFSubImage*> frames, int threads);
  TGIFFrameCoder(const TGIFFrameCoder&) = delete;
  TGIFFrameCoder& operator=(const TGIFFrameCoder&) = delete;

  // Writes frame's coded data when frame is the next one of the list,
  // waiting for it when needed; an error coding it is raised here. False
  // for any other frame: its caller codes it.
  bool Write(const TGIFSubImage* frame, TStream& stream);

private:
  std::vector<uint8_t> Code(int index) const;
  int64_t Weight(int index) const;
  static std::vector<TGIFSubImage::TCoding> CodingInputs(const std::vector<TGIFSubImage*>& frames);

  const std::vector<TGIFSubImage*> Frames;
  // Taken on the saving thread before the pool starts: the workers read
  // only these, never the frames themselves.
  const std::vector<TGIFSubImage::TCoding> Inputs;
  // Last, so its threads stop before the frames go.
  TOrderedWork<std::vector<uint8_t>> Coded;
};
