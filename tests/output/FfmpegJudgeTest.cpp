// The AVI reader's judge itself: it reads the stream entries ffprobe lists
// with side data after them (an MPEG-2 stream's), and it lets a frame hold
// the picture before it only where no video packet lies between.
#include "tests/common/FfmpegClip.h"
#include "tests/common/FfmpegJudge.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace ffmpeg_judge {

TEST(FfmpegJudgeTest, AnMpeg2StreamsTimeBaseAndReorderingAreRead)
{
  const QString path = TestTempDir() + "/judge-mpeg2.avi";
  ASSERT_TRUE(MakeClipWithFfmpeg(path, {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-frames:v", "20", "-c:v",
                                        "mpeg2video", "-bf", "2", "-g", "10"}));
  const FfprobePackets packets = ProbePackets(path);
  ASSERT_TRUE(packets.Ran);
  EXPECT_EQ(packets.TimeBase, (std::pair<int64_t, int64_t>{1, 25}));
  EXPECT_EQ(packets.Reorder, 1);
  EXPECT_EQ(packets.Span(), 20);
  const FfmpegJudge judge(path);
  ASSERT_TRUE(judge.Ran());
  EXPECT_EQ(judge.PictureCount(), 20);
  for (int n = 0; n < 20; ++n)
    EXPECT_FALSE(judge.Own(n).isEmpty()) << "frame " << n;
}

// The index's size cut to one entry: the demuxer reads the rest of the
// index as chunks and takes one of them for a video packet of garbage,
// far past the last picture. The frames up to it are dropped frames that
// hold the last picture; at the packet's own time a picture came due and
// never came.
TEST(FfmpegJudgeTest, AHeldPictureIsRefusedOverAVideoPacket)
{
  const QString whole = TestTempDir() + "/judge-h264.avi";
  ASSERT_TRUE(MakeClipWithFfmpeg(whole, {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-frames:v", "40", "-c:v",
                                         "libx264", "-x264-params", "bframes=2:keyint=20"}));
  QByteArray b = ReadFileBytes(whole);
  const int idx1 = b.lastIndexOf("idx1");
  ASSERT_GT(idx1, 0);
  b[idx1 + 4] = 16;
  b[idx1 + 5] = b[idx1 + 6] = b[idx1 + 7] = 0;
  const QString damaged = TestTempDir() + "/judge-h264-index.avi";
  WriteFileBytes(damaged, b);
  const FfmpegJudge judge(damaged, whole);
  ASSERT_TRUE(judge.Ran());
  // One packet past the 40 frames' (the garbage), and no picture between.
  const std::vector<int64_t>& dts = judge.Packets().Dts;
  ASSERT_EQ(dts.size(), 41u);
  const int64_t garbage = dts.back() - judge.Packets().First() - judge.Delay();
  ASSERT_GT(garbage, 45);
  ASSERT_EQ(judge.FrameCount() - judge.Delay(), garbage + 1);
  const QByteArray last = judge.Own(37);
  ASSERT_FALSE(last.isEmpty());
  for (int64_t n = 38; n <= garbage; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(judge.Own(n).isEmpty());
    EXPECT_EQ(judge.Held(n), last);
    EXPECT_EQ(judge.PacketBetween(n), n == garbage);
    EXPECT_EQ(judge.Shows(n, last), n < garbage);
  }
}

} // namespace ffmpeg_judge
