#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBitmap;

// What a video stream's compression is asked for. KeyFrameEvery 0 leaves the
// key frames to the encoder, BytesPerSecond 0 sets no data rate; Quality
// runs 0..10000.
struct AviEncoderSettings {
  uint32_t Handler = 0;
  uint32_t KeyFrameEvery = 0;
  uint32_t Quality = 7500;
  uint32_t BytesPerSecond = 0;
  int PeriodMs = 1000;
};

// What becomes of a frame: its bytes and whether it is a key frame.
using AviPacketSink = std::function<bool(const uint8_t* data, size_t size, bool keyFrame)>;

// The encoder of one compressed video stream, opened for the first frame's
// size and depth: RLE8 of our own for 8-bit input, anything else through the
// installed libavcodec encoder the FOURCC names.
class AviEncoder {
public:
  enum class Result { Ok, NoEncoder, Refused };

  virtual ~AviEncoder() = default;

  // NoEncoder when nothing here takes the FOURCC, Refused when the encoder
  // does not take this size or depth.
  static Result Create(const AviEncoderSettings& settings, const TBitmap& first, std::unique_ptr<AviEncoder>& out);

  // The FOURCC for the stream header.
  virtual uint32_t Handler() const = 0;
  // The stream format: a BITMAPINFOHEADER naming the compression, then the
  // codec's extra data or colour table.
  virtual std::vector<uint8_t> StreamFormat() const = 0;
  // Encodes one frame of the first frame's size and format; every packet it
  // gives goes to sink. False when the encoder or the sink failed.
  virtual bool Encode(const TBitmap& frame, const AviPacketSink& sink) = 0;
  // Hands out the packets the encoder still holds; after it no frame may follow.
  virtual bool Flush(const AviPacketSink& sink) = 0;

  // For tests: the next encoder made fails at its n-th frame (1-based); 0 never.
  static void FailAtFrameForTests(int frame);

protected:
  static int TakeFailAtFrame();
};

// One encoder the codec list offers.
struct AviEncoderInfo {
  uint32_t Handler = 0;
  QString Description; // the encoder's long name
  QString Driver;      // the library file it lives in
};

// The encoders that open at this size, depth and frame time, one per
// FOURCC, in the library's order; at 8 bits RLE8 of our own as well.
std::vector<AviEncoderInfo> ListAviEncoders(int width, int height, int bitsPerPixel, int periodMs);

// For tests: the codec list's trials run on this many workers (0: one per
// core, at most 8), and the trial of this FOURCC throws (0: none).
void SetAviEncoderTrialsForTests(int workers, uint32_t throwingHandler);

// The FOURCC as text ("MJPG").
QString FourCCText(uint32_t fourcc);
