/*
 * Codes the pixels of a list of frames in memory on worker threads and hands the bytes to the save
 * in list order. The constructor takes the coding inputs and gives the work queue two callbacks,
 * one that codes a frame and one that weighs it. Write gives up a result only for the frame whose
 * turn it is, so the save has to ask in the order of the list.
 */
#include "gif/GIFFrameCoder.h"

#include "gif/GIFStreamIO.h"
#include "gif/GIFSubImage.h"
#include "platform/Streams.h"

namespace {

// Collects what is written into a vector the coder can take.
class TByteSink : public TStream {
public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* buffer, int64_t count) override
  {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    Bytes.insert(Bytes.end(), bytes, bytes + count);
    return count;
  }
  int64_t Seek(int64_t, TSeekOrigin) override { return static_cast<int64_t>(Bytes.size()); }
  std::vector<uint8_t> Bytes;
};

} // namespace

// CodingInputs reads the member Frames, as the parameter has been moved from by then.
TGIFFrameCoder::TGIFFrameCoder(std::vector<TGIFSubImage*> frames, int threads)
    : Frames(std::move(frames)), Inputs(CodingInputs(Frames)),
      Coded(
          static_cast<int>(Frames.size()), threads, [this](int index) { return Code(index); },
          [this](int index) { return Weight(index); }, OrderedWorkBatchPixels)
{
}

std::vector<uint8_t> TGIFFrameCoder::Code(int index) const
{
  TByteSink sink;
  TGIFSubImage::CodePixels(Inputs[static_cast<size_t>(index)], sink);
  return std::move(sink.Bytes);
}

std::vector<TGIFSubImage::TCoding> TGIFFrameCoder::CodingInputs(const std::vector<TGIFSubImage*>& frames)
{
  std::vector<TGIFSubImage::TCoding> inputs;
  inputs.reserve(frames.size());
  for (const TGIFSubImage* frame : frames)
    inputs.push_back(frame->CodingInput());
  return inputs;
}

int64_t TGIFFrameCoder::Weight(int index) const
{
  // A frame's descriptor and table cost about as much as a few pixels.
  const TGIFSubImage::TCoding& input = Inputs[static_cast<size_t>(index)];
  // A 10 by 10 frame weighs 164.
  return static_cast<int64_t>(input.Width) * input.Height + 64;
}

bool TGIFFrameCoder::Write(const TGIFSubImage* frame, TStream& stream)
{
  const size_t next = static_cast<size_t>(Coded.Taken());
  // Tested before Take, so that a refused frame uses up no result.
  if (next >= Frames.size() || Frames[next] != frame)
    return false;
  const std::vector<uint8_t> bytes = Coded.Take();
  WriteExact(stream, bytes.data(), static_cast<int64_t>(bytes.size()));
  return true;
}
