#pragma once

#include "platform/AviFile.h"

#include <cstdint>
#include <memory>
#include <vector>

class AviCodec;
class TBitmap;

// The frames of one video stream, each decoded as a 24-bit picture of the
// format's size. Uncompressed DIB rows (1 to 32 bits) and RLE8 are ours; any
// other FOURCC goes to a libavcodec decoder. Frame n is the n-th picture in
// the order they are shown, whatever order the codec stores them in; an
// empty chunk shows the picture before it again. Delta frames are decoded
// from a key frame on, or onward from the last frame decoded.
class AviFrameSource {
public:
  // NoFrame: the index lies outside the stream; Failed: the frame is there
  // but its picture cannot be decoded.
  enum Result { Ok, Failed, Unsupported, NoMemory, NoFrame };

  // The file must outlive the source.
  AviFrameSource(AviFile& file, int stream);
  ~AviFrameSource();

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Decodes frame `index` into out (made pf24bit, the format's size).
  Result Decode(int index, TBitmap& out);
  // How many packets went to the codec's decoder so far: what a walk through the frames cost.
  int64_t PacketsDecoded() const { return FPacketsDecoded; }

private:
  enum Kind { None, Rgb, Rle8, Codec };
  Result DecodeRgb(int packet, TBitmap& out);
  Result DecodeRle8(int packet, TBitmap& out);
  Result DecodeCodec(int place, TBitmap& out);
  bool CanGoOnTo(int place, int run) const;
  enum Start { AtKey, AfterRunBefore, AfterRunBeforeInFull };
  void StartRun(int run, Start start);
  int PlaceOf(int packet, int64_t trigger);
  int KeyPacketAtOrBefore(int packet) const;
  int RunOf(int packet) const;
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
  // For each frame, the place of its picture in showing order, counted over
  // the non-empty chunks (an empty chunk repeats the last picture); -1 for none.
  std::vector<int> FFramePlaces;
  std::vector<uint8_t> FChunk;
  std::vector<uint8_t> FIndices; // RLE8: the picture so far, bottom-up rows
  int FNextPacket = 0;           // RLE8: the next packet to apply

  // A codec may store a picture after pictures shown later (B-frames); its
  // decoder hands the pictures out in showing order. Each packet is sent
  // stamped with its number, and each picture comes back with the stamp of
  // its own packet and that of the packet whose sending let it out. A
  // decoder that holds back d packets lets the picture of place n out when
  // packet n + d goes in, so a picture's place is that stamp less d, and a
  // picture the decoder could not make leaves its place empty rather than
  // moving the others up (see PlaceOf for the pictures whose place is then
  // in doubt). Pictures let out by the end of the stream, which have no such
  // stamp, take the places after the last one.
  // Each key frame opens a run of packets, up to the next key frame, whose
  // pictures fill the same places as the packets. A run may begin with
  // pictures shown before its key frame that refer to the run before (an
  // open run); decoded from the key frame on they are missing or wrong, so
  // they are taken only from a decoder that went through the run before.
  std::unique_ptr<AviCodec> FCodec;
  std::vector<int> FKeys;      // the first packet of each run
  std::vector<int> FKeyPlaces; // the place of each run's key picture, once seen; -1 before
  bool FRunning = false;       // the decoder holds the state described below
  bool FDraining = false;      // the end of the stream was sent
  int FCodecNext = 0;          // the next packet to send
  int64_t FPacketsDecoded = 0;
  int FFirstRun = 0;           // pictures of earlier runs only warm the decoder up
  bool FFromKey = false;       // started at the first run's key frame: nothing before its picture counts
  bool FSeenKey = false;       // that picture came
  int FSkipUntil = 0;          // packets before it are decoded only for what later ones refer to
  int FCheckPlace = -1;        // while skipping: the place the next picture of the first run must have
  bool FPlaced = false;        // a picture was placed since the start
  int FNextPlace = 0;          // the place after the last picture's
  // The picture of a frame that an empty chunk shows again, kept for it.
  std::unique_ptr<TBitmap> FHeldPicture;
  int FHeldPlace = -1;
};

// Decodes RLE8 data onto an 8-bit picture of width x height, bottom-up rows
// (runs, literals, end of line, delta, end of picture); pixels the data skips
// keep their values. False when the data runs past the picture or its end.
bool DecodeRle8Bits(const uint8_t* data, size_t size, uint8_t* pixels, int width, int height);
