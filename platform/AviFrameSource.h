#pragma once

#include "platform/AviFile.h"

#include <cstdint>
#include <memory>
#include <vector>

class AviCodec;
class TBitmap;

// The frames of one video stream, each decoded as a 24-bit picture of the
// format's size. Uncompressed DIB rows (1 to 32 bits) and RLE8 are ours; any
// other FOURCC goes to a libavcodec decoder. Delta frames are decoded from
// the previous key frame on, or onward from the last frame decoded.
class AviFrameSource {
public:
  enum Result { Ok, Failed, Unsupported, NoMemory };

  // The file must outlive the source.
  AviFrameSource(AviFile& file, int stream);
  ~AviFrameSource();

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Decodes frame `index` into out (made pf24bit, the format's size).
  Result Decode(int index, TBitmap& out);

private:
  enum Kind { None, Rgb, Rle8, Codec };
  Result DecodeRgb(int packet, TBitmap& out);
  Result DecodeRle8(int packet, TBitmap& out);
  Result DecodeCodec(int packet, TBitmap& out);
  int KeyPacketAtOrBefore(int packet) const;
  void PaletteToRgb(const uint8_t* indices, TBitmap& out) const;

  AviFile& FFile;
  int FStream;
  Kind FKind = None;
  bool FTooLarge = false;
  int FWidth = 0;
  int FHeight = 0;
  bool FTopDown = false;
  int FBitCount = 0;
  uint32_t FPalette[256] = {};
  std::vector<int> FPacketChunks; // the stream's non-empty chunks
  std::vector<int> FFramePackets; // for each frame, its packet (an empty chunk repeats the last picture); -1 for none
  std::vector<uint8_t> FChunk;
  std::vector<uint8_t> FIndices; // RLE8: the picture so far, bottom-up rows
  std::unique_ptr<AviCodec> FCodec;
  int FNextPacket = 0; // sequential state of RLE8 and the codec
  int FNextOutput = 0;
  bool FDraining = false;
};

// Decodes RLE8 data onto an 8-bit picture of width x height, bottom-up rows
// (runs, literals, end of line, delta, end of picture); pixels the data skips
// keep their values. False when the data runs past the picture or its end.
bool DecodeRle8Bits(const uint8_t* data, size_t size, uint8_t* pixels, int width, int height);
