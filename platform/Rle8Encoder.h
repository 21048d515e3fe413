#pragma once

#include "platform/AviEncoder.h"

#include <cstdint>
#include <vector>

// One row of 8-bit indices in RLE8: runs of equal bytes as (count, index),
// other stretches of three or more as absolute runs padded to a word.
void Rle8EncodeRow(const uint8_t* row, int width, std::vector<uint8_t>& out);

// RLE8 video of 8-bit frames: every frame a key frame, rows bottom-up, each
// ended by an end-of-line mark and the frame by an end-of-bitmap mark.
class Rle8Encoder : public AviEncoder {
public:
  static Result Create(const AviEncoderSettings& settings, const TBitmap& first, std::unique_ptr<AviEncoder>& out);

  uint32_t Handler() const override { return FHandler; }
  std::vector<uint8_t> StreamFormat() const override { return FFormat; }
  bool Encode(const TBitmap& frame, const AviPacketSink& sink) override;
  bool Flush(const AviPacketSink&) override { return true; }

private:
  uint32_t FHandler = 0;
  std::vector<uint8_t> FFormat;
  std::vector<uint8_t> FBuffer;
  int FFailAt = 0;
  int FFrames = 0;
};

// True for the FOURCCs that name RLE8 ("mrle", "RLE ", "RLE8", any case).
bool IsRle8Handler(uint32_t handler);
