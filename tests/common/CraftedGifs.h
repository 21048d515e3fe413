#pragma once

// Small GIF files (a few kilobytes) that ask for far more pixels than their
// data codes: frames of no size taking a large screen's, frames without
// data or with empty data, chains of frames growing the screen, many
// frames. A reader must load each in bounded memory or refuse it for its
// size ("Image too large").

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace CraftedGifs {

using Bytes = std::vector<uint8_t>;

inline void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
inline Bytes Le(int v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

// Header and a screen with a 4-colour global table.
inline Bytes Screen(int width, int height)
{
  Bytes out{'G', 'I', 'F', '8', '9', 'a'};
  Append(out, Le(width));
  Append(out, Le(height));
  Append(out, {0x91, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF});
  return out;
}

inline Bytes Placed(int left, int top, int width, int height)
{
  Bytes out{0x2C};
  for (int v : {left, top, width, height})
    Append(out, Le(v));
  out.push_back(0);
  return out;
}

// A delay of 10 hundredths, no transparency.
inline const Bytes Control{0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00};
// Image data of code size 2: none at all, no sub-block, a clear and an end code.
inline const Bytes NoData{};
inline const Bytes EmptyData{0x02, 0x00};
inline const Bytes ClearAndEnd{0x02, 0x01, 0x2C, 0x00};
// One pixel of each of the four colours.
inline const Bytes FourPixels{0x02, 0x03, 0x44, 0x34, 0x05, 0x00};

// Code-size-2 data of a run of pixel 1 as long as the codes reach: each
// code names the string the one before it defined, plus one pixel, until
// the table is full, then the longest string again and again; `bytes`
// bytes of codes in all.
inline Bytes LongRuns(size_t bytes)
{
  Bytes packed;
  uint64_t buffer = 0;
  int bits = 0, width = 3, next = 6;
  const auto put = [&](int code) {
    buffer |= static_cast<uint64_t>(code) << bits;
    bits += width;
    while (bits >= 8) {
      packed.push_back(static_cast<uint8_t>(buffer));
      buffer >>= 8;
      bits -= 8;
    }
  };
  put(4);
  put(1);
  int longest = 1;
  while (packed.size() + 2 < bytes) {
    if (next < 4096) {
      // The entry about to be defined: the last string and its first pixel.
      put(next);
      longest = next;
      if (++next >= (1 << width) && width < 12)
        ++width;
    } else {
      put(longest);
    }
  }
  put(5);
  if (bits > 0)
    packed.push_back(static_cast<uint8_t>(buffer));
  Bytes out{0x02};
  for (size_t at = 0; at < packed.size(); at += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - at);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
               packed.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  out.push_back(0);
  return out;
}

struct TCrafted {
  std::string name;
  Bytes bytes;
  bool refused; // for the pixels no data codes
};

inline Bytes Frames(int count, const Bytes& frame)
{
  Bytes out;
  for (int i = 0; i < count; ++i)
    Append(out, frame);
  return out;
}

inline TCrafted Make(std::string name, const Bytes& screen, const Bytes& frames, bool refused)
{
  Bytes bytes = screen;
  Append(bytes, frames);
  bytes.push_back(0x3B);
  return {std::move(name), std::move(bytes), refused};
}

inline std::vector<TCrafted> All()
{
  const auto noSize = [](const Bytes& data) {
    Bytes frame = Control;
    Append(frame, Placed(0, 0, 0, 0));
    Append(frame, data);
    return frame;
  };
  const auto sized = [](int width, int height, const Bytes& data) {
    Bytes frame = Control;
    Append(frame, Placed(0, 0, width, height));
    Append(frame, data);
    return frame;
  };
  // Frames of no size, each placed where the screen the last one grew
  // ends: the screen and the frames double at every step.
  Bytes chain;
  for (int i = 0; i < 14; ++i) {
    Append(chain, Control);
    Append(chain, Placed(1 << i, 1 << i, 0, 0));
  }
  Bytes smallChain;
  for (int i = 0; i < 12; ++i) {
    Append(smallChain, Control);
    Append(smallChain, Placed(40 * i, 30 * i, 0, 0));
    Append(smallChain, EmptyData);
  }
  return {
      Make("one frame without data on a 3000 x 2000 screen", Screen(3000, 2000), noSize(NoData), false),
      Make("20 frames without data on a 9000 x 9000 screen", Screen(9000, 9000), Frames(20, noSize(NoData)), true),
      Make("60 frames without data on a 9000 x 9000 screen", Screen(9000, 9000), Frames(60, noSize(NoData)), true),
      Make("20 frames of empty data on a 9000 x 9000 screen", Screen(9000, 9000), Frames(20, noSize(EmptyData)),
           true),
      Make("20 frames of a clear and an end code on a 9000 x 9000 screen", Screen(9000, 9000),
           Frames(20, noSize(ClearAndEnd)), true),
      Make("4 declared 8000 x 8000 frames of 4 pixels on a 1 x 1 screen", Screen(1, 1),
           Frames(4, sized(8000, 8000, FourPixels)), true),
      Make("400 frames of 128 x 128 of a clear and an end code", Screen(128, 128),
           Frames(400, sized(128, 128, ClearAndEnd)), false),
      Make("400 frames of 512 x 512 of a clear and an end code", Screen(512, 512),
           Frames(400, sized(512, 512, ClearAndEnd)), true),
      Make("a chain of frames without data doubling the screen", Screen(1, 1), chain, true),
      Make("a chain of 12 frames of empty data growing the screen", Screen(1, 1), smallChain, false),
      Make("400 frames of 4 pixels", Screen(2, 2), Frames(400, sized(2, 2, FourPixels)), false),
      Make("a 3000 x 2000 frame of long runs", Screen(3000, 2000), sized(3000, 2000, LongRuns(9000)), false),
  };
}

// The largest kinds a load accepts: a frame of a 9000 x 9000 screen
// without data, an 8000 x 8000 frame coded in 9 KB. Costly to save in a
// sanitizer build (tens of megapixels to code), cheap to load.
inline std::vector<TCrafted> Largest()
{
  Bytes noData = Control;
  Append(noData, Placed(0, 0, 0, 0));
  Bytes runs = Control;
  Append(runs, Placed(0, 0, 8000, 8000));
  Append(runs, LongRuns(9000));
  return {Make("one frame without data on a 9000 x 9000 screen", Screen(9000, 9000), noData, false),
          Make("an 8000 x 8000 frame of long runs", Screen(8000, 8000), runs, false)};
}

} // namespace CraftedGifs
