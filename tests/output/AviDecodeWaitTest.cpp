// A frame the reader must decode itself (not the walk's answer alone) is
// decoded off the caller's thread: the caller's wait runs as for the walk,
// and a wait given up ends the decode within a second. Read forward, the
// frames are the walk's own pictures: none is decoded twice.
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "tests/common/FfmpegClip.h"
#include "tests/common/FfmpegJudge.h"
#include "platform/SanitizerScope.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// H.264 with intra refresh and a single key frame (no recovery point the
// demuxer takes for a key, as a refresh period would mark): a frame near
// the end is reached only by decoding from the first packet, some 1400
// pictures.
QString OneKeyRecording()
{
  const QString path = TestTempDir() + "/one-key-intra-refresh.avi";
  if (!MakeClipWithFfmpeg(path, {"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25", "-frames:v", "1500", "-c:v",
                                 "libx264", "-preset", "ultrafast", "-x264-params", "intra-refresh=1:keyint=infinite"}))
    return {};
  return path;
}

TEST(AviDecodeWaitTest, AWaitGivenUpStopsALongDecodeWithinASecondWhileTheCallerRuns)
{
  const QString path = OneKeyRecording();
  ASSERT_FALSE(path.isEmpty()) << "ffmpeg could not make the recording";
  AviFrameSource source(path);
  ASSERT_GE(source.FrameCount(), 1500);
  // The walk done first: what the wait below waits for is the decode.
  source.StartWalk();
  ASSERT_TRUE(PumpEventsUntil([&] { return source.WalkDone(); }, 120000));
  // Far from the last pictures the walk decoded (it keeps a few for a
  // reader reading on).
  const int far = source.FrameCount() - 100;

  const std::thread::id caller = std::this_thread::get_id();
  int calls = 0;
  bool onCaller = true;
  Clock::time_point stopped;
  TBitmap picture;
  const AviFrameSource::Result result = source.Decode(far, picture, [&] {
    onCaller = onCaller && std::this_thread::get_id() == caller;
    if (++calls < 3)
      return true;
    stopped = Clock::now();
    return false;
  });
  const Clock::duration afterStop = Clock::now() - stopped;
  EXPECT_EQ(result, AviFrameSource::Abandoned);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(onCaller);
  EXPECT_LT(afterStop, std::chrono::seconds(1));

  // The next call stops the decode left running before its own, and the
  // reader goes on giving pictures.
  const Clock::time_point asked = Clock::now();
  EXPECT_EQ(source.Decode(0, picture, [] { return true; }), AviFrameSource::Ok);
  EXPECT_LT(Clock::now() - asked, std::chrono::seconds(1));
  TBitmap whole;
  EXPECT_EQ(source.Decode(far, whole), AviFrameSource::Ok);
}

// 300 frames of H.264 with B-frames: the walk decodes them all; reading
// them forward decodes no packet again, and each is ffmpeg's picture.
TEST(AviDecodeWaitTest, ReadingForwardTakesTheWalksPictures)
{
  const QString path = TestTempDir() + "/forward-h264.avi";
  ASSERT_TRUE(MakeClipWithFfmpeg(path, {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-frames:v", "300",
                                        "-c:v", "libx264", "-preset", "veryfast", "-bf", "2", "-x264-params",
                                        "keyint=25"}));
  const FfmpegJudge judge(path);
  ASSERT_TRUE(judge.Ran());
  AviFrameSource source(path);
  ASSERT_EQ(source.FrameCount(), 300);
  TBitmap picture;
  for (int frame = 0; frame < source.FrameCount(); ++frame) {
    ASSERT_EQ(source.Decode(frame, picture), AviFrameSource::Ok) << frame;
    ASSERT_TRUE(judge.Shows(frame, picture)) << frame;
  }
  EXPECT_EQ(source.PacketsDecoded(), 0);
}

// Read forward at 2560x1440, where the walk keeps few pictures beside those
// its frame threads hold back: the pictures the end of the stream lets out
// all at once are the walk's still when the reader comes to them, none
// decoded again.
TEST(AviDecodeWaitTest, ReadingForwardToTheEndOfALargeStreamTakesTheWalksPictures)
{
  const QString path = TestTempDir() + "/forward-1440p.avi";
  ASSERT_TRUE(MakeClipWithFfmpeg(path, {"-f", "lavfi", "-i", "testsrc2=size=2560x1440:rate=25", "-frames:v", "60",
                                        "-c:v", "libx264", "-preset", "ultrafast", "-bf", "2", "-x264-params",
                                        "keyint=25"}));
  AviFrameSource source(path);
  ASSERT_EQ(source.FrameCount(), 60);
  TBitmap picture;
  for (int frame = 0; frame < source.FrameCount(); ++frame)
    ASSERT_EQ(source.Decode(frame, picture), AviFrameSource::Ok) << frame;
  EXPECT_EQ(source.PacketsDecoded(), 0);
}

// The picture data of the count-th video chunk (from 1) scrambled.
bool ScrambleChunk(const QString& path, int count)
{
  QByteArray file = ReadFileBytes(path);
  int chunk = 0;
  for (qsizetype at = file.indexOf("movi") + 4; at > 4 && at + 8 <= file.size();) {
    const quint32 size = qFromLittleEndian<quint32>(file.constData() + at + 4);
    if (file.mid(at, 4) == "00dc" && ++chunk == count) {
      for (qsizetype i = at + 8 + size / 4; i < at + 8 + size / 2; ++i)
        file[i] = char(i * 37);
      WriteFileBytes(path, file);
      return true;
    }
    at += file.mid(at, 4) == "LIST" ? 12 : 8 + qsizetype(size) + qsizetype(size & 1);
  }
  return false;
}

// A recording damaged half way: the walk's frame threads meet the damage,
// and a pass on one thread reads the first half again before it settles a
// frame more. The count shown meanwhile goes on (the user sees the check
// move), never back, and ends at the whole file.
TEST(AviDecodeWaitTest, TheCheckCountsOnWhileAPassOnOneThreadReadsAgain)
{
  if (!CodecsMayRunThreads)
    GTEST_SKIP() << "no frame threads in this build";
  constexpr int kFrames = 600;
  const QString path = TestTempDir() + "/damaged-half-way.avi";
  ASSERT_TRUE(MakeClipWithFfmpeg(path, {"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25", "-frames:v",
                                        QString::number(kFrames), "-c:v", "libx264", "-preset", "ultrafast",
                                        "-x264-params", "keyint=50"}));
  ASSERT_TRUE(ScrambleChunk(path, kFrames / 2));

  AviFrameSource source(path);
  ASSERT_EQ(source.FrameCount(), kFrames);
  // A reader waiting for the last frame, as the window does: the walk
  // never stops to wait for it to take a picture.
  TBitmap last;
  AviFrameSource::Result lastResult = AviFrameSource::Failed;
  std::thread reader([&] { lastResult = source.Decode(kFrames - 1, last); });
  std::vector<std::pair<int64_t, int64_t>> seen; // settled, count shown
  const Clock::time_point start = Clock::now();
  while (!source.WalkDone() && Clock::now() - start < std::chrono::seconds(120)) {
    seen.emplace_back(source.Settled(), source.WalkProgress());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  reader.join();
  ASSERT_TRUE(source.WalkDone());
  EXPECT_EQ(lastResult, AviFrameSource::Ok);
  EXPECT_EQ(source.WalkProgress(), kFrames);
  // The longest stretch in which no frame was settled: the pass on one
  // thread reading again. The count moved on in it.
  size_t from = 0, longest = 0, longestFrom = 0;
  for (size_t i = 1; i <= seen.size(); ++i)
    if (i == seen.size() || seen[i].first != seen[from].first) {
      if (i - from > longest) {
        longest = i - from;
        longestFrom = from;
      }
      from = i;
    }
  std::vector<int64_t> counts;
  for (size_t i = longestFrom; i < longestFrom + longest; ++i)
    counts.push_back(seen[i].second);
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  EXPECT_GE(counts.size(), 3u) << "the count stood at " << counts.front() << " for " << longest
                               << " looks while the check read again";
  for (size_t i = 1; i < seen.size(); ++i)
    ASSERT_GE(seen[i].second, seen[i - 1].second) << "the count went back";
}

// A recording with one key frame, damaged half way, read far on by a reader
// of its own once the walk is done: the decode from the first packet (on
// frame threads where they pay) gives the picture ffmpeg decodes there on
// one thread, or the message where ffmpeg gives none.
TEST(AviDecodeWaitTest, AFarJumpPastDamageGivesTheOneThreadPicture)
{
  constexpr int kFrames = 400;
  const QString path = TestTempDir() + "/one-key-damaged.avi";
  ASSERT_TRUE(MakeClipWithFfmpeg(path, {"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25", "-frames:v",
                                        QString::number(kFrames), "-c:v", "libx264", "-preset", "ultrafast",
                                        "-x264-params", "intra-refresh=1:keyint=infinite"}));
  ASSERT_TRUE(ScrambleChunk(path, kFrames / 2));
  const FfmpegJudge judge(path);
  ASSERT_TRUE(judge.Ran());
  AviFrameSource source(path);
  ASSERT_EQ(source.FrameCount(), kFrames);
  source.StartWalk();
  TBitmap picture;
  source.Decode(0, picture);
  ASSERT_TRUE(PumpEventsUntil([&] { return source.WalkDone(); }, 120000));
  for (const int frame : {kFrames / 2 - 20, kFrames - 60, kFrames / 2 + 40}) {
    const AviFrameSource::Result result = source.Decode(frame, picture);
    if (result == AviFrameSource::Ok)
      EXPECT_TRUE(judge.Shows(frame, picture)) << frame;
    else
      EXPECT_EQ(result, AviFrameSource::Failed) << frame;
  }
  EXPECT_GT(source.PacketsDecoded(), kFrames / 2) << "no frame was decoded from the first packet";
}

} // namespace
