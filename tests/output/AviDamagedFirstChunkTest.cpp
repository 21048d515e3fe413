// Recordings with sound whose first video chunk is damaged (its bytes
// scrambled from the 16th on, as a disk or a cut transfer leaves them, or
// its name changed, so that the demuxer skips it with the headers it
// holds), or whose second video chunk lost its header (the demuxer then
// reads one packet less, and the packets after it move up a place): every frame the
// reader shows is ffmpeg's picture at that frame's time, the times counted
// as the whole recording's are, whichever picture the decoder gives first;
// where ffmpeg shows the whole recording's picture the reader shows it too.
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "tests/common/FfmpegClip.h"
#include "tests/common/FfmpegJudge.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// The n-th video chunk of the data list ("00dc" or "00db"), from 0: its
// offset and size; -1 when there is none.
std::pair<int, int> VideoChunk(const QByteArray& b, int n)
{
  const int movi = b.indexOf("movi");
  for (int pos = movi < 0 ? static_cast<int>(b.size()) : movi + 4; pos + 8 <= b.size();) {
    uint32_t size = 0;
    std::memcpy(&size, b.constData() + pos + 4, 4); // little-endian, as this machine
    if (b.mid(pos, 4) == "LIST") {
      pos += 12;
      continue;
    }
    if ((b.mid(pos + 2, 2) == "dc" || b.mid(pos + 2, 2) == "db") && n-- == 0)
      return {pos, static_cast<int>(size)};
    pos += 8 + static_cast<int>(size + (size & 1));
  }
  return {-1, 0};
}

enum class Harm { FirstScrambled, FirstRenamed, HeaderOfSecondZeroed };

struct Kind {
  const char* Name;
  QStringList Coding;
  int Frames;
  Harm Damage;
};

bool Damage(QByteArray& b, Harm harm)
{
  const auto [chunk, size] = VideoChunk(b, harm == Harm::HeaderOfSecondZeroed ? 1 : 0);
  if (chunk <= 0 || size <= 64)
    return false;
  if (harm == Harm::HeaderOfSecondZeroed) {
    b.replace(chunk, 8, QByteArray(8, '\0'));
    return true;
  }
  if (harm == Harm::FirstRenamed) {
    b.replace(chunk, 4, "JUNK");
    return true;
  }
  std::mt19937 random(5);
  for (int k = 16; k < size; ++k)
    b[chunk + 8 + k] = static_cast<char>(random() & 0xFF);
  return true;
}

TEST(AviDamagedFirstChunkTest, EveryPictureShownIsFfmpegsAtItsOwnTime)
{
  const Kind kinds[] = {
      {"mpeg4-bf2", {"-c:v", "mpeg4", "-bf", "2", "-g", "12", "-q:v", "4", "-c:a", "pcm_s16le"}, 30, Harm::FirstScrambled},
      {"xvid-packed",
       {"-c:v", "libxvid", "-bf", "2", "-g", "12", "-vtag", "XVID", "-c:a", "pcm_s16le"},
       30,
       Harm::FirstScrambled},
      {"h264-opengop",
       {"-c:v", "libx264", "-x264-params", "keyint=15:open-gop=1", "-c:a", "pcm_s16le"},
       75,
       Harm::FirstScrambled},
      // Without the first chunk's headers the decoder puts the pictures out
      // in decode order, the first one at once.
      {"mpeg4-cgop-renamed",
       {"-c:v", "mpeg4", "-bf", "2", "-g", "8", "-flags", "+cgop", "-sc_threshold", "1000000000", "-c:a", "pcm_s16le"},
       30,
       Harm::FirstRenamed},
      {"mpeg2-ac3", {"-c:v", "mpeg2video", "-bf", "2", "-g", "15", "-c:a", "ac3"}, 120, Harm::HeaderOfSecondZeroed},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    const QString whole = TestTempDir() + "/first-" + kind.Name + ".avi";
    ASSERT_TRUE(MakeClipWithFfmpeg(whole, QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-f",
                                                      "lavfi", "-i", "sine=r=44100", "-frames:v",
                                                      QString::number(kind.Frames), "-shortest"} +
                                              kind.Coding));
    QByteArray b = ReadFileBytes(whole);
    ASSERT_TRUE(Damage(b, kind.Damage));
    const QString damaged = TestTempDir() + "/first-" + kind.Name + "-damaged.avi";
    WriteFileBytes(damaged, b);

    const FfmpegJudge judge(damaged, whole);
    ASSERT_TRUE(judge.Ran());
    for (const bool reverse : {false, true}) {
      SCOPED_TRACE(reverse ? "reverse" : "forward");
      AviFrameSource source(damaged);
      const int count = std::min<int>(source.FrameCount(), static_cast<int>(judge.FrameCount()));
      ASSERT_GT(count, kind.Frames / 2);
      int shown = 0, lost = 0;
      TBitmap picture;
      for (int i = 0; i < count; ++i) {
        const int frame = reverse ? count - 1 - i : i;
        if (source.Decode(frame, picture) == AviFrameSource::Ok) {
          ++shown;
          EXPECT_TRUE(judge.Shows(frame, picture)) << "frame " << frame;
        } else if (judge.Lost(frame)) {
          ++lost;
        }
      }
      EXPECT_GT(shown, 0);
      EXPECT_EQ(lost, 0);
    }
  }
}

} // namespace
