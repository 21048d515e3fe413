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
    if (s.Chunks[c].Size > 0) {
      if (s.Chunks[c].Key || FPacketChunks.empty())
        FKeys.push_back(static_cast<int>(FPacketChunks.size()));
      FPacketChunks.push_back(static_cast<int>(c));
    }
    FFramePlaces.push_back(static_cast<int>(FPacketChunks.size()) - 1);
  }
  FKeyPlaces.assign(FKeys.size(), -1);
  // A run of one packet has nothing to show before its key frame (every
  // frame of an intra-only codec).
  for (size_t k = 0; k < FKeys.size(); ++k) {
    const int end = k + 1 < FKeys.size() ? FKeys[k + 1] : static_cast<int>(FPacketChunks.size());
    if (end - FKeys[k] == 1)
      FKeyPlaces[k] = FKeys[k];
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
  const int place = FFramePlaces[index];
  if (place < 0)
    return Failed;
  try {
    switch (FKind) {
    case Rgb: return DecodeRgb(place, out);
    case Rle8: return DecodeRle8(place, out);
    default: break;
    }
    if (FHeldPicture && FHeldPlace == place) {
      out.Assign(*FHeldPicture);
      return Ok;
    }
    const Result result = DecodeCodec(place, out);
    // The next frame shows this picture again: keep it rather than decode the run again.
    if (result == Ok && index + 1 < static_cast<int>(FFramePlaces.size()) && FFramePlaces[index + 1] == place) {
      if (!FHeldPicture)
        FHeldPicture = std::make_unique<TBitmap>();
      FHeldPicture->Assign(out);
      FHeldPlace = place;
    }
    return result;
  } catch (const std::bad_alloc&) {
    FNextPacket = 0;
    FRunning = false;
    FHeldPicture.reset();
    FHeldPlace = -1;
    return NoMemory;
  }
}

int AviFrameSource::KeyPacketAtOrBefore(int packet) const { return FKeys[RunOf(packet)]; }

int AviFrameSource::RunOf(int packet) const
{
  return static_cast<int>(std::upper_bound(FKeys.begin(), FKeys.end(), packet) - FKeys.begin()) - 1;
}

void AviFrameSource::PaletteToRgb(const uint8_t* indices, TBitmap& out) const
{
  for (int y = 0; y < FHeight; ++y) {
    const uint8_t* src = indices + static_cast<size_t>(FTopDown ? y : FHeight - 1 - y) * FWidth;
    uint8_t* dst = out.ScanLine(y);
    for (int x = 0; x < FWidth; ++x) {
      const uint32_t c = FPalette[src[x]];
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
  out.SetPixelFormat(pf24bit);
  out.SetSize(FWidth, FHeight);
  for (int y = 0; y < FHeight; ++y) {
    const uint8_t* src = FChunk.data() + stride * (FTopDown ? y : FHeight - 1 - y);
    uint8_t* dst = out.ScanLine(y);
    for (int x = 0; x < FWidth; ++x) {
      uint32_t c;
      switch (FBitCount) {
      case 1: c = FPalette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
      case 4: c = FPalette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
      case 8: c = FPalette[src[x]]; break;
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
  out.SetPixelFormat(pf24bit);
  out.SetSize(FWidth, FHeight);
  PaletteToRgb(FIndices.data(), out);
  return Ok;
}

namespace {
constexpr int kNotShown = -1;
constexpr int kTimingDiffers = -2;
} // namespace

AviFrameSource::Result AviFrameSource::DecodeCodec(int place, TBitmap& out)
{
  const int run = RunOf(place);
  if (!CanGoOnTo(place, run))
    StartRun(run, run > 0 && FKeyPlaces[run] > place ? AfterRunBefore : AtKey);
  const auto& chunks = FFile.StreamAt(FStream).Chunks;
  const int packets = static_cast<int>(FPacketChunks.size());
  for (;;) {
    int64_t stamp = -1, trigger = -1;
    const int got = FCodec->Next(stamp, trigger);
    if (got < 0) {
      FRunning = false; // at the end, or the decoder broke down: start afresh next time
      return Failed;
    }
    if (got > 0) {
      const int at = stamp >= 0 && stamp < packets ? PlaceOf(static_cast<int>(stamp), trigger) : kNotShown;
      if (at == place)
        return FCodec->Convert(out) ? Ok : Failed;
      if (at == kTimingDiffers) {
        StartRun(run, AfterRunBeforeInFull);
      } else if (FNextPlace > place) {
        // Gone by without a picture for the place. Started at its run's key
        // frame, it may be shown before the key frame: go through the run before.
        if (!(FFromKey && run == FFirstRun && run > 0))
          return Failed;
        StartRun(run, AfterRunBefore);
      }
      continue;
    }
    if (FCodecNext < packets) {
      const int p = FCodecNext++;
      FCodec->SkipUnreferenced(p < FSkipUntil);
      // A packet that cannot be read or decoded only loses its own picture.
      if (FFile.ReadChunk(chunks[FPacketChunks[p]], FChunk))
        FCodec->Send(FChunk.data(), FChunk.size(), p);
      ++FPacketsDecoded;
    } else if (!FDraining) {
      FDraining = true;
      FCodec->Send(nullptr, 0);
    } else {
      FRunning = false;
      return Failed;
    }
  }
}

// Going on costs no more than starting again while the place lies ahead in
// the run reached or in the next one.
bool AviFrameSource::CanGoOnTo(int place, int run) const
{
  if (!FRunning || run < FFirstRun || place < FNextPlace)
    return false;
  const int sent = FCodecNext > 0 ? RunOf(FCodecNext - 1) : 0;
  return run <= sent + 1;
}

void AviFrameSource::StartRun(int run, Start start)
{
  FCodec->Reset();
  FRunning = true;
  FDraining = false;
  FFirstRun = run;
  FSeenKey = false;
  FPlaced = false;
  FNextPlace = FKeys[run];
  if (run > 0 && start != AtKey) {
    // Skipping the pictures nothing refers to makes the run before cheap,
    // but may change when the decoder lets pictures out: the first run's
    // places are checked against their count, and on a difference the run
    // before is decoded in full.
    FCodecNext = FKeys[run - 1];
    FFromKey = false;
    FSkipUntil = start == AfterRunBefore ? FKeys[run] : 0;
    FCheckPlace = start == AfterRunBefore ? FKeys[run] : -1;
  } else {
    FCodecNext = FKeys[run];
    FFromKey = run > 0;
    FSkipUntil = 0;
    FCheckPlace = -1;
  }
}

// The place of the picture of a packet just let out, kNotShown when it is
// not to be shown from this decoder, kTimingDiffers when skipping changed
// the decoder's timing. When a picture's place by its timing differs from
// the place after the last one, a picture before it is missing (one the
// decoder could not make, or one it could not let out in time because the
// picture after it is missing): its place is in doubt, so it is not shown,
// and the places up to it stay empty.
int AviFrameSource::PlaceOf(int packet, int64_t trigger)
{
  const int run = RunOf(packet);
  if (run < FFirstRun)
    return kNotShown;
  if (FFromKey && !FSeenKey) {
    if (run == FFirstRun && packet != FKeys[run])
      return kNotShown; // shown before the key frame, decoded without the run before
    FSeenKey = true; // (or the key picture never came, and the run is over)
  }
  const int counted = FNextPlace;
  const int timed = trigger >= 0 ? static_cast<int>(std::max<int64_t>(trigger - FCodec->Delay(), 0)) : counted;
  if (FCheckPlace >= 0) {
    if (run == FFirstRun && timed != FCheckPlace++)
      return kTimingDiffers;
    if (run > FFirstRun)
      FCheckPlace = -1;
  }
  // The first picture of a start sets the count (pictures before it may
  // have been left out on purpose).
  const bool first = !FPlaced;
  FPlaced = true;
  FNextPlace = std::max(counted, timed) + 1;
  if (!first && timed != counted)
    return kNotShown;
  if (packet == FKeys[run])
    FKeyPlaces[run] = timed;
  return timed;
}
