/*
 * Writes an AVI file of one RIFF, chunk data first and headers last. Once streams are added, the
 * first WriteChunk calls Start, which reserves a zeroed header area; chunks are then appended at
 * FEnd, noted in FIndex and counted in their stream's totals. Finish puts the index at FEnd and
 * goes back to fill the reserved area from those totals. The area's size is fixed at Start, so
 * formats should be set before the first chunk.
 */
#include "platform/AviContainer.h"

#include "platform/RiffReader.h"

#include <algorithm>
#include <cstring>

namespace {

class Bytes {
public:
  void U8(uint8_t v) { FData.push_back(v); }
  void U16(uint16_t v)
  {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v)
  {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Append(const std::vector<uint8_t>& bytes) { FData.insert(FData.end(), bytes.begin(), bytes.end()); }
  // Starts a chunk and returns where its size goes.
  size_t Open(uint32_t id)
  {
    U32(id);
    // Close fills this in. The caller keeps a position, not a pointer, because the vector may move
    // as it grows.
    U32(0);
    return FData.size() - 4;
  }
  void Close(size_t sizeAt)
  {
    if (FData.size() & 1)
      U8(0);
    // The size leaves out the id and the size field: avih's size field is at 16 and its body ends
    // at 76, so 76 - 16 - 4 = 56.
    const uint32_t size = static_cast<uint32_t>(FData.size() - sizeAt - 4);
    for (int i = 0; i < 4; ++i)
      FData[sizeAt + i] = static_cast<uint8_t>(size >> (8 * i));
  }
  std::vector<uint8_t>& Data() { return FData; }

private:
  std::vector<uint8_t> FData;
};

constexpr uint32_t kRiff = MakeFourCC('R', 'I', 'F', 'F');
constexpr uint32_t kList = MakeFourCC('L', 'I', 'S', 'T');
constexpr uint32_t kVids = MakeFourCC('v', 'i', 'd', 's');
constexpr uint32_t kAuds = MakeFourCC('a', 'u', 'd', 's');
constexpr uint32_t kAvihFlags = 0x10; // AVIF_HASINDEX

} // namespace

AviContainer::AviContainer(TStream& stream, uint64_t riffLimit) : FStream(stream), FRiffLimit(riffLimit)
{
  FEnd = FMoviOffset + 12;
}

bool AviContainer::Start()
{
  // RIFF header, header list as known now, room for the list of one more
  // stream and the JUNK chunk's header, in whole steps of the least room.
  constexpr int64_t kOneMoreStream = 256;
  const int64_t needed = 12 + static_cast<int64_t>(HeaderList().size()) + kOneMoreStream + 8;
  // Rounds up to a whole step: if the step were 2048, 2100 needed bytes would give 4096.
  FMoviOffset = (std::max(needed, MinHeaderRoom) + MinHeaderRoom - 1) / MinHeaderRoom * MinHeaderRoom;
  FEnd = FMoviOffset + 12;
  // Until Finish the header area holds zeros; the file is only valid once finished.
  std::vector<uint8_t> head(static_cast<size_t>(FMoviOffset + 12), 0);
  if (!WriteAt(0, head))
    return false;
  FStarted = true;
  return true;
}

int AviContainer::AddStream(const AVISTREAMHEADER& header)
{
  FStreams.push_back(Stream{header, {}, 0});
  // WriteChunk counts the length up from zero, whatever the caller's header held.
  FStreams.back().Header.dwLength = 0;
  return static_cast<int>(FStreams.size()) - 1;
}

void AviContainer::SetFormat(int stream, std::vector<uint8_t> format)
{
  FStreams[stream].Format = std::move(format);
}

uint32_t AviContainer::ChunkId(int stream) const
{
  // Two decimal digits, so this holds for streams 0 to 99: video stream 0 gives "00db", audio
  // stream 1 "01wb".
  const char tens = static_cast<char>('0' + stream / 10);
  const char ones = static_cast<char>('0' + stream % 10);
  if (FStreams[stream].Header.fccType == kAuds)
    return MakeFourCC(tens, ones, 'w', 'b');
  return MakeFourCC(tens, ones, 'd', 'b');
}

bool AviContainer::WriteAt(int64_t offset, const std::vector<uint8_t>& bytes)
{
  if (FStream.Seek(offset, soFromBeginning) != offset)
    return false;
  return FStream.Write(bytes.data(), static_cast<int64_t>(bytes.size())) == static_cast<int64_t>(bytes.size());
}

bool AviContainer::WriteChunk(int stream, const void* data, uint32_t size, uint32_t length, uint32_t flags)
{
  if (!FStarted && !Start())
    return false;
  if (!Fits(size)) {
    // Tells a full file from a write error. Nothing has been written yet, so the file can still be
    // finished.
    FLimitReached = true;
    return false;
  }
  // Only FEnd counts the pad byte: a 5-byte chunk is recorded as 5 and moves FEnd by 8 + 6 = 14.
  const uint64_t padded = size + (size & 1u);
  uint8_t header[8];
  const uint32_t id = ChunkId(stream);
  std::memcpy(header, &id, 4);
  std::memcpy(header + 4, &size, 4);
  if (FStream.Seek(FEnd, soFromBeginning) != FEnd || FStream.Write(header, 8) != 8 ||
      FStream.Write(data, size) != static_cast<int64_t>(size))
    return false;
  if (size & 1u) {
    const uint8_t pad = 0;
    if (FStream.Write(&pad, 1) != 1)
      return false;
  }
  // Index offsets count from the "movi" form type.
  FIndex.push_back({id, flags, static_cast<uint32_t>(FEnd - (FMoviOffset + 8)), size});
  // Reached only after a complete write; after a failed one, the next write at FEnd goes over the
  // partial bytes.
  FEnd += static_cast<int64_t>(8 + padded);
  Stream& s = FStreams[stream];
  s.Header.dwLength += length;
  s.MaxChunk = std::max(s.MaxChunk, size);
  return true;
}

bool AviContainer::Fits(uint32_t size) const
{
  // The RIFF must still hold this chunk, its index entry and the index of
  // every chunk before it once the file is finished.
  const uint64_t padded = size + (size & 1u);
  // The last 8 are the RIFF's own id and size, which its size leaves out. With FEnd 2060, no
  // earlier chunk and 5 bytes: 2060 + 8 + 6 + 8 + 16 - 8 = 2090, the same figure Finish then
  // tests.
  const uint64_t riffAfter = static_cast<uint64_t>(FEnd) + 8 + padded + 8 + 16 * (FIndex.size() + 1) - 8;
  return riffAfter <= FRiffLimit;
}

// Called by Start to measure and by Finish to write. The totals change values but not the length,
// which depends only on the streams and their formats.
std::vector<uint8_t> AviContainer::HeaderList() const
{
  Bytes b;
  const size_t hdrl = b.Open(kList);
  b.U32(MakeFourCC('h', 'd', 'r', 'l'));
  const Stream* video = nullptr;
  uint32_t suggested = 0;
  uint64_t bytesPerSec = 0;
  for (const Stream& s : FStreams) {
    if (s.Header.fccType == kVids && !video)
      video = &s;
    suggested = std::max({suggested, s.MaxChunk, s.Header.dwSuggestedBufferSize});
    if (s.Header.dwScale == 0)
      continue;
    // A sample size of 0 means samples vary, so the largest chunk stands for each: 60000 bytes at
    // 25 / 1 give 1500000 a second.
    const uint64_t perSample = s.Header.dwSampleSize ? s.Header.dwSampleSize : s.MaxChunk;
    bytesPerSec += perSample * s.Header.dwRate / s.Header.dwScale;
  }
  const size_t avih = b.Open(MakeFourCC('a', 'v', 'i', 'h'));
  uint32_t usPerFrame = 0;
  // Rate 30000 and scale 1001 give 33366. The product is 64-bit because a scale above 4294 would
  // overflow 32 bits.
  if (video && video->Header.dwRate)
    usPerFrame = static_cast<uint32_t>(static_cast<uint64_t>(video->Header.dwScale) * 1000000 / video->Header.dwRate);
  b.U32(usPerFrame);
  b.U32(static_cast<uint32_t>(std::min<uint64_t>(bytesPerSec, 0xFFFFFFFF)));
  b.U32(0);
  b.U32(kAvihFlags);
  b.U32(video ? video->Header.dwLength : 0);
  b.U32(0);
  b.U32(static_cast<uint32_t>(FStreams.size()));
  b.U32(suggested);
  b.U32(video ? static_cast<uint32_t>(video->Header.rcFrame[2]) : 0);
  b.U32(video ? static_cast<uint32_t>(video->Header.rcFrame[3]) : 0);
  for (int i = 0; i < 4; ++i)
    b.U32(0);
  b.Close(avih);
  for (const Stream& s : FStreams) {
    const size_t strl = b.Open(kList);
    b.U32(MakeFourCC('s', 't', 'r', 'l'));
    const size_t strh = b.Open(MakeFourCC('s', 't', 'r', 'h'));
    const AVISTREAMHEADER& h = s.Header;
    b.U32(h.fccType);
    b.U32(h.fccHandler);
    b.U32(h.dwFlags);
    b.U16(h.wPriority);
    b.U16(h.wLanguage);
    b.U32(h.dwInitialFrames);
    b.U32(h.dwScale);
    b.U32(h.dwRate);
    b.U32(h.dwStart);
    b.U32(h.dwLength);
    b.U32(h.dwSuggestedBufferSize);
    b.U32(h.dwQuality);
    b.U32(h.dwSampleSize);
    for (int16_t v : h.rcFrame)
      b.U16(static_cast<uint16_t>(v));
    b.Close(strh);
    const size_t strf = b.Open(MakeFourCC('s', 't', 'r', 'f'));
    b.Append(s.Format);
    b.Close(strf);
    b.Close(strl);
  }
  b.Close(hdrl);
  return std::move(b.Data());
}

bool AviContainer::Finish()
{
  // Lets a file without chunks be finished too.
  if (!FStarted && !Start())
    return false;
  // The index behind the "movi" list.
  Bytes idx;
  const size_t idx1 = idx.Open(MakeFourCC('i', 'd', 'x', '1'));
  for (const IndexEntry& e : FIndex) {
    idx.U32(e.ChunkId);
    idx.U32(e.Flags);
    // The first chunk's offset is 4, just behind the "movi" form type.
    idx.U32(e.Offset);
    idx.U32(e.Size);
  }
  idx.Close(idx1);
  const uint64_t fileEnd = static_cast<uint64_t>(FEnd) + idx.Data().size();
  if (fileEnd - 8 > FRiffLimit) {
    FLimitReached = true;
    return false;
  }
  if (!WriteAt(FEnd, idx.Data()))
    return false;

  // The start: RIFF header, header list, a JUNK chunk up to the "movi" list.
  Bytes head;
  head.U32(kRiff);
  head.U32(static_cast<uint32_t>(fileEnd - 8));
  head.U32(MakeFourCC('A', 'V', 'I', ' '));
  head.Append(HeaderList());
  const int64_t used = static_cast<int64_t>(head.Data().size());
  // Fails when streams or formats added after Start outgrew the room; the JUNK header's 8 bytes
  // must fit as well.
  if (used + 8 > FMoviOffset)
    return false;
  head.U32(MakeFourCC('J', 'U', 'N', 'K'));
  // With the list at 2048 and 500 bytes used, the filler is 1540 bytes.
  head.U32(static_cast<uint32_t>(FMoviOffset - used - 8));
  head.Data().resize(static_cast<size_t>(FMoviOffset), 0);
  head.U32(kList);
  head.U32(static_cast<uint32_t>(FEnd - (FMoviOffset + 8)));
  head.U32(MakeFourCC('m', 'o', 'v', 'i'));
  // These bytes end at FMoviOffset + 12, where the first chunk begins, so no chunk data is
  // overwritten.
  return WriteAt(0, head.Data());
}
