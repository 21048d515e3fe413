#include "platform/AviFrameWalk.h"

#include "platform/AvHandles.h"
#include "platform/AvPicture.h"
#include "platform/AviDemuxer.h"
#include "platform/SanitizerScope.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
}

namespace {

// Whether libavcodec's raw decoder draws every row of a 1, 2, 4 or 8-bit
// picture from a packet of this size. It takes the packet's size over the
// height as the distance between rows, and a row longer than that starts at
// the next such distance after the one before it ends; the rows the packet
// runs out before keep whatever the decoder's new buffer held.
bool RawRowsWhole(int64_t bytes, int64_t width, int64_t height, int bits)
{
  const int64_t stride = height > 0 ? bytes / height : 0;
  if (width <= 0 || stride == 0) // refused by the decoder as it is
    return true;
  const int64_t perByte = 8 / bits, rowBytes = (width + perByte - 1) / perByte;
  if (stride >= rowBytes)
    return true;
  for (int64_t row = 0, start = 0; row < height; ++row) {
    const int64_t last = start + rowBytes - 1;
    if (last >= bytes)
      return false;
    start = (last / stride + 1) * stride;
  }
  return true;
}

// libavcodec reports what it finds damaged in a stream through its log,
// from whichever of its threads decodes the picture (each with a copy of
// the decoder's context, `opaque` included). A walk's decoder is heard
// while its flag is listed here: the flag is raised on its first error.
// Others may keep what they like in `opaque`, so only a listed flag is
// touched. The level set for the rest of libav stays as it is.
std::mutex HeardLock;
std::vector<std::atomic<bool>*> Heard;

// Error concealment drawing over part of a picture is told only as
// information, and on frame threads the mark it leaves on the picture
// (the damage flag a decode on one thread always gives it) may come after
// the picture is handed out: some runs show the picture as whole, some
// not. Its message comes every time.
bool Concealing(int level, const char* format)
{
  static constexpr char said[] = "concealing ";
  return level <= AV_LOG_INFO && format && std::strncmp(format, said, sizeof said - 1) == 0;
}

void HearDecoderErrors(void* from, int level, const char* format, va_list list)
{
  if ((level <= AV_LOG_ERROR || Concealing(level, format)) && from &&
      *static_cast<const AVClass* const*>(from) == avcodec_get_class()) {
    void* opaque = static_cast<AVCodecContext*>(from)->opaque;
    std::lock_guard lock(HeardLock);
    if (opaque && std::find(Heard.begin(), Heard.end(), opaque) != Heard.end())
      static_cast<std::atomic<bool>*>(opaque)->store(true, std::memory_order_release);
  }
  av_log_default_callback(from, level, format, list);
}

// Lists a flag for as long as it lives.
class HeardFlag {
public:
  HeardFlag()
  {
    static const bool once = (av_log_set_callback(HearDecoderErrors), true);
    (void)once;
    std::lock_guard lock(HeardLock);
    Heard.push_back(&Raised);
  }
  ~HeardFlag()
  {
    std::lock_guard lock(HeardLock);
    Heard.erase(std::find(Heard.begin(), Heard.end(), &Raised));
  }
  HeardFlag(const HeardFlag&) = delete;
  HeardFlag& operator=(const HeardFlag&) = delete;
  std::atomic<bool> Raised{false};
};

// A copy of the picture's planes as they are now, and its digest: some
// decoders (MPEG-1's and MPEG-2's among them) draw on a picture they have
// let out and still hold, so a reference to it could show another picture
// later. The copies' memory comes from a pool, remade when the pictures
// change size: a new one for each would cost the system a page fault for
// every 4 KB of it, as much again as the copy. Null when there is no
// memory for it.
AVFrame* CopyOf(const AVFrame* f, AVBufferPool*& pool, int& poolBytes, uint64_t& digest)
{
  constexpr int kAlign = 64;
  const auto format = static_cast<AVPixelFormat>(f->format);
  const int bytes = av_image_get_buffer_size(format, f->width, f->height, kAlign);
  if (bytes <= 0 || bytes > INT32_MAX - 2 * kAlign - AV_INPUT_BUFFER_PADDING_SIZE)
    return nullptr;
  if (!pool || poolBytes != bytes) {
    // Copies still held keep the old pool until the last is let go.
    av_buffer_pool_uninit(&pool);
    // Room past the last row for readers that fetch a whole block at a time.
    pool = av_buffer_pool_init(static_cast<size_t>(bytes) + kAlign + AV_INPUT_BUFFER_PADDING_SIZE, nullptr);
    poolBytes = pool ? bytes : 0;
    if (!pool)
      return nullptr;
  }
  AvFramePtr copy(av_frame_alloc());
  if (!copy)
    return nullptr;
  copy->buf[0] = av_buffer_pool_get(pool);
  if (!copy->buf[0])
    return nullptr;
  uint8_t* start = copy->buf[0]->data;
  start += (kAlign - reinterpret_cast<uintptr_t>(start) % kAlign) % kAlign;
  if (av_image_fill_arrays(copy->data, copy->linesize, start, format, f->width, f->height, kAlign) < 0)
    return nullptr;
  copy->format = f->format;
  copy->width = f->width;
  copy->height = f->height;
  if (av_frame_copy_props(copy.get(), f) < 0)
    return nullptr;
  digest = AvPictureCopyDigest(f, copy.get());
  return copy.release();
}

// The walk's picture for a reader: shared, or in the thread sanitizer's
// build a copy of the reader's own, made while the walk's lock is held.
bool HandOver(const AVFrame* kept, AVFrame* into)
{
  if (PicturesMayBeShared)
    return av_frame_ref(into, kept) == 0;
  into->format = kept->format;
  into->width = kept->width;
  into->height = kept->height;
  if (av_frame_get_buffer(into, 0) < 0)
    return false;
  if (av_frame_copy(into, kept) < 0 || av_frame_copy_props(into, kept) < 0) {
    av_frame_unref(into);
    return false;
  }
  return true;
}

} // namespace

AviFrameWalk::AviFrameWalk(const QString& path, int64_t frameCount, int width, int height)
    : FFrameCount(std::max<int64_t>(frameCount, 0)), FWidth(width), FHeight(height)
{
  FThread = std::thread([this, path] {
    try {
      Run(path);
    } catch (const std::exception&) {
      // Out of memory: the frames not reached give the message.
    }
    Settle(0, true);
  });
}

AviFrameWalk::~AviFrameWalk()
{
  {
    std::lock_guard lock(FMutex);
    FStop = true;
  }
  FChanged.notify_all();
  if (FThread.joinable())
    FThread.join();
  av_buffer_pool_uninit(&FCopies);
}

void AviFrameWalk::Run(const QString& path)
{
  // The frames were counted when the reader opened the file.
  std::unique_ptr<AviDemuxer> demuxer = AviDemuxer::Reopen(path, FFrameCount);
  if (!demuxer)
    return;
  const AVCodec* codec = avcodec_find_decoder(demuxer->Video()->codecpar->codec_id);
  const int threads = FrameThreads(*demuxer->Video()->codecpar);
  if (CodecsMayRunThreads && codec && (codec->capabilities & AV_CODEC_CAP_FRAME_THREADS) && threads > 1) {
    if (Decode(*demuxer, threads) || FStop)
      return;
    // Again on one thread, from the first packet.
    demuxer = AviDemuxer::Reopen(path, FFrameCount);
    if (!demuxer)
      return;
    std::lock_guard lock(FMutex);
    FWriting = &FAgain;
    FAgainFrom = FSettled.load(std::memory_order_relaxed);
  }
  Decode(*demuxer, 1);
}

int AviFrameWalk::FrameThreads(const AVCodecParameters& stream) const
{
  // MPEG-4 part 2 decodes quickly on one thread, and on frame threads it
  // gains no time while it costs more (with packed B-frames its pictures
  // wait for one another): one thread.
  if (stream.codec_id == AV_CODEC_ID_MPEG4)
    return 1;
  // On one core they only cost (libavcodec's own choice is one thread there).
  const int cores = av_cpu_count();
  if (cores <= 1)
    return 1;
  // Each frame thread holds a picture back, as the stream's reordering
  // does, and the walk keeps those and a few more until they are vouched
  // for: as many threads as the cores, as far as the kept pictures stay
  // within the ring's memory (at 3840x2160, none).
  const int64_t fits = kRingBytes / PictureBytes();
  const int64_t most = fits - kSpare - std::max(stream.video_delay, 0) - 2;
  return static_cast<int>(std::clamp<int64_t>(most, 1, cores + 1));
}

int64_t AviFrameWalk::PictureBytes() const { return std::max<int64_t>(int64_t{FWidth} * FHeight * 3 / 2, 1); }

bool AviFrameWalk::Decode(AviDemuxer& demuxer, int threads)
{
  AviDemuxer::Decoder decoder = demuxer.OpenDecoder(threads);
  AvPacketPtr packet(av_packet_alloc());
  AvFramePtr frame(av_frame_alloc());
  if (!decoder || !packet || !frame)
    return true; // nothing a second pass would do better
  const bool threaded = decoder->active_thread_type & FF_THREAD_FRAME;
  FWriting->Delay = demuxer.Video()->codecpar->video_delay;
  HeardFlag heard;
  std::atomic<bool>& troubled = heard.Raised;
  // On one thread too: damage met before the first picture out says
  // whether the first packet's time can be believed.
  decoder->opaque = &troubled;
  // A frame thread's picture may draw on pictures shown after it that are
  // still being decoded (a B-frame's later reference), and on one being
  // decoded beside it: once this many more are out, its own have all been
  // decoded and any error in them heard.
  const size_t lag = threaded ? static_cast<size_t>(decoder->thread_count + decoder->has_b_frames + 2) : 0;
  // Enough pictures kept that the newest a reader may wait for is settled
  // while they are, and more as far as the ring's memory goes: pictures
  // too large for kSpare of them beside the lag keep two.
  const int64_t room = kRingBytes / PictureBytes() - static_cast<int64_t>(lag);
  FKeep = lag + static_cast<size_t>(std::clamp<int64_t>(room, 2, kSpare + 12));
  // Raw rows of 1 to 8 bits from a chunk too short for them leave the rest
  // of the decoder's new picture as the memory it held (another picture's,
  // or none): such a picture, let out at once, is not the file's.
  const int rawBits = decoder->codec_id == AV_CODEC_ID_RAWVIDEO && decoder->bits_per_coded_sample <= 8
                          ? decoder->bits_per_coded_sample
                          : 0;
  auto ok = [&] { return !threaded || !troubled.load(std::memory_order_acquire); };
  bool undrawnNext = false;
  // At the end of the stream an error in one picture ends nothing: frame
  // threads hand the error out in its picture's turn, and the pictures
  // after it still come out (as a player goes on receiving them).
  auto receive = [&](bool draining = false) {
    while (!FStop) {
      const int r = avcodec_receive_frame(decoder.get(), frame.get());
      if (r == 0) {
        if (threaded && AvPictureDamaged(frame.get()))
          troubled = true;
        // A probe that failed states no delay; by its first picture out the
        // decoder knows how many it holds back. (Where the probe states one,
        // a damaged packet may have raised the decoder's since.)
        if (!FWriting->ShiftKnown && FWriting->Delay == 0)
          FWriting->Delay = decoder->has_b_frames;
        if (!FWriting->ShiftKnown)
          FWriting->EarlyDamage = troubled.load(std::memory_order_acquire) || AvPictureDamaged(frame.get());
        Take(frame.get(), undrawnNext);
        undrawnNext = false;
        av_frame_unref(frame.get());
        // The pictures the end of the stream lets out are settled one by
        // one too: a reader that follows takes each before the ring lets
        // it go, rather than decoding the last ones again.
        if (draining && ok())
          Settle(lag, false);
      } else {
        if (r != AVERROR_EOF && r != AVERROR(EAGAIN))
          troubled = true;
        if (!draining || r == AVERROR_EOF || r == AVERROR(EAGAIN))
          return;
      }
    }
  };
  while (!FStop && ok() && demuxer.Read(packet.get())) {
    {
      std::lock_guard lock(FMutex);
      if (FWriting->Origin < 0) {
        FWriting->Origin = demuxer.Origin();
        FWriting->Listed = demuxer.ListedPlaces(static_cast<size_t>(std::max(FWriting->Delay, 0)) + 8);
        FWriting->Stated = demuxer.Video()->nb_frames;
        FWriting->FirstTime = packet->pts;
      }
      FWriting->Places.push_back(packet->dts);
      if (packet->flags & AV_PKT_FLAG_KEY)
        FWriting->Keys.push_back(packet->dts);
    }
    FWriting->LastPlace = packet->dts;
    // The picture comes back with its own packet's place.
    decoder->reordered_opaque = packet->dts;
    undrawnNext = rawBits > 0 && !RawRowsWhole(packet->size, decoder->width, decoder->height, rawBits);
    if (demuxer.Send(decoder, packet.get()) < 0 && threaded)
      troubled = true;
    av_packet_unref(packet.get());
    receive();
    if (ok())
      Settle(lag, false);
  }
  if (FStop)
    return true;
  if (ok()) {
    demuxer.Send(decoder, nullptr);
    FWriting->DrainPlace = FWriting->LastPlace + 1;
    receive(true);
  }
  // The frame threads end before the flag goes.
  decoder.reset();
  return ok();
}

void AviFrameWalk::Take(const AVFrame* f, bool undrawn)
{
  Track& t = *FWriting;
  Picture p;
  p.Ordinal = t.Ordinal++;
  p.Own = f->reordered_opaque;
  // A picture the end of the stream lets out with no time takes the next
  // place after the last packet, one each, as a player times it (the last
  // packet's own picture may never have come: a cut file's, or one lost to
  // damage, takes no other's place).
  const bool drained = f->best_effort_timestamp == AV_NOPTS_VALUE && t.DrainPlace != INT64_MIN;
  const int64_t best = drained ? t.DrainPlace++ : f->best_effort_timestamp;
  if (!t.ShiftKnown) {
    // Where the stream's first picture falls: its own time, when it is
    // the first picture out. When it is lost, the pictures are timed as
    // libavformat times the packets, late by the reordering delay the
    // probe stated: the first picture would have come out with the time of
    // the packet that many after it. Either way a damaged first chunk
    // moves no other picture, whichever picture the decoder gives first.
    // A first packet that is no key frame was decoded without the pictures
    // before it (the file's start was lost, and with it the headers that
    // set the decoder's reordering): when its picture comes out, in decode
    // order, says nothing of the delay.
    std::lock_guard lock(FMutex);
    const int64_t first = t.Places.empty() ? 0 : t.Places.front();
    // The packet the first picture comes out with is the one as many after
    // the first as the delay states, among those the stream was written
    // with: the index lists them where the reading lost one (a chunk whose
    // size reads as zero) or took in one more (a placeholder moved into an
    // empty slot). The packets read tell it where the index lists none.
    const size_t delay = static_cast<size_t>(std::max(t.Delay, 0));
    const std::vector<int64_t>& written = t.Listed.size() > delay ? t.Listed : t.Places;
    if (p.Own == first && (f->key_frame || t.Delay <= 0)) {
      t.Shift = best != AV_NOPTS_VALUE && best >= first ? best - first : 0;
      // A damaged packet before it can raise the decoder's reordering, or
      // a packet lost from the reading move the first picture out late: it
      // falls no later than that packet.
      if (t.Delay > 0 && delay < written.size())
        t.Shift = std::min(t.Shift, written[delay] - first);
    } else if (t.FirstTime != AV_NOPTS_VALUE && t.FirstTime >= first && t.FirstTime - first <= static_cast<int64_t>(delay) &&
               !t.EarlyDamage && t.Delay > 0) {
      // libavformat timed the first packet itself (MPEG-1's parser does,
      // for a first picture it reads before it knows the stream's
      // reordering), and a player times the whole stream from that: the
      // first picture keeps it when a lost packet lets others out first.
      // Only while the decoder has met no damage: a scrambled first chunk
      // is given a time too.
      t.Shift = t.FirstTime - first;
    } else {
      const auto read = static_cast<int64_t>(written.size());
      t.Shift = delay < written.size() ? written[delay] - first
                                       : (read > 0 ? written.back() - first : 0) + int64_t(delay) -
                                             std::max<int64_t>(read - 1, 0);
    }
    t.FirstOwn = p.Own >= first ? p.Own : first;
    t.ShiftKnown = true;
    t.Previous = first - 1;
  }
  p.Time = best != AV_NOPTS_VALUE ? best - t.Shift : t.Previous + 1;
  if (drained)
    p.Time = std::max(p.Time, t.Previous + 1);
  if (p.Time <= t.Previous)
    return; // out of order: not shown
  p.Damaged = undrawn || AvPictureDamaged(f) || f->width != FWidth || f->height != FHeight;
  AvFramePtr kept(p.Damaged ? nullptr : CopyOf(f, FCopies, FCopyBytes, p.Digest));
  if (!p.Damaged && !kept)
    p.Digest = AvPictureDigest(f);
  std::unique_lock lock(FMutex);
  t.Previous = p.Time;
  t.Shown.push_back(p);
  if (std::binary_search(t.Keys.begin(), t.Keys.end(), p.Own) &&
      (t.KeyTimes.empty() || t.KeyTimes.back().first < p.Own))
    t.KeyTimes.emplace_back(p.Own, p.Time);
  if (!kept)
    return;
  if (&t == &FTrack)
    WaitForReader(lock);
  t.Recent.push_back(Kept{p.Ordinal, p.Digest, std::move(kept)});
  while (t.Recent.size() > FKeep)
    t.Recent.pop_front();
}

void AviFrameWalk::WaitForReader(std::unique_lock<std::mutex>& lock)
{
  const auto untaken = [&] {
    return static_cast<size_t>(FTrack.Recent.end() -
                               std::upper_bound(FTrack.Recent.begin(), FTrack.Recent.end(), FTaken,
                                                [](int64_t o, const Kept& k) { return o < k.Ordinal; }));
  };
  // Only while the reader has its frame and will be back for the next.
  const auto waits = [&] {
    return !FStop && FFollowing && untaken() >= FKeep && FWanted < FSettled.load(std::memory_order_relaxed);
  };
  if (waits() &&
      !FChanged.wait_for(lock, std::chrono::milliseconds(250), [&] { return !waits(); }))
    FFollowing = false;
}

void AviFrameWalk::Settle(size_t lag, bool done)
{
  Track& t = *FWriting;
  int64_t settled = FFrameCount;
  if (!done) {
    // The frames before the newest picture vouched for (a later picture
    // falls after it), and before the last packet read.
    int64_t vouched = -1;
    if (t.Shown.size() > lag)
      vouched = lag ? t.Shown[t.Shown.size() - 1 - lag].Time : t.Previous;
    settled = t.ShiftKnown ? std::clamp<int64_t>(std::min(vouched, t.LastPlace - t.Shift), 0, FFrameCount) : 0;
  }
  {
    std::lock_guard lock(FMutex);
    // The count goes on from where the first pass stood, by the share of
    // the stream the pass on one thread has read.
    const int64_t progress = FWriting == &FTrack || FFrameCount <= 0
                                 ? settled
                                 : FAgainFrom + settled * (FFrameCount - FAgainFrom) / FFrameCount;
    if (progress > FProgress.load(std::memory_order_relaxed))
      FProgress.store(progress, std::memory_order_relaxed);
    if (FWriting != &FTrack) {
      // A pass on one thread after frame threads met damage takes over
      // once it has answered every frame the first one had.
      if (settled < FSettled.load(std::memory_order_relaxed) && !done)
        return;
      FTrack = std::move(t);
      FWriting = &FTrack;
    }
    if (settled > FSettled.load(std::memory_order_relaxed))
      FSettled.store(settled, std::memory_order_release);
    if (done)
      FDone.store(true, std::memory_order_release);
  }
  FChanged.notify_all();
}

bool AviFrameWalk::WaitFor(int64_t frame, int milliseconds) const
{
  std::unique_lock lock(FMutex);
  return FChanged.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [&] { return frame < FSettled.load(std::memory_order_relaxed) || FDone.load(); });
}

bool AviFrameWalk::PictureFor(int64_t frame, Picture& picture) const
{
  std::lock_guard lock(FMutex);
  // The newest picture not past the frame.
  auto after = std::upper_bound(FTrack.Shown.begin(), FTrack.Shown.end(), frame,
                                [](int64_t f, const Picture& p) { return f < p.Time; });
  if (after == FTrack.Shown.begin())
    return false;
  const Picture& p = *(after - 1);
  // A packet between the picture and the frame whose own picture never came.
  const int64_t from = p.Time + FTrack.Shift, to = frame + FTrack.Shift;
  const auto packet = std::upper_bound(FTrack.Places.begin(), FTrack.Places.end(), from);
  if (packet != FTrack.Places.end() && *packet <= to)
    return false;
  if (p.Damaged)
    return false;
  // Past the end of the stream (known once the walk is done): a frame
  // after the last picture whose place the stream's delay puts past the
  // last packet had a picture that never came, unless it is a dropped
  // frame within the length the stream states, or the delay spans dropped
  // frames at the start.
  if (FDone.load(std::memory_order_acquire) && !FTrack.Places.empty() && frame > FTrack.Previous) {
    const int64_t last = FTrack.Places.back();
    // A stream that ends short of the length its header states was cut:
    // the pictures of the frames after its last one went with the rest.
    if (FTrack.Origin + last + 1 < FTrack.Stated)
      return false;
    int64_t leadingGaps = 0;
    for (int64_t place = FTrack.FirstOwn + 1; place < FTrack.FirstOwn + FTrack.Shift; ++place)
      leadingGaps += !std::binary_search(FTrack.Places.begin(), FTrack.Places.end(), place);
    // (A frame past the last packet is a dropped one: frame < FFrameCount.)
    const int64_t lost = std::max({p.Time + 1, FTrack.Previous + leadingGaps + 1, last - FTrack.Shift + 1});
    if (lost <= std::min(frame, last))
      return false;
  }
  picture = p;
  return true;
}

std::vector<int64_t> AviFrameWalk::KeysFor(const Picture& picture, size_t most) const
{
  std::lock_guard lock(FMutex);
  std::vector<int64_t> keys;
  auto k = std::upper_bound(FTrack.Keys.begin(), FTrack.Keys.end(), picture.Own);
  while (k != FTrack.Keys.begin() && keys.size() < most) {
    const int64_t key = *--k;
    // A key's picture not out yet while the walk runs comes after this one
    // (the decoder lets pictures out in showing order).
    auto known = std::lower_bound(FTrack.KeyTimes.begin(), FTrack.KeyTimes.end(), std::pair{key, INT64_MIN});
    const bool out = known != FTrack.KeyTimes.end() && known->first == key;
    if (key > 0 && (out ? known->second > picture.Time : !FDone.load(std::memory_order_acquire)))
      continue;
    keys.push_back(key);
  }
  return keys;
}

int64_t AviFrameWalk::Origin() const
{
  std::lock_guard lock(FMutex);
  return FTrack.Origin;
}

void AviFrameWalk::Want(int64_t frame)
{
  {
    std::lock_guard lock(FMutex);
    FWanted = frame;
  }
  FChanged.notify_all();
}

bool AviFrameWalk::Take(const Picture& picture, AVFrame* into)
{
  bool taken = false;
  {
    std::lock_guard lock(FMutex);
    auto kept = std::lower_bound(FTrack.Recent.begin(), FTrack.Recent.end(), picture.Ordinal,
                                 [](const Kept& k, int64_t o) { return k.Ordinal < o; });
    // The digest too: a pass that took over counts its own pictures.
    taken = kept != FTrack.Recent.end() && kept->Ordinal == picture.Ordinal && kept->Digest == picture.Digest &&
            HandOver(kept->Frame.get(), into);
    FFollowing = taken;
    if (taken)
      FTaken = std::max(FTaken, picture.Ordinal);
  }
  FChanged.notify_all();
  return taken;
}
