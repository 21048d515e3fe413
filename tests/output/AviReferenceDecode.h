#pragma once

// Every picture of an AVI file's first video stream as libavformat and
// libavcodec decode the file from start to end, in the order the decoder
// hands them out (the order they are shown), each turned into 24-bit rows
// by libswscale the way the reader turns its pictures: what the reader's
// frame n must equal.
#include <QFile>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <memory>
#include <vector>

struct ReferencePicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rows; // B, G, R; top-down, 3 * Width bytes a row
};

inline std::vector<ReferencePicture> ReferenceDecode(const QString& path)
{
  std::vector<ReferencePicture> pictures;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
    return pictures;
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatOwner(
      format, [](AVFormatContext* f) { avformat_close_input(&f); });
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0)
    return pictures;
  const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> ctxOwner(
      ctx, [](AVCodecContext* c) { avcodec_free_context(&c); });
  avcodec_parameters_to_context(ctx, format->streams[index]->codecpar);
  ctx->thread_count = 1;
  if (avcodec_open2(ctx, codec, nullptr) < 0)
    return pictures;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* scaler = nullptr;
  auto take = [&] {
    while (avcodec_receive_frame(ctx, frame) == 0) {
      ReferencePicture p;
      p.Width = frame->width;
      p.Height = frame->height;
      p.Rows.resize(static_cast<size_t>(p.Width) * p.Height * 3);
      scaler = sws_getCachedContext(scaler, p.Width, p.Height, static_cast<AVPixelFormat>(frame->format), p.Width,
                                    p.Height, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
      uint8_t* dst[4] = {p.Rows.data(), nullptr, nullptr, nullptr};
      int stride[4] = {3 * p.Width, 0, 0, 0};
      if (scaler)
        sws_scale(scaler, frame->data, frame->linesize, 0, p.Height, dst, stride);
      pictures.push_back(std::move(p));
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(ctx, packet) == 0)
      take();
    av_packet_unref(packet);
  }
  avcodec_send_packet(ctx, nullptr);
  take();
  sws_freeContext(scaler);
  av_frame_free(&frame);
  av_packet_free(&packet);
  return pictures;
}
