#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap;

// A compressed video stream's decoder: the installed libavcodec decoder for
// the stream's FOURCC, found through libavformat's table of AVI tags, with
// libswscale turning its pictures into 24-bit rows.
class AviCodec {
public:
  // Null when no decoder here takes the FOURCC (or the format's FOURCC).
  static std::unique_ptr<AviCodec> Create(uint32_t handler, const std::vector<uint8_t>& format);
  ~AviCodec();

  // Back to a fresh state before decoding from a key frame.
  void Reset();
  // Hands one packet (null: the end of the stream) to the decoder; false on
  // an error. The stamp comes back with the picture the packet codes, which
  // may leave the decoder after pictures of later packets.
  bool Send(const uint8_t* data, size_t size, int64_t stamp = -1);
  // 1 with a picture (converted into out, a pf24bit bitmap of the picture's
  // size, when out is given), 0 when the decoder wants more, -1 at the end or on an error.
  int Receive(TBitmap* out);
  // As Receive, but the picture is only held (until the next call); stamp
  // receives the stamp of its packet, trigger the stamp of the packet whose
  // sending let it out (-1: none, as for pictures let out by the end of the stream).
  int Next(int64_t& stamp, int64_t& trigger);
  // How many packets the decoder holds back before the picture of the first
  // of them comes out (its reordering delay, as far as it knows yet).
  int Delay() const;
  // The held picture into out (pf24bit, the picture's size); false when it cannot be.
  bool Convert(TBitmap& out);
  // While set, pictures no other picture refers to are not decoded at all.
  void SkipUnreferenced(bool skip);

private:
  struct Impl;
  explicit AviCodec(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> FImpl;
};
