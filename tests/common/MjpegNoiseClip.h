// A Motion JPEG AVI of noise pictures, as a camera writes them: a few
// pictures over and over, so that a long file is small and quick to make
// while every frame still costs its decode.
#pragma once

#include "platform/AviContainer.h"
#include "platform/AviFile.h"
#include "platform/Streams.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

struct MjpegNoiseClip {
  int Frames = 300;
  int Pictures = 8; // the pictures written in turn
  int Width = 320;
  int Height = 240;
  int Quality = 50; // of the JPEG pictures
};

// Writes the clip to path, its noise drawn from random; returns path.
inline QString WriteMjpegNoiseClip(const QString& path, const MjpegNoiseClip& clip, QRandomGenerator& random)
{
  std::vector<QByteArray> pictures;
  for (int i = 0; i < clip.Pictures; ++i) {
    QImage picture(clip.Width, clip.Height, QImage::Format_RGB32);
    for (int y = 0; y < clip.Height; ++y)
      for (int x = 0; x < clip.Width; ++x)
        picture.setPixel(x, y, random.generate() | 0xFF000000u);
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&jpeg, "JPG", clip.Quality));
    pictures.push_back(jpeg.data());
  }
  const auto width = static_cast<uint32_t>(clip.Width), height = static_cast<uint32_t>(clip.Height);
  AVISTREAMHEADER video;
  video.fccType = streamtypeVIDEO;
  video.fccHandler = MakeFourCC('M', 'J', 'P', 'G');
  video.dwScale = 1;
  video.dwRate = 25;
  video.rcFrame[2] = static_cast<int16_t>(clip.Width);
  video.rcFrame[3] = static_cast<int16_t>(clip.Height);
  // The BITMAPINFOHEADER of the stream's format.
  std::vector<uint8_t> format(40, 0);
  const uint32_t header[] = {40, width, height};
  std::memcpy(format.data(), header, sizeof header);
  format[12] = 1;  // planes
  format[14] = 24; // bits per pixel
  const uint32_t compression = MakeFourCC('M', 'J', 'P', 'G');
  std::memcpy(format.data() + 16, &compression, sizeof compression);
  const uint32_t size = width * height * 3;
  std::memcpy(format.data() + 20, &size, sizeof size);
  TFileStream file(path, fmCreate);
  AviContainer avi(file);
  const int s = avi.AddStream(video);
  avi.SetFormat(s, std::move(format));
  for (int i = 0; i < clip.Frames; ++i) {
    const QByteArray& data = pictures[static_cast<size_t>(i % clip.Pictures)];
    EXPECT_TRUE(avi.WriteChunk(s, data.constData(), static_cast<uint32_t>(data.size()), 1, AVIIF_KEYFRAME));
  }
  EXPECT_TRUE(avi.Finish());
  return path;
}
