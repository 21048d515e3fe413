#include "gif/GIFFrameCoder.h"

#include "gif/GIFStreamIO.h"
#include "gif/GIFSubImage.h"
#include "platform/Streams.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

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

// Workers take frames in order, never more than Window ahead of the frame
// being written, so a few coded frames per thread are held at a time.
class TGIFFrameCoder::TQueue {
public:
  TQueue(std::vector<TGIFSubImage*> frames, int window)
      : Frames(std::move(frames)), Window(window), Slots(Frames.size())
  {
  }
  ~TQueue()
  {
    {
      std::lock_guard lock(Mutex);
      Stopped = true;
    }
    Room.notify_all();
    Pool.clear();
  }
  void Start(int threads)
  {
    for (int i = 0; i < threads; ++i)
      Pool.emplace_back([this] { Work(); });
  }
  bool Write(const TGIFSubImage* frame, TStream& stream)
  {
    if (Written >= Frames.size() || Frames[Written] != frame)
      return false;
    TSlot slot;
    {
      std::unique_lock lock(Mutex);
      TSlot& ready = Slots[Written];
      Ready.wait(lock, [&] { return ready.Done; });
      slot = std::move(ready);
      ready = TSlot();
      ++Written;
    }
    Room.notify_all();
    if (slot.Error)
      std::rethrow_exception(slot.Error);
    WriteExact(stream, slot.Bytes.data(), static_cast<int64_t>(slot.Bytes.size()));
    return true;
  }

private:
  struct TSlot {
    std::vector<uint8_t> Bytes;
    std::exception_ptr Error;
    bool Done = false;
  };
  void Work()
  {
    for (;;) {
      size_t index = 0;
      {
        std::unique_lock lock(Mutex);
        Room.wait(lock, [&] { return Stopped || Next >= Frames.size() || Next < Written + Window; });
        if (Stopped || Next >= Frames.size())
          return;
        index = Next++;
      }
      TSlot slot;
      try {
        TByteSink sink;
        Frames[index]->CodePixels(sink);
        slot.Bytes = std::move(sink.Bytes);
      } catch (...) {
        slot.Error = std::current_exception();
      }
      slot.Done = true;
      {
        std::lock_guard lock(Mutex);
        Slots[index] = std::move(slot);
      }
      Ready.notify_all();
    }
  }

  const std::vector<TGIFSubImage*> Frames;
  const size_t Window;
  std::vector<TSlot> Slots;
  std::mutex Mutex;
  std::condition_variable Room, Ready;
  size_t Next = 0;
  // Only the writing thread changes it, under the lock.
  size_t Written = 0;
  bool Stopped = false;
  // Last, so the threads go before what they use.
  std::vector<std::jthread> Pool;
};

TGIFFrameCoder::TGIFFrameCoder(std::vector<TGIFSubImage*> frames, int threads)
{
  threads = std::max(1, std::min<int>(threads, static_cast<int>(frames.size())));
  Queue = std::make_unique<TQueue>(std::move(frames), static_cast<size_t>(2 * threads));
  Queue->Start(threads);
}

TGIFFrameCoder::~TGIFFrameCoder() = default;

bool TGIFFrameCoder::Write(const TGIFSubImage* frame, TStream& stream) { return Queue->Write(frame, stream); }
