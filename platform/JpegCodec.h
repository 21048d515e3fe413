#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Thin glue over libjpeg for TJPEGImage. libjpeg reports errors by calling
// back into us; we longjmp out of it, so the setjmp frames live in plain
// functions inside JpegCodec.cpp that own no C++ objects. Failures come back
// as false plus a message, and the caller raises the exception.
namespace JpegCodec {

enum class ColorKind { Grey, Colour, Cmyk };

struct HeaderInfo {
  int width = 0;
  int height = 0;
  ColorKind kind = ColorKind::Colour;
};

class Decoder {
public:
  Decoder();
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Reads the header of a complete JPEG file held in memory (which must stay
  // alive until Decode returns). Fails on a bad or truncated header and on a
  // file that stops right after its header.
  bool ReadHeader(const uint8_t* data, size_t size, HeaderInfo& info);
  // Decodes to B,G,R rows of width * 3 bytes, stride apart. A file cut short
  // inside its scan data gives what libjpeg made of it (the rest grey).
  bool Decode(uint8_t* bits, ptrdiff_t stride);
  const char* Message() const;
  // The failure was the decoding limit (too many progressive scans).
  bool TooLarge() const;

  struct State;

private:
  std::unique_ptr<State> FState;
};

class Encoder {
public:
  Encoder();
  ~Encoder();
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  // Compresses B,G,R rows (baseline, 4:2:0 for colour, or one grey
  // component). The result stays owned by the encoder.
  bool Encode(const uint8_t* bits, ptrdiff_t stride, int width, int height, int quality, bool grey);
  const uint8_t* Data() const;
  size_t Size() const;
  const char* Message() const;

  struct State;

private:
  std::unique_ptr<State> FState;
};

} // namespace JpegCodec
