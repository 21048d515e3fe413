#pragma once

// What another program sees in an AVI file the tests write: libavformat's
// view of its first video stream (codec, pixel format, depth, rate) and
// libavcodec's decoding of every frame. Only test programs that link the
// libraries include this.
#include "tests/common/AviDecodeLoop.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <string>

struct AviProbe {
  bool Opened = false;
  std::string Codec;       // the decoder's name ("rawvideo", "h264", ...)
  std::string PixelFormat; // the stream's as probed ("bgr24", "yuv420p", ...)
  int BitsPerSample = 0;   // the stream format's biBitCount
  AVRational Rate{0, 1};   // frames per second
  int64_t StreamFrames = 0; // the stream header's frame count
  int Decoded = 0;          // frames the decoder gave
  int Width = 0, Height = 0; // of the last picture decoded
  int DecodeErrors = 0;     // packets or frames the decoder refused
  bool Transparent = false; // any decoded pixel with alpha below 255
};

inline AviProbe ProbeAvi(const QString& path)
{
  AviProbe p;
  const AviDecodeRun run = DecodeAviPictures(
      path,
      [&](const AVStream& stream, const AVCodec& codec) {
        p.Codec = codec.name;
        const char* pixName = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream.codecpar->format));
        p.PixelFormat = pixName ? pixName : "";
        p.BitsPerSample = stream.codecpar->bits_per_coded_sample;
        p.Rate = stream.r_frame_rate;
        p.StreamFrames = stream.nb_frames;
      },
      [&](const AVFrame& frame) {
        ++p.Decoded;
        p.Width = frame.width;
        p.Height = frame.height;
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
        // Packed formats with an alpha byte: BGRA, RGBA, ARGB, ABGR.
        if (!d || !(d->flags & AV_PIX_FMT_FLAG_ALPHA) || (d->flags & AV_PIX_FMT_FLAG_PLANAR) || d->comp[3].depth != 8)
          return;
        const int step = d->comp[3].step, offset = d->comp[3].offset;
        for (int y = 0; y < frame.height && !p.Transparent; ++y) {
          const uint8_t* row = frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0];
          for (int x = 0; x < frame.width; ++x)
            if (row[x * step + offset] != 255) {
              p.Transparent = true;
              break;
            }
        }
      });
  p.Opened = run.Opened;
  p.DecodeErrors = run.Errors;
  return p;
}
