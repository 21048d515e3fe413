#include "platform/AviDemuxer.h"

#include "platform/AvHandles.h"
#include "platform/CodecLimits.h"

#include <QFile>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/intreadwrite.h>
}

void AviDemuxer::DecoderDeleter::operator()(AVCodecContext* context) const { avcodec_free_context(&context); }

std::unique_ptr<AviDemuxer> AviDemuxer::OpenStreams(const QString& path, Result& why, bool probe)
{
  why = CannotOpen;
  std::unique_ptr<AviDemuxer> d(new AviDemuxer);
  // The file protocol only, whatever the name looks like.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  d->FPath = QFile::encodeName(path);
  const QByteArray url = "file:" + d->FPath;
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
  if (probe)
    avformat_find_stream_info(d->FFormat, nullptr);
  for (unsigned i = 0; i < d->FFormat->nb_streams; ++i)
    if (d->FFormat->streams[i] != d->FVideo)
      d->FFormat->streams[i]->discard = AVDISCARD_ALL;
  return d;
}

std::unique_ptr<AviDemuxer> AviDemuxer::Open(const QString& path, Result* result, AviCounting* counting)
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
  // estimate from the file's size. Counted on the file opened a second
  // time, unprobed: this one hands out its first packets as a player gets
  // them (the first carries the palette, which the demuxer gives once).
  std::unique_ptr<AviDemuxer> counter = OpenStreams(path, why, false);
  if (!counter)
    return nullptr;
  int64_t last = counter->LastPacketTime(true, counting);
  if (last == kUnread) {
    // The index misled the count and the demuxer cannot seek back: counted
    // on the file opened afresh.
    counter = OpenStreams(path, why, false);
    if (!counter)
      return nullptr;
    last = counter->LastPacketTime(false, counting);
  }
  if (last == kStopped) {
    why = Stopped;
    return nullptr;
  }
  d->FFrameCount = last < 0 ? 0 : last + 1;
  why = Ok;
  return d;
}

std::unique_ptr<AviDemuxer> AviDemuxer::Reopen(const QString& path, int64_t frameCount)
{
  Result why = CannotOpen;
  std::unique_ptr<AviDemuxer> d = OpenStreams(path, why);
  if (d)
    d->FFrameCount = frameCount;
  return d;
}

int64_t AviDemuxer::LastPacketTime(bool byIndex, AviCounting* counting)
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
  // The index times its entries by counting them, the data by counting its
  // chunks: an entry missing from the index (or one more) shows as an
  // index that ends short of (or past) the length the header states.
  const int64_t stated = FVideo->duration != AV_NOPTS_VALUE ? FVideo->duration : FVideo->nb_frames;
  if (tail && tail->timestamp - FOrigin > last && tail->timestamp + 1 == stated && fileSize > 0 &&
      tail->pos >= 0 && tail->size > 0 && tail->pos + tail->size <= fileSize && PacketsAreChunks() &&
      IndexMatchesChunks() &&
      av_seek_frame(FFormat, FVideo->index, tail->timestamp, AVSEEK_FLAG_ANY) >= 0) {
    // The entry names the chunk's header, the packet its data after it.
    bool named = false;
    int64_t end = -1;
    if (Read(p.get())) {
      named = p->dts + FOrigin == tail->timestamp && (p->pos == tail->pos + 8 || p->pos == tail->pos);
      end = p->dts;
      av_packet_unref(p.get());
    }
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
  // Every packet: the file read through, which a large one without an
  // index takes seconds for.
  int64_t packets = 0;
  while (Read(p.get())) {
    last = std::max(last, p->dts);
    av_packet_unref(p.get());
    if (counting && ++packets % 64 == 0) {
      if (counting->Stop.load(std::memory_order_relaxed))
        return kStopped;
      const int64_t at = avio_tell(FFormat->pb);
      if (fileSize > 0 && at > 0)
        counting->Percent.store(static_cast<int>(std::min<int64_t>(at * 100 / fileSize, 99)),
                                std::memory_order_relaxed);
    }
  }
  return last;
}

bool AviDemuxer::PacketsAreChunks() const
{
  // The parsers of these formats, told that each chunk is a whole picture,
  // take it as it stands. Others may find a picture's end themselves: PNG's
  // joins a chunk whose signature is damaged to every chunk after it, so
  // the packets, and the frames a player plays, are fewer than the index's
  // entries. Such a stream is counted packet by packet.
  const AVCodecParserContext* parser = av_stream_get_parser(FVideo);
  if (!parser)
    return true;
  switch (FVideo->codecpar->codec_id) {
  case AV_CODEC_ID_H263:
  case AV_CODEC_ID_H264:
  case AV_CODEC_ID_MPEG1VIDEO:
  case AV_CODEC_ID_MPEG2VIDEO:
  case AV_CODEC_ID_MPEG4:
  case AV_CODEC_ID_MJPEG:
  case AV_CODEC_ID_JPEGLS:
  case AV_CODEC_ID_VP8:
  case AV_CODEC_ID_VP9:
    return (parser->flags & PARSER_FLAG_COMPLETE_FRAMES) != 0;
  default:
    return false;
  }
}

bool AviDemuxer::IndexMatchesChunks()
{
  // A chunk whose header states another stream or size than its entry
  // (damage the index does not share) makes the data's reading skip or
  // split chunks, and so time the chunks after it otherwise than the
  // index. Only the headers are read: 8 bytes an entry, in the file's
  // order, each with a read of its own. Through the demuxer's reader each
  // seek refilled its 32 KB buffer: on a 2 GB file, more than the whole
  // file was copied to check it.
  struct Entry {
    int64_t Pos;
    int64_t Size;
    unsigned Stream;
  };
  std::vector<Entry> entries;
  for (unsigned s = 0; s < FFormat->nb_streams; ++s) {
    AVStream* stream = FFormat->streams[s];
    const int count = avformat_index_get_entries_count(stream);
    for (int i = 0; i < count; ++i) {
      const AVIndexEntry* e = avformat_index_get_entry(stream, i);
      if (!e || e->pos < 0)
        return false;
      entries.push_back({e->pos, e->size, s});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.Pos < b.Pos; });
  // The file the demuxer opened (a local file, by its name).
  const int fd = ::open(FPath.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  // Far-apart reads of 8 bytes: read ahead of none, but ask for the
  // headers some way ahead, so that a file not in memory is read with many
  // requests in flight rather than one at a time.
  posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  constexpr size_t kAhead = 256;
  for (size_t i = 0; i < std::min(kAhead, entries.size()); ++i)
    posix_fadvise(fd, static_cast<off_t>(entries[i].Pos), 8, POSIX_FADV_WILLNEED);
  bool match = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (i + kAhead < entries.size())
      posix_fadvise(fd, static_cast<off_t>(entries[i + kAhead].Pos), 8, POSIX_FADV_WILLNEED);
    unsigned char header[8];
    match = ::pread(fd, header, sizeof header, static_cast<off_t>(e.Pos)) == static_cast<ssize_t>(sizeof header);
    if (!match)
      break;
    // The id names the stream by its number ("01wb": stream 1) and
    // the chunk's kind (a picture's, not a palette change's).
    const unsigned id = AV_RL32(header);
    const unsigned kind = id >> 16;
    const AVMediaType type = FFormat->streams[e.Stream]->codecpar->codec_type;
    match = (id & 0xFF) == '0' + e.Stream / 10 % 10 && (id >> 8 & 0xFF) == '0' + e.Stream % 10 &&
            (type != AVMEDIA_TYPE_VIDEO || kind == ('d' | 'c' << 8) || kind == ('d' | 'b' << 8)) &&
            AV_RL32(header + 4) == static_cast<unsigned>(e.Size);
    if (!match)
      break;
  }
  // Reading the data goes from one listed chunk to the next only where
  // what lies between them is skipped whole: list and part headers, and
  // chunks skipped by their stated size (another part's index, padding, an
  // old index). Any other chunk there (a palette change whose entries run
  // past it, a header renamed) makes the reading lose its place and time
  // the chunks after it otherwise than the index does. Chunks listed one
  // after another have nothing between them: nothing is read there.
  for (size_t i = 0; i + 1 < entries.size() && match; ++i) {
    const int64_t next = entries[i + 1].Pos;
    int64_t pos = entries[i].Pos + 8 + entries[i].Size + (entries[i].Size & 1);
    while (match && pos < next) {
      unsigned char header[8];
      match = ::pread(fd, header, sizeof header, static_cast<off_t>(pos)) == static_cast<ssize_t>(sizeof header);
      if (!match)
        break;
      const unsigned id = AV_RL32(header), size = AV_RL32(header + 4);
      const auto is = [id](const char (&four)[5]) {
        return id == static_cast<unsigned>(four[0] | four[1] << 8 | four[2] << 16 | four[3] << 24);
      };
      if (is("RIFF") || is("LIST"))
        pos += 12;
      else if ((id & 0xFFFF) == ('i' | 'x' << 8) || is("JUNK") || is("idx1") || is("indx"))
        pos += 8 + int64_t{size} + (size & 1);
      else
        match = false;
    }
    match = match && pos == next;
  }
  ::close(fd);
  return match;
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

std::vector<int64_t> AviDemuxer::ListedPlaces(size_t most) const
{
  std::vector<int64_t> places;
  const int count = avformat_index_get_entries_count(FVideo);
  // An index libavformat made itself, by reading the data, lists what the
  // reading finds.
  bool indexed = false;
  std::vector<int64_t> chunks = ChunkPlaces(most, indexed);
  if (!indexed)
    return chunks;
  for (int i = 0; i < count && places.size() < most; ++i) {
    const AVIndexEntry* e = avformat_index_get_entry(FVideo, i);
    if (!e || (places.empty() && e->timestamp != FOrigin))
      continue;
    if (!places.empty() && e->timestamp - FOrigin <= places.back())
      break; // an index out of order lists nothing certain
    places.push_back(e->timestamp - FOrigin);
  }
  return places;
}

namespace {
constexpr uint32_t Tag(const char (&four)[5])
{
  return static_cast<uint32_t>(four[0] | four[1] << 8 | four[2] << 16 | four[3] << 24);
}
bool Digit(uint32_t c) { return c >= '0' && c <= '9'; }
bool Lower(uint32_t c) { return c >= 'a' && c <= 'z'; }
// A chunk id the data list holds: a stream's ("00dc", "01wb"), a list,
// padding, an index.
bool ChunkId(uint32_t id)
{
  return (Digit(id & 0xFF) && Digit(id >> 8 & 0xFF) && Lower(id >> 16 & 0xFF) && Lower(id >> 24)) ||
         id == Tag("LIST") || id == Tag("JUNK") || id == Tag("idx1") || (id & 0xFFFF) == Tag("ix00") % 65536;
}
} // namespace

std::vector<int64_t> AviDemuxer::ChunkPlaces(size_t most, bool& indexed) const
{
  std::vector<int64_t> places;
  indexed = false;
  const int fd = ::open(FPath.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return places;
  const int64_t end = ::lseek(fd, 0, SEEK_END);
  unsigned char h[12];
  const auto at = [&](int64_t pos, int bytes) { return ::pread(fd, h, static_cast<size_t>(bytes), pos) == bytes; };
  // The first data list among the file's chunks.
  int64_t pos = 12, listEnd = -1;
  while (pos + 12 <= end && at(pos, 12)) {
    const uint32_t size = AV_RL32(h + 4);
    if (AV_RL32(h) == Tag("LIST") && AV_RL32(h + 8) == Tag("movi")) {
      listEnd = std::min<int64_t>(end, pos + 8 + int64_t{size});
      indexed = at(listEnd + (size & 1), 4) && AV_RL32(h) == Tag("idx1");
      pos += 12;
      break;
    }
    pos += 8 + int64_t{size} + (size & 1);
  }
  const int stream = FVideo->index;
  const auto video = [stream](uint32_t id) {
    return (id & 0xFF) == uint32_t('0' + stream / 10 % 10) && (id >> 8 & 0xFF) == uint32_t('0' + stream % 10) &&
           ((id >> 16) == Tag("00dc") >> 16 || (id >> 16) == Tag("00db") >> 16);
  };
  int64_t place = 0, first = -1;
  while (listEnd > 0 && pos + 8 <= listEnd && places.size() < most && at(pos, 8)) {
    const uint32_t id = AV_RL32(h), size = AV_RL32(h + 4);
    if (!ChunkId(id) || pos + 8 + int64_t{size} > listEnd) {
      // Damage: the demuxer's reading goes on at the next video chunk.
      std::vector<unsigned char> block(1 << 16);
      const ssize_t got = ::pread(fd, block.data(), block.size(), pos + 1);
      int64_t next = -1;
      for (ssize_t i = 0; got > 8 && i + 8 <= got && next < 0; ++i)
        if (video(AV_RL32(block.data() + i)) && pos + 1 + i + 8 + AV_RL32(block.data() + i + 4) <= listEnd)
          next = pos + 1 + i;
      if (next < 0)
        break;
      pos = next;
      continue;
    }
    if (id == Tag("LIST")) {
      pos += 12;
      continue;
    }
    if (video(id)) {
      // An empty chunk is a dropped frame, unless what follows it is no
      // chunk: then its size was lost and its data follows.
      const bool held = size > 0 || (pos + 16 <= listEnd && at(pos + 8, 8) && !ChunkId(AV_RL32(h)));
      if (held) {
        if (first < 0)
          first = place;
        places.push_back(place - first);
      }
      ++place;
    }
    pos += 8 + int64_t{size} + (size & 1);
  }
  ::close(fd);
  return places;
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
