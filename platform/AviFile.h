#pragma once

#include "platform/AviContainer.h"
#include "platform/RiffReader.h"

#include <QString>

#include <cstdint>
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

// An AVI file read for its headers: the main header and each stream's
// header, format and name, as a player's demuxer reads them. The frames
// are read through libavformat (AviDemuxer), not here. Every stated size is
// checked against the file before it is used.
class AviFile {
public:
  struct Stream {
    AVISTREAMHEADER Header;
    std::vector<uint8_t> Format; // "strf" as stored
    std::string Name;            // "strn", when present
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
  // The frame count the main headers state ("dmlh", else "avih").
  uint32_t StatedFrames() const { return FOdmlTotalFrames != 0 ? FOdmlTotalFrames : FTotalFrames; }

private:
  void ReadHeaderList(int64_t begin, int64_t end);
  bool ReadAt(int64_t offset, void* buffer, int64_t count);

  std::unique_ptr<RiffReader> FRiff;
  std::vector<Stream> FStreams;
  // The whole file's frame count ("dmlh"), when the header states one.
  uint32_t FOdmlTotalFrames = 0;
  uint32_t FMicroSecPerFrame = 0;
  uint32_t FMaxBytesPerSec = 0;
  uint32_t FFlags = 0;
  uint32_t FTotalFrames = 0;
  uint32_t FSuggestedBufferSize = 0;
  uint32_t FWidth = 0;
  uint32_t FHeight = 0;
};
