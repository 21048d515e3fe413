#pragma once

#include "platform/AviContainer.h"
#include "platform/RiffReader.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class RiffReader;

// What a reader tells about a whole AVI file (108 bytes, as the system's record).
struct AVIFILEINFO {
  uint32_t dwMaxBytesPerSec = 0;
  uint32_t dwFlags = 0;
  uint32_t dwCaps = 0;
  uint32_t dwStreams = 0;
  uint32_t dwSuggestedBufferSize = 0;
  uint32_t dwWidth = 0;
  uint32_t dwHeight = 0;
  uint32_t dwScale = 0;
  uint32_t dwRate = 0;
  uint32_t dwLength = 0;
  uint32_t dwEditCount = 0;
  char szFileType[64] = {};
};
static_assert(sizeof(AVIFILEINFO) == 108);

struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// What a reader tells about one stream (140 bytes, as the system's record).
struct AVISTREAMINFO {
  uint32_t fccType = 0;
  uint32_t fccHandler = 0;
  uint32_t dwFlags = 0;
  uint32_t dwCaps = 0;
  uint16_t wPriority = 0;
  uint16_t wLanguage = 0;
  uint32_t dwScale = 0;
  uint32_t dwRate = 0;
  uint32_t dwStart = 0;
  uint32_t dwLength = 0;
  uint32_t dwInitialFrames = 0;
  uint32_t dwSuggestedBufferSize = 0;
  uint32_t dwQuality = 0;
  uint32_t dwSampleSize = 0;
  RECT rcFrame;
  uint32_t dwEditCount = 0;
  uint32_t dwFormatChangeCount = 0;
  char szName[64] = {};
};
static_assert(sizeof(AVISTREAMINFO) == 140);

constexpr uint32_t streamtypeVIDEO = MakeFourCC('v', 'i', 'd', 's');
constexpr uint32_t streamtypeAUDIO = MakeFourCC('a', 'u', 'd', 's');
constexpr uint32_t streamtypeTEXT = MakeFourCC('t', 'x', 't', 's');

// One data chunk of a stream: where its bytes lie in the file. Twelve
// bytes: a file of empty chunks (eight bytes each) must not cost many
// times its size.
#pragma pack(push, 4)
struct AviChunkRef {
  AviChunkRef() = default;
  AviChunkRef(int64_t offset, uint32_t size, bool key) : Offset(offset), Key(key), Size(size) {}
  int64_t Offset : 63 = 0;
  bool Key : 1 = false;
  uint32_t Size = 0;
};
#pragma pack(pop)
static_assert(sizeof(AviChunkRef) == 12);

// An AVI file read for its headers and the places of its data chunks. A
// file past 1 GiB goes on after its first RIFF part in "AVIX" parts, each
// with a "movi" list of its own. The chunks are those a player's demuxer
// meets walking the data from the first "movi" list to the end of the
// file, past damaged headers to the next good one. The standard indexes
// the streams' super indexes list, or else the "idx1" index of a file of
// one part, are taken (for their key-frame flags) only when they list
// exactly those chunks. Every stated size and offset is checked against
// the file before it is used; a chunk past the end is not taken.
class AviFile {
public:
  struct Stream {
    AVISTREAMHEADER Header;
    std::vector<uint8_t> Format; // "strf" as stored
    std::string Name;            // "strn", when present
    // A list that grows in blocks: a million chunks are never copied
    // into a list twice their size.
    std::deque<AviChunkRef> Chunks;
    // Palette changes ("##pc"): each sets Count entries from First on,
    // from the chunk of number FromChunk on, with the colours (four bytes
    // an entry) the file holds at Offset. Only where they are kept: a
    // change stating more bytes than its entries take costs no more.
    struct PaletteChange {
      int64_t Offset = 0;
      uint32_t FromChunk = 0;
      uint8_t First = 0;
      uint16_t Count = 0;
    };
    std::deque<PaletteChange> PaletteChanges;
    // The chunk a file cut short (a recording never closed) ends inside:
    // the bytes of its data that are there (Size 0: none). It is no frame
    // of the stream, but a player's demuxer hands those bytes to the
    // decoder before the end, and what they let out is timed by them.
    AviChunkRef Cut;
  };

  enum OpenResult { Ok, CannotOpen, NotAvi, NoHeader };
  // The streams described beyond this count are ignored (a real file has a handful).
  static constexpr int MaxStreams = 64;

  AviFile();
  ~AviFile();
  OpenResult Open(const QString& fileName);

  AVIFILEINFO FileInfo() const;
  int StreamCount() const { return static_cast<int>(FStreams.size()); }
  const Stream& StreamAt(int index) const { return FStreams[index]; }
  // The stream's record; an empty frame rectangle of a video stream takes
  // the size its format states.
  AVISTREAMINFO StreamInfo(int index) const;
  // The bytes of a chunk; false when they cannot be read in full.
  bool ReadChunk(const AviChunkRef& chunk, std::vector<uint8_t>& out);
  // The first bytes of a chunk (at most count).
  bool ReadChunkStart(const AviChunkRef& chunk, size_t count, std::vector<uint8_t>& out);
  // The colours of a stream's palette changes from..to-1, in order, each
  // handed to apply with its 4 * Count bytes (null when they cannot be
  // read), read in blocks of many changes rather than one read each.
  using PaletteFn = std::function<void(const Stream::PaletteChange& change, const uint8_t* colours)>;
  void ReadPaletteChanges(int stream, size_t from, size_t to, const PaletteFn& apply);
  // The chunks came from an index that agrees with them; otherwise from a
  // walk through the data, and their key-frame flags mean nothing.
  bool Indexed() const { return FIndexed; }
  // The frame count the main headers state ("dmlh", else "avih"): a cut
  // file still states the whole, where FileInfo counts what it holds.
  uint32_t StatedFrames() const { return FOdmlTotalFrames != 0 ? FOdmlTotalFrames : FTotalFrames; }

private:
  void ReadHeaderList(int64_t begin, int64_t end);
  void FindLaterParts(int64_t firstEnd);
  void FindMovi(int64_t begin, int64_t end, int64_t& moviBegin, int64_t& moviEnd);
  void FindIndexAfter(int64_t begin, int64_t end, int64_t& idxBegin, int64_t& idxEnd);
  bool ReadIndex(int64_t moviStart, int64_t idxBegin, int64_t idxEnd);
  bool ReadStandardIndexes();
  bool ReadByIndex();
  void ClearChunks();
  void AddPaletteChange(int stream, int64_t offset, int first, int entries);
  void WalkData(int64_t begin, int64_t limit);
  // False when the chunk lies past the end of the file (it is not taken).
  bool AddChunk(uint32_t id, int64_t offset, uint32_t size, bool key);
  bool ReadAt(int64_t offset, void* buffer, int64_t count);

  std::unique_ptr<RiffReader> FRiff;
  std::vector<Stream> FStreams;
  // Each stream's super index ("indx") as stored; empty when it has none.
  std::vector<std::vector<uint8_t>> FSuperIndexes;
  // The data of every "movi" list, in file order: from its form type to its end.
  struct Range {
    int64_t Begin = 0, End = 0;
  };
  std::vector<Range> FMovi;
  // The whole file's frame count ("dmlh"), when the header states one.
  uint32_t FOdmlTotalFrames = 0;
  uint32_t FMicroSecPerFrame = 0;
  uint32_t FMaxBytesPerSec = 0;
  uint32_t FFlags = 0;
  uint32_t FTotalFrames = 0;
  uint32_t FSuggestedBufferSize = 0;
  uint32_t FWidth = 0;
  uint32_t FHeight = 0;
  bool FIndexed = false;
};
