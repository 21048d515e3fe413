#include "platform/AviFrameWalk.h"

#include "platform/AvHandles.h"
#include "platform/AvPicture.h"
#include "platform/AviDemuxer.h"

#include <algorithm>
#include <chrono>
#include <exception>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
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
    Settle(true);
  });
}

AviFrameWalk::~AviFrameWalk()
{
  FStop = true;
  if (FThread.joinable())
    FThread.join();
}

void AviFrameWalk::Run(QString path)
{
  std::unique_ptr<AviDemuxer> demuxer = AviDemuxer::Open(path);
  if (!demuxer)
    return;
  // One thread, as `ffmpeg -threads 1` decodes: libavcodec's frame threads
  // neither conceal nor mark a damaged picture as its one thread does (and
  // what they draw of it differs from run to run), and a damaged picture is
  // never to be shown as another's.
  AviDemuxer::Decoder decoder = demuxer->OpenDecoder(1);
  AvPacketPtr packet(av_packet_alloc());
  AvFramePtr frame(av_frame_alloc());
  if (!decoder || !packet || !frame)
    return;
  // Raw rows of 1 to 8 bits from a chunk too short for them leave the rest
  // of the decoder's new picture as the memory it held (another picture's,
  // or none): such a picture, let out at once, is not the file's.
  const int rawBits = decoder->codec_id == AV_CODEC_ID_RAWVIDEO && decoder->bits_per_coded_sample <= 8
                          ? decoder->bits_per_coded_sample
                          : 0;
  bool undrawnNext = false;
  // At the end of the stream an error in one picture ends nothing: frame
  // threads hand the error out in its picture's turn, and the pictures
  // after it still come out (as a player goes on receiving them).
  auto receive = [&](bool draining = false) {
    while (!FStop) {
      const int r = avcodec_receive_frame(decoder.get(), frame.get());
      if (r == 0) {
        Take(frame.get(), undrawnNext);
        undrawnNext = false;
        av_frame_unref(frame.get());
      } else if (!draining || r == AVERROR_EOF || r == AVERROR(EAGAIN)) {
        return;
      }
    }
  };
  while (!FStop && demuxer->Read(packet.get())) {
    {
      std::lock_guard lock(FMutex);
      if (FOrigin < 0)
        FOrigin = demuxer->Origin();
      FPlaces.push_back(packet->dts);
      if (packet->flags & AV_PKT_FLAG_KEY)
        FKeys.push_back(packet->dts);
    }
    FLastPlace = packet->dts;
    // The picture comes back with its own packet's place.
    decoder->reordered_opaque = packet->dts;
    undrawnNext = rawBits > 0 && !RawRowsWhole(packet->size, decoder->width, decoder->height, rawBits);
    demuxer->Send(decoder, packet.get());
    av_packet_unref(packet.get());
    FPackets.fetch_add(1, std::memory_order_relaxed);
    receive();
    Settle(false);
  }
  if (FStop)
    return;
  demuxer->Send(decoder, nullptr);
  receive(true);
}

void AviFrameWalk::Take(const AVFrame* f, bool undrawn)
{
  Picture p;
  p.Ordinal = FOrdinal++;
  p.Own = f->reordered_opaque;
  if (!FShiftKnown) {
    // The first picture falls on its own packet's place.
    std::lock_guard lock(FMutex);
    const int64_t first = FPlaces.empty() ? 0 : FPlaces.front();
    const int64_t own = p.Own >= first ? p.Own : first;
    const int64_t best = f->best_effort_timestamp;
    FShift = best != AV_NOPTS_VALUE && best >= own ? best - own : 0;
    FFirstOwn = own;
    FShiftKnown = true;
    FPrevious = first - 1;
  }
  const int64_t best = f->best_effort_timestamp;
  p.Time = best != AV_NOPTS_VALUE ? best - FShift : FPrevious + 1;
  if (p.Time <= FPrevious)
    return; // out of order: not shown
  FPrevious = p.Time;
  p.Damaged = undrawn || AvPictureDamaged(f) || f->width != FWidth || f->height != FHeight;
  if (!p.Damaged)
    p.Digest = AvPictureDigest(f);
  std::lock_guard lock(FMutex);
  FShown.push_back(p);
  if (std::binary_search(FKeys.begin(), FKeys.end(), p.Own) &&
      (FKeyTimes.empty() || FKeyTimes.back().first < p.Own))
    FKeyTimes.emplace_back(p.Own, p.Time);
}

void AviFrameWalk::Settle(bool done)
{
  int64_t settled = FFrameCount;
  if (!done)
    settled = FShiftKnown ? std::clamp<int64_t>(std::min(FPrevious, FLastPlace - FShift), 0, FFrameCount) : 0;
  {
    std::lock_guard lock(FMutex);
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
  auto after = std::upper_bound(FShown.begin(), FShown.end(), frame,
                                [](int64_t f, const Picture& p) { return f < p.Time; });
  if (after == FShown.begin())
    return false;
  const Picture& p = *(after - 1);
  // A packet between the picture and the frame whose own picture never came.
  const int64_t from = p.Time + FShift, to = frame + FShift;
  const auto packet = std::upper_bound(FPlaces.begin(), FPlaces.end(), from);
  if (packet != FPlaces.end() && *packet <= to)
    return false;
  if (p.Damaged)
    return false;
  // Past the end of the stream (known once the walk is done): a frame
  // after the last picture whose place the stream's delay puts past the
  // last packet had a picture that never came, unless it is a dropped
  // frame within the length the stream states, or the delay spans dropped
  // frames at the start.
  if (FDone.load(std::memory_order_acquire) && !FPlaces.empty() && frame > FPrevious) {
    const int64_t last = FPlaces.back();
    int64_t leadingGaps = 0;
    for (int64_t place = FFirstOwn + 1; place < FFirstOwn + FShift; ++place)
      leadingGaps += !std::binary_search(FPlaces.begin(), FPlaces.end(), place);
    // (A frame past the last packet is a dropped one: frame < FFrameCount.)
    const int64_t lost = std::max({p.Time + 1, FPrevious + leadingGaps + 1, last - FShift + 1});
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
  auto k = std::upper_bound(FKeys.begin(), FKeys.end(), picture.Own);
  while (k != FKeys.begin() && keys.size() < most) {
    const int64_t key = *--k;
    // A key's picture not out yet while the walk runs comes after this one
    // (the decoder lets pictures out in showing order).
    auto known = std::lower_bound(FKeyTimes.begin(), FKeyTimes.end(), std::pair{key, INT64_MIN});
    const bool out = known != FKeyTimes.end() && known->first == key;
    if (key > 0 && (out ? known->second > picture.Time : !FDone.load(std::memory_order_acquire)))
      continue;
    keys.push_back(key);
  }
  return keys;
}

int64_t AviFrameWalk::Origin() const
{
  std::lock_guard lock(FMutex);
  return FOrigin;
}
