#include "platform/AviDemuxer.h"

#include "platform/AvHandles.h"
#include "platform/CodecLimits.h"

#include <QFile>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

void AviDemuxer::DecoderDeleter::operator()(AVCodecContext* context) const { avcodec_free_context(&context); }

std::unique_ptr<AviDemuxer> AviDemuxer::OpenStreams(const QString& path, Result& why)
{
  why = CannotOpen;
  std::unique_ptr<AviDemuxer> d(new AviDemuxer);
  // The file protocol only, whatever the name looks like.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const QByteArray url = "file:" + QFile::encodeName(path);
  const int opened = avformat_open_input(&d->FFormat, url.constData(), av_find_input_format("avi"), &options);
  av_dict_free(&options);
  if (opened < 0) {
    d->FFormat = nullptr;
    return nullptr;
  }
  // The first video stream in the file's order, as the system's reader takes it.
  for (unsigned i = 0; i < d->FFormat->nb_streams && !d->FVideo; ++i)
    if (d->FFormat->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
      d->FVideo = d->FFormat->streams[i];
  if (!d->FVideo) {
    why = NoVideo;
    return nullptr;
  }
  d->FStatedWidth = d->FVideo->codecpar->width;
  d->FStatedHeight = d->FVideo->codecpar->height;
  // The probe reads every stream, as a player's does; then only the
  // video stream's packets are handed out. A probe that fails (a damaged
  // first picture) leaves the streams the headers state, which a player
  // goes on with: so does the reader.
  avformat_find_stream_info(d->FFormat, nullptr);
  for (unsigned i = 0; i < d->FFormat->nb_streams; ++i)
    if (d->FFormat->streams[i] != d->FVideo)
      d->FFormat->streams[i]->discard = AVDISCARD_ALL;
  return d;
}

std::unique_ptr<AviDemuxer> AviDemuxer::Open(const QString& path, Result* result)
{
  // A damaged file makes libav talk on standard error: what matters of it
  // reaches the user as the reader's own message.
  static const bool quiet = (av_log_set_level(AV_LOG_FATAL), true);
  (void)quiet;
  Result dummy;
  Result& why = result ? *result : dummy;
  std::unique_ptr<AviDemuxer> d = OpenStreams(path, why);
  if (!d)
    return nullptr;
  // The frames a player plays: to the last video packet's time. The
  // stream's duration is no count: for a file without an index it is an
  // estimate from the file's size.
  int64_t last = d->LastPacketTime(true);
  if (last == kUnread) {
    // The index misled the count and the demuxer cannot seek back: counted
    // on the file opened afresh.
    d = OpenStreams(path, why);
    if (!d)
      return nullptr;
    last = d->LastPacketTime(false);
  }
  if (!d->SeekTo(0)) {
    // Read again from the start, on the file opened afresh (its count is
    // known now).
    std::unique_ptr<AviDemuxer> again = OpenStreams(path, why);
    if (!again)
      return nullptr;
    if (d->FOriginKnown)
      again->SetOrigin(d->FOrigin);
    d = std::move(again);
  }
  d->FFrameCount = last < 0 ? 0 : last + 1;
  why = Ok;
  return d;
}

int64_t AviDemuxer::LastPacketTime(bool byIndex)
{
  AvPacketPtr p(av_packet_alloc());
  if (!p || !Read(p.get()))
    return -1;
  int64_t last = p->dts;
  av_packet_unref(p.get());
  // The demuxer's index (the file's own, or what the probe's reading
  // added) points near the end without reading there: the packets from its
  // last entry on are read, when that entry lies in the file and the
  // demuxer reads there the packet the entry names. Else every packet is
  // counted, the file read once with the other streams discarded.
  const int entries = avformat_index_get_entries_count(FVideo);
  const int64_t fileSize = avio_size(FFormat->pb);
  const AVIndexEntry* tail = byIndex && entries > 1 ? avformat_index_get_entry(FVideo, entries - 1) : nullptr;
  if (tail && tail->timestamp - FOrigin > last && fileSize > 0 && tail->pos >= 0 && tail->size > 0 &&
      tail->pos + tail->size <= fileSize &&
      av_seek_frame(FFormat, FVideo->index, tail->timestamp, AVSEEK_FLAG_ANY) >= 0 && Read(p.get())) {
    // The entry names the chunk's header, the packet its data after it.
    const bool named = p->dts + FOrigin == tail->timestamp && (p->pos == tail->pos + 8 || p->pos == tail->pos);
    int64_t end = p->dts;
    av_packet_unref(p.get());
    if (named) {
      while (Read(p.get())) {
        end = std::max(end, p->dts);
        av_packet_unref(p.get());
      }
      return end;
    }
    // Counted from the start instead.
    if (!SeekTo(0) || !Read(p.get()))
      return kUnread;
    av_packet_unref(p.get());
  }
  while (Read(p.get())) {
    last = std::max(last, p->dts);
    av_packet_unref(p.get());
  }
  return last;
}

AviDemuxer::~AviDemuxer() { avformat_close_input(&FFormat); }

bool AviDemuxer::Read(AVPacket* packet)
{
  for (;;) {
    if (av_read_frame(FFormat, packet) < 0)
      return false;
    if (packet->stream_index == FVideo->index && packet->dts != AV_NOPTS_VALUE) {
      if (!FOriginKnown) {
        FOrigin = packet->dts;
        FOriginKnown = true;
      }
      packet->dts -= FOrigin;
      if (packet->pts != AV_NOPTS_VALUE)
        packet->pts -= FOrigin;
      return true;
    }
    av_packet_unref(packet);
  }
}

bool AviDemuxer::SeekTo(int64_t place)
{
  return av_seek_frame(FFormat, FVideo->index, place + FOrigin, AVSEEK_FLAG_BACKWARD) >= 0;
}

bool AviDemuxer::Decodable() const { return avcodec_find_decoder(FVideo->codecpar->codec_id) != nullptr; }

AviDemuxer::Decoder AviDemuxer::OpenDecoder(int threads) const
{
  const AVCodec* codec = avcodec_find_decoder(FVideo->codecpar->codec_id);
  if (!codec)
    return nullptr;
  Decoder context(avcodec_alloc_context3(codec));
  if (!context || avcodec_parameters_to_context(context.get(), FVideo->codecpar) < 0)
    return nullptr;
  context->pkt_timebase = FVideo->time_base;
  context->thread_count = threads;
  // The decoder refuses a picture larger than a picture may be here before
  // it takes memory for one: the size a stream's data states is no more
  // trusted than its header's.
  context->max_pixels = kMaxDecodedPixels;
  if (avcodec_open2(context.get(), codec, nullptr) < 0)
    return nullptr;
  return context;
}

int AviDemuxer::Send(Decoder& decoder, const AVPacket* packet) const
{
  const bool hadSize = decoder->width > 0 && decoder->height > 0;
  const int r = avcodec_send_packet(decoder.get(), packet);
  if (r < 0 && packet && hadSize && (decoder->width <= 0 || decoder->height <= 0))
    if (Decoder fresh = OpenDecoder(decoder->thread_count))
      decoder = std::move(fresh);
  return r;
}
