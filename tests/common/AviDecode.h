#pragma once

// Reads back the AVI files the tests write with libavformat and libavcodec,
// as another program would; only test programs that link them include this.
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "tests/common/AviDecodeLoop.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <array>
#include <cstring>
#include <vector>

using Rgb = std::array<int, 3>;

// Every frame of the file's first video stream, as rows of RGB pixels.
inline std::vector<std::vector<Rgb>> DecodeAvi(const QString& path, int& width, int& height)
{
  std::vector<std::vector<Rgb>> frames;
  DecodeAviPictures(
      path, [](const AVStream&, const AVCodec&) {},
      [&](const AVFrame& frame) {
        width = frame.width;
        height = frame.height;
        std::vector<Rgb> pixels;
        const AVPixelFormat pf = static_cast<AVPixelFormat>(frame.format);
        for (int y = 0; y < frame.height; ++y) {
          const uint8_t* row = frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0];
          for (int x = 0; x < frame.width; ++x) {
            Rgb c{};
            if (pf == AV_PIX_FMT_PAL8) {
              uint32_t argb;
              std::memcpy(&argb, frame.data[1] + 4 * row[x], 4);
              c = {int((argb >> 16) & 255), int((argb >> 8) & 255), int(argb & 255)};
            } else if (pf == AV_PIX_FMT_RGB555LE) {
              const int v = row[2 * x] | (row[2 * x + 1] << 8);
              c = {((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3};
            } else if (pf == AV_PIX_FMT_BGR24) {
              c = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
            } else if (pf == AV_PIX_FMT_BGR0 || pf == AV_PIX_FMT_BGRA) {
              c = {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
            } else {
              ADD_FAILURE() << "pixel format " << av_get_pix_fmt_name(pf);
              return;
            }
            pixels.push_back(c);
          }
        }
        frames.push_back(std::move(pixels));
      });
  return frames;
}
