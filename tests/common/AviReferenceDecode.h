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
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QCryptographicHash>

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

// The pictures of the file's first video stream decoded (on one thread, or
// on two frame threads) into buffers filled with the byte poison, by
// libav's own output time: each picture's best-effort timestamp (as ffmpeg
// times its output), counted from the first video packet's; one the end of
// the stream lets out with none takes the next place after the last
// packet, as ffmpeg guesses it (and any other with none follows the one
// before). The MD5 of its 24-bit rows at each time.
inline std::map<int64_t, QByteArray> PoisonedPictures(const QString& path, int poison, bool frameThreads = false)
{
  std::map<int64_t, QByteArray> out;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
    return out;
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatOwner(
      format, [](AVFormatContext* f) { avformat_close_input(&f); });
  // A failed probe ends nothing: ffmpeg goes on with the streams it has.
  avformat_find_stream_info(format, nullptr);
  int index = -1;
  for (unsigned i = 0; i < format->nb_streams && index < 0; ++i)
    if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
      index = static_cast<int>(i);
  if (index < 0)
    return out;
  const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> ctxOwner(
      ctx, [](AVCodecContext* c) { avcodec_free_context(&c); });
  if (!codec || !ctx)
    return out;
  avcodec_parameters_to_context(ctx, format->streams[index]->codecpar);
  ctx->thread_count = frameThreads ? 2 : 1;
  if (frameThreads)
    ctx->thread_type = FF_THREAD_FRAME;
  ctx->opaque = reinterpret_cast<void*>(static_cast<uintptr_t>(poison));
  ctx->get_buffer2 = PoisonedBuffer;
  if (avcodec_open2(ctx, codec, nullptr) < 0)
    return out;
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  int64_t first = AV_NOPTS_VALUE, previous = -1, last = -1;
  auto take = [&](bool draining) {
    for (;;) {
      const int r = avcodec_receive_frame(ctx, frame.get());
      if (r == AVERROR_EOF || r == AVERROR(EAGAIN))
        return;
      if (r < 0) {
        if (!draining)
          return;
        continue;
      }
      const int64_t best = frame->best_effort_timestamp;
      const int64_t time = best != AV_NOPTS_VALUE ? best - (first == AV_NOPTS_VALUE ? 0 : first)
                                                  : std::max(previous, draining ? last++ : previous) + 1;
      previous = time;
      const ReferencePicture p = ReferencePictureOf(*frame);
      out[time] = QCryptographicHash::hash(
                      QByteArrayView(reinterpret_cast<const char*>(p.Rows.data()), static_cast<qsizetype>(p.Rows.size())),
                      QCryptographicHash::Md5)
                      .toHex();
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(format, packet.get()) >= 0) {
    if (packet->stream_index == index) {
      if (first == AV_NOPTS_VALUE)
        first = packet->dts; // none yet while the packets have no time
      if (packet->dts != AV_NOPTS_VALUE && first != AV_NOPTS_VALUE)
        last = std::max(last, packet->dts - first);
      avcodec_send_packet(ctx, packet.get());
      take(false);
    }
    av_packet_unref(packet.get());
  }
  avcodec_send_packet(ctx, nullptr);
  take(true);
  return out;
}

// The frames whose picture depends on what the decoder's buffers held (a
// damaged picture the decoder drew only in part, or one whose decoder read
// bytes its packet did not fill: huffyuv's copies a cut chunk's data whole
// words at a time and reads what its buffer held for the last bytes):
// decoded on one thread into buffers filled with 0x00 and again, on two
// frame threads (whose buffers held other things), into buffers filled
// with 0xFF, the picture at the frame's time (or with none there, the one
// before, which the frame holds) differs. The file defines no picture
// there, so no reader's can be judged. delay: the time past the first
// packet that frame 0's picture has (the judge's, from the intact file).
struct UndrawnFrames {
  std::vector<bool> Frames;
  UndrawnFrames(const QString& path, int count, int64_t delay)
  {
    const std::map<int64_t, QByteArray> dark = PoisonedPictures(path, 0x00), light = PoisonedPictures(path, 0xFF, true);
    auto at = [](const std::map<int64_t, QByteArray>& m, int64_t time) {
      const auto it = m.upper_bound(time);
      return it == m.begin() ? QByteArray() : std::prev(it)->second;
    };
    for (int n = 0; n < count; ++n)
      Frames.push_back(at(dark, n + delay) != at(light, n + delay));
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
