#pragma once

#include "platform/AviFile.h"

#include <QString>

#include <memory>

class AviFrameSource;
class TBitmap;

// A stream handed out by the reader; null when Index is -1.
struct PAVISTREAM {
  int Index = -1;
  explicit operator bool() const { return Index >= 0; }
};

// Reads an AVI file: its description, its streams, and any frame of its
// first video stream drawn onto a caller's bitmap. Every failure is shown
// to the user here; callers only see false.
class TAviToBitmap {
public:
  TAviToBitmap();
  ~TAviToBitmap();
  TAviToBitmap(const TAviToBitmap&) = delete;
  TAviToBitmap& operator=(const TAviToBitmap&) = delete;

  bool Open(const QString& path);
  bool ReadFileInfo(AVIFILEINFO& info);
  bool GetStream(PAVISTREAM& stream, int index);
  bool ReadStreamInfo(PAVISTREAM stream, AVISTREAMINFO& info);
  // The stream's format when it fits in 40 bytes (a short one is zero-filled).
  bool ReadVideoFormat(PAVISTREAM stream, uint8_t (&format)[40]);
  void ReleaseStream(PAVISTREAM& stream);
  bool OpenVideoStream();
  void CloseFile();
  void CloseVideoStream();
  // Decodes frame `index` and stretches it over the whole target.
  bool GetFrame(int index, TBitmap* target);

private:
  struct VideoStream;
  std::shared_ptr<AviFile> FFile;
  std::unique_ptr<VideoStream> FStream;
  bool FGetFrame = false;
};
