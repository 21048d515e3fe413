#include "gif/GIFFrameCoder.h"

#include "gif/GIFStreamIO.h"
#include "gif/GIFSubImage.h"
#include "platform/OrderedWork.h"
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

// Workers code frames in order, never more than a few ahead of the frame
// being written, so a few coded frames per thread are held at a time.
class TGIFFrameCoder::TQueue {
public:
  TQueue(std::vector<TGIFSubImage*> frames, int threads)
      : Frames(std::move(frames)), Inputs(CodingInputs(Frames)),
        Coded(static_cast<int>(Frames.size()), threads, [this](int index) {
          TByteSink sink;
          TGIFSubImage::CodePixels(Inputs[static_cast<size_t>(index)], sink);
          return std::move(sink.Bytes);
        })
  {
  }
  bool Write(const TGIFSubImage* frame, TStream& stream)
  {
    const size_t next = static_cast<size_t>(Coded.Taken());
    if (next >= Frames.size() || Frames[next] != frame)
      return false;
    const std::vector<uint8_t> bytes = Coded.Take();
    WriteExact(stream, bytes.data(), static_cast<int64_t>(bytes.size()));
    return true;
  }

private:
  // Taken here, before the pool starts: the workers read only these.
  static std::vector<TGIFSubImage::TCoding> CodingInputs(const std::vector<TGIFSubImage*>& frames)
  {
    std::vector<TGIFSubImage::TCoding> inputs;
    for (const TGIFSubImage* frame : frames)
      inputs.push_back(frame->CodingInput());
    return inputs;
  }

  const std::vector<TGIFSubImage*> Frames;
  const std::vector<TGIFSubImage::TCoding> Inputs;
  TOrderedWork<std::vector<uint8_t>> Coded;
};

TGIFFrameCoder::TGIFFrameCoder(std::vector<TGIFSubImage*> frames, int threads)
    : Queue(std::make_unique<TQueue>(std::move(frames), threads))
{
}

TGIFFrameCoder::~TGIFFrameCoder() = default;

bool TGIFFrameCoder::Write(const TGIFSubImage* frame, TStream& stream) { return Queue->Write(frame, stream); }
