#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Thin glue over libpng for TPNGObject. libpng reports errors by calling
// back into us; we longjmp out of it, so the setjmp frames live in plain
// functions inside PngCodec.cpp that own no C++ objects. Failures come back
// as false plus a message, and the caller raises the exception.
namespace PngCodec {

enum class Kind { Palette, Grey, GreyAlpha, Rgb, Rgba };

struct Info {
  int width = 0;
  int height = 0;
  Kind kind = Kind::Rgb;
  int bitDepth = 8;
  bool interlaced = false;
  int paletteSize = 0;
  uint8_t palette[256][3] = {}; // R,G,B
  int alphaCount = 0;           // tRNS of a palette image
  uint8_t alpha[256] = {};
  bool hasKeyColour = false;    // tRNS of a grey or RGB image, scaled to 8 bits
  uint8_t keyRed = 0, keyGreen = 0, keyBlue = 0;
};

class Reader {
public:
  Reader();
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Reads the chunks up to the image data of a PNG file held in memory
  // (which must stay alive until ReadRows returns) and sets the output
  // layout: palette images one index byte a pixel; the others B,G,R or
  // B,G,R,A bytes (grey expanded, 16-bit scaled to 8).
  bool ReadInfo(const uint8_t* data, size_t size, Info& info);
  // Bytes a pixel of the output layout (1, 3 or 4).
  int OutputChannels() const;
  // Decodes every row (all Adam7 passes) into rows[0 .. height-1].
  bool ReadRows(uint8_t** rows);
  const char* Message() const;

  struct State;

private:
  std::unique_ptr<State> FState;
};

struct WriteParams {
  int width = 0;
  int height = 0;
  Kind kind = Kind::Rgb; // Palette, Rgb or Rgba
  int bitDepth = 8;      // 1, 2, 4 or 8 for a palette image, 8 otherwise
  bool interlaced = false;
  int compressionLevel = 6;
  int paletteSize = 0;
  const uint8_t (*palette)[3] = nullptr;
  int alphaCount = 0; // palette tRNS
  const uint8_t* alpha = nullptr;
  bool hasKeyColour = false; // RGB tRNS
  uint8_t keyRed = 0, keyGreen = 0, keyBlue = 0;
};

class Writer {
public:
  Writer();
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // rows hold packed indices (palette), B,G,R or B,G,R,A bytes. The file
  // stays owned by the writer.
  bool Write(const WriteParams& params, uint8_t* const* rows);
  const uint8_t* Data() const;
  size_t Size() const;
  const char* Message() const;

  struct State;

private:
  std::unique_ptr<State> FState;
};

} // namespace PngCodec
