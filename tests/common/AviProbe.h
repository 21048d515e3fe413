#pragma once

// What another program sees in an AVI file the tests write: libavformat's
// view of its first video stream (codec, pixel format, depth, rate) and
// libavcodec's decoding of every frame. Only test programs that link the
// libraries include this.
#include <QFile>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <memory>
#include <string>

struct AviProbe {
  bool Opened = false;
  std::string Codec;       // the decoder's name ("rawvideo", "h264", ...)
  std::string PixelFormat; // the stream's as probed ("bgr24", "yuv420p", ...)
  int BitsPerSample = 0;   // the stream format's biBitCount
  AVRational Rate{0, 1};   // frames per second
  int64_t StreamFrames = 0; // the stream header's frame count
  int Decoded = 0;          // frames the decoder gave
  int DecodeErrors = 0;     // packets or frames the decoder refused
  bool Transparent = false; // any decoded pixel with alpha below 255
};

inline AviProbe ProbeAvi(const QString& path)
{
  AviProbe p;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
    return p;
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatOwner(
      format, [](AVFormatContext* f) { avformat_close_input(&f); });
  if (avformat_find_stream_info(format, nullptr) < 0)
    return p;
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0)
    return p;
  const AVStream* stream = format->streams[index];
  const AVCodecParameters* par = stream->codecpar;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (!codec)
    return p;
  p.Codec = codec->name;
  const char* pixName = av_get_pix_fmt_name(static_cast<AVPixelFormat>(par->format));
  p.PixelFormat = pixName ? pixName : "";
  p.BitsPerSample = par->bits_per_coded_sample;
  p.Rate = stream->r_frame_rate;
  p.StreamFrames = stream->nb_frames;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> ctxOwner(
      ctx, [](AVCodecContext* c) { avcodec_free_context(&c); });
  avcodec_parameters_to_context(ctx, par);
  ctx->thread_count = 1;
  if (avcodec_open2(ctx, codec, nullptr) < 0)
    return p;
  p.Opened = true;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto take = [&] {
    for (;;) {
      const int r = avcodec_receive_frame(ctx, frame);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
        return;
      if (r < 0) {
        ++p.DecodeErrors;
        return;
      }
      ++p.Decoded;
      const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
      // Packed formats with an alpha byte: BGRA, RGBA, ARGB, ABGR.
      if (d && (d->flags & AV_PIX_FMT_FLAG_ALPHA) && !(d->flags & AV_PIX_FMT_FLAG_PLANAR) && d->comp[3].depth == 8) {
        const int step = d->comp[3].step, offset = d->comp[3].offset;
        for (int y = 0; y < frame->height && !p.Transparent; ++y) {
          const uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
          for (int x = 0; x < frame->width; ++x)
            if (row[x * step + offset] != 255) {
              p.Transparent = true;
              break;
            }
        }
      }
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index) {
      if (avcodec_send_packet(ctx, packet) < 0)
        ++p.DecodeErrors;
      take();
    }
    av_packet_unref(packet);
  }
  avcodec_send_packet(ctx, nullptr);
  take();
  av_frame_free(&frame);
  av_packet_free(&packet);
  return p;
}
