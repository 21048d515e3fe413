#include "platform/AviFrameSource.h"

#include "platform/AviCodec.h"
#include "platform/Bitmap.h"
#include "platform/BmpFormat.h"
#include "platform/CodecLimits.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

using BmpFormat::GetI32;
using BmpFormat::GetU16;
using BmpFormat::GetU32;

bool DecodeRle8Bits(const uint8_t* data, size_t size, uint8_t* pixels, int width, int height)
{
  size_t i = 0;
  int x = 0, y = 0;
  auto put = [&](uint8_t v) {
    if (x < width && y < height)
      pixels[static_cast<size_t>(y) * width + x] = v;
    ++x;
  };
  while (i + 2 <= size) {
    const uint8_t count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k)
        put(value);
      continue;
    }
    if (value == 0) { // end of line
      x = 0;
      ++y;
    } else if (value == 1) { // end of picture
      return true;
    } else if (value == 2) { // delta
      if (i + 2 > size)
        return false;
      x += data[i];
      y += data[i + 1];
      i += 2;
    } else { // literal, padded to a word
      if (i + value > size)
        return false;
      for (int k = 0; k < value; ++k)
        put(data[i + k]);
      i += value + (value & 1);
    }
    if (y > height)
      return false;
  }
  return true;
}

AviFrameSource::AviFrameSource(AviFile& file, int stream) : FFile(file), FStream(stream)
{
  const AviFile::Stream& s = file.StreamAt(stream);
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
  if (compression == BmpFormat::BI_RGB || compression == BmpFormat::BI_RLE8) {
    const bool rle = compression == BmpFormat::BI_RLE8;
    if (rle ? FBitCount != 8
            : !(FBitCount == 1 || FBitCount == 4 || FBitCount == 8 || FBitCount == 16 || FBitCount == 24 ||
                FBitCount == 32))
      return;
    FKind = rle ? Rle8 : Rgb;
    if (FBitCount <= 8) {
      const uint32_t size = std::max<uint32_t>(GetU32(f.data()), 40);
      const uint32_t used = GetU32(f.data() + 32);
      const uint32_t entries = std::min<uint32_t>(used ? used : 1u << FBitCount, 256);
      for (uint32_t e = 0; e < entries && size + 4 * (e + 1) <= f.size(); ++e)
        FPalette[e] = GetU32(f.data() + size + 4 * e);
    }
  } else if (compression != BmpFormat::BI_BITFIELDS) {
    FCodec = AviCodec::Create(s.Header.fccHandler, f);
    if (FCodec)
      FKind = Codec;
  }
}

AviFrameSource::~AviFrameSource() = default;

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
    case Rle8: return FFramePlaces[index] < 0 ? Failed : DecodeRle8(FFramePlaces[index], out);
    default: return DecodeCodec(index, out);
    }
  } catch (const std::bad_alloc&) {
    FNextPacket = 0;
    FIndices.clear();
    FRunning = false;
    FShown.reset();
    FShownTime = -1;
    return NoMemory;
  }
}

int AviFrameSource::KeyPacketAtOrBefore(int packet) const { return FKeys[RunOf(packet)]; }

int AviFrameSource::RunOf(int packet) const
{
  return static_cast<int>(std::upper_bound(FKeys.begin(), FKeys.end(), packet) - FKeys.begin()) - 1;
}

void AviFrameSource::PaletteAt(int chunk, uint32_t (&palette)[256]) const
{
  std::copy(std::begin(FPalette), std::end(FPalette), palette);
  // Each change sets a run of entries, red, green, blue and a flag byte each.
  for (const AviFile::Stream::PaletteChange& c : FFile.StreamAt(FStream).PaletteChanges) {
    if (c.FromChunk > static_cast<size_t>(chunk))
      break;
    const uint8_t* d = c.Data.data();
    const int first = d[0], count = d[1] ? d[1] : 256;
    for (int k = 0; k < count && first + k < 256 && 4 + 4 * static_cast<size_t>(k + 1) <= c.Data.size(); ++k) {
      const uint8_t* e = d + 4 + 4 * k;
      palette[first + k] = (uint32_t{e[0]} << 16) | (uint32_t{e[1]} << 8) | e[2];
    }
  }
}

void AviFrameSource::PaletteToRgb(const uint8_t* indices, const uint32_t (&palette)[256], TBitmap& out) const
{
  for (int y = 0; y < FHeight; ++y) {
    const uint8_t* src = indices + static_cast<size_t>(FTopDown ? y : FHeight - 1 - y) * FWidth;
    uint8_t* dst = out.ScanLine(y);
    for (int x = 0; x < FWidth; ++x) {
      const uint32_t c = palette[src[x]];
      dst[3 * x] = static_cast<uint8_t>(c);
      dst[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      dst[3 * x + 2] = static_cast<uint8_t>(c >> 16);
    }
  }
}

AviFrameSource::Result AviFrameSource::DecodeRgb(int packet, TBitmap& out)
{
  if (!FFile.ReadChunk(FFile.StreamAt(FStream).Chunks[FPacketChunks[packet]], FChunk))
    return Failed;
  const size_t stride = ((static_cast<size_t>(FWidth) * FBitCount + 31) / 32) * 4;
  if (FChunk.size() < stride * FHeight)
    return Failed;
  uint32_t palette[256];
  PaletteAt(FPacketChunks[packet], palette);
  out.SetPixelFormat(pf24bit);
  out.SetSize(FWidth, FHeight);
  for (int y = 0; y < FHeight; ++y) {
    const uint8_t* src = FChunk.data() + stride * (FTopDown ? y : FHeight - 1 - y);
    uint8_t* dst = out.ScanLine(y);
    for (int x = 0; x < FWidth; ++x) {
      uint32_t c;
      switch (FBitCount) {
      case 1: c = palette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
      case 4: c = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
      case 8: c = palette[src[x]]; break;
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

AviFrameSource::Result AviFrameSource::DecodeRle8(int packet, TBitmap& out)
{
  const auto& chunks = FFile.StreamAt(FStream).Chunks;
  FindKeys();
  const int key = KeyPacketAtOrBefore(packet);
  // Go on from the last picture when it lies between the key frame and this one.
  if (!(FNextPacket > key && FNextPacket <= packet + 1 && FIndices.size() == size_t(FWidth) * FHeight)) {
    FIndices.assign(static_cast<size_t>(FWidth) * FHeight, 0);
    FNextPacket = key;
  }
  for (int p = FNextPacket; p <= packet; ++p) {
    if (!FFile.ReadChunk(chunks[FPacketChunks[p]], FChunk) ||
        !DecodeRle8Bits(FChunk.data(), FChunk.size(), FIndices.data(), FWidth, FHeight)) {
      FNextPacket = 0;
      FIndices.clear();
      return Failed;
    }
  }
  FNextPacket = packet + 1;
  uint32_t palette[256];
  PaletteAt(FPacketChunks[packet], palette);
  out.SetPixelFormat(pf24bit);
  out.SetSize(FWidth, FHeight);
  PaletteToRgb(FIndices.data(), palette, out);
  return Ok;
}

// A decoder can start from a packet the index marks as a key frame whose
// bitstream agrees; without an index (or for RLE8, whose deltas draw over
// the picture before) the bitstream alone tells, and where it cannot, only
// the first packet.
void AviFrameSource::FindKeys()
{
  if (FKeysChecked)
    return;
  FKeysChecked = true;
  FKeys.clear();
  FCleanKeys.clear();
  const auto& chunks = FFile.StreamAt(FStream).Chunks;
  const bool indexed = FFile.Indexed();
  std::vector<uint8_t> head;
  for (int p = 0; p < static_cast<int>(FPacketChunks.size()); ++p) {
    const AviChunkRef& c = chunks[FPacketChunks[p]];
    bool key = p == 0;
    bool clean = key;
    if (!key && FCodec) {
      if (FCodec->IntraOnly())
        key = clean = true;
      else if ((indexed && c.Key) || (!indexed && FCodec->KeysKnownByBitstream()))
        key = FCodec->KeysKnownByBitstream()
                  ? FFile.ReadChunkStart(c, 4096, head) && FCodec->StartsAtKey(head.data(), head.size(), &clean)
                  : true;
    } else if (!key) {
      key = indexed && c.Key;
    }
    if (key) {
      FKeys.push_back(p);
      FCleanKeys.push_back(clean);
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
  FTrusted = key == 0;
  FLastTime = -1;
  FHaveKept = false;
  FKeptTime = -1;
  FShownTime = -1;
  FShownOk = false;
}

// The delay the stream starts with: from the first packet to the packet
// that lets its picture out.
bool AviFrameSource::FindDelay()
{
  StartAt(0);
  const int first = FPacketChunks[0];
  const auto& chunks = FFile.StreamAt(FStream).Chunks;
  for (;;) {
    int64_t stamp = -1, trigger = -1;
    const int got = FCodec->Next(stamp, trigger);
    if (got > 0) {
      FDelay = trigger >= first ? static_cast<int>(trigger) - first : 0;
      FLeadingGaps = 0;
      for (int c = first + 1; c < first + FDelay && c < static_cast<int>(chunks.size()); ++c)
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
      const int p = FCodecNext++;
      if (FFile.ReadChunk(chunks[FPacketChunks[p]], FChunk))
        FCodec->Send(FChunk.data(), FChunk.size(), FPacketChunks[p]);
      ++FPacketsDecoded;
    } else {
      FDraining = true;
      FCodec->Send(nullptr, 0);
    }
  }
}

// Where a decoder starts for a frame: the key frame at or before the packet
// that lets the frame's picture out, when pictures from that key's own on
// come out exact. The key frame before it for a leading picture (shown
// before its key frame's, in an open run: it refers to the run before) and
// after a key that recovers only later, so that the picture has what it
// refers to.
int AviFrameSource::StartFor(int frame, bool leading) const
{
  const int slot = frame + FDelay;
  const int packet = static_cast<int>(std::upper_bound(FPacketChunks.begin(), FPacketChunks.end(), slot) -
                                      FPacketChunks.begin()) - 1;
  if (packet <= 0 || FKeys.empty())
    return 0;
  int run = RunOf(packet);
  if (!FCodec->IntraOnly() && run > 0 && (leading || !FCleanKeys[static_cast<size_t>(run)]))
    --run;
  return FKeys[std::max(run, 0)];
}

// Decodes on until a picture at or past the frame's time is out (or the
// end): then the newest picture not past it is the frame's. Times only
// grow, so a picture at the frame's very time needs no later one to tell.
// False when the run cannot give it.
bool AviFrameSource::Step(int frame)
{
  const auto& chunks = FFile.StreamAt(FStream).Chunks;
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
        // Pictures before the start's key picture lack what they refer to.
        if (stamp != FPacketChunks[FStartKey])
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
      const int time = trigger >= 0 ? static_cast<int>(trigger) - FDelay : FLastTime + 1;
      if (time <= FLastTime)
        continue; // out of order: a damaged stream's; not shown
      FLastTime = time;
      if (time > frame && FHaveKept && FKeptTime <= frame) {
        // The kept picture is the frame's: it is shown now.
        if (!FShown)
          FShown = std::make_unique<TBitmap>();
        FShownOk = FCodec->ConvertKept(*FShown) && !FCodec->KeptDamaged();
        FShownTime = FKeptTime;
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
      const int p = FCodecNext++;
      // A packet that cannot be read or decoded only loses its own picture.
      if (FFile.ReadChunk(chunks[FPacketChunks[p]], FChunk))
        FCodec->Send(FChunk.data(), FChunk.size(), FPacketChunks[p]);
      ++FPacketsDecoded;
    } else if (!FDraining) {
      FDraining = true;
      FCodec->Send(nullptr, 0);
    } else {
      FDrained = true;
    }
  }
  if (FHaveKept && FKeptTime <= frame) {
    if (!FShown)
      FShown = std::make_unique<TBitmap>();
    FShownOk = FCodec->ConvertKept(*FShown) && !FCodec->KeptDamaged();
    FShownTime = FKeptTime;
    FHaveKept = false;
  }
  return FShownTime >= 0 && FShownTime <= frame;
}

// Frames from..to (times) fall on no picture: right when each is a dropped
// frame, an empty chunk where a picture's release would be; after the last
// picture of the stream, as many as the empty chunks the stream's delay
// took up at its start.
bool AviFrameSource::GapOfDroppedFrames(int from, int to) const
{
  const auto& chunks = FFile.StreamAt(FStream).Chunks;
  const int count = static_cast<int>(chunks.size());
  for (int t = from; t <= to; ++t) {
    const int slot = t + FDelay;
    if (slot < count ? chunks[slot].Size != 0 : !(FDrained && t <= FLastTime + FLeadingGaps))
      return false;
  }
  return true;
}

AviFrameSource::Result AviFrameSource::DecodeCodec(int frame, TBitmap& out)
{
  if (FPacketChunks.empty())
    return Failed;
  FindKeys();
  if (FDelay < 0 && !FindDelay())
    return Failed;
  const int start = StartFor(frame, false);
  bool restarted = false;
  // Going on costs no more than starting again while the start lies behind.
  if (!FRunning || start < FStartKey || start > FCodecNext || frame < FShownTime ||
      (FShownTime < 0 && FLastTime >= frame && !(FHaveKept && FKeptTime <= frame))) {
    StartAt(start);
    restarted = true;
  }
  bool found = Step(frame);
  if (!found && !restarted) {
    StartAt(start);
    found = Step(frame);
  }
  // Decoding from the frame's own key frame gives only the pictures shown
  // from its picture on: a picture shown before it needs the run before.
  if (!found) {
    const int earlier = StartFor(frame, true);
    if (earlier < start) {
      StartAt(earlier);
      found = Step(frame);
    }
  }
  if (!found || !FShownOk || !GapOfDroppedFrames(FShownTime + 1, frame))
    return Failed;
  out.Assign(*FShown);
  return Ok;
}
