#pragma once

#include "platform/AviFile.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class AviFrameSource;
class TBitmap;
struct AviCounting;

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
  // The last GetFrame failed for that frame alone: the stream decodes, but
  // this frame's picture cannot be made.
  bool FrameAloneFailed() const { return FFrameAloneFailed; }

  // The frames are checked by a decode of the whole stream that starts
  // when the video stream opens (a file only described decodes nothing)
  // and runs beside the window; a frame it has not
  // reached waits for it. While a frame waits, waiting is called about
  // every 50 ms (it lets the window answer); false gives the frame up
  // (GetFrame returns false without a message). Without it a frame waits
  // unseen.
  // The count of the frames that Open makes (a file without a usable index
  // is read whole for it) waits so too; false gives the opening up (Open
  // returns false without a message).
  void SetWaiting(std::function<bool()> waiting) { FWaiting = std::move(waiting); }
  // How far that decode has come: the frames before Checked() are checked.
  int64_t Checked() const;
  // The same for a count shown to the user, in frames: it counts on while
  // the check reads part of the file again.
  int64_t CheckProgress() const;
  // How far the count of the frames Open waits for, or the reader's own
  // decode for the frame under way, has come, in percent; -1 while neither runs.
  int DecodeProgress() const;
  int FrameCount() const;
  // No check runs: it has ended, or it never started.
  bool CheckDone() const;

private:
  struct VideoStream;
  std::shared_ptr<AviFile> FFile;
  // The frames of the first video stream, opened with the file.
  std::shared_ptr<AviFrameSource> FSource;
  int FVideo = -1; // the first video stream's index among the file's
  std::unique_ptr<VideoStream> FStream;
  std::function<bool()> FWaiting;
  std::unique_ptr<AviCounting> FCounting; // while Open counts
  bool FGetFrame = false;
  bool FFrameAloneFailed = false;
};
