#pragma once

// Every picture of an AVI file's first video stream as libavformat and
// libavcodec decode the file from start to end, in the order the decoder
// hands them out (the order they are shown), each turned into 24-bit rows
// by libswscale the way the reader turns its pictures: what the reader's
// frame n must equal.
#include "tests/common/AviDecodeLoop.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <vector>

struct ReferencePicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rows; // B, G, R; top-down, 3 * Width bytes a row
};

inline std::vector<ReferencePicture> ReferenceDecode(const QString& path)
{
  std::vector<ReferencePicture> pictures;
  SwsContext* scaler = nullptr;
  DecodeAviPictures(
      path, [](const AVStream&, const AVCodec&) {},
      [&](const AVFrame& frame) {
        ReferencePicture p;
        p.Width = frame.width;
        p.Height = frame.height;
        p.Rows.resize(static_cast<size_t>(p.Width) * p.Height * 3);
        scaler = sws_getCachedContext(scaler, p.Width, p.Height, static_cast<AVPixelFormat>(frame.format), p.Width,
                                      p.Height, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
        uint8_t* dst[4] = {p.Rows.data(), nullptr, nullptr, nullptr};
        int stride[4] = {3 * p.Width, 0, 0, 0};
        if (scaler)
          sws_scale(scaler, frame.data, frame.linesize, 0, p.Height, dst, stride);
        pictures.push_back(std::move(p));
      });
  sws_freeContext(scaler);
  return pictures;
}
