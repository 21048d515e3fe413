// A frame the reader must decode itself (not the walk's answer alone) is
// decoded off the caller's thread: the caller's wait runs as for the walk,
// and a wait given up ends the decode within a second.
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "tests/common/FfmpegClip.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// H.264 with intra refresh and a single key frame: the last frame is
// reached only by decoding from the first packet, some 750 pictures.
QString OneKeyRecording()
{
  const QString path = TestTempDir() + "/one-key-intra-refresh.avi";
  if (!MakeClipWithFfmpeg(path, {"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25", "-frames:v", "750", "-c:v",
                                 "libx264", "-preset", "ultrafast", "-x264-params", "intra-refresh=1:keyint=50"}))
    return {};
  return path;
}

TEST(AviDecodeWaitTest, AWaitGivenUpStopsALongDecodeWithinASecondWhileTheCallerRuns)
{
  const QString path = OneKeyRecording();
  ASSERT_FALSE(path.isEmpty()) << "ffmpeg could not make the recording";
  AviFrameSource source(path);
  ASSERT_GE(source.FrameCount(), 750);
  // The walk done first: what the wait below waits for is the decode.
  source.StartWalk();
  ASSERT_TRUE(PumpEventsUntil([&] { return source.WalkDone(); }, 120000));
  const int last = source.FrameCount() - 1;

  const std::thread::id caller = std::this_thread::get_id();
  int calls = 0;
  bool onCaller = true;
  Clock::time_point stopped;
  TBitmap picture;
  const AviFrameSource::Result result = source.Decode(last, picture, [&] {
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
  EXPECT_EQ(source.Decode(last, whole), AviFrameSource::Ok);
}

} // namespace
