// A frame with no picture of its own holds the picture before it only
// where the stream has no packet between the two (a dropped frame); a
// packet there whose picture never came leaves the frame without one,
// and the reader gives the message rather than the picture before. The
// recordings: packed Xvid cut right after a picture not coded (the
// pictures of its last frames went with the cut), and files whose index
// states a wrong size, so that the demuxer reads the index's entries as
// video packets of garbage far past the last picture.
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "tests/common/AviReferenceDecode.h"
#include "tests/common/FfmpegClip.h"
#include "tests/common/FfmpegJudge.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace held_picture {

enum class Harm { CutAfterNotCoded, IndexSizeShort };

void PutU32(QByteArray& b, int at, uint32_t value)
{
  for (int k = 0; k < 4; ++k)
    b[at + k] = static_cast<char>(value >> (8 * k) & 0xFF);
}

bool Damage(QByteArray& b, Harm harm)
{
  if (harm == Harm::IndexSizeShort) {
    const int idx1 = b.lastIndexOf("idx1");
    if (idx1 < 0)
      return false;
    PutU32(b, idx1 + 4, 16); // one entry: the rest reads as chunks
    return true;
  }
  // Cut right after the last placeholder (a picture not coded: a chunk of
  // a few bytes) in the second half of the data.
  const auto chunks = DataChunks(b);
  for (size_t i = chunks.size() - 2; i > chunks.size() / 2; --i)
    if (chunks[i].second > 0 && chunks[i].second <= 16) {
      b.truncate(chunks[i].first + 8 + chunks[i].second + (chunks[i].second & 1));
      return true;
    }
  return false;
}

struct Kind {
  const char* Name;
  QStringList Coding;
  Harm Damage;
};

TEST(AviHeldPictureTest, AFrameHoldsThePictureBeforeOnlyWhereNoPacketLiesBetween)
{
  const QStringList h264{"-c:v", "libx264", "-x264-params", "bframes=2:keyint=20"},
      xvid{"-c:v", "libxvid", "-bf", "2", "-g", "12", "-vtag", "XVID"};
  const Kind kinds[] = {
      {"xvid-cut", xvid, Harm::CutAfterNotCoded},
      {"h264-index", h264, Harm::IndexSizeShort},
      {"xvid-index", xvid, Harm::IndexSizeShort},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    const QString whole = TestTempDir() + "/held-" + kind.Name + ".avi";
    ASSERT_TRUE(MakeClipWithFfmpeg(
        whole, QStringList{"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-frames:v", "40"} + kind.Coding));
    QByteArray b = ReadFileBytes(whole);
    ASSERT_TRUE(Damage(b, kind.Damage));
    const QString damaged = TestTempDir() + "/held-" + kind.Name + "-damaged.avi";
    WriteFileBytes(damaged, b);

    const FfmpegJudge judge(damaged, whole);
    ASSERT_TRUE(judge.Ran());
    for (const bool reverse : {false, true}) {
      SCOPED_TRACE(reverse ? "reverse" : "forward");
      AviFrameSource source(damaged);
      ASSERT_EQ(source.FrameCount(), judge.FrameCount());
      const int count = source.FrameCount();
      int shown = 0, refused = 0;
      std::vector<int> wrong, lost, messages;
      TBitmap picture;
      for (int i = 0; i < count; ++i) {
        const int frame = reverse ? count - 1 - i : i;
        const bool ok = source.Decode(frame, picture) == AviFrameSource::Ok;
        shown += ok;
        if (!ok)
          messages.push_back(frame);
        if (ok && !judge.Shows(frame, picture))
          wrong.push_back(frame);
        if (!ok && judge.Lost(frame))
          lost.push_back(frame);
        // Frames whose held picture has a packet after it: the message.
        refused += !ok && judge.Own(frame).isEmpty() && judge.PacketBetween(frame);
      }
      EXPECT_GT(shown, 20);
      if (kind.Damage == Harm::CutAfterNotCoded) {
        // The two frames after the last picture: the whole recording has
        // pictures there that went with the cut.
        EXPECT_NE(std::find(messages.begin(), messages.end(), count - 1), messages.end());
        EXPECT_NE(std::find(messages.begin(), messages.end(), count - 2), messages.end());
      } else {
        EXPECT_GT(refused, 0);
      }
      EXPECT_EQ(wrong, std::vector<int>{});
      EXPECT_EQ(lost, std::vector<int>{});
    }
  }
}

} // namespace held_picture
