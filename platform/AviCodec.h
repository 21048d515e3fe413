#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap;

// A compressed video stream's decoder: the installed libavcodec decoder for
// the stream's FOURCC, found through libavformat's tables of AVI tags and
// then of QuickTime tags (as its AVI reader finds it), with libswscale
// turning its pictures into 24-bit rows.
class AviCodec {
public:
  // The decoder for the format's compression FOURCC; null when no decoder
  // here takes it. The stream header's handler does not choose one: a
  // player's demuxer (and the system's frame getter) goes by the format,
  // so a format whose compression nobody knows shows nothing anywhere.
  static std::unique_ptr<AviCodec> Create(const std::vector<uint8_t>& format);
  ~AviCodec();

  // Back to a fresh decoder before decoding from a key frame.
  void Reset();
  // Hands one packet (null: the end of the stream) to the decoder; false on
  // an error. The stamp comes back with the picture the packet codes, which
  // may leave the decoder after pictures of later packets. palette, when
  // given, is the 256-entry palette (0xRRGGBB) in force for this packet,
  // handed on as a demuxer hands on a stream's palette and its changes.
  bool Send(const uint8_t* data, size_t size, int64_t stamp = -1, const uint32_t* palette = nullptr);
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
  // The held picture into out (pf24bit, the picture's size); false when it
  // cannot be, or when its size is not the stream's (a damaged picture).
  bool Convert(TBitmap& out);
  // The held picture into 24-bit rows of the given stride: libswscale
  // writes into a buffer of its own with the padding it needs and only the
  // picture's bytes are copied, so nothing past width * 3 of a row is touched.
  bool ConvertRows(uint8_t* rows, ptrdiff_t stride, int width, int height);
  // The decoder marked the held picture as damaged (a missing reference,
  // concealed errors): it is not shown.
  bool HeldDamaged() const;
  // Whether a chunk of this stream holds a picture a decoder can start
  // from, by its bitstream: an intra-coded VOP for MPEG-4 part 2, an IDR or
  // a recovery point for H.264, a key frame for VP8 and VP9 (whose first
  // packet may be lost); every chunk of an intra-only codec; for other
  // codecs true (the index's word is all there is). clean, when given, is
  // set when every picture shown from this one's own on comes out exact
  // with decoding started here: an MPEG-4 intra VOP, an H.264 IDR or a
  // recovery point that counts no frames; not for another codec's index
  // word (only pictures after the next key frame are sure then). recovery,
  // when given, receives how many frames after this one's own the pictures
  // come out exact: 0 when clean, the count of an H.264 recovery point
  // that counts frames (intra refresh), -1 when not known.
  bool StartsAtKey(const uint8_t* data, size_t size, bool* clean = nullptr, int* recovery = nullptr) const;
  // True when nothing but the first chunk is known to be a key frame
  // without an index (no way to tell from the bitstream here).
  bool KeysKnownByBitstream() const;
  // Whether the format holds no set-up data for a codec whose stream
  // headers a demuxer's probe takes from the first packets that carry them
  // (MPEG-1, MPEG-2, MPEG-4 part 2, H.264): the decoder then starts with
  // those.
  bool WantsSetupData() const;
  // The set-up data from a packet, as the probe takes it: the bytes ahead
  // of the first picture (MPEG-4: a group or picture start code; MPEG-1
  // and 2: the first start code after a sequence header other than an
  // extension), when the packet has more than a start code before it;
  // H.264: the packet's parameter sets, when it has a sequence one.
  // False when the packet has none; otherwise the decoder starts with
  // them from the next Reset on.
  bool TakeSetupData(const uint8_t* data, size_t size);
  // The same set-up data as another decoder of the stream.
  void ShareSetupData(const AviCodec& other);
  // Every picture of the codec stands alone (no references, no reordering).
  bool IntraOnly() const;
  // Whether a demuxer times the stream's first packet by its own place
  // while it times the pictures after it by the packets that let them out:
  // MPEG-1's headers do not state the decoder's reordering delay, so the
  // first packet is timed before the decoder has found it.
  bool FirstTimedByOwnPacket() const;
  // Whether a picture that stands alone and meets an error in its data (an
  // MJPEG scan the decoder cannot read to its end) fails (the default)
  // rather than comes out: the decoder marks nothing, and the blocks it
  // could not decode keep whatever its reused picture buffer last held,
  // another picture's. No later picture depends on it, so failing it loses
  // nothing else. Other codecs conceal errors and mark the picture.
  void RefuseDamaged(bool refuse);
  // Whether an H.264 decoder puts out the pictures it cannot make whole
  // (marked; the default), from the next Reset on. A decode from the
  // stream's start does not: it decodes as a player's decoder does.
  void OutputDamaged(bool output);
  // The reordering delay a fresh decoder starts with, from the next Reset
  // on (a player's decoder starts with the one its demuxer's probe found).
  void StartDelay(int delay);
  // Whether a demuxer stamps this stream's packets with their own times,
  // as it does for codecs other than H.264 and HEVC whose probe found no
  // delay: a picture the end lets out then keeps its own packet's time.
  bool PacketsStampedWithOwnTimes() const;
  // A fresh decoder, from the next Reset on, starts with the colour
  // description the probe's decoder has now, as a player's starts with the
  // probe's: pictures whose parameter sets state none take it.
  void StartWithProbesColours();
  // An H.264 probe as a demuxer's: its parser reads every packet the
  // probe reads (ProbeParse), and the first it takes for a B picture gives
  // a decoder without reordering a delay of one; its decoder decodes a
  // packet (ProbeDecodes) until it knows the pictures' format and its
  // reordering delay is settled: the delay the stream's parameter sets
  // state, or after 7 pictures (18 for a delay of 3, 20 for more). The
  // delay the decoder states then is the one a player's decoder starts
  // with. Other codecs' probes are not modelled: false, and ProbeParse
  // does nothing.
  bool ProbeParsesPictureTypes() const;
  void ProbeParse(const uint8_t* data, size_t size);
  bool ProbeDecodes(int picturesOut) const;
  bool ProbeKnowsFormat() const;
  // Sets the held picture aside (dropping the one set aside before), so the
  // decoder can go on to the next while this one may still be shown.
  void Keep();
  // The picture set aside, as Convert and HeldDamaged for the held one.
  // recovered: the caller knows the picture is exact from where decoding
  // started, whatever the decoder guessed about its references; only
  // concealed errors count then.
  bool ConvertKept(TBitmap& out);
  bool KeptDamaged(bool recovered = false) const;
  // A digest of the picture set aside (its size, kind and every byte of
  // its planes): two pictures with the same digest are taken to be the same.
  uint64_t KeptDigest() const;
  // Whether the picture set aside has the stream's size (a picture of
  // another size is a damaged one).
  bool KeptFits() const;
  // Holds on to the picture set aside as the one shown (false when out of
  // memory), so it can be converted when it is asked for, after later
  // pictures have gone by; ConvertShown converts it as Convert does (once:
  // asked again, it copies the rows it converted).
  bool ShowKept();
  bool ConvertShown(TBitmap& out);
  // While set, pictures no other picture refers to are not decoded at all.
  void SkipUnreferenced(bool skip);

private:
  struct Impl;
  bool ConvertFrame(const void* frame, TBitmap& out);
  bool ConvertFrameRows(const void* frame, uint8_t* rows, ptrdiff_t stride, int width, int height);
  explicit AviCodec(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> FImpl;
};
