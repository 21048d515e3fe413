#include "platform/AviFrameSource.h"

#include "platform/AvPicture.h"
#include "platform/Bitmap.h"
#include "platform/BmpFormat.h"
#include "platform/CodecLimits.h"
#include "platform/SanitizerScope.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {
// The key packets tried, newest first, before the decode from the first packet.
constexpr size_t kKeysTried = 3;
// A picture whose packet is at most this many on is reached by decoding
// on, even past a key frame (reading frame after frame).
constexpr int64_t kNearPackets = 2;
// Pictures from this size on are decoded after a jump on libavcodec's
// frame threads (smaller ones cost less than the threads' hand-offs).
constexpr int64_t kThreadedPixels = 640 * 360;
} // namespace

namespace {
// Waits on the lock until done() or the caller's waiting says stop (false);
// waiting is called about every 50 ms with the lock let go, as it may run
// the caller's window.
bool WaitAnswering(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                   const AviFrameSource::Waiting& waiting, const std::function<bool()>& done)
{
  while (!changed.wait_for(lock, std::chrono::milliseconds(waiting ? 50 : 1000), done))
    if (waiting) {
      lock.unlock();
      const bool go = waiting();
      lock.lock();
      if (!go && !done())
        return false;
    }
  return true;
}
} // namespace

AviFrameSource::AviFrameSource(const QString& path, AviCounting* counting, const Waiting& waiting) : FPath(path)
{
  AviDemuxer::Result why = AviDemuxer::CannotOpen;
  if (waiting) {
    // A file without a usable index is read whole for its count: seconds
    // for a large one, while the caller's window answers.
    AviCounting own;
    AviCounting& count = counting ? *counting : own;
    std::mutex lock;
    std::condition_variable changed;
    bool opened = false;
    std::unique_ptr<AviDemuxer> demuxer;
    std::thread opener([&] {
      std::unique_ptr<AviDemuxer> d;
      try {
        d = AviDemuxer::Open(path, &why, &count);
      } catch (const std::exception&) {
        d.reset();
      }
      {
        std::lock_guard done(lock);
        demuxer = std::move(d);
        opened = true;
      }
      changed.notify_all();
    });
    // The count ends (stopped, unless it is through) before its memory goes,
    // whatever way the wait ends.
    struct Joiner {
      std::thread& Thread;
      AviCounting& Count;
      bool Whole = false;
      ~Joiner()
      {
        if (!Whole)
          Count.Stop = true;
        Thread.join();
      }
    } joiner{opener, count};
    {
      std::unique_lock wait(lock);
      joiner.Whole = WaitAnswering(wait, changed, waiting, [&] { return opened; });
    }
    const bool whole = joiner.Whole;
    if (!whole) {
      FUnusable = Abandoned;
      return;
    }
    FDemuxer = std::move(demuxer);
  } else {
    FDemuxer = AviDemuxer::Open(path, &why, counting);
  }
  if (!FDemuxer) {
    FUnusable = why == AviDemuxer::NoVideo ? Unsupported : Failed;
    return;
  }
  const int64_t w = FDemuxer->StatedWidth(), h = std::abs(FDemuxer->StatedHeight());
  FFrameCount = static_cast<int>(std::clamp<int64_t>(FDemuxer->FrameCount(), 0, INT32_MAX));
  if (w > 0xFFFF || h > 0xFFFF || w * h > kMaxPicturePixels || w * h * 3 > kMaxPictureBytes) {
    FUnusable = NoMemory;
    FDemuxer.reset();
    return;
  }
  FWidth = static_cast<int>(w);
  FHeight = static_cast<int>(h);
  // Bit-field masks are no layout a player draws; a format nobody here decodes neither.
  if (FDemuxer->Video()->codecpar->codec_tag == BmpFormat::BI_BITFIELDS || !FDemuxer->Decodable() || w <= 0 ||
      h <= 0) {
    FUnusable = Unsupported;
    FDemuxer.reset();
    return;
  }
  FPacket = av_packet_alloc();
  FFrame = av_frame_alloc();
  FServed = av_frame_alloc();
  FRows = std::make_unique<AvRowConverter>();
  if (!FPacket || !FFrame || !FServed)
    throw std::bad_alloc();
}

void AviFrameSource::StartWalk()
{
  if (!FWalk && FUnusable == Ok)
    FWalk = std::make_unique<AviFrameWalk>(FPath, FFrameCount, FWidth, FHeight);
}

AviFrameSource::~AviFrameSource()
{
  {
    std::lock_guard lock(FJobLock);
    FQuit = true;
  }
  FCancel = true;
  FJobChanged.notify_all();
  if (FWorker.joinable())
    FWorker.join();
  FWalk.reset();
  av_packet_free(&FPacket);
  av_frame_free(&FFrame);
  av_frame_free(&FServed);
}


bool AviFrameSource::EndRunning(const Waiting& waiting)
{
  std::unique_lock lock(FJobLock);
  if (FJob == Job::Idle)
    return true;
  FCancel = true;
  if (!WaitAnswering(lock, FJobChanged, waiting, [&] { return FJob == Job::Answered; }))
    return false;
  FJob = Job::Idle;
  return true;
}

void AviFrameSource::Work()
{
  std::unique_lock lock(FJobLock);
  for (;;) {
    FJobChanged.wait(lock, [&] { return FQuit || FJob == Job::Asked; });
    if (FQuit)
      return;
    FJob = Job::Running;
    const AviFrameWalk::Picture picture = FJobPicture;
    FJobBase = 0;
    FJobPercent = 0;
    lock.unlock();
    Result result = Abandoned;
    try {
      if (!FCancel.load())
        result = Reach(picture) ? Ok : FCancel.load() ? Abandoned : Failed;
    } catch (const std::bad_alloc&) {
      Stop();
      result = NoMemory;
    } catch (const std::exception&) {
      Stop();
      result = Failed;
    }
    lock.lock();
    FJobPercent = -1;
    FJobResult = result;
    FJob = Job::Answered;
    FJobChanged.notify_all();
  }
}

AviFrameSource::Result AviFrameSource::Decode(int index, TBitmap& out, const Waiting& waiting)
{
  if (FUnusable != Ok)
    return FUnusable;
  if (index < 0 || index >= FFrameCount)
    return NoFrame;
  StartWalk();
  // A decode a wait given up left running ends first: the decoder is one.
  if (!EndRunning(waiting))
    return Abandoned;
  FWalk->Want(index);
  while (!FWalk->WaitFor(index, waiting ? 50 : 1000))
    if (waiting && !waiting())
      return Abandoned;
  AviFrameWalk::Picture picture;
  if (!FWalk->PictureFor(index, picture))
    return Failed;
  // Reading on behind the walk: its picture, not a decode of our own.
  if (FWalk->Take(picture, FServed))
    return Show(FServed, out);
  {
    std::unique_lock lock(FJobLock);
    if (!FWorker.joinable())
      FWorker = std::thread([this] { Work(); });
    FCancel = false;
    FJobPicture = picture;
    FJob = Job::Asked;
    FJobChanged.notify_all();
    if (!WaitAnswering(lock, FJobChanged, waiting, [&] { return FJob == Job::Answered; })) {
      // The decode stops at its next packet; the next call waits for that.
      FCancel = true;
      return Abandoned;
    }
    FJob = Job::Idle;
    if (FJobResult != Ok)
      return FJobResult;
  }
  return Show(FFrame, out);
}

AviFrameSource::Result AviFrameSource::Show(AVFrame* frame, TBitmap& out)
{
  Result result = Failed;
  try {
    out.SetPixelFormat(pf24bit);
    out.SetSize(FWidth, FHeight);
    const ptrdiff_t stride = FHeight > 1 ? out.ScanLine(1) - out.ScanLine(0) : out.BytesPerLine();
    result = FRows->Convert(frame, out.ScanLine(0), stride, FWidth, FHeight) ? Ok : Failed;
  } catch (const std::bad_alloc&) {
    result = NoMemory;
  }
  if (frame == FServed)
    av_frame_unref(FServed);
  return result;
}

bool AviFrameSource::Reach(const AviFrameWalk::Picture& picture)
{
  if (FHeldOrdinal == picture.Ordinal)
    return true;
  const std::vector<int64_t> keys = FWalk->KeysFor(picture, kKeysTried);
  // Decoding on from here costs less than from a key frame while no key
  // lies between, or the picture is near (reading frame after frame);
  // after a seek, only a picture shown after the one found last can still
  // come out of the decoder.
  const bool later = FMode == Mode::FromStart ? picture.Ordinal >= FNextOrdinal
                     : FMode == Mode::Checked ? picture.Time > FLastTime
                                              : false;
  const bool near = keys.empty() || keys.front() <= FLastPlace || picture.Own - FLastPlace <= kNearPackets;
  if (later && near) {
    BeginLeg(FLastPlace, picture.Own);
    if (PullUntil(picture))
      return true;
  }
  if (FCancel.load())
    return false;
  // The newest key a decode from it did not reach the picture from.
  int64_t missedFrom = -1;
  auto reached = [&] {
    // A decode from a key gives the pictures right after it only once
    // the stream has recovered (intra refresh spreads a key picture over
    // a run): that distance, learned, skips such keys on later jumps.
    if (missedFrom >= 0)
      FRecovery = std::max(FRecovery, picture.Own - missedFrom + 1);
    return true;
  };
  for (size_t k = 0; k < keys.size(); ++k) {
    const int64_t key = keys[k];
    // From the first packet the pictures need no check.
    if (key <= 0)
      break;
    if (picture.Own - key < FRecovery && k + 1 < keys.size())
      continue;
    BeginLeg(key - 1, picture.Own);
    if (StartAt(key) && PullUntil(picture))
      return reached();
    if (FCancel.load())
      return false;
    if (missedFrom < 0)
      missedFrom = key;
  }
  // From the first packet: on frame threads where they pay, and on one
  // thread where those gave another picture than the walk's.
  const bool threaded = ThreadsPay() && !FThreadsFailed;
  BeginLeg(-1, picture.Own);
  if (StartFromFirst(threaded) && PullUntil(picture))
    return reached();
  if (FCancel.load() || !threaded || !FThreadsFailed)
    return false;
  BeginLeg(-1, picture.Own);
  return StartFromFirst(false) && PullUntil(picture) && reached();
}

bool AviFrameSource::ThreadsPay() const
{
  // Not for MPEG-4 part 2, which gains no time on them (as the walk finds).
  return CodecsMayRunThreads && int64_t{FWidth} * FHeight >= kThreadedPixels && FDemuxer &&
         FDemuxer->Video()->codecpar->codec_id != AV_CODEC_ID_MPEG4;
}

void AviFrameSource::BeginLeg(int64_t from, int64_t to)
{
  FJobBase = std::max(FJobPercent.load(std::memory_order_relaxed), 0);
  FLegFrom = from;
  FLegTo = std::max(to, from + 1);
}

void AviFrameSource::Stop()
{
  FDecoder.reset();
  FMode = Mode::None;
  FHeldOrdinal = -1;
  if (FFrame)
    av_frame_unref(FFrame);
}

bool AviFrameSource::StartFromFirst(bool threaded)
{
  Stop();
  // A reading of its own from the start, as the walk's: the same packets
  // into the same decoder give the same pictures in the same order.
  if (!FDemuxerFresh)
    FDemuxer = AviDemuxer::Reopen(FPath, FFrameCount);
  FDemuxerFresh = false;
  if (!FDemuxer)
    return false;
  // Frame threads give a picture of its own the walk's digest vouches for;
  // one thread, the walk's pictures in the walk's order.
  FDecoder = FDemuxer->OpenDecoder(threaded ? 0 : 1);
  if (!FDecoder)
    return false;
  FMode = Mode::FromStart;
  FFirstThreaded = FDecoder->active_thread_type & FF_THREAD_FRAME;
  FNextOrdinal = 0;
  FDraining = false;
  FLastPlace = -1;
  return true;
}

bool AviFrameSource::StartAt(int64_t key)
{
  Stop();
  // A fresh decoder rather than a flush: several decoders (Cinepak, MS
  // Video 1, FLV1, WMV2, MS-MPEG4v3) keep their reference picture across a
  // flush, so a restart would draw on the last picture of the run before.
  FDemuxerFresh = false;
  FDemuxer->SetOrigin(FWalk->Origin());
  if (!FDemuxer->SeekTo(key))
    return false;
  // Every picture found is checked by its digest, so frame threads may
  // help here: for pictures large enough that they do.
  FDecoder = FDemuxer->OpenDecoder(ThreadsPay() ? 0 : 1);
  if (!FDecoder)
    return false;
  FMode = Mode::Checked;
  FLastTime = -1;
  FDraining = false;
  FLastPlace = -1;
  return true;
}

// The next picture the decoder lets out, into FFrame: 1, or 0 at the end.
int AviFrameSource::Pull()
{
  for (;;) {
    av_frame_unref(FFrame);
    FHeldOrdinal = -1;
    // A wait given up: the decoder stays where it is, for the next call.
    if (FCancel.load(std::memory_order_relaxed))
      return 0;
    const int r = avcodec_receive_frame(FDecoder.get(), FFrame);
    if (r == 0)
      return 1;
    // An error in one picture: the packets after it go on, as the walk's
    // do; at the end, the pictures after it still come out.
    if (r == AVERROR_EOF || (FDraining && r == AVERROR(EAGAIN)))
      return 0;
    if (FDraining)
      continue;
    if (!FDemuxer->Read(FPacket)) {
      FDemuxer->Send(FDecoder, nullptr);
      FDraining = true;
      continue;
    }
    FLastPlace = FPacket->dts;
    if (FJobPercent.load(std::memory_order_relaxed) >= 0) {
      const int64_t done = std::clamp<int64_t>(FLastPlace - FLegFrom, 0, FLegTo - FLegFrom);
      const int percent = FJobBase + static_cast<int>(done * (99 - FJobBase) / (FLegTo - FLegFrom));
      FJobPercent.store(std::max(percent, FJobPercent.load(std::memory_order_relaxed)), std::memory_order_relaxed);
    }
    FDecoder->reordered_opaque = FPacket->dts;
    FDemuxer->Send(FDecoder, FPacket);
    av_packet_unref(FPacket);
    ++FPacketsDecoded;
  }
}

bool AviFrameSource::PullUntil(const AviFrameWalk::Picture& picture)
{
  if (FMode == Mode::FromStart) {
    while (FNextOrdinal <= picture.Ordinal) {
      if (!Pull()) {
        // Fewer pictures than the walk's: damage the frame threads took otherwise.
        FThreadsFailed = FThreadsFailed || (FFirstThreaded && !FCancel.load());
        return false;
      }
      FHeldOrdinal = FNextOrdinal++;
    }
    if (FHeldOrdinal != picture.Ordinal)
      return false;
    // Damage can make frame threads draw, or let out, other pictures than
    // one thread does: the walk's, on one thread from there, is the answer.
    if (FFirstThreaded && (FFrame->width != FWidth || FFrame->height != FHeight || AvPictureDamaged(FFrame) ||
                           AvPictureDigest(FFrame) != picture.Digest)) {
      FThreadsFailed = true;
      Stop();
      return false;
    }
    return true;
  }
  if (FMode != Mode::Checked)
    return false;
  // The picture is looked for until as many packets after its own went in
  // as the decoder may hold back, and a few more.
  const int64_t holds = std::max(FDecoder->has_b_frames, 0) + std::max(FDecoder->thread_count, 1) + 4;
  int64_t pastFrom = -1;
  while (Pull()) {
    // A picture from a packet before the wanted one's own is another
    // picture: only the others are worth their digest.
    if (FFrame->reordered_opaque >= picture.Own && FFrame->width == FWidth && FFrame->height == FHeight &&
        !AvPictureDamaged(FFrame) && AvPictureDigest(FFrame) == picture.Digest) {
      FHeldOrdinal = picture.Ordinal;
      FLastTime = picture.Time;
      return true;
    }
    if (FLastPlace > picture.Own) {
      if (pastFrom < 0)
        pastFrom = FPacketsDecoded;
      if (FPacketsDecoded - pastFrom > holds)
        break;
    }
  }
  Stop();
  return false;
}
