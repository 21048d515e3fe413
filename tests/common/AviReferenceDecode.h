#pragma once

// Every picture of an AVI file's first video stream as libavformat and
// libavcodec decode the file from start to end, in the order the decoder
// hands them out (the order they are shown), each turned into 24-bit rows
// by libswscale as `ffmpeg -i file.avi -pix_fmt bgr24 -f rawvideo` turns
// them (checked against that command on the fixtures): what the reader's
// frame n must equal.
#include "platform/Bitmap.h"
#include "platform/BmpFormat.h"
#include "tests/common/AviDecodeLoop.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>

struct ReferencePicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rows; // B, G, R; top-down, 3 * Width bytes a row
};

// The picture into 24-bit rows as the command-line tool converts by
// default: its scaler's bicubic flag, MPEG's vertical chroma siting for
// plain 4:2:0, the picture's own colour matrix and range, into rows whose
// stride is aligned as its frames' are (libswscale takes another path for
// unaligned rows, and at some widths that path gives other pixels).
inline void ReferenceConvert(const AVFrame& f, uint8_t* rows, int rowStride)
{
  SwsContext* s = sws_alloc_context();
  if (!s)
    return;
  av_opt_set_int(s, "srcw", f.width, 0);
  av_opt_set_int(s, "srch", f.height, 0);
  av_opt_set_int(s, "src_format", f.format, 0);
  av_opt_set_int(s, "dstw", f.width, 0);
  av_opt_set_int(s, "dsth", f.height, 0);
  av_opt_set_int(s, "dst_format", AV_PIX_FMT_BGR24, 0);
  av_opt_set_int(s, "sws_flags", SWS_BICUBIC, 0);
  if (f.format == AV_PIX_FMT_YUV420P)
    av_opt_set_int(s, "src_v_chr_pos", 128, 0);
  if (sws_init_context(s, nullptr, nullptr) >= 0) {
    int *inverse = nullptr, *table = nullptr;
    int inFull = 0, outFull = 0, brightness = 0, contrast = 0, saturation = 0;
    sws_getColorspaceDetails(s, &inverse, &inFull, &table, &outFull, &brightness, &contrast, &saturation);
    const int* matrix = sws_getCoefficients(f.colorspace);
    if (f.color_range != AVCOL_RANGE_UNSPECIFIED)
      inFull = f.color_range == AVCOL_RANGE_JPEG;
    sws_setColorspaceDetails(s, matrix, inFull, matrix, outFull, brightness, contrast, saturation);
    uint8_t* dst[4] = {rows, nullptr, nullptr, nullptr};
    int stride[4] = {rowStride, 0, 0, 0};
    sws_scale(s, f.data, f.linesize, 0, f.height, dst, stride);
  }
  sws_freeContext(s);
}

// The picture in 24-bit rows (libswscale writes a little past the last row).
inline ReferencePicture ReferencePictureOf(const AVFrame& f)
{
  ReferencePicture p;
  p.Width = f.width;
  p.Height = f.height;
  const size_t rowBytes = static_cast<size_t>(p.Width) * 3;
  const size_t stride = (rowBytes + 63) / 64 * 64;
  const std::unique_ptr<uint8_t, decltype(&av_free)> aligned(
      static_cast<uint8_t*>(av_mallocz(stride * static_cast<size_t>(p.Height) + 64)), &av_free);
  if (!aligned)
    return p;
  ReferenceConvert(f, aligned.get(), static_cast<int>(stride));
  p.Rows.resize(rowBytes * static_cast<size_t>(p.Height));
  for (int y = 0; y < p.Height; ++y)
    std::memcpy(p.Rows.data() + rowBytes * static_cast<size_t>(y), aligned.get() + stride * static_cast<size_t>(y),
                rowBytes);
  return p;
}

// Whether a 24-bit bitmap holds exactly the reference picture.
inline bool SamePicture(const TBitmap& bmp, const ReferencePicture& ref)
{
  if (bmp.Width() != ref.Width || bmp.Height() != ref.Height || bmp.PixelFormat() != pf24bit)
    return false;
  const size_t row = static_cast<size_t>(ref.Width) * 3;
  for (int y = 0; y < ref.Height; ++y)
    if (std::memcmp(bmp.ScanLine(y), ref.Rows.data() + row * y, row) != 0)
      return false;
  return true;
}

inline std::vector<ReferencePicture> ReferenceDecode(const QString& path)
{
  std::vector<ReferencePicture> pictures;
  DecodeAviPictures(
      path, [](const AVStream&, const AVCodec&) {},
      [&](const AVFrame& frame) {
        pictures.push_back(ReferencePictureOf(frame));
      });
  return pictures;
}

// The frames of the file's first video stream as libavformat and libavcodec
// time them: each chunk of the stream is a frame's place (an empty chunk, a
// dropped frame, included); a picture's time is its best-effort timestamp
// less the delay the stream starts with (the first picture out falls on its
// own packet's place, told by the decoder's reordered opaque value; pictures
// the end of the stream lets out follow each other). A frame shows the
// newest picture not past it; a frame no picture falls on repeats the one
// before when only dropped frames made the gap (frames past the last packet
// and within the length the stream's header states are dropped frames),
// and otherwise (a picture the decoder could not make) cannot be shown, as
// cannot a picture the decoder marks as damaged.
struct ReferenceFrames {
  std::vector<ReferencePicture> Pictures;
  std::vector<int> Frames; // index into Pictures for each frame; -1: cannot be shown
  int Count() const { return static_cast<int>(Frames.size()); }
  const ReferencePicture* At(int frame) const
  {
    const int p = Frames[static_cast<size_t>(frame)];
    return p < 0 ? nullptr : &Pictures[static_cast<size_t>(p)];
  }
};

// A picture buffer filled with one byte value before the decoder draws into
// it (the byte value in the context's opaque pointer): what a decoder leaves
// undrawn of a damaged picture then shows.
inline int PoisonedBuffer(AVCodecContext* ctx, AVFrame* frame, int flags)
{
  const int r = avcodec_default_get_buffer2(ctx, frame, flags);
  if (r == 0)
    for (AVBufferRef* b : frame->buf)
      if (b)
        std::memset(b->data, static_cast<int>(reinterpret_cast<uintptr_t>(ctx->opaque)), b->size);
  return r;
}

// count: the frames to lay out, when the test knows better than the
// stream's duration (a cut file's header still tells the whole).
// poison: with a value from 0 to 255, each picture buffer is filled with it
// before the decoder draws into it.
inline ReferenceFrames ReferenceTimedDecode(const QString& path, int count = -1, int poison = -1)
{
  ReferenceFrames out;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
    return out;
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatOwner(
      format, [](AVFormatContext* f) { avformat_close_input(&f); });
  // The size each stream's header states: probing decodes the first
  // picture and takes its size, which a damaged picture may have wrong.
  std::vector<std::pair<int, int>> stated;
  for (unsigned i = 0; i < format->nb_streams; ++i)
    stated.emplace_back(format->streams[i]->codecpar->width, format->streams[i]->codecpar->height);
  if (avformat_find_stream_info(format, nullptr) < 0)
    return out;
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0)
    return out;
  AVStream* st = format->streams[index];
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> ctxOwner(
      ctx, [](AVCodecContext* c) { avcodec_free_context(&c); });
  avcodec_parameters_to_context(ctx, st->codecpar);
  ctx->thread_count = 1;
  if (poison >= 0) {
    ctx->opaque = reinterpret_cast<void*>(static_cast<uintptr_t>(poison));
    ctx->get_buffer2 = PoisonedBuffer;
  }
  if (avcodec_open2(ctx, codec, nullptr) < 0)
    return out;
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  std::vector<int64_t> packetTimes;
  struct Timed {
    int64_t Best;
    int64_t Own; // the place of the picture's own packet
    bool Damaged;
  };
  std::vector<Timed> timed;
  // At the end of the stream the pictures after one the decoder fails on
  // still come out, as the command-line tool goes on receiving them.
  auto take = [&](bool draining = false) {
    for (;;) {
      const int r = avcodec_receive_frame(ctx, frame.get());
      if (r != 0) {
        if (!draining || r == AVERROR_EOF || r == AVERROR(EAGAIN))
          return;
        continue;
      }
      const AVFrame& f = *frame;
      // A picture of another size than the stream's is a damaged one, and
      // is not kept (a damaged size can be some thousands a side).
      const auto [statedWidth, statedHeight] =
          static_cast<size_t>(index) < stated.size() ? stated[static_cast<size_t>(index)]
                                                     : std::pair{st->codecpar->width, st->codecpar->height};
      const bool wrongSize = f.width != statedWidth || f.height != statedHeight;
      ReferencePicture p = wrongSize ? ReferencePicture{} : ReferencePictureOf(f);
      timed.push_back({f.best_effort_timestamp, f.reordered_opaque,
                       wrongSize || f.decode_error_flags != 0 || (f.flags & AV_FRAME_FLAG_CORRUPT) != 0});
      out.Pictures.push_back(std::move(p));
      av_frame_unref(frame.get());
    }
  };
  // Times count from the stream's first packet, as the command-line tool
  // shows a file from its start time (a damaged header can make a demuxer
  // start its count past 0).
  int64_t origin = AV_NOPTS_VALUE;
  while (av_read_frame(format, packet.get()) >= 0) {
    if (packet->stream_index == index) {
      if (origin == AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE)
        origin = packet->dts;
      if (packet->dts != AV_NOPTS_VALUE)
        packet->dts -= origin;
      if (packet->pts != AV_NOPTS_VALUE && origin != AV_NOPTS_VALUE)
        packet->pts -= origin;
      packetTimes.push_back(packet->dts);
      ctx->reordered_opaque = packet->dts;
      avcodec_send_packet(ctx, packet.get());
      take();
    }
    av_packet_unref(packet.get());
  }
  avcodec_send_packet(ctx, nullptr);
  take(true);
  if (packetTimes.empty())
    return out;
  const int64_t first = packetTimes.front(), last = packetTimes.back();
  const int64_t own = !timed.empty() && timed[0].Own >= first ? timed[0].Own : first;
  const int64_t shift = !timed.empty() && timed[0].Best != AV_NOPTS_VALUE && timed[0].Best >= own ? timed[0].Best - own : 0;
  auto isPacket = [&](int64_t t) { return std::find(packetTimes.begin(), packetTimes.end(), t) != packetTimes.end(); };
  int64_t leadingGaps = 0;
  for (int64_t t = own + 1; t < own + shift; ++t)
    leadingGaps += !isPacket(t);
  std::vector<int64_t> times;
  int64_t previous = first - 1;
  for (const Timed& t : timed) {
    const int64_t time = t.Best != AV_NOPTS_VALUE ? t.Best - shift : previous + 1;
    times.push_back(time > previous ? time : -1); // out of order: not shown
    if (time > previous)
      previous = time;
  }
  // The frames the stream's header states: those past the last packet are
  // dropped frames, showing the picture before them as a player does until
  // the stream ends. Unless asked for more, the frames the packets span.
  const int64_t statedFrames = st->duration > 0 ? st->duration : 0;
  if (count < 0)
    count = static_cast<int>(*std::max_element(packetTimes.begin(), packetTimes.end()) + 1);
  for (int n = 0; n < count; ++n) {
    int best = -1;
    for (size_t p = 0; p < times.size(); ++p)
      if (times[p] >= 0 && times[p] <= n)
        best = static_cast<int>(p);
    if (best >= 0) {
      for (int64_t t = times[static_cast<size_t>(best)] + 1; t <= n && best >= 0; ++t) {
        const int64_t place = t + shift;
        if (place <= last ? isPacket(place) : (t > previous + leadingGaps && !(t > last && t < statedFrames)))
          best = -1;
      }
    }
    if (best >= 0 && timed[static_cast<size_t>(best)].Damaged)
      best = -1;
    out.Frames.push_back(best);
  }
  return out;
}

// The frames whose picture depends on what the decoder's buffers held (a
// damaged picture the decoder drew only in part): decoded into buffers
// filled with 0x00 and again into buffers filled with 0xFF, they differ.
// The file defines no picture there, so no reader's can be judged.
struct UndrawnFrames {
  std::vector<bool> Frames;
  UndrawnFrames(const QString& path, int count)
  {
    const ReferenceFrames dark = ReferenceTimedDecode(path, count, 0x00);
    const ReferenceFrames light = ReferenceTimedDecode(path, count, 0xFF);
    for (int n = 0; n < std::min(dark.Count(), light.Count()); ++n) {
      const ReferencePicture *a = dark.At(n), *b = light.At(n);
      Frames.push_back((a == nullptr) != (b == nullptr) || (a && a->Rows != b->Rows));
    }
  }
  bool operator()(int frame) const { return frame < static_cast<int>(Frames.size()) && Frames[static_cast<size_t>(frame)]; }
};

// A video packet: its place (its time, as a frame number from the first
// packet's), size, a digest of its bytes, where its data lies in the file
// and whether the demuxer takes it for a key frame.
struct DemuxedPacket {
  int64_t Place;
  int Size;
  uint64_t Digest;
  int64_t Offset = -1;
  bool Key = false;
};

inline uint64_t PacketDigest(const uint8_t* data, size_t size)
{
  uint64_t h = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < size; ++i)
    h = (h ^ data[i]) * 0x100000001B3ull;
  return h;
}

// The video packets libavformat reads from the file; none when it cannot
// open the file.
inline std::vector<DemuxedPacket> DemuxedPackets(const QString& path)
{
  std::vector<DemuxedPacket> out;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
    return out;
  if (avformat_find_stream_info(format, nullptr) >= 0) {
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    int64_t first = 0;
    while (index >= 0 && packet && av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == index) {
        if (out.empty())
          first = packet->dts;
        out.push_back({packet->dts - first, packet->size, PacketDigest(packet->data, static_cast<size_t>(packet->size)),
                       packet->pos, (packet->flags & AV_PKT_FLAG_KEY) != 0});
      }
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
  }
  avformat_close_input(&format);
  return out;
}

// The video data chunks ("##dc", "##db") of an AVI file's first "movi"
// list, in file order: offset of the chunk header and data size; the walk
// ends at a chunk whose size runs past the bytes.
inline std::vector<std::pair<int, int>> DataChunks(const QByteArray& b)
{
  std::vector<std::pair<int, int>> out;
  const int movi = b.indexOf("movi");
  if (movi < 0)
    return out;
  for (int pos = movi + 4; pos + 8 <= b.size() && out.size() < 5000;) {
    const uint32_t size = BmpFormat::GetU32(reinterpret_cast<const uint8_t*>(b.constData()) + pos + 4);
    if (size > static_cast<uint32_t>(b.size() - pos - 8))
      break;
    if (b.mid(pos + 2, 2) == "dc" || b.mid(pos + 2, 2) == "db")
      out.push_back({pos, static_cast<int>(size)});
    pos += 8 + static_cast<int>(size) + static_cast<int>(size & 1);
  }
  return out;
}
