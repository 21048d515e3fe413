#pragma once

// The decoding loop the tests' readers of AVI files share, as another
// program reads the files: libavformat opens the first video stream,
// libavcodec decodes it from start to end on one thread, and every picture
// goes to the caller in the order the decoder hands them out. Only test
// programs that link the libraries include this.
#include <QFile>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

struct AviDecodeRun {
  bool Opened = false; // the file, its video stream and its decoder opened
  int Errors = 0;      // packets or pictures the decoder refused
};

// stream(const AVStream&, const AVCodec&) sees the stream before its decoder
// opens; picture(const AVFrame&) gets each decoded picture.
template <class Stream, class Picture>
AviDecodeRun DecodeAviPictures(const QString& path, Stream stream, Picture picture)
{
  AviDecodeRun run;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
    return run;
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatOwner(
      format, [](AVFormatContext* f) { avformat_close_input(&f); });
  if (avformat_find_stream_info(format, nullptr) < 0)
    return run;
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0)
    return run;
  const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
  if (!codec)
    return run;
  stream(*format->streams[index], *codec);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> ctxOwner(
      ctx, [](AVCodecContext* c) { avcodec_free_context(&c); });
  avcodec_parameters_to_context(ctx, format->streams[index]->codecpar);
  ctx->thread_count = 1;
  if (avcodec_open2(ctx, codec, nullptr) < 0)
    return run;
  run.Opened = true;
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  auto take = [&] {
    for (;;) {
      const int r = avcodec_receive_frame(ctx, frame.get());
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
        return;
      if (r < 0) {
        ++run.Errors;
        return;
      }
      picture(static_cast<const AVFrame&>(*frame));
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(format, packet.get()) >= 0) {
    if (packet->stream_index == index) {
      if (avcodec_send_packet(ctx, packet.get()) < 0)
        ++run.Errors;
      take();
    }
    av_packet_unref(packet.get());
  }
  avcodec_send_packet(ctx, nullptr);
  take();
  return run;
}
