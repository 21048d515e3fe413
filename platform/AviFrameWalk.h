#pragma once

#include "platform/AvHandles.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

struct AVBufferPool;

// The decode of an AVI file's first video stream from its first packet to
// its end, as a player makes it, on a thread of its own: what it gives each
// frame is that frame's picture. It keeps no pictures, only a digest of
// each, so that a decode from a later key frame can be checked against it.
//
// It decodes on libavcodec's frame threads where the decoder has them and
// they pay, as a player does. Those give the pictures a decode on one thread gives as
// long as nothing in the stream is damaged; where something is (the
// decoder reports an error or a damaged picture), they neither conceal
// nor mark it as one thread does, and what they draw can differ from run
// to run. So a picture is vouched for only once the pictures its decode
// may have drawn on are out with no such report, and on the first report
// the walk starts again on one thread; its answers replace the first
// pass's once they reach as far (up to there the two agree).
//
// A picture's time is libavcodec's best-effort timestamp less the delay
// the stream starts with: where the stream's first picture falls (its own
// time, or when it is lost, the time of the packet as many after the first
// as the probe's reordering delay states), whichever picture comes out
// first; pictures the end of the stream lets out without a time follow
// each other, none before the places after the last packet, and a
// picture whose time is not past the one before it is not shown. A frame shows the newest picture not past it, unless a packet
// lies between that picture and the frame (its picture never came: the
// frame cannot be shown); a place without a packet is a dropped frame,
// which repeats the picture before it. Past the last picture of a stream
// that ends short of the length its header states (a cut file), the
// frames' pictures went with the cut. A picture the decoder marks as
// damaged, or of another size than the stream's, is not shown.
//
// The newest pictures it decoded are kept a while, so that a reader reading
// on behind it takes them rather than decoding each again. While the reader
// follows (it took the last one it asked for from here, and has its frame
// settled) the walk waits for it before it lets a picture it has not taken
// go; a reader that does not come back soon, or asks for a frame of its own
// decode, lets the walk run on.
class AviFrameWalk {
public:
  struct Picture {
    int64_t Time = 0;     // the frame it falls on
    int64_t Own = 0;      // its own packet's place
    uint64_t Digest = 0;  // of the decoder's planes
    int64_t Ordinal = 0;  // its place among all pictures the decoder let out
    bool Damaged = false;
  };

  // Starts the walk at once. frameCount: the frames the stream has;
  // width, height: its stated size.
  AviFrameWalk(const QString& path, int64_t frameCount, int width, int height);
  ~AviFrameWalk();
  AviFrameWalk(const AviFrameWalk&) = delete;
  AviFrameWalk& operator=(const AviFrameWalk&) = delete;

  int64_t FrameCount() const { return FFrameCount; }
  // The frames before this one have their answer.
  int64_t Settled() const { return FSettled.load(std::memory_order_acquire); }
  bool Done() const { return FDone.load(std::memory_order_acquire); }
  // How far the walk has come, in frames, for a count shown to the user: the
  // frames settled, and while a pass on one thread reads again what the
  // first pass settled, that pass's way to the end on from there (it never
  // goes back).
  int64_t Progress() const { return FProgress.load(std::memory_order_relaxed); }
  // Waits at most the time given for the frame to be settled.
  bool WaitFor(int64_t frame, int milliseconds) const;
  // The picture a settled frame shows; false when it cannot be shown.
  bool PictureFor(int64_t frame, Picture& picture) const;
  // The key packets at or before the picture's own packet that a decode
  // may reach it from, newest first: a key whose own picture is shown after
  // this one is passed over (this one leads an open run, and is drawn on
  // pictures of the run before).
  std::vector<int64_t> KeysFor(const Picture& picture, size_t most) const;
  // The first packet's time, which places count from; -1 before it is read.
  int64_t Origin() const;
  // The frame a reader waits for (or reads) now.
  void Want(int64_t frame);
  // The decoder's picture of a settled frame's picture (from PictureFor)
  // into `into`, while the walk still keeps it; false when it is gone.
  bool Take(const Picture& picture, AVFrame* into);

private:
  struct Kept {
    int64_t Ordinal;
    uint64_t Digest;
    AvFramePtr Frame;
  };
  // What a pass of the decode found, and where it stands.
  struct Track {
    std::vector<int64_t> Places; // the packets' places, in order
    std::vector<int64_t> Keys;   // the key packets' places, in order
    // The first chunks' places as the file's index lists them (empty when
    // it lists none): the packets the stream was written with.
    std::vector<int64_t> Listed;
    int64_t Stated = 0; // the frames the stream's header states
    std::vector<Picture> Shown;  // the pictures shown, by time
    std::vector<std::pair<int64_t, int64_t>> KeyTimes; // a key packet's place and its picture's time, by place
    int64_t Origin = -1;
    int Delay = 0; // the reordering delay the probe stated, in packets
    // The time libavformat gave the first packet (AV_NOPTS_VALUE: none),
    // and whether the decoder met damage before the first picture came out.
    int64_t FirstTime = INT64_MIN;
    bool EarlyDamage = false;
    bool ShiftKnown = false;
    int64_t Shift = 0;
    int64_t FirstOwn = 0;  // the first picture's own place
    int64_t Previous = -1; // the time of the last picture shown
    int64_t Ordinal = 0;
    int64_t LastPlace = -1;
    // At the end of the stream: the place the next picture let out with no
    // time of its own takes (INT64_MIN: still reading).
    int64_t DrainPlace = INT64_MIN;
    std::deque<Kept> Recent; // the newest pictures shown, by ordinal
  };
  // The memory the kept pictures may take (beyond the lag's least), and
  // the pictures kept beyond those not yet vouched for.
  static constexpr int64_t kRingBytes = int64_t{96} << 20;
  static constexpr int64_t kSpare = 4;
  void Run(const QString& path);
  // How many frame threads to decode a stream on: 1 where none pay.
  int FrameThreads(const struct AVCodecParameters& stream) const;
  // The memory of one kept picture (its planes at 4:2:0).
  int64_t PictureBytes() const;
  // One decode from the first packet: false when it stopped on a sign that
  // its pictures may not be the ones a decode on one thread gives.
  bool Decode(class AviDemuxer& demuxer, int threads);
  // undrawn: part of the picture is memory the decoder never drew.
  void Take(const AVFrame* frame, bool undrawn);
  // Before a picture is let go that a following reader has not taken.
  void WaitForReader(std::unique_lock<std::mutex>& lock);
  // lag: the newest pictures not yet vouched for.
  void Settle(size_t lag, bool done);

  const int64_t FFrameCount;
  const int FWidth, FHeight;
  std::atomic<bool> FStop{false};
  std::atomic<bool> FDone{false};
  std::atomic<int64_t> FSettled{0};
  std::atomic<int64_t> FProgress{0};
  int64_t FAgainFrom = 0; // the frames settled when the pass on one thread began
  size_t FKeep = 0; // the pictures kept for a reader (the walk's own)
  // The memory of the kept copies (the walk's own) and its size.
  AVBufferPool* FCopies = nullptr;
  int FCopyBytes = 0;

  mutable std::mutex FMutex;
  mutable std::condition_variable FChanged;
  Track FTrack; // what the frames are answered from: its lists guarded by FMutex
  Track FAgain; // a pass on one thread before it takes over
  Track* FWriting = &FTrack; // the pass's own (changed under FMutex)
  // The reader, guarded by FMutex: whether it follows, the ordinal of the
  // picture it took last, the frame it asked for last.
  bool FFollowing = true;
  int64_t FTaken = -1;
  int64_t FWanted = -1;
  std::thread FThread;
};
