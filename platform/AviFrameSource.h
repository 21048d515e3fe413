#pragma once

#include "platform/AviFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class AviCodec;
class TBitmap;

// The frames of one video stream, each decoded as a 24-bit picture of the
// format's size. Uncompressed DIB rows (1 to 32 bits) are ours; RLE8 and
// any other FOURCC go to a libavcodec decoder. Each chunk of the stream is one
// frame's place in time, an empty chunk (a dropped frame) included. A
// codec's pictures take their places as a demuxer and decoder of libav time
// them: a decoder that reorders pictures lets a picture out when a later
// packet goes in, and the picture's time is that packet's place less the
// delay the stream starts with (from a picture's own packet to the packet
// that lets it out). A place no picture falls on shows the picture before
// it when only empty chunks made the gap; otherwise a picture is missing
// there and the frame cannot be shown.
//
// What a decode from the stream's first packet on, with a fresh decoder,
// gives a frame is that frame's picture; any other way to the frame (a
// jump, reverse order, a decode from a later key frame) shows a picture
// only when it is that picture: the forward decode leaves a digest of each
// frame's picture, a decode from a key frame is checked against it, and
// where it differs the frame is decoded from further back, at worst from
// the start. A frame the forward decode has not reached yet is reached by
// taking the forward decode on to it.
class AviFrameSource {
public:
  // NoFrame: the index lies outside the stream; Failed: the frame is there
  // but its picture cannot be decoded.
  enum Result { Ok, Failed, Unsupported, NoMemory, NoFrame };

  // The file must outlive the source.
  AviFrameSource(AviFile& file, int stream) : AviFrameSource(file, stream, false) {}
  ~AviFrameSource();

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int FrameCount() const { return static_cast<int>(FFramePlaces.size()); }
  // Decodes frame `index` into out (made pf24bit, the format's size).
  Result Decode(int index, TBitmap& out);
  // How many packets went to the codec's decoder so far: what a walk through the frames cost.
  int64_t PacketsDecoded() const { return FPacketsDecoded + (FForward ? FForward->FPacketsDecoded : 0); }

private:
  enum Kind { None, Rgb, Codec };
  // forward: the source only ever decodes from the first packet on.
  AviFrameSource(AviFile& file, int stream, bool forward);
  Result DecodeChecked(int frame, TBitmap& out);
  bool ReachForward(int frame);
  void NoteTruth(int frame, bool shown);
  bool Verified(int frame) const;
  bool ShownInto(TBitmap& out);
  void TakeColourTable(const std::vector<uint8_t>& format);
  Result DecodeRgb(int packet, TBitmap& out);
  Result DecodeCodec(int frame, TBitmap& out);
  void FindKeys();
  bool FindDelay();
  bool MeasureDelay();
  bool SendCut();
  void SendPacket(int packet);
  void SendBytes(int place);
  void StartAt(int key);
  int StartRunFor(int frame) const;
  bool Showable(int frame) const;
  bool Step(int frame);
  void ShowKept();
  bool GapOfDroppedFrames(int from, int to) const;
  int KeyPacketAtOrBefore(int packet) const;
  int RunOf(int packet) const;
  size_t PaletteChangesAt(int chunk) const;
  void PaletteAt(int chunk, uint32_t (&palette)[256]);

  AviFile& FFile;
  int FStream;
  Kind FKind = None;
  bool FTooLarge = false;
  int FWidth = 0;
  int FHeight = 0;
  bool FTopDown = false;
  int FBitCount = 0;
  uint32_t FPalette[256] = {};
  bool FPaletted = false; // the codec's pictures go through the palette (RLE8)
  // The palette before the first change and after every so many (PaletteAt).
  std::vector<std::array<uint32_t, 256>> FPaletteSteps;
  std::vector<int> FPacketChunks; // the stream's non-empty chunks
  // For each frame, the last non-empty chunk at or before it (for our own
  // decoders, whose pictures are never reordered); -1 for none.
  std::vector<int> FFramePlaces;
  std::vector<uint8_t> FChunk;

  // The codec's decoder and where it stands. Packets go in stamped with
  // their chunk's place; a picture comes out with the place of the packet
  // whose sending let it out (none for those the end of the stream lets
  // out: they follow each other), and its time is that less FDelay.
  std::unique_ptr<AviCodec> FCodec;
  std::vector<int> FKeys;      // packets a decoder can start from
  // For each key, with decoding started there: from how many frames after
  // its own picture the pictures shown come out exact by what its
  // bitstream says (0: from its own on; an H.264 recovery point's count),
  // or -1 when nothing but an index word tells (only the pictures after
  // the next key frame are sure then, and the decoder's own marks hold).
  std::vector<int> FRecovery;
  bool FKeysChecked = false;
  int FDelay = -1;             // places between the first packet and its picture's release; -1 unknown
  bool FFirstAtOwn = false;    // the first packet's picture falls on its own place (FirstTimedByOwnPacket)
  int FLeadingGaps = 0;        // empty chunks among those places: dropped frames the end repeats
  bool FRunning = false;
  bool FDrained = false;       // every picture is out
  bool FDraining = false;
  bool FPending = false;       // a picture is out that the walk has not taken yet
  int64_t FPendingStamp = -1;
  int64_t FPendingTrigger = -1;
  int FCodecNext = 0;          // the next packet to send
  int FStartKey = 0;           // the packet the decoder started from
  bool FTrusted = false;       // the start's key picture came
  bool FCutSent = false;       // the bytes of the chunk a cut file ends inside went in
  int64_t FPaletteSent = -1;   // the palette changes in force when the decoder last got the palette; -1: never
  int64_t FPacketsDecoded = 0;
  int FLastTime = -1;          // the time of the last picture out
  // A demuxer stamps the packets with their own times: a picture the end
  // lets out keeps its own packet's (the forward decode's probe tells).
  bool FOwnTimesAtEnd = false;
  // The newest picture out, kept unconverted in the codec until it is shown.
  int FKeptTime = -1;
  bool FHaveKept = false;
  // The picture last shown (the codec holds it, and its rows once converted).
  int FShownTime = -1;
  bool FShownOk = false;
  uint64_t FShownDigest = 0;
  bool FShownConverted = false; // converted once (when first asked for)
  bool FShownConvertedOk = false; // and with what result

  // The forward decode: this source's own when it is the forward one
  // (FForwardRole), then the frame last asked of it; otherwise a second
  // source that makes it, and what it gave each frame so far: the time of
  // the picture shown there (-1: the frame cannot be shown) and the digest.
  bool FForwardRole = false;
  int FLastAsked = -1;
  bool FNoPicture = false; // no picture at all comes out of the stream
  std::unique_ptr<AviFrameSource> FForward;
  // The run of empty chunks GapOfDroppedFrames last found after a picture.
  mutable int FGapFrom = -1, FGapDelay = 0, FGapTo = -1;
  std::vector<int> FTruthTime;
  std::vector<uint64_t> FTruthDigest;
  int FTruthKnown = 0; // frames before this one are noted
};
