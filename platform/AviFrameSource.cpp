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
    FFramePackets.push_back(static_cast<int>(FPacketChunks.size()) - 1);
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
  if (index < 0 || index >= static_cast<int>(FFramePackets.size()) || FFramePackets[index] < 0)
    return Failed;
  try {
    const int packet = FFramePackets[index];
    switch (FKind) {
    case Rgb: return DecodeRgb(packet, out);
    case Rle8: return DecodeRle8(packet, out);
    default: return DecodeCodec(packet, out);
    }
  } catch (const std::bad_alloc&) {
    FNextPacket = FNextOutput = 0;
    return NoMemory;
  }
}

int AviFrameSource::KeyPacketAtOrBefore(int packet) const
{
  const auto& chunks = FFile.StreamAt(FStream).Chunks;
  for (int p = packet; p > 0; --p)
    if (chunks[FPacketChunks[p]].Key)
      return p;
  return 0;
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

AviFrameSource::Result AviFrameSource::DecodeCodec(int packet, TBitmap& out)
{
  const auto& chunks = FFile.StreamAt(FStream).Chunks;
  const int key = KeyPacketAtOrBefore(packet);
  if (!(FNextOutput > key && FNextOutput <= packet) || FDraining) {
    FCodec->Reset();
    FNextPacket = FNextOutput = key;
    FDraining = false;
  }
  const int packets = static_cast<int>(FPacketChunks.size());
  while (FNextOutput <= packet) {
    const int got = FCodec->Receive(FNextOutput == packet ? &out : nullptr);
    if (got > 0) {
      if (FNextOutput++ == packet)
        return Ok;
      continue;
    }
    bool sent = false;
    if (got == 0 && FNextPacket < packets) {
      sent =
          FFile.ReadChunk(chunks[FPacketChunks[FNextPacket++]], FChunk) && FCodec->Send(FChunk.data(), FChunk.size());
    } else if (got == 0 && !FDraining) {
      FDraining = true;
      sent = FCodec->Send(nullptr, 0);
    }
    if (!sent) {
      FDraining = true; // start afresh next time
      return Failed;
    }
  }
  return Failed;
}
