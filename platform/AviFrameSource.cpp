#include "platform/AviFrameSource.h"

#include "platform/AviCodec.h"
#include "platform/Bitmap.h"
#include "platform/BmpFormat.h"
#include "platform/CodecLimits.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

using BmpFormat::GetI32;
using BmpFormat::GetU16;
using BmpFormat::GetU32;

AviFrameSource::AviFrameSource(AviFile& file, int stream, bool forward)
    : FFile(file), FStream(stream), FForwardRole(forward)
{
  const AviFile::Stream& s = file.StreamAt(stream);
  // Sized once: a stream of a million chunks is not copied as these grow.
  FFramePlaces.reserve(s.Chunks.size());
  FPacketChunks.reserve(static_cast<size_t>(
      std::count_if(s.Chunks.begin(), s.Chunks.end(), [](const AviChunkRef& c) { return c.Size > 0; })));
  for (size_t c = 0; c < s.Chunks.size(); ++c) {
    if (s.Chunks[c].Size > 0)
      FPacketChunks.push_back(static_cast<int>(c));
    FFramePlaces.push_back(static_cast<int>(FPacketChunks.size()) - 1);
  }
  const std::vector<uint8_t>& f = s.Format;
  if (f.size() < 40)
    return;
  const int64_t w = GetI32(f.data() + 4), h = GetI32(f.data() + 8);
  const int64_t ah = h < 0 ? -h : h;
  if (w <= 0 || ah <= 0)
    return;
  if (w > 0xFFFF || ah > 0xFFFF || w * ah > kMaxPicturePixels || w * ah * 3 > kMaxPictureBytes) {
    FTooLarge = true;
    return;
  }
  FWidth = static_cast<int>(w);
  FHeight = static_cast<int>(ah);
  FTopDown = h < 0;
  FBitCount = GetU16(f.data() + 14);
  const uint32_t compression = GetU32(f.data() + 16);
  const bool rle = compression == BmpFormat::BI_RLE8;
  if (compression == BmpFormat::BI_RGB || rle) {
    if (rle ? FBitCount != 8
            : !(FBitCount == 1 || FBitCount == 4 || FBitCount == 8 || FBitCount == 16 || FBitCount == 24 ||
                FBitCount == 32))
      return;
    if (FBitCount > 8) {
      FKind = Rgb;
      return;
    }
    // Rows drawn through a colour table, plain or RLE8, go to libavcodec's
    // decoder like any codec: how it lays out rows of a damaged width, what
    // it draws of damaged runs and over which picture a delta frame draws
    // is then what a player shows. The table in force goes with each packet.
    TakeColourTable(f);
    FPaletted = true;
  } else if (compression == BmpFormat::BI_BITFIELDS) {
    return;
  }
  FCodec = AviCodec::Create(f);
  if (FCodec)
    FKind = Codec;
  // The forward decode decodes as a player's decoder does; a decode from
  // a later start lets the pictures it cannot make whole out too, to be
  // checked against the forward decode's.
  if (FCodec && forward)
    FCodec->OutputDamaged(false);
}

AviFrameSource::~AviFrameSource() = default;

// The colour table where a player's demuxer finds it: at the end of the
// bytes past the 40-byte header (a "BottomUp" tag there passed over), as
// many entries as the bit count allows or the bytes hold. An intact format
// has it right after the header; a damaged header size or entry count
// then moves no colours.
void AviFrameSource::TakeColourTable(const std::vector<uint8_t>& f)
{
  size_t extra = f.size() - 40;
  const uint32_t headerSize = GetU32(f.data());
  if (headerSize == f.size() - 1 && (headerSize & 1) != 0) // the chunk's pad byte counted
    extra = headerSize > 40 ? headerSize - 40 : 0;
  if (f.size() >= (size_t{1} << 30))
    extra = 0;
  const size_t tableSize = std::min<size_t>(size_t{4} << FBitCount, extra);
  size_t from = 40 + extra - tableSize;
  static const char kBottomUp[9] = "BottomUp";
  if (from - 40 >= 9 && std::memcmp(f.data() + 40 + extra - 9, kBottomUp, 9) == 0)
    from -= 9;
  for (size_t e = 0; e < tableSize / 4; ++e)
    FPalette[e] = GetU32(f.data() + from + 4 * e);
}

AviFrameSource::Result AviFrameSource::Decode(int index, TBitmap& out)
{
  if (FTooLarge)
    return NoMemory;
  if (FKind == None)
    return Unsupported;
  if (index < 0 || index >= static_cast<int>(FFramePlaces.size()))
    return NoFrame;
  try {
    switch (FKind) {
    case Rgb: return FFramePlaces[index] < 0 ? Failed : DecodeRgb(FFramePlaces[index], out);
    default: return DecodeCodec(index, out);
    }
  } catch (const std::bad_alloc&) {
    FRunning = false;
    FShownTime = -1;
    FShownConverted = false;
    // The forward decode's notes stay: they are what it gave.
    if (FForward) {
      FForward->FRunning = false;
      FForward->FShownTime = -1;
      FForward->FShownConverted = false;
    }
    return NoMemory;
  }
}

int AviFrameSource::KeyPacketAtOrBefore(int packet) const { return FKeys[RunOf(packet)]; }

int AviFrameSource::RunOf(int packet) const
{
  return static_cast<int>(std::upper_bound(FKeys.begin(), FKeys.end(), packet) - FKeys.begin()) - 1;
}

namespace {

// Each change sets a run of entries, red, green, blue and a flag byte each
// (none when its colours could not be read).
void ApplyPaletteChange(const AviFile::Stream::PaletteChange& change, const uint8_t* colours, uint32_t* palette)
{
  for (int k = 0; colours && k < change.Count && change.First + k < 256; ++k) {
    const uint8_t* e = colours + 4 * k;
    palette[change.First + k] = (uint32_t{e[0]} << 16) | (uint32_t{e[1]} << 8) | e[2];
  }
}

// How many packets the forward decode's probe decodes for the stream's
// delay, and how far an H.264 probe reads (MeasureDelay).
constexpr int kProbePackets = 24;
constexpr int kProbeCount = 41;
constexpr int64_t kProbeBytes = 5000000;
constexpr uint64_t kProbeSeconds = 5;

// The palette is kept whole after every this many changes, so that a frame
// anywhere applies only the few changes since the last of them.
constexpr size_t kPaletteStep = 64;

} // namespace

// The changes in force at a chunk: those from chunks up to it (they come
// in file order).
size_t AviFrameSource::PaletteChangesAt(int chunk) const
{
  const auto& changes = FFile.StreamAt(FStream).PaletteChanges;
  return static_cast<size_t>(std::upper_bound(changes.begin(), changes.end(), static_cast<size_t>(chunk),
                                              [](size_t at, const AviFile::Stream::PaletteChange& c) {
                                                return at < c.FromChunk;
                                              }) -
                             changes.begin());
}

void AviFrameSource::PaletteAt(int chunk, uint32_t (&palette)[256])
{
  const auto& changes = FFile.StreamAt(FStream).PaletteChanges;
  if (FPaletteSteps.empty()) {
    // Once, in one walk: the palette before the first change, and after
    // every kPaletteStep changes.
    std::array<uint32_t, 256> p;
    std::copy(std::begin(FPalette), std::end(FPalette), p.begin());
    FPaletteSteps.reserve(changes.size() / kPaletteStep + 1);
    FPaletteSteps.push_back(p);
    size_t done = 0;
    FFile.ReadPaletteChanges(FStream, 0, changes.size(),
                             [&](const AviFile::Stream::PaletteChange& change, const uint8_t* colours) {
                               ApplyPaletteChange(change, colours, p.data());
                               if (++done % kPaletteStep == 0)
                                 FPaletteSteps.push_back(p);
                             });
  }
  const size_t applied = PaletteChangesAt(chunk);
  const size_t step = std::min(applied / kPaletteStep, FPaletteSteps.size() - 1);
  std::copy(FPaletteSteps[step].begin(), FPaletteSteps[step].end(), palette);
  FFile.ReadPaletteChanges(FStream, step * kPaletteStep, applied,
                           [&](const AviFile::Stream::PaletteChange& change, const uint8_t* colours) {
                             ApplyPaletteChange(change, colours, palette);
                           });
}

AviFrameSource::Result AviFrameSource::DecodeRgb(int packet, TBitmap& out)
{
  if (!FFile.ReadChunk(FFile.StreamAt(FStream).Chunks[FPacketChunks[packet]], FChunk))
    return Failed;
  const size_t stride = ((static_cast<size_t>(FWidth) * FBitCount + 31) / 32) * 4;
  if (FChunk.size() < stride * FHeight)
    return Failed;
  out.SetPixelFormat(pf24bit);
  out.SetSize(FWidth, FHeight);
  for (int y = 0; y < FHeight; ++y) {
    const uint8_t* src = FChunk.data() + stride * (FTopDown ? y : FHeight - 1 - y);
    uint8_t* dst = out.ScanLine(y);
    for (int x = 0; x < FWidth; ++x) {
      uint32_t c;
      switch (FBitCount) {
      case 16: { // 5-5-5, each part widened to 8 bits
        const uint32_t v = GetU16(src + 2 * x);
        const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        c = ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
        break;
      }
      case 24: c = src[3 * x] | (src[3 * x + 1] << 8) | (src[3 * x + 2] << 16); break;
      default: c = GetU32(src + 4 * x); break;
      }
      dst[3 * x] = static_cast<uint8_t>(c);
      dst[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      dst[3 * x + 2] = static_cast<uint8_t>(c >> 16);
    }
  }
  return Ok;
}

// A decoder can start from a packet the index marks as a key frame whose
// bitstream agrees; without an index the bitstream alone tells, and where
// it cannot, only the first packet.
void AviFrameSource::FindKeys()
{
  if (FKeysChecked)
    return;
  FKeysChecked = true;
  FKeys.clear();
  FRecovery.clear();
  if (FForwardRole) { // it starts from the first packet alone
    FKeys.push_back(0);
    FRecovery.push_back(0);
    return;
  }
  const auto& chunks = FFile.StreamAt(FStream).Chunks;
  const bool indexed = FFile.Indexed();
  std::vector<uint8_t> head;
  for (int p = 0; p < static_cast<int>(FPacketChunks.size()); ++p) {
    const AviChunkRef& c = chunks[FPacketChunks[p]];
    bool key = p == 0;
    int recovery = p == 0 ? 0 : -1;
    if (FCodec) {
      if (FCodec->IntraOnly()) {
        key = true;
        recovery = 0;
      } else if (FCodec->KeysKnownByBitstream()) {
        // The first packet is where any decode starts; its bitstream tells
        // whether the pictures from it on are exact by themselves.
        if (p == 0 || !indexed || c.Key) {
          const bool bitstreamKey = FFile.ReadChunkStart(c, 4096, head) &&
                                    FCodec->StartsAtKey(head.data(), head.size(), nullptr, &recovery);
          key = key || bitstreamKey;
          if (!bitstreamKey)
            recovery = -1;
        }
      } else if (!key) {
        key = indexed && c.Key;
      }
    } else if (!key) {
      key = indexed && c.Key;
    }
    if (key) {
      FKeys.push_back(p);
      FRecovery.push_back(recovery);
    }
  }
}

void AviFrameSource::StartAt(int key)
{
  FCodec->Reset();
  FRunning = true;
  FDrained = false;
  FDraining = false;
  FStartKey = key;
  FCodecNext = key;
  FPending = false;
  FTrusted = false;
  FCutSent = false;
  FPaletteSent = -1;
  FLastTime = -1;
  FHaveKept = false;
  FKeptTime = -1;
  FShownTime = -1;
  FShownOk = false;
  FShownConverted = false;
  FLastAsked = -1;
}

// The delay the stream starts with: from the first packet to the packet
// that lets its picture out.
bool AviFrameSource::FindDelay()
{
  if (FNoPicture)
    return false;
  if (FCodec->IntraOnly()) {
    // Each picture comes out of its own packet: no delay, whichever
    // pictures fail for damage.
    FDelay = 0;
    FLeadingGaps = 0;
    return true;
  }
  FNoPicture = !MeasureDelay();
  return !FNoPicture;
}

bool AviFrameSource::MeasureDelay()
{
  const int first = FPacketChunks[0];
  const auto& chunks = FFile.StreamAt(FStream).Chunks;
  if (FForwardRole) {
    // A player's demuxer probes the stream's first pictures before its
    // decoder starts, and the decoder starts with the reordering delay the
    // probe found: it times the first pictures by it, even those before
    // the stream's own headers (when the first are damaged) tell it. A
    // format without the stream's set-up data gets it from the first
    // packet the probe finds it in, and the decoder starts with it.
    //
    // Most codecs' probes are taken as some 24 packets decoded. An H.264
    // probe reads 5 seconds and 5 MB of the stream at most, and once its
    // decoder knows the pictures' format, 41 packets at most (the 40
    // intervals a demuxer measures the frame rate by); which of them it
    // decodes, and what its parser does, AviCodec's probe tells.
    const auto& header = FFile.StreamAt(FStream).Header;
    const int packets = static_cast<int>(FPacketChunks.size());
    const bool parsed = FCodec->ProbeParsesPictureTypes();
    auto within = [&](int p, int64_t bytes) {
      if (!parsed)
        return p < kProbePackets;
      const uint64_t place = static_cast<uint64_t>(FPacketChunks[static_cast<size_t>(p)]);
      return bytes <= kProbeBytes &&
             (header.dwRate == 0 || place * header.dwScale <= kProbeSeconds * uint64_t{header.dwRate});
    };
    int64_t bytes = 0;
    for (int p = 0; FCodec->WantsSetupData() && p < packets && within(p, bytes); ++p) {
      if (!FFile.ReadChunk(chunks[FPacketChunks[p]], FChunk))
        continue;
      bytes += static_cast<int64_t>(FChunk.size());
      if (FCodec->TakeSetupData(FChunk.data(), FChunk.size()))
        break;
    }
    StartAt(0);
    const int64_t decoded = FPacketsDecoded; // the probe is not a walk's cost
    int picturesOut = 0;
    bytes = 0;
    for (int p = 0; p < packets && within(p, bytes) && (!parsed || !FCodec->ProbeKnowsFormat() || p < kProbeCount);
         ++p) {
      if (parsed) { // the demuxer's parser sees the packet before the decoder
        const bool read = FFile.ReadChunk(chunks[FPacketChunks[p]], FChunk);
        if (!read)
          FChunk.clear();
        bytes += static_cast<int64_t>(FChunk.size());
        FCodec->ProbeParse(FChunk.data(), FChunk.size());
        if (!FCodec->ProbeDecodes(picturesOut))
          continue;
        if (read) // the bytes just read, not read again
          SendBytes(FPacketChunks[p]);
        ++FPacketsDecoded;
      } else {
        SendPacket(p);
      }
      int64_t stamp, trigger;
      while (FCodec->Next(stamp, trigger) > 0)
        ++picturesOut;
    }
    FCodec->StartDelay(FCodec->Delay());
    FOwnTimesAtEnd = FCodec->PacketsStampedWithOwnTimes();
    if (parsed)
      FCodec->StartWithProbesColours();
    FPacketsDecoded = decoded;
  }
  StartAt(0);
  for (;;) {
    int64_t stamp = -1, trigger = -1;
    const int got = FCodec->Next(stamp, trigger);
    if (got > 0) {
      // From the picture's own packet, not the first packet: when the
      // first pictures cannot be decoded, the first one out is a later one.
      const int64_t own = stamp >= first ? stamp : first;
      FDelay = trigger >= own ? static_cast<int>(trigger - own) : 0;
      // A first packet timed by its own place: its picture falls there and
      // the pictures after it on the packets that let them out.
      FFirstAtOwn = FCodec->FirstTimedByOwnPacket() && stamp == first;
      if (FFirstAtOwn)
        FDelay = 0;
      FLeadingGaps = 0;
      for (int c = static_cast<int>(own) + 1; c < own + FDelay && c < static_cast<int>(chunks.size()); ++c)
        FLeadingGaps += chunks[c].Size == 0;
      // The walk from the start goes on with this picture.
      FPending = true;
      FPendingStamp = stamp;
      FPendingTrigger = trigger;
      return true;
    }
    if (got < 0) {
      FRunning = false;
      return false;
    }
    if (FCodecNext < static_cast<int>(FPacketChunks.size())) {
      SendPacket(FCodecNext++);
    } else if (!SendCut()) {
      FDraining = true;
      FCodec->Send(nullptr, 0);
    }
  }
}

// Before the end of the stream, the bytes of the chunk a cut file ends
// inside, once, as a player's demuxer hands them on: the pictures they
// let out take their places as there. False when there is nothing (more)
// to send.
bool AviFrameSource::SendCut()
{
  const AviChunkRef& cut = FFile.StreamAt(FStream).Cut;
  if (FCutSent || cut.Size == 0)
    return false;
  FCutSent = true;
  // Its picture (when one comes out whole) falls past the last frame.
  const int place = static_cast<int>(FFile.StreamAt(FStream).Chunks.size());
  if (FFile.ReadChunk(cut, FChunk))
    SendBytes(place);
  ++FPacketsDecoded;
  return true;
}

// A packet to the decoder, stamped with its chunk's place. A packet that
// cannot be read or decoded only loses its own picture.
void AviFrameSource::SendPacket(int packet)
{
  const int place = FPacketChunks[static_cast<size_t>(packet)];
  if (FFile.ReadChunk(FFile.StreamAt(FStream).Chunks[static_cast<size_t>(place)], FChunk))
    SendBytes(place);
  ++FPacketsDecoded;
}

// FChunk's bytes to the decoder. A stream drawn through a palette gives it
// the palette in force with the first packet a decoder gets and with the
// first after each change, as a demuxer does: a decoder that refuses that
// packet (one cut short) keeps the palette it had.
void AviFrameSource::SendBytes(int place)
{
  uint32_t palette[256];
  bool withPalette = false;
  if (FPaletted) {
    const int at = std::min(place, static_cast<int>(FFile.StreamAt(FStream).Chunks.size()) - 1);
    const auto inForce = static_cast<int64_t>(PaletteChangesAt(at));
    withPalette = FPaletteSent < 0 || inForce != FPaletteSent;
    FPaletteSent = inForce;
    if (withPalette)
      PaletteAt(at, palette);
  }
  FCodec->Send(FChunk.data(), FChunk.size(), place, withPalette ? palette : nullptr);
}

// The run (an index into FKeys) a decoder starts in for a frame: that of
// the key frame at or before the packet that lets the frame's picture out,
// when pictures from that key's own on come out exact; the run before for
// a key that only an index word vouches for; for a recovery point that
// counts frames, the newest one whose count is reached by the frame.
int AviFrameSource::StartRunFor(int frame) const
{
  const int slot = frame + FDelay;
  const int packet = static_cast<int>(std::upper_bound(FPacketChunks.begin(), FPacketChunks.end(), slot) -
                                      FPacketChunks.begin()) - 1;
  if (packet <= 0 || FKeys.empty())
    return 0;
  int run = RunOf(packet);
  if (FCodec->IntraOnly())
    return run;
  while (run > 0) {
    const int recovery = FRecovery[static_cast<size_t>(run)];
    if (recovery == 0 || (recovery > 0 && FPacketChunks[FKeys[static_cast<size_t>(run)]] + recovery <= frame))
      break;
    --run;
    if (recovery < 0)
      break;
  }
  return run;
}

// Decodes on until a picture at or past the frame's time is out (or the
// end): then the newest picture not past it is the frame's. Times only
// grow, so a picture at the frame's very time needs no later one to tell.
// False when the run cannot give it.
bool AviFrameSource::Step(int frame)
{
  const int packets = static_cast<int>(FPacketChunks.size());
  while (FLastTime < frame && !FDrained) {
    int64_t stamp = -1, trigger = -1;
    int got = 1;
    if (FPending) {
      FPending = false;
      stamp = FPendingStamp;
      trigger = FPendingTrigger;
    } else {
      got = FCodec->Next(stamp, trigger);
    }
    if (got > 0) {
      if (!FTrusted) {
        // Pictures before the start's key picture lack what they refer to
        // (from the first packet, every picture is the forward decode's).
        if (stamp != FPacketChunks[FStartKey] && FStartKey > 0)
          continue;
        FTrusted = true;
      }
      if (trigger < 0 && FLastTime < 0 && FStartKey > 0) {
        // The end let it out before any picture of this run had its place
        // (a run started near the end): where it falls is not known here.
        FRunning = false;
        FShownTime = -1;
        return false;
      }
      // A picture the end lets out has no packet of its own to time it:
      // the next time, or, where a demuxer stamps packets with their own
      // times, its own packet's time (a damaged stream's decoder can let
      // out again one it has shown).
      const int time = FFirstAtOwn && stamp == FPacketChunks[0] ? static_cast<int>(stamp)
                       : trigger >= 0                           ? static_cast<int>(trigger) - FDelay
                       : stamp >= 0 && FOwnTimesAtEnd           ? static_cast<int>(stamp)
                                                                : FLastTime + 1;
      if (time <= FLastTime)
        continue; // out of order: a damaged stream's; not shown
      FLastTime = time;
      if (time > frame && FHaveKept && FKeptTime <= frame) {
        // The kept picture is the frame's: it is shown now.
        ShowKept();
      } else if (FHaveKept && FKeptTime > FShownTime) {
        FShownTime = -1; // a picture after the shown one goes by unshown
      }
      FCodec->Keep();
      FHaveKept = true;
      FKeptTime = time;
      continue;
    }
    if (got < 0) {
      FDrained = true;
    } else if (FCodecNext < packets) {
      SendPacket(FCodecNext++);
    } else if (!FDraining) {
      if (!SendCut()) {
        FDraining = true;
        FCodec->Send(nullptr, 0);
      }
    } else {
      FDrained = true;
    }
  }
  if (FHaveKept && FKeptTime <= frame) {
    ShowKept();
    FHaveKept = false;
  }
  return FShownTime >= 0 && FShownTime <= frame;
}

// The kept picture becomes the one shown; it is converted when asked for.
// The forward decode shows what the decoder does not mark as damaged;
// another run's picture is judged by its digest against the forward one's.
void AviFrameSource::ShowKept()
{
  FShownTime = FKeptTime;
  FShownDigest = FCodec->KeptDigest();
  FShownConverted = false;
  FShownOk = FCodec->KeptFits() && (!FForwardRole || !FCodec->KeptDamaged()) && FCodec->ShowKept();
}

bool AviFrameSource::ShownInto(TBitmap& out)
{
  if (FShownConverted && !FShownConvertedOk)
    return false;
  FShownConvertedOk = FCodec->ConvertShown(out);
  FShownConverted = true;
  return FShownConvertedOk;
}

// Frames from..to (times) fall on no picture: right when each is a dropped
// frame, an empty chunk where a picture's release would be; after the last
// picture of the stream, as many as the empty chunks the stream's delay
// took up at its start, and the empty chunks after the last packet (a
// recording's last frames dropped: the last picture lasts through them).
bool AviFrameSource::GapOfDroppedFrames(int from, int to) const
{
  const auto& chunks = FFile.StreamAt(FStream).Chunks;
  const int count = static_cast<int>(chunks.size());
  // The empty chunks already found after the same picture are not walked
  // again: the frames of a long run of dropped frames, read one after the
  // other, cost the run's length once, not once each.
  if (from != FGapFrom || FDelay != FGapDelay) {
    FGapFrom = from;
    FGapDelay = FDelay;
    FGapTo = from - 1;
  }
  for (int t = std::max(from, FGapTo + 1); t <= to; ++t) {
    const int slot = t + FDelay;
    if (slot < count) {
      if (chunks[slot].Size != 0)
        return false;
      FGapTo = t;
    } else if (!(FDrained && (t <= FLastTime + FLeadingGaps || t > FPacketChunks.back()))) {
      return false;
    }
  }
  return true;
}

bool AviFrameSource::Showable(int frame) const
{
  return FShownOk && FShownTime >= 0 && FShownTime <= frame && GapOfDroppedFrames(FShownTime + 1, frame);
}

AviFrameSource::Result AviFrameSource::DecodeCodec(int frame, TBitmap& out)
{
  if (FPacketChunks.empty())
    return Failed;
  if (!FForwardRole)
    return DecodeChecked(frame, out);
  return ReachForward(frame) && ShownInto(out) ? Ok : Failed;
}

// The forward decode on to the frame: from the first packet on, a frame
// before the last one asked only from the start again.
bool AviFrameSource::ReachForward(int frame)
{
  FindKeys();
  if (FDelay < 0 && !FindDelay())
    return false;
  if (!FRunning || frame <= FLastAsked)
    StartAt(0);
  FLastAsked = frame;
  return Step(frame) && Showable(frame);
}

void AviFrameSource::NoteTruth(int frame, bool shown)
{
  // Grown as the forward decode goes, not sized for every frame at once: a
  // stream of a million dropped frames read at its start costs no more.
  if (static_cast<size_t>(frame) >= FTruthTime.size()) {
    FTruthTime.resize(static_cast<size_t>(frame) + 1, -1);
    FTruthDigest.resize(static_cast<size_t>(frame) + 1, 0);
  }
  FTruthTime[static_cast<size_t>(frame)] = shown ? FForward->FShownTime : -1;
  FTruthDigest[static_cast<size_t>(frame)] = shown ? FForward->FShownDigest : 0;
  FTruthKnown = frame + 1;
}

// The picture this source's run shows for the frame is the forward decode's.
bool AviFrameSource::Verified(int frame) const
{
  return FShownOk && FShownTime == FTruthTime[static_cast<size_t>(frame)] &&
         FShownDigest == FTruthDigest[static_cast<size_t>(frame)];
}

AviFrameSource::Result AviFrameSource::DecodeChecked(int frame, TBitmap& out)
{
  if (!FForward)
    FForward.reset(new AviFrameSource(FFile, FStream, true));
  if (frame >= FTruthKnown) {
    // Not reached by the forward decode yet: it goes on to the frame,
    // noting each frame on the way, and its picture is the frame's.
    for (int k = FTruthKnown; k < frame; ++k)
      NoteTruth(k, FForward->ReachForward(k) && FForward->FShownOk);
    const bool shown = FForward->ReachForward(frame) && FForward->ShownInto(out);
    NoteTruth(frame, shown);
    return shown ? Ok : Failed;
  }
  if (FTruthTime[static_cast<size_t>(frame)] < 0)
    return Failed;
  FindKeys();
  FDelay = FForward->FDelay;
  FOwnTimesAtEnd = FForward->FOwnTimesAtEnd;
  FFirstAtOwn = FForward->FFirstAtOwn;
  FCodec->ShareSetupData(*FForward->FCodec);
  FLeadingGaps = FForward->FLeadingGaps;
  const int run = StartRunFor(frame);
  const int start = FKeys[static_cast<size_t>(run)];
  // Going on costs no more than starting again while the start lies behind.
  const bool goOn = FRunning && start >= FStartKey && start <= FCodecNext && frame >= FShownTime &&
                    !(FShownTime < 0 && FLastTime >= frame && !(FHaveKept && FKeptTime <= frame));
  bool found = goOn && Step(frame) && Verified(frame);
  // Then from the frame's start, and from up to two runs before: a picture
  // shown before its key frame's own (an open run's first ones) refers to
  // the run before, as may a stream's last pictures and a recovery point
  // whose count the frame does not reach after all; at worst the forward decode again.
  for (int r = run; !found && r >= 0 && r >= run - 2; --r) {
    if (goOn && r == run && FStartKey == start)
      continue; // that very decode has just run
    StartAt(FKeys[static_cast<size_t>(r)]);
    found = Step(frame) && Verified(frame);
  }
  if (!found) {
    // At worst the forward decode itself, from the start, as it went
    // before: a decode made to be checked lets damaged pictures out too,
    // and with them it can place the pictures after them elsewhere.
    return FForward->ReachForward(frame) && FForward->ShownInto(out) ? Ok : Failed;
  }
  return ShownInto(out) ? Ok : Failed;
}
