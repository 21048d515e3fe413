// A frame the reader must decode itself (not the walk's answer alone) is
// decoded off the caller's thread: the caller's wait runs as for the walk,
// and a wait given up ends the decode within a second. Read forward, the
// frames are the walk's own pictures: none is decoded twice.
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "tests/common/FfmpegClip.h"
#include "tests/common/FfmpegJudge.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

} // namespace
