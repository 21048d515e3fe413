#include "platform/AviFile.h"

#include "platform/BmpFormat.h"
#include "platform/RiffReader.h"

#include <algorithm>
#include <cstring>

using BmpFormat::GetI32;
using BmpFormat::GetU16;
using BmpFormat::GetU32;

namespace {

constexpr uint32_t kList = MakeFourCC('L', 'I', 'S', 'T');
constexpr uint32_t kMovi = MakeFourCC('m', 'o', 'v', 'i');
// Headers and formats are small; anything stated larger is cut to this.
constexpr uint32_t kMaxHeaderChunk = 1 << 16;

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
  for (int64_t pos = riff.DataOffset + 4; pos + 8 <= end;) {
    uint8_t h[12];
    if (!ReadAt(pos, h, 8))
      break;
    const uint32_t id = GetU32(h), size = GetU32(h + 4);
    const int64_t data = pos + 8;
    const uint32_t form = id == kList && ReadAt(data, h + 8, 4) ? GetU32(h + 8) : 0;
    if (form == MakeFourCC('h', 'd', 'r', 'l')) {
      ReadHeaderList(data + 4, end);
      return Ok;
    }
    if (form == kMovi)
      break;
    pos = data + size + (size & 1);
  }
  return NoHeader;
}

// The header's chunks in file order, as a player's demuxer reads them:
// it steps into every list but a text list whatever sizes the lists state,
// a stream begins at its "strh" and the chunks after it are that stream's,
// and the header ends at the "movi" list. A list whose size is damaged then
// loses nothing.
void AviFile::ReadHeaderList(int64_t begin, int64_t end)
{
  Stream* s = nullptr;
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
      s = &FStreams.back();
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
    } else if (id == MakeFourCC('s', 't', 'r', 'n') && s) {
      std::string name(static_cast<size_t>(std::min<int64_t>(avail, 256)), '\0');
      if (ReadAt(data, name.data(), static_cast<int64_t>(name.size())))
        s->Name = name.c_str();
    }
    pos = data + size + (size & 1);
  }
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
  info.dwLength = StatedFrames();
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
  info.dwLength = h.dwLength;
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
