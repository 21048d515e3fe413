#pragma once

#include "platform/AviDemuxer.h"
#include "platform/AviFrameWalk.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct AVFrame;
struct AVPacket;
class AvRowConverter;
class TBitmap;

// The frames of an AVI file's first video stream, each decoded as a 24-bit
// picture of the stream's size, as libavformat's demuxer and libavcodec's
// decoder give them to a player. What the decode from the first packet on
// (the walk, on a thread of its own from the moment it is started) gives
// a frame is that frame's picture; a frame is shown once the walk has
// settled it. Read forward, the frames take the walk's own pictures (each
// picture decoded once). A frame further on is reached by decoding on from where this
// reader stands; any other (a jump back, or far ahead) from the key packet
// before its picture's own packet, and the picture is shown only when its
// digest is the walk's: otherwise the key before is tried, at worst the
// first packet.
//
// Every decode of its own runs on a thread of its own, one at a time: the
// caller waits for it as for the walk, so a window that asks a frame keeps
// answering, and a wait it ends stops the decode.
class AviFrameSource {
public:
  // NoFrame: the index lies outside the stream; Failed: the frame is there
  // but its picture cannot be decoded; Abandoned: the caller stopped the wait.
  enum Result { Ok, Failed, Unsupported, NoMemory, NoFrame, Abandoned };

  // Called about every 50 ms while a frame waits for the walk to settle
  // it or for its decode; false ends the wait (Abandoned) at once and the
  // decode stops. Without one the call blocks.
  using Waiting = std::function<bool()>;

  // Opens the file and counts its frames; with waiting, the count runs on
  // a thread of its own while the caller's wait answers (false from it
  // stops the count: OpenAbandoned). counting tells how far the count is.
  explicit AviFrameSource(const QString& path, AviCounting* counting = nullptr, const Waiting& waiting = {});
  ~AviFrameSource();
  AviFrameSource(const AviFrameSource&) = delete;
  AviFrameSource& operator=(const AviFrameSource&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int FrameCount() const { return FFrameCount; }
  // How far the walk has come: the frames before this one are settled.
  int64_t Settled() const { return FWalk ? FWalk->Settled() : FUnusable != Ok ? FFrameCount : 0; }
  bool WalkDone() const { return FWalk ? FWalk->Done() : FUnusable != Ok; }
  // How far the walk has come for a count shown to the user, in frames (it
  // counts on while a pass of the walk reads again what it had settled).
  int64_t WalkProgress() const { return FWalk ? FWalk->Progress() : Settled(); }
  // How far the decode of its own that a Decode call waits for has come, in
  // percent (0 to 99); -1 while none runs.
  int DecodeProgress() const { return FJobPercent.load(std::memory_order_relaxed); }
  // Starts the walk, once: opening a file only to describe it decodes
  // nothing. The first Decode starts it too.
  void StartWalk();

  // The caller's wait stopped the opening: nothing of the file is read.
  bool OpenAbandoned() const { return FUnusable == Abandoned; }
  // Decodes frame `index` into out (made pf24bit, the stream's size). A
  // decode an earlier call left running is stopped first.
  Result Decode(int index, TBitmap& out, const Waiting& waiting = {});
  // How many packets went to this reader's decoder (not the walk's): what
  // reaching the frames asked so far cost.
  int64_t PacketsDecoded() const { return FPacketsDecoded.load(std::memory_order_relaxed); }

private:
  enum class Mode { None, FromStart, Checked };
  // The worker's state: Idle (nothing asked, or the answer taken), Asked,
  // Running, Answered.
  enum class Job { Idle, Asked, Running, Answered };
  void Work();
  // The picture into out; frees FServed's when it is that.
  Result Show(AVFrame* frame, TBitmap& out);
  // Ends a decode still running (one whose wait was abandoned); false when
  // the caller stopped waiting for that.
  bool EndRunning(const Waiting& waiting);
  bool Reach(const AviFrameWalk::Picture& picture);
  // threaded: on libavcodec's frame threads, each picture then checked by
  // its digest as after a seek.
  bool StartFromFirst(bool threaded);
  bool StartAt(int64_t key);
  int Pull();
  bool PullUntil(const AviFrameWalk::Picture& picture);
  void Stop();

  QString FPath;
  int FWidth = 0;
  int FHeight = 0;
  int FFrameCount = 0;
  Result FUnusable = Ok; // what every frame gives when the stream cannot be decoded
  std::unique_ptr<AviDemuxer> FDemuxer;
  bool FDemuxerFresh = true; // nothing read or sought since it opened
  std::unique_ptr<AviFrameWalk> FWalk;
  AviDemuxer::Decoder FDecoder;
  AVPacket* FPacket = nullptr;
  AVFrame* FFrame = nullptr;  // the picture the decoder let out last
  AVFrame* FServed = nullptr; // the walk's picture of the frame asked (the caller's)
  std::unique_ptr<AvRowConverter> FRows;
  Mode FMode = Mode::None;
  bool FDraining = false;        // the end of the stream went in
  int64_t FNextOrdinal = 0;      // FromStart: the next picture's place among all
  int64_t FLastTime = -1;        // Checked: the time of the picture last found
  int64_t FLastPlace = -1;       // the place of the packet sent last
  int64_t FHeldOrdinal = -1;     // the walk's ordinal of the picture in FFrame
  std::atomic<int64_t> FPacketsDecoded{0};
  // The progress of the job under way (-1: none): from FJobBase percent at
  // the start of the decode now running, which goes from the packet after
  // FLegFrom to the wanted picture's own packet FLegTo.
  std::atomic<int> FJobPercent{-1};
  int FJobBase = 0;
  int64_t FLegFrom = -1, FLegTo = 0;
  // A decode starts (or goes on) towards the packet to: the count goes on
  // from where it stands over the way left.
  void BeginLeg(int64_t from, int64_t to);
  int64_t FRecovery = 0; // packets after a key before a decode from it gives the file's pictures
  bool FFirstThreaded = false; // FromStart: the decode runs on frame threads
  // A decode from the first packet on frame threads gave a picture other
  // than the walk's (something in the stream is damaged): from then on one
  // thread, as the walk's pass that answers the frames.
  bool FThreadsFailed = false;
  // Whether frame threads pay for a decode of this size after a jump.
  bool ThreadsPay() const;

  // The decoder's state above is the worker's while a job is asked or
  // running, the caller's otherwise: each hand-over goes through FJobLock.
  std::mutex FJobLock;
  std::condition_variable FJobChanged;
  Job FJob = Job::Idle;              // guarded by FJobLock
  bool FQuit = false;                // guarded by FJobLock
  AviFrameWalk::Picture FJobPicture; // guarded by FJobLock
  Result FJobResult = Ok;            // guarded by FJobLock
  std::atomic<bool> FCancel{false};  // the running decode is to stop
  std::thread FWorker;               // started with the first decode
};
