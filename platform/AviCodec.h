#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap;

// A decoder for packets of a video stream whose format is a bitmap header
// (as an AVI stream stores it): the installed libavcodec decoder for its
// FOURCC, found through libavformat's tables of AVI tags and then of
// QuickTime tags (as its AVI reader finds it), with its pictures turned
// into 24-bit rows. The writer uses it to check what an encoder made.
class AviCodec {
public:
  // The decoder for the format's compression FOURCC; null when no decoder
  // here takes it.
  static std::unique_ptr<AviCodec> Create(const std::vector<uint8_t>& format);
  ~AviCodec();

  // Hands one packet (null: the end of the stream) to the decoder; false on
  // an error. The stamp comes back with the picture the packet codes.
  bool Send(const uint8_t* data, size_t size, int64_t stamp = -1);
  // 1 with a picture (converted into out, a pf24bit bitmap of the picture's
  // size, when out is given), 0 when the decoder wants more, -1 at the end or on an error.
  int Receive(TBitmap* out);
  // As Receive, but the picture is only held (until the next call); stamp
  // receives the stamp of its packet.
  int Next(int64_t& stamp);
  // The held picture into out (pf24bit, the picture's size); false when it
  // cannot be, or when its size is not the stream's (a damaged picture).
  bool Convert(TBitmap& out);
  // The held picture into 24-bit rows of the given stride; nothing past
  // width * 3 of a row is touched.
  bool ConvertRows(uint8_t* rows, ptrdiff_t stride, int width, int height);
  // The decoder marked the held picture as damaged.
  bool HeldDamaged() const;

private:
  struct Impl;
  explicit AviCodec(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> FImpl;
};
