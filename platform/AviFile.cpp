#include "platform/AviFile.h"

#include "platform/AviOpenDml.h"
#include "platform/BmpFormat.h"
#include "platform/RiffReader.h"

#include <algorithm>
#include <cstring>
#include <functional>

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

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The stream a pair of characters names, or 100 (no stream).
int StreamNumber(uint8_t a, uint8_t b) { return IsDigit(a) && IsDigit(b) ? (a - '0') * 10 + (b - '0') : 100; }

// The stream number of a data chunk id such as "00dc"; -1 for other ids.
int StreamOfChunk(uint32_t id)
{
  const int n = StreamNumber(static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8));
  // Palette changes ("pc") carry no picture.
  if (n == 100 || (((id >> 16) & 0xFF) == 'p' && ((id >> 24) & 0xFF) == 'c'))
    return -1;
  return n;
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
      ReadHeaderList(data + 4, end);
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
  if (moviBegin < 0) {
    // A list before it states a size that runs over it: the data list is
    // where a demuxer meets it, stepping into every list but a text list
    // in file order whatever sizes the lists state, and the index follows
    // its end.
    FindMovi(riff.DataOffset + 4, end, moviBegin, moviEnd);
    if (moviBegin >= 0 && idxBegin < 0)
      FindIndexAfter(moviEnd + ((moviEnd - moviBegin) & 1), end, idxBegin, idxEnd);
  }
  if (moviBegin >= 0)
    FMovi.push_back({moviBegin, moviEnd});
  FindLaterParts(end);
  FIndexed = false;
  if (FMovi.empty())
    return Ok;
  // The chunks are where a player's demuxer finds them, walking the data
  // from the first "movi" list on; an index only vouches for key frames,
  // and is taken only when it lists exactly the chunks the walk found, in
  // order: an index that differs from the data (a chunk it leaves out, one
  // whose header was damaged, a short or wrong index, a cut file) would
  // place frames where no player shows them; but a file whose main header
  // says its index must be used is read in the index's order and sizes
  // (ReadByIndex). "idx1" covers the first part only.
  const int64_t riffEnd = riff.DataOffset + static_cast<int64_t>(riff.Size);
  WalkData(FMovi.front().Begin + 4, std::max(FRiff->FileSize(), riffEnd));
  std::vector<std::deque<AviChunkRef>> walked;
  for (Stream& s : FStreams) {
    walked.push_back(std::move(s.Chunks));
    s.Chunks.clear();
  }
  auto sameAsWalked = [&] {
    const auto same = [](const AviChunkRef& x, const AviChunkRef& y) {
      return x.Offset == y.Offset && x.Size == y.Size;
    };
    for (size_t s = 0; s < FStreams.size(); ++s)
      if (!std::equal(FStreams[s].Chunks.begin(), FStreams[s].Chunks.end(), walked[s].begin(), walked[s].end(), same))
        return false;
    return true;
  };
  if (std::any_of(FSuperIndexes.begin(), FSuperIndexes.end(), [](const auto& x) { return !x.empty(); }))
    FIndexed = ReadStandardIndexes() && (sameAsWalked() || ReadByIndex());
  if (!FIndexed && FMovi.size() == 1 && idxBegin >= 0) {
    ClearChunks();
    FIndexed = ReadIndex(moviBegin, idxBegin, idxEnd) && (sameAsWalked() || ReadByIndex());
  }
  if (!FIndexed)
    for (size_t s = 0; s < FStreams.size(); ++s)
      FStreams[s].Chunks = std::move(walked[s]);
  else
    for (Stream& s : FStreams)
      s.Cut = {}; // a demuxer reads what the index lists
  // Empty chunks after a video stream's last picture are dropped frames as
  // far as its headers' length goes. Past it they are what a walk took for
  // chunks (the stale entries behind a shortened index), and a player's
  // stream ends at the length.
  for (Stream& s : FStreams) {
    const uint64_t stated = std::max<uint64_t>(s.Header.dwLength, FOdmlTotalFrames);
    if (s.Header.fccType == streamtypeVIDEO && s.Cut.Size == 0)
      while (s.Chunks.size() > stated && s.Chunks.back().Size == 0)
        s.Chunks.pop_back();
  }
  return Ok;
}

void AviFile::ClearChunks()
{
  for (Stream& s : FStreams)
    s.Chunks.clear();
}

void AviFile::FindMovi(int64_t begin, int64_t end, int64_t& moviBegin, int64_t& moviEnd)
{
  for (int64_t pos = begin; pos + 12 <= end;) {
    uint8_t h[12];
    if (!ReadAt(pos, h, 12))
      return;
    const uint32_t size = GetU32(h + 4);
    // Chunks, and the text lists ("INFO"), are passed over by their sizes.
    if (GetU32(h) != kList || GetU32(h + 8) == MakeFourCC('I', 'N', 'F', 'O')) {
      pos += 8 + int64_t{size} + (size & 1);
    } else if (GetU32(h + 8) != kMovi) {
      pos += 12;
    } else {
      moviBegin = pos + 8;
      moviEnd = size == 0 ? end : std::min<int64_t>(moviBegin + size, end);
      return;
    }
  }
}

void AviFile::FindIndexAfter(int64_t begin, int64_t end, int64_t& idxBegin, int64_t& idxEnd)
{
  for (int64_t pos = begin; pos + 8 <= end;) {
    uint8_t h[8];
    if (!ReadAt(pos, h, 8))
      return;
    const uint32_t size = GetU32(h + 4);
    if (GetU32(h) == kIdx1) {
      idxBegin = pos + 8;
      idxEnd = std::min<int64_t>(idxBegin + size, end);
      return;
    }
    pos += 8 + int64_t{size} + (size & 1);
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

// The header's chunks in file order, as a player's demuxer reads them:
// it steps into every list but a text list whatever sizes the lists state,
// a stream begins at its "strh" and the chunks after it are that stream's,
// and the header ends at the "movi" list. A list whose size is damaged then
// loses nothing.
void AviFile::ReadHeaderList(int64_t begin, int64_t end)
{
  Stream* s = nullptr;
  std::vector<uint8_t>* superIndex = nullptr;
  int64_t listEnd = end; // the last list's stated end
  for (int64_t pos = begin; pos + 8 <= end;) {
    uint8_t h[12];
    if (!ReadAt(pos, h, 8))
      return;
    const uint32_t id = GetU32(h), size = GetU32(h + 4);
    const int64_t data = pos + 8;
    if (id == kList) {
      if (!ReadAt(data, h + 8, 4) || GetU32(h + 8) == kMovi)
        return;
      if (GetU32(h + 8) == MakeFourCC('I', 'N', 'F', 'O')) {
        pos = data + size + (size & 1);
      } else {
        listEnd = data + size;
        pos = data + 4;
      }
      continue;
    }
    // A chunk reads as zeros where the file stops.
    const int64_t avail = std::clamp<int64_t>(std::min<int64_t>(data + size, end) - data, 0, kMaxHeaderChunk);
    if (id == MakeFourCC('a', 'v', 'i', 'h')) {
      uint8_t a[56] = {};
      ReadAt(data, a, std::min<int64_t>(avail, sizeof a));
      FMicroSecPerFrame = GetU32(a);
      FMaxBytesPerSec = GetU32(a + 4);
      FFlags = GetU32(a + 12);
      FTotalFrames = GetU32(a + 16);
      FSuggestedBufferSize = GetU32(a + 28);
      FWidth = GetU32(a + 32);
      FHeight = GetU32(a + 36);
    } else if (id == MakeFourCC('d', 'm', 'l', 'h') && size >= 4) {
      // The extended header: the frames of all parts, where the main
      // header counts those of the first part only.
      uint8_t d[4];
      if (ReadAt(data, d, 4))
        FOdmlTotalFrames = GetU32(d);
    } else if (id == MakeFourCC('s', 't', 'r', 'h')) {
      if (StreamCount() >= MaxStreams)
        return;
      FStreams.emplace_back();
      FSuperIndexes.emplace_back();
      s = &FStreams.back();
      superIndex = &FSuperIndexes.back();
      uint8_t b[56] = {};
      ReadAt(data, b, std::min<int64_t>(avail, sizeof b));
      AVISTREAMHEADER& x = s->Header;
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
    } else if (id == MakeFourCC('s', 't', 'r', 'f') && s && s->Header.fccType == streamtypeVIDEO && size > 0 &&
               size < 40) {
      // A video format stating less than its 40-byte header: players read
      // the whole header anyway (it is there, the stated size is the
      // damage) and go on after it.
      s->Format.assign(40, 0);
      ReadAt(data, s->Format.data(), std::clamp<int64_t>(FRiff->FileSize() - data, 0, 40));
      pos = data + 40;
      continue;
    } else if (id == MakeFourCC('s', 't', 'r', 'f') && s) {
      // Within the list it starts in, as far as that list goes.
      const int64_t take = data < listEnd ? std::min<int64_t>(avail, listEnd - data) : avail;
      s->Format.resize(static_cast<size_t>(take));
      if (!ReadAt(data, s->Format.data(), take))
        s->Format.clear();
    } else if (id == MakeFourCC('i', 'n', 'd', 'x') && superIndex) {
      superIndex->resize(static_cast<size_t>(avail));
      if (!ReadAt(data, superIndex->data(), avail))
        superIndex->clear();
    } else if (id == MakeFourCC('s', 't', 'r', 'n') && s) {
      std::string name(static_cast<size_t>(std::min<int64_t>(avail, 256)), '\0');
      if (ReadAt(data, name.data(), static_cast<int64_t>(name.size())))
        s->Name = name.c_str();
    }
    pos = data + size + (size & 1);
  }
}

// A palette change in the data of a stream, applying from the stream's
// next chunk on: entries from first on, as many as its header states
// (the walk reads them so), whatever size the chunk states; a player's
// demuxer reads them so too.
void AviFile::AddPaletteChange(int stream, int64_t offset, int first, int entries)
{
  // Only a stream drawn through a palette has one to change. What is kept
  // is where the entries lie, not the bytes the chunk states, and only
  // entries the file holds.
  if (stream >= StreamCount() || !HasPalette(FStreams[stream]) || offset < 0 || first < 0 || entries < 0 ||
      first + entries > 256 || offset + 4 + 4 * int64_t{entries} > FRiff->FileSize())
    return;
  Stream& s = FStreams[stream];
  if (s.Chunks.size() >= UINT32_MAX)
    return;
  s.PaletteChanges.push_back({offset + 4, static_cast<uint32_t>(s.Chunks.size()), static_cast<uint8_t>(first),
                              static_cast<uint16_t>(entries)});
}

void AviFile::ReadPaletteChanges(int stream, size_t from, size_t to, const PaletteFn& apply)
{
  const auto& changes = FStreams[stream].PaletteChanges;
  to = std::min(to, changes.size());
  if (from >= to)
    return;
  // A block holds the changes from one on as far as the last one asked,
  // up to 64 KiB (or the one change): they lie in file order.
  constexpr int64_t kBlock = 1 << 16;
  const int64_t lastEnd = changes[to - 1].Offset + 4 * int64_t{changes[to - 1].Count};
  std::vector<uint8_t> block;
  int64_t blockStart = 0, blockEnd = 0;
  for (size_t c = from; c < to; ++c) {
    const auto& change = changes[c];
    const int64_t end = change.Offset + 4 * int64_t{change.Count};
    if (change.Offset < blockStart || end > blockEnd) {
      const int64_t length =
          std::min(std::max(std::min(lastEnd - change.Offset, kBlock), end - change.Offset), FRiff->FileSize() - change.Offset);
      blockStart = change.Offset;
      blockEnd = blockStart;
      if (length > 0) {
        block.resize(static_cast<size_t>(length));
        if (ReadAt(blockStart, block.data(), length))
          blockEnd = blockStart + length;
      }
    }
    apply(change, change.Offset >= blockStart && end <= blockEnd ? block.data() + (change.Offset - blockStart) : nullptr);
  }
}

// A file whose main header says its index must be used is read where the
// index (just read) places the chunks, in its order and with its sizes,
// as a demuxer reads it, whatever the walk through the data met: its
// chunks need not follow each other in the data. Each entry has to name
// a chunk of its stream there, so that an index of wrong offsets is not
// taken.
bool AviFile::ReadByIndex()
{
  constexpr uint32_t AVIF_MUSTUSEINDEX = 0x20;
  if (!(FFlags & AVIF_MUSTUSEINDEX))
    return false;
  for (int s = 0; s < StreamCount(); ++s)
    for (const AviChunkRef& c : FStreams[s].Chunks) {
      uint8_t id[4];
      if (!ReadAt(c.Offset - 8, id, 4) || StreamOfChunk(GetU32(id)) != s)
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

namespace {

// Bytes of the file read in blocks for the walk: a block as small as a
// chunk header after each jump, growing while the walk reads on byte by
// byte through damage.
class ByteWindow {
public:
  using ReadFn = std::function<int64_t(int64_t offset, uint8_t* buffer, int64_t count)>;
  ByteWindow(ReadFn read, int64_t fileSize) : FRead(std::move(read)), FFileSize(fileSize) {}
  // The bytes at offset..offset+count-1 (count at most 16), or null when
  // the file ends before them.
  const uint8_t* At(int64_t offset, int count)
  {
    if (offset < 0 || offset + count > FFileSize)
      return nullptr;
    if (offset < FStart || offset + count > FStart + static_cast<int64_t>(FLength)) {
      // Reading on just past the block: the walk is scanning, read more at once.
      const bool onward = offset >= FStart && offset <= FStart + static_cast<int64_t>(FLength);
      FStep = onward ? std::min<size_t>(FStep * 4, kMax) : kMin;
      FBuffer.resize(FStep);
      FStart = offset;
      FLength = static_cast<size_t>(std::max<int64_t>(FRead(offset, FBuffer.data(), static_cast<int64_t>(FStep)), 0));
      if (offset + count > FStart + static_cast<int64_t>(FLength))
        return nullptr;
    }
    return FBuffer.data() + (offset - FStart);
  }

private:
  static constexpr size_t kMin = 64, kMax = 1 << 16;
  ReadFn FRead;
  int64_t FFileSize;
  std::vector<uint8_t> FBuffer;
  int64_t FStart = 0;
  size_t FLength = 0;
  size_t FStep = kMin;
};

} // namespace

// The chunks of every stream as a player's demuxer walks the data, from
// begin to the end of the file. A chunk header counts where its size fits
// the file (limit: the file, or the RIFF's stated end when the file is
// cut short); past a chunk the walk goes on at the end of its data, and
// where no header counts there, byte by byte to the next one that does,
// so a damaged header loses its own chunk and the walk finds the next.
// "JUNK", index and "##ix" chunks are passed over; a list ("LIST", also
// "rec " and a later part's "movi") is walked into. Once a stream's chunks
// have kept one id for five chunks, a header of that stream found by
// searching (not right where the walk stood) has to carry that id too. A
// palette change ("##pc", at most 1028 bytes) is read for as many entries
// as its own header states, and the walk goes on after them.
void AviFile::WalkData(int64_t begin, int64_t limit)
{
  const int64_t fileSize = FRiff->FileSize();
  ByteWindow bytes(
      [this](int64_t offset, uint8_t* buffer, int64_t count) {
        const int64_t n = std::min(count, FRiff->FileSize() - offset);
        return n > 0 && ReadAt(offset, buffer, n) ? n : int64_t{0};
      },
      fileSize);
  const int streams = StreamCount();
  std::vector<uint32_t> prefix(static_cast<size_t>(streams), 0);
  std::vector<int> prefixCount(static_cast<size_t>(streams), 0);
  int64_t lastData = 0; // where the last chunk's data began
  for (int64_t sync = begin; sync >= 0;) {
    int64_t next = -1;
    for (int64_t h = sync; h + 8 <= fileSize && next < 0; ++h) {
      const uint8_t* d = bytes.At(h, 8);
      if (!d)
        break;
      const uint32_t size = GetU32(d + 4);
      const int64_t last = h + 7; // the header's last byte
      if (last + int64_t{size} > limit || d[0] > 127)
        continue;
      int n = StreamNumber(d[2], d[3]);
      const uint32_t id = GetU32(d);
      if ((d[0] == 'i' && d[1] == 'x' && n < streams) || id == MakeFourCC('J', 'U', 'N', 'K') || id == kIdx1 ||
          id == MakeFourCC('i', 'n', 'd', 'x')) {
        next = h + 8 + size;
        break;
      }
      if (id == kList) {
        next = h + 12;
        break;
      }
      n = StreamNumber(d[0], d[1]);
      // One byte on from a whole number of words past the last chunk's
      // data, a header there is taken for a stream's only when the one a
      // byte later could not be (a pad byte before a header).
      if (((last - lastData) & 1) == 0 && StreamNumber(d[1], d[2]) < streams)
        continue;
      if (n >= streams)
        continue;
      if (d[2] == 'i' && d[3] == 'x') {
        next = h + 8 + size;
        break;
      }
      if (d[2] == 'w' && d[3] == 'c') {
        next = h + 8 + 56;
        break;
      }
      // Sound given a video stream's number next to a sound stream: the sound's.
      if (streams >= 2 && n == 0 && d[2] == 'w' && d[3] == 'b' && FStreams[0].Header.fccType == streamtypeVIDEO &&
          FStreams[1].Header.fccType == streamtypeAUDIO && prefix[0] == ('d' | 'c' << 8) &&
          (prefix[1] == (uint32_t{d[2]} | uint32_t{d[3]} << 8) || prefixCount[1] == 0))
        n = 1;
      const uint32_t kind = uint32_t{d[2]} | uint32_t{d[3]} << 8;
      if (d[2] == 'p' && d[3] == 'c' && size <= 4 + 4 * 256) {
        const uint8_t* head = bytes.At(h + 8, 2);
        int entries = 0;
        if (head) {
          const int first = head[0], lastEntry = (head[0] + head[1] - 1) & 0xFF;
          entries = lastEntry >= first ? lastEntry - first + 1 : 0;
          AddPaletteChange(n, h + 8, first, entries);
        }
        next = h + 8 + 4 + 4 * int64_t{entries};
        break;
      }
      auto& count = prefixCount[static_cast<size_t>(n)];
      if (!(((count < 5 || h < sync + 2) && d[2] < 128 && d[3] < 128) || kind == prefix[static_cast<size_t>(n)]))
        continue;
      if (kind == prefix[static_cast<size_t>(n)]) {
        ++count;
      } else {
        prefix[static_cast<size_t>(n)] = kind;
        count = 0;
      }
      // An empty chunk is a place too (a dropped frame).
      if (h + 8 + int64_t{size} <= fileSize)
        FStreams[static_cast<size_t>(n)].Chunks.push_back({h + 8, size, true});
      else if (h + 8 < fileSize)
        FStreams[static_cast<size_t>(n)].Cut = {h + 8, static_cast<uint32_t>(fileSize - (h + 8)), false};
      if (size > 0)
        lastData = h + 8;
      next = h + 8 + size;
    }
    sync = next;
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
