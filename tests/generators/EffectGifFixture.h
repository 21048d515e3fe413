#pragma once

#include "tests/common/TestSupport.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

// Effect GIFs for the import tests, written byte by byte so that every
// descriptor field (place, size, an empty 0 x 0 image, the control
// extension's delay and transparency) is exactly what the test says.
struct FixtureImage {
  int Left = 0, Top = 0, Width = 4, Height = 3;
  int Bits = 3;              // local colour table of 2^Bits entries
  int Delay = -1;            // hundredths; < 0: no graphic control extension
  int TransparentIndex = -1; // < 0: not transparent
};

// Entry i of every local table: red i * 20, green 100, blue 200 - i.
inline uint32_t FixtureEntryColor(int i)
{
  return (uint32_t(200 - i) << 16) | (100u << 8) | uint32_t(i * 20 % 256); // 0x00BBGGRR
}

inline QByteArray FixtureGifBytes(int screenWidth, int screenHeight, const std::vector<FixtureImage>& images)
{
  QByteArray out("GIF89a");
  const auto word = [&out](int v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
  };
  word(screenWidth);
  word(screenHeight);
  out.append(3, '\0');
  for (const FixtureImage& image : images) {
    if (image.Delay >= 0 || image.TransparentIndex >= 0) {
      out.append("\x21\xF9\x04", 3);
      out.append(char(image.TransparentIndex >= 0 ? 1 : 0));
      word(std::max(image.Delay, 0));
      out.append(char(std::max(image.TransparentIndex, 0)));
      out.append('\0');
    }
    out.append(',');
    word(image.Left);
    word(image.Top);
    word(image.Width);
    word(image.Height);
    out.append(char(0x80 | (image.Bits - 1)));
    for (int i = 0; i < (1 << image.Bits); ++i) {
      const uint32_t c = FixtureEntryColor(i);
      out.append(char(c & 0xFF));
      out.append(char((c >> 8) & 0xFF));
      out.append(char((c >> 16) & 0xFF));
    }
    // A clear code before every pixel keeps the code width fixed; pixel
    // values run through the table.
    const int codeSize = std::max(image.Bits, 2);
    const int clear = 1 << codeSize, width = codeSize + 1;
    QByteArray data;
    uint32_t acc = 0;
    int accBits = 0;
    const auto put = [&](int code) {
      acc |= uint32_t(code) << accBits;
      for (accBits += width; accBits >= 8; accBits -= 8, acc >>= 8)
        data.append(char(acc & 0xFF));
    };
    for (int i = 0; i < image.Width * image.Height; ++i) {
      put(clear);
      put(i % (1 << image.Bits));
    }
    put(clear);
    put(clear + 1);
    if (accBits > 0)
      data.append(char(acc & 0xFF));
    out.append(char(codeSize));
    for (int at = 0; at < data.size(); at += 255) {
      const int n = std::min<int>(255, int(data.size()) - at);
      out.append(char(n));
      out.append(data.mid(at, n));
    }
    out.append('\0');
  }
  out.append(';');
  return out;
}

inline QString WriteFixtureGif(const QString& path, int screenWidth, int screenHeight,
                               const std::vector<FixtureImage>& images)
{
  WriteFileBytes(path, FixtureGifBytes(screenWidth, screenHeight, images));
  return path;
}
