#pragma once

#include "platform/AviEncoder.h"

// A compressed video stream through libavcodec: the FOURCC found in
// libavformat's table of AVI tags, the first software encoder of that codec
// that opens at the frame's size, the frames converted by libswscale from
// whatever depth they have to the encoder's pixel format.
class LibavEncoder : public AviEncoder {
public:
  static Result Create(const AviEncoderSettings& settings, const TBitmap& first, std::unique_ptr<AviEncoder>& out);
  ~LibavEncoder() override;

  // Whether the encoder takes two frames of this size and depth through to
  // a finished file (in memory) that libavcodec decodes back into two
  // pictures of that size: the test the codec list makes before it offers
  // an encoder.
  static bool FinishesFile(const AviEncoderSettings& settings, int width, int height, int bitsPerPixel);

  uint32_t Handler() const override;
  std::vector<uint8_t> StreamFormat() const override;
  bool Encode(const TBitmap& frame, const AviPacketSink& sink) override;
  bool Flush(const AviPacketSink& sink) override;

  struct Impl;

private:
  // Create without the tests' failure injection.
  static Result Open(const AviEncoderSettings& settings, const TBitmap& first, std::unique_ptr<AviEncoder>& out,
                     bool threads);
  explicit LibavEncoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> FImpl;
};
