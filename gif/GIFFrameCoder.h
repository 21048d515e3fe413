#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TGIFSubImage;
class TStream;

// Codes the pixels of a save's frames (LZW or RLE, as each frame codes
// them) on a pool of threads, a few frames ahead of the save, which writes
// them in order. A frame's coded data depends on that frame alone, so the
// file is byte for byte the one coding on one thread gives.
class TGIFFrameCoder {
public:
  // The frames in the order the save writes them; the pool starts at once.
  TGIFFrameCoder(std::vector<TGIFSubImage*> frames, int threads);
  // Stops the pool and waits for it.
  ~TGIFFrameCoder();
  TGIFFrameCoder(const TGIFFrameCoder&) = delete;
  TGIFFrameCoder& operator=(const TGIFFrameCoder&) = delete;

  // Writes frame's coded data when frame is the next one of the list,
  // waiting for it when needed; an error coding it is raised here. False
  // for any other frame: its caller codes it.
  bool Write(const TGIFSubImage* frame, TStream& stream);

private:
  class TQueue;
  std::unique_ptr<TQueue> Queue;
};
