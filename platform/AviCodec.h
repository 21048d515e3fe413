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
  // Hands one packet (null: the end of the stream) to the decoder; false on an error.
  bool Send(const uint8_t* data, size_t size);
  // 1 with a picture (converted into out, a pf24bit bitmap of the picture's
  // size, when out is given), 0 when the decoder wants more, -1 at the end or on an error.
  int Receive(TBitmap* out);

private:
  struct Impl;
  explicit AviCodec(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> FImpl;
};
