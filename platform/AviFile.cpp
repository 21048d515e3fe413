#include "platform/AviFile.h"

#include "platform/AviOpenDml.h"
#include "platform/BmpFormat.h"
#include "platform/RiffReader.h"

#include <algorithm>
#include <cstring>

using BmpFormat::GetI32;
using BmpFormat::GetU16;
using BmpFormat::GetU32;

namespace {

constexpr uint32_t kList = MakeFourCC('L', 'I', 'S', 'T');
constexpr uint32_t kRec = MakeFourCC('r', 'e', 'c', ' ');
constexpr uint32_t kMovi = MakeFourCC('m', 'o', 'v', 'i');
constexpr uint32_t kIdx1 = MakeFourCC('i', 'd', 'x', '1');
constexpr uint32_t kRiff = MakeFourCC('R', 'I', 'F', 'F');
// Headers and formats are small; anything stated larger is cut to this.
constexpr uint32_t kMaxHeaderChunk = 1 << 16;
// A chunk walk never goes deeper than real files nest their lists.
constexpr int kMaxDepth = 4;

// The stream number of a data chunk id such as "00dc"; -1 for other ids.
int StreamOfChunk(uint32_t id)
{
  const int hi = static_cast<int>(id & 0xFF) - '0';
  const int lo = static_cast<int>((id >> 8) & 0xFF) - '0';
  if (hi < 0 || hi > 9 || lo < 0 || lo > 9)
    return -1;
  // Palette changes ("pc") carry no picture.
  if (((id >> 16) & 0xFF) == 'p' && ((id >> 24) & 0xFF) == 'c')
    return -1;
  return hi * 10 + lo;
}

// An uncompressed or RLE8 stream of up to 8 bits a pixel: its pictures
// go through a palette, which "##pc" chunks may change.
bool HasPalette(const AviFile::Stream& s)
{
  if (s.Format.size() < 20 || GetU16(s.Format.data() + 14) > 8)
    return false;
  const uint32_t compression = GetU32(s.Format.data() + 16);
  return compression == BmpFormat::BI_RGB || compression == BmpFormat::BI_RLE8;
}

void CopyName(char* out, size_t capacity, const std::string& name)
{
  const size_t n = std::min(capacity - 1, name.size());
  std::memcpy(out, name.data(), n);
  out[n] = 0;
}

} // namespace

AviFile::AviFile() = default;
AviFile::~AviFile() = default;

bool AviFile::ReadAt(int64_t offset, void* buffer, int64_t count)
{
  return offset >= 0 && offset + count <= FRiff->FileSize() && FRiff->Seek(offset) == 0 &&
         FRiff->Read(buffer, count) == count;
}

AviFile::OpenResult AviFile::Open(const QString& fileName)
{
  FStreams.clear();
  FSuperIndexes.clear();
  FMovi.clear();
  FOdmlTotalFrames = 0;
  FRiff = RiffReader::Open(fileName);
  if (!FRiff)
    return CannotOpen;
  RiffChunk riff;
  if (FRiff->DescendRiff(riff) != 0 || riff.FormType != MakeFourCC('A', 'V', 'I', ' '))
    return NotAvi;
  // A writer stopped before it filled in its sizes leaves 0 (or more than
  // the file holds): the part runs to the end of the file.
  const int64_t end = riff.Size == 0 ? FRiff->FileSize() : std::min(riff.End(), FRiff->FileSize());
  int64_t moviBegin = -1, moviEnd = -1, idxBegin = -1, idxEnd = -1;
  bool header = false;
  for (int64_t pos = riff.DataOffset + 4; pos + 8 <= end;) {
    uint8_t h[12];
    if (!ReadAt(pos, h, 8))
      break;
    const uint32_t id = GetU32(h), size = GetU32(h + 4);
    const int64_t data = pos + 8;
    const uint32_t form = id == kList && ReadAt(data, h + 8, 4) ? GetU32(h + 8) : 0;
    // An unfilled "movi" size: the list holds the rest of the part.
    const int64_t dataEnd = form == kMovi && size == 0 ? end : std::min<int64_t>(data + size, end);
    if (form == MakeFourCC('h', 'd', 'r', 'l') && !header) {
      ReadHeaderList(data + 4, dataEnd);
      header = true;
    } else if (form == kMovi && moviBegin < 0) {
      moviBegin = data;
      moviEnd = dataEnd;
    } else if (id == kIdx1 && idxBegin < 0) {
      idxBegin = data;
      idxEnd = dataEnd;
    }
    pos = std::max<int64_t>(data + size + (size & 1), dataEnd);
  }
  if (!header)
    return NoHeader;
  if (moviBegin >= 0)
    FMovi.push_back({moviBegin, moviEnd});
  FindLaterParts(end);
  // An index is taken only when every entry points at a chunk of its
  // stream and size and no chunk of data follows the last one it lists in
  // any "movi" list; a missing, short or wrong index (or a cut file) is
  // replaced by a walk through the data. "idx1" covers the first part only.
  FIndexed = false;
  if (std::any_of(FSuperIndexes.begin(), FSuperIndexes.end(), [](const auto& x) { return !x.empty(); })) {
    FIndexed = ReadStandardIndexes() && IndexMatchesChunks();
    if (!FIndexed)
      ClearChunks();
    // Standard indexes list pictures only: a stream with a palette finds
    // its changes in the data itself.
    else if (std::any_of(FStreams.begin(), FStreams.end(), [](const Stream& s) { return HasPalette(s); }))
      for (const Range& movi : FMovi)
        ScanMovi(movi.Begin + 4, movi.End, 0, true);
  }
  if (!FIndexed && FMovi.size() == 1 && idxBegin >= 0) {
    FIndexed = ReadIndex(moviBegin, idxBegin, idxEnd) && IndexMatchesChunks();
    if (!FIndexed)
      ClearChunks();
    // The palette changes, too, come from the data: an index entry names a
    // place, the chunk there has to say it is one.
    else if (std::any_of(FStreams.begin(), FStreams.end(), [](const Stream& s) { return HasPalette(s); }))
      ScanMovi(FMovi.front().Begin + 4, FMovi.front().End, 0, true);
  }
  if (!FIndexed)
    for (const Range& movi : FMovi)
      ScanMovi(movi.Begin + 4, movi.End, 0, false);
  return Ok;
}

void AviFile::ClearChunks()
{
  for (Stream& s : FStreams) {
    s.Chunks.clear();
    s.PaletteChanges.clear();
  }
}

// The "AVIX" parts that follow the first RIFF, each holding a "movi" list;
// the walk ends at the end of the file or at anything that is not a RIFF part.
void AviFile::FindLaterParts(int64_t firstEnd)
{
  const int64_t fileSize = FRiff->FileSize();
  for (int64_t pos = firstEnd + (firstEnd & 1); pos + 12 <= fileSize;) {
    uint8_t h[12];
    if (!ReadAt(pos, h, 12) || GetU32(h) != kRiff)
      return;
    // An unfilled size (0): the part runs to the end of the file.
    const int64_t size = GetU32(h + 4) == 0 ? fileSize - pos - 8 : GetU32(h + 4);
    const int64_t end = std::min(pos + 8 + size, fileSize);
    if (GetU32(h + 8) == MakeFourCC('A', 'V', 'I', 'X')) {
      for (int64_t c = pos + 12; c + 12 <= end;) {
        uint8_t l[12];
        if (!ReadAt(c, l, 12))
          break;
        const int64_t stated = GetU32(l + 4);
        const bool movi = GetU32(l) == kList && GetU32(l + 8) == kMovi;
        const int64_t listSize = movi && stated == 0 ? end - c - 8 : stated;
        if (movi) {
          FMovi.push_back({c + 8, std::min(c + 8 + listSize, end)});
          break;
        }
        c += 8 + listSize + (listSize & 1);
      }
    }
    pos += 8 + size + (size & 1);
  }
}

void AviFile::ReadHeaderList(int64_t begin, int64_t end)
{
  for (int64_t pos = begin; pos + 8 <= end;) {
    uint8_t h[12];
    if (!ReadAt(pos, h, 8))
      return;
    const uint32_t id = GetU32(h), size = GetU32(h + 4);
    const int64_t data = pos + 8, dataEnd = std::min<int64_t>(data + size, end);
    if (id == MakeFourCC('a', 'v', 'i', 'h')) {
      uint8_t a[56] = {};
      ReadAt(data, a, std::min<int64_t>(dataEnd - data, sizeof a));
      FMicroSecPerFrame = GetU32(a);
      FMaxBytesPerSec = GetU32(a + 4);
      FFlags = GetU32(a + 12);
      FTotalFrames = GetU32(a + 16);
      FSuggestedBufferSize = GetU32(a + 28);
      FWidth = GetU32(a + 32);
      FHeight = GetU32(a + 36);
    } else if (id == kList && ReadAt(data, h + 8, 4) && GetU32(h + 8) == MakeFourCC('s', 't', 'r', 'l') &&
               StreamCount() < MaxStreams) {
      ReadStreamList(data + 4, dataEnd);
    } else if (id == kList && ReadAt(data, h + 8, 4) && GetU32(h + 8) == MakeFourCC('o', 'd', 'm', 'l')) {
      // The extended header: the frames of all parts, where the main
      // header counts those of the first part only.
      uint8_t d[12];
      if (data + 16 <= dataEnd && ReadAt(data + 4, d, 12) && GetU32(d) == MakeFourCC('d', 'm', 'l', 'h') &&
          GetU32(d + 4) >= 4)
        FOdmlTotalFrames = GetU32(d + 8);
    }
    pos = data + size + (size & 1);
  }
}

void AviFile::ReadStreamList(int64_t begin, int64_t end)
{
  Stream s;
  std::vector<uint8_t> superIndex;
  for (int64_t pos = begin; pos + 8 <= end;) {
    uint8_t h[8];
    if (!ReadAt(pos, h, 8))
      break;
    const uint32_t id = GetU32(h), size = GetU32(h + 4);
    const int64_t data = pos + 8;
    const int64_t avail = std::clamp<int64_t>(std::min<int64_t>(data + size, end) - data, 0, kMaxHeaderChunk);
    if (id == MakeFourCC('s', 't', 'r', 'h')) {
      // A short header reads as zeros where it stops.
      uint8_t b[56] = {};
      ReadAt(data, b, std::min<int64_t>(avail, sizeof b));
      AVISTREAMHEADER& x = s.Header;
      x.fccType = GetU32(b);
      x.fccHandler = GetU32(b + 4);
      x.dwFlags = GetU32(b + 8);
      x.wPriority = GetU16(b + 12);
      x.wLanguage = GetU16(b + 14);
      x.dwInitialFrames = GetU32(b + 16);
      x.dwScale = GetU32(b + 20);
      x.dwRate = GetU32(b + 24);
      x.dwStart = GetU32(b + 28);
      x.dwLength = GetU32(b + 32);
      x.dwSuggestedBufferSize = GetU32(b + 36);
      x.dwQuality = GetU32(b + 40);
      x.dwSampleSize = GetU32(b + 44);
      for (int i = 0; i < 4; ++i)
        x.rcFrame[i] = static_cast<int16_t>(GetU16(b + 48 + 2 * i));
    } else if (id == MakeFourCC('s', 't', 'r', 'f')) {
      s.Format.resize(static_cast<size_t>(avail));
      if (!ReadAt(data, s.Format.data(), avail))
        s.Format.clear();
    } else if (id == MakeFourCC('i', 'n', 'd', 'x')) {
      superIndex.resize(static_cast<size_t>(avail));
      if (!ReadAt(data, superIndex.data(), avail))
        superIndex.clear();
    } else if (id == MakeFourCC('s', 't', 'r', 'n')) {
      std::string name(static_cast<size_t>(std::min<int64_t>(avail, 256)), '\0');
      if (ReadAt(data, name.data(), static_cast<int64_t>(name.size())))
        s.Name = name.c_str();
    }
    pos = data + size + (size & 1);
  }
  FStreams.push_back(std::move(s));
  FSuperIndexes.push_back(std::move(superIndex));
}

// With chunksKnown the stream's chunks are all listed already (in file
// order): the change applies from the first of them past it.
void AviFile::AddPaletteChange(uint32_t id, int64_t offset, uint32_t size, bool chunksKnown)
{
  const int hi = static_cast<int>(id & 0xFF) - '0', lo = static_cast<int>((id >> 8) & 0xFF) - '0';
  if (hi < 0 || hi > 9 || lo < 0 || lo > 9 || ((id >> 16) & 0xFF) != 'p' || ((id >> 24) & 0xFF) != 'c')
    return;
  const int stream = hi * 10 + lo;
  // Only a stream drawn through a palette has one to change, and a change
  // holds its header and the entries it states, within the 256 (checked
  // before anything is kept, so a file cannot ask for more than it holds).
  if (stream >= StreamCount() || !HasPalette(FStreams[stream]) || size < 4 || size > 4 + 4 * 256 ||
      offset < 0 || offset + int64_t{size} > FRiff->FileSize())
    return;
  uint8_t head[4];
  if (!ReadAt(offset, head, 4))
    return;
  const uint32_t entries = head[1] ? head[1] : 256;
  if (size < 4 + 4 * entries || head[0] + entries > 256)
    return;
  const std::vector<AviChunkRef>& chunks = FStreams[stream].Chunks;
  Stream::PaletteChange change;
  change.FromChunk = chunksKnown ? static_cast<size_t>(std::lower_bound(chunks.begin(), chunks.end(), offset,
                                                                        [](const AviChunkRef& c, int64_t at) {
                                                                          return c.Offset < at;
                                                                        }) -
                                                       chunks.begin())
                                 : chunks.size();
  change.Data.resize(size);
  if (ReadAt(offset, change.Data.data(), size))
    FStreams[stream].PaletteChanges.push_back(std::move(change));
}

bool AviFile::IndexMatchesChunks()
{
  // The end of the last chunk listed in each "movi" list.
  std::vector<int64_t> last(FMovi.size(), -1);
  for (int s = 0; s < StreamCount(); ++s) {
    for (const AviChunkRef& c : FStreams[s].Chunks) {
      uint8_t h[8];
      if (!ReadAt(c.Offset - 8, h, 8) || StreamOfChunk(GetU32(h)) != s || GetU32(h + 4) != c.Size)
        return false;
      const auto after = std::upper_bound(FMovi.begin(), FMovi.end(), c.Offset,
                                          [](int64_t offset, const Range& m) { return offset < m.Begin; });
      if (after != FMovi.begin() && c.Offset < std::prev(after)->End) {
        int64_t& end = last[static_cast<size_t>(after - FMovi.begin() - 1)];
        end = std::max<int64_t>(end, c.Offset + c.Size + (c.Size & 1));
      }
    }
  }
  // A chunk of data after the last one listed (or in a list with none
  // listed): the index stops short.
  for (size_t m = 0; m < FMovi.size(); ++m) {
    const int64_t at = last[m] >= 0 ? last[m] : FMovi[m].Begin + 4;
    uint8_t h[8];
    if (at + 8 <= FMovi[m].End && ReadAt(at, h, 8) && (StreamOfChunk(GetU32(h)) >= 0 || GetU32(h) == kList))
      return false;
  }
  return true;
}

// The chunks of every stream from the standard indexes its super index
// lists. Each stream must have one, and its chunks must follow each other
// in the file without overlapping (which also stops an index listed twice).
bool AviFile::ReadStandardIndexes()
{
  const auto readAt = [this](int64_t offset, void* buffer, int64_t count) { return ReadAt(offset, buffer, count); };
  std::vector<AviOpenDml::IndexPlace> places;
  std::vector<AviOpenDml::Entry> entries;
  for (int s = 0; s < StreamCount(); ++s) {
    if (!AviOpenDml::ReadSuperIndex(FSuperIndexes[static_cast<size_t>(s)], places))
      return false;
    int64_t free = 0;
    for (const AviOpenDml::IndexPlace& place : places) {
      if (!AviOpenDml::ReadStandardIndex(readAt, FRiff->FileSize(), place, s, entries))
        return false;
      for (const AviOpenDml::Entry& e : entries) {
        if (e.Offset < free + 8)
          return false;
        free = e.Offset + e.Size + (e.Size & 1);
        FStreams[static_cast<size_t>(s)].Chunks.push_back({e.Offset, e.Size, e.Key});
      }
    }
  }
  return std::any_of(FStreams.begin(), FStreams.end(), [](const Stream& s) { return !s.Chunks.empty(); });
}

bool AviFile::AddChunk(uint32_t id, int64_t offset, uint32_t size, bool key)
{
  const int stream = StreamOfChunk(id);
  if (stream < 0 || stream >= StreamCount())
    return true; // not a chunk of a stream here: nothing to take
  if (offset < 0 || offset + int64_t{size} > FRiff->FileSize())
    return false;
  FStreams[stream].Chunks.push_back({offset, size, key});
  return true;
}

bool AviFile::ReadIndex(int64_t moviStart, int64_t idxBegin, int64_t idxEnd)
{
  const int64_t count = (idxEnd - idxBegin) / 16;
  if (count <= 0)
    return false;
  std::vector<uint8_t> index(static_cast<size_t>(count) * 16);
  if (!ReadAt(idxBegin, index.data(), static_cast<int64_t>(index.size())))
    return false;
  // Offsets count from the "movi" form type, or (some writers) from the file start.
  int64_t base = moviStart;
  const int64_t first = GetU32(index.data() + 8);
  if (first >= moviStart)
    base = 0;
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* e = index.data() + i * 16;
    const uint32_t id = GetU32(e);
    if (id == kRec)
      continue;
    // The entry points at the chunk header; the data follows it. An entry
    // whose chunk lies past the end makes the whole index suspect: taking
    // the rest would give every later frame its neighbour's picture.
    if (!AddChunk(id, base + GetU32(e + 8) + 8, GetU32(e + 12), (GetU32(e + 4) & AVIIF_KEYFRAME) != 0))
      return false;
  }
  return std::any_of(FStreams.begin(), FStreams.end(), [](const Stream& s) { return !s.Chunks.empty(); });
}

// Every chunk of the data from begin to end, into its stream; with
// chunksKnown (they came from an index) only the palette changes.
void AviFile::ScanMovi(int64_t begin, int64_t end, int depth, bool chunksKnown)
{
  for (int64_t pos = begin; pos + 8 <= end;) {
    uint8_t h[12];
    if (!ReadAt(pos, h, 8))
      return;
    const uint32_t id = GetU32(h), size = GetU32(h + 4);
    const int64_t data = pos + 8;
    if (id == kList) {
      if (depth < kMaxDepth && ReadAt(data, h + 8, 4) && GetU32(h + 8) == kRec)
        ScanMovi(data + 4, std::min<int64_t>(data + size, end), depth + 1, chunksKnown);
    } else if (chunksKnown) {
      AddPaletteChange(id, data, size, true);
    } else {
      // Without an index every chunk counts as a key frame until the
      // reader asks the bitstream.
      AddPaletteChange(id, data, size, false);
      AddChunk(id, data, size, true);
    }
    pos = data + size + (size & 1);
  }
}

bool AviFile::ReadChunkStart(const AviChunkRef& chunk, size_t count, std::vector<uint8_t>& out)
{
  out.resize(std::min<size_t>(count, chunk.Size));
  return ReadAt(chunk.Offset, out.data(), static_cast<int64_t>(out.size()));
}

bool AviFile::ReadChunk(const AviChunkRef& chunk, std::vector<uint8_t>& out)
{
  out.resize(chunk.Size);
  return ReadAt(chunk.Offset, out.data(), chunk.Size);
}

AVIFILEINFO AviFile::FileInfo() const
{
  AVIFILEINFO info;
  info.dwMaxBytesPerSec = FMaxBytesPerSec;
  info.dwFlags = FFlags;
  info.dwCaps = 1; // can read
  info.dwStreams = static_cast<uint32_t>(FStreams.size());
  info.dwSuggestedBufferSize = FSuggestedBufferSize;
  info.dwWidth = FWidth;
  info.dwHeight = FHeight;
  // The file's time base is the main header's frame period.
  info.dwRate = 1000000;
  info.dwScale = FMicroSecPerFrame;
  // The frames the file holds, as its first video stream counts them: a
  // cut file's headers still state the whole.
  info.dwLength = StatedFrames();
  for (const Stream& s : FStreams)
    if (s.Header.fccType == streamtypeVIDEO) {
      info.dwLength = static_cast<uint32_t>(s.Chunks.size());
      break;
    }
  CopyName(info.szFileType, sizeof info.szFileType, "AVI File");
  return info;
}

AVISTREAMINFO AviFile::StreamInfo(int index) const
{
  const Stream& s = FStreams[index];
  const AVISTREAMHEADER& h = s.Header;
  AVISTREAMINFO info;
  info.fccType = h.fccType;
  info.fccHandler = h.fccHandler;
  info.dwFlags = h.dwFlags;
  info.dwCaps = 1;
  info.wPriority = h.wPriority;
  info.wLanguage = h.wLanguage;
  info.dwScale = h.dwScale;
  info.dwRate = h.dwRate;
  info.dwStart = h.dwStart;
  // A video stream has as many frames as the file holds chunks for, empty
  // ones (dropped frames) included, whatever its header says (none when
  // the file ends before its data).
  info.dwLength = h.fccType == streamtypeVIDEO ? static_cast<uint32_t>(s.Chunks.size()) : h.dwLength;
  info.dwInitialFrames = h.dwInitialFrames;
  info.dwSuggestedBufferSize = h.dwSuggestedBufferSize;
  info.dwQuality = h.dwQuality;
  info.dwSampleSize = h.dwSampleSize;
  info.rcFrame = {h.rcFrame[0], h.rcFrame[1], h.rcFrame[2], h.rcFrame[3]};
  // Many writers leave the rectangle empty; the picture's own size is meant.
  if (h.fccType == streamtypeVIDEO && info.rcFrame.right <= info.rcFrame.left &&
      info.rcFrame.bottom <= info.rcFrame.top && s.Format.size() >= 12) {
    const int64_t w = GetI32(s.Format.data() + 4), ht = GetI32(s.Format.data() + 8);
    info.rcFrame = {0, 0, static_cast<int32_t>(std::clamp<int64_t>(w, 0, 32767)),
                    static_cast<int32_t>(std::clamp<int64_t>(ht < 0 ? -ht : ht, 0, 32767))};
  }
  CopyName(info.szName, sizeof info.szName, s.Name);
  return info;
}
