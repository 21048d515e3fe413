#pragma once

#include <QByteArray>

#include <cstdint>

// Builds WAV files for tests: a RIFF/WAVE with a "fmt " chunk of the given
// numbers (fmtSize bytes, 16 for plain PCM) and a "data" chunk of dataSize
// bytes, of which only `stored` are present (all of them by default).
struct WavSpec {
  uint16_t FormatTag = 1;
  uint16_t Channels = 2;
  uint32_t Rate = 44100;
  uint16_t Bits = 16;
  uint16_t BlockAlign = 0; // 0: Channels * Bits / 8
  uint32_t FmtSize = 16;
  uint32_t DataSize = 0;
  int64_t Stored = -1;
};

inline void AppendLe(QByteArray& out, uint32_t value, int bytes)
{
  for (int i = 0; i < bytes; ++i)
    out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline QByteArray MakeWav(const WavSpec& spec)
{
  const uint16_t align = spec.BlockAlign ? spec.BlockAlign : static_cast<uint16_t>(spec.Channels * spec.Bits / 8);
  QByteArray fmt;
  AppendLe(fmt, spec.FormatTag, 2);
  AppendLe(fmt, spec.Channels, 2);
  AppendLe(fmt, spec.Rate, 4);
  AppendLe(fmt, spec.Rate * align, 4);
  AppendLe(fmt, align, 2);
  AppendLe(fmt, spec.Bits, 2);
  fmt.append(QByteArray(static_cast<int>(spec.FmtSize) - fmt.size(), '\0'));
  fmt.truncate(static_cast<int>(spec.FmtSize));
  const int64_t stored = spec.Stored < 0 ? spec.DataSize : spec.Stored;
  QByteArray data(static_cast<int>(stored), '\0');
  for (int i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>(i * 7);
  QByteArray body = "WAVE";
  body += "fmt ";
  AppendLe(body, spec.FmtSize, 4);
  body += fmt;
  body += "data";
  AppendLe(body, spec.DataSize, 4);
  body += data;
  QByteArray out = "RIFF";
  AppendLe(out, static_cast<uint32_t>(body.size()), 4);
  return out + body;
}
