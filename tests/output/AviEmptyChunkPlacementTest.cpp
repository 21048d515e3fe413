// Recordings with B-frames in which a video chunk the stream needs reads
// as empty: the size field of its second chunk holding data zeroed (the
// tag and the data stay; the demuxer drops that packet), or a packed
// Xvid placeholder chunk moved into one of the empty slots the encoder
// writes after the first picture; with the index, and without one. A player times the pictures after
// either as the whole recording's; so must the reader, every picture
// placed by its time, whatever packets went missing before it.
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "tests/common/AviReferenceDecode.h"
#include "tests/common/FfmpegClip.h"
#include "tests/common/FfmpegJudge.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace empty_chunk {

enum class Harm { SecondSizeZeroed, SecondSizeZeroedNoIndex, PlaceholderIntoFirstSlot, PlaceholderIntoSecondSlot };

// The video chunks holding data, from the first.
std::vector<std::pair<int, int>> FullChunks(const QByteArray& b)
{
  std::vector<std::pair<int, int>> full;
  for (const auto& chunk : DataChunks(b))
    if (chunk.second > 0)
      full.push_back(chunk);
  return full;
}

bool Damage(QByteArray& b, Harm harm)
{
  const auto chunks = DataChunks(b);
  if (harm == Harm::SecondSizeZeroed || harm == Harm::SecondSizeZeroedNoIndex) {
    const auto full = FullChunks(b);
    if (full.size() < 2)
      return false;
    b.replace(full[1].first + 4, 4, QByteArray(4, '\0'));
    // Without its index (a recording never closed): the demuxer's own
    // reading of the data times the chunks.
    if (harm == Harm::SecondSizeZeroedNoIndex) {
      const int idx1 = b.lastIndexOf("idx1");
      if (idx1 < full.back().first)
        return false;
      b.truncate(idx1);
    }
    return true;
  }
  // The empty slots after the first chunk, and the first placeholder (a
  // chunk of a few bytes: a picture not coded) after them.
  const size_t slot = harm == Harm::PlaceholderIntoFirstSlot ? 1 : 2;
  if (chunks.size() < 12 || chunks[1].second != 0 || chunks[2].second != 0)
    return false;
  size_t p = 3;
  while (p < chunks.size() && (chunks[p].second == 0 || chunks[p].second > 16))
    ++p;
  if (p == chunks.size())
    return false;
  // Exchanged: the placeholder's bytes where the slot was, the slot's 8
  // after them (the chunks between move up; the index stays as it was).
  const auto [at, size] = chunks[p];
  const int length = 8 + size + (size & 1);
  const QByteArray placeholder = b.mid(at, length), empty = b.mid(chunks[slot].first, 8);
  b.remove(at, length);
  b.insert(at, empty);
  b.remove(chunks[slot].first, 8);
  b.insert(chunks[slot].first, placeholder);
  return true;
}

struct Kind {
  const char* Name;
  QStringList Coding;
  Harm Damage;
};

TEST(AviEmptyChunkPlacementTest, PicturesAfterAnEmptyChunkKeepTheirTimesInEveryOrder)
{
  const QStringList h264{"-c:v", "libx264", "-x264-params", "bframes=2:keyint=20"},
      mpeg4{"-c:v", "mpeg4", "-bf", "2", "-g", "12", "-q:v", "4"},
      xvid{"-c:v", "libxvid", "-bf", "2", "-g", "12", "-vtag", "XVID"},
      mpeg2{"-c:v", "mpeg2video", "-bf", "2", "-g", "15"},
      mpeg1{"-c:v", "mpeg1video", "-bf", "2", "-g", "6"};
  const Kind kinds[] = {
      {"h264", h264, Harm::SecondSizeZeroed},
      {"mpeg4", mpeg4, Harm::SecondSizeZeroed},
      {"xvid", xvid, Harm::SecondSizeZeroed},
      {"mpeg2", mpeg2, Harm::SecondSizeZeroed},
      {"mpeg1", mpeg1, Harm::SecondSizeZeroed},
      {"h264-no-index", h264, Harm::SecondSizeZeroedNoIndex},
      {"mpeg4-no-index", mpeg4, Harm::SecondSizeZeroedNoIndex},
      {"xvid-no-index", xvid, Harm::SecondSizeZeroedNoIndex},
      {"xvid-slot1", xvid, Harm::PlaceholderIntoFirstSlot},
      {"xvid-slot2", xvid, Harm::PlaceholderIntoSecondSlot},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    const QString whole = TestTempDir() + "/empty-" + kind.Name + ".avi";
    ASSERT_TRUE(MakeClipWithFfmpeg(
        whole, QStringList{"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-frames:v", "40"} + kind.Coding));
    QByteArray b = ReadFileBytes(whole);
    ASSERT_TRUE(Damage(b, kind.Damage));
    const QString damaged = TestTempDir() + "/empty-" + kind.Name + "-damaged.avi";
    WriteFileBytes(damaged, b);

    const FfmpegJudge judge(damaged, whole);
    ASSERT_TRUE(judge.Ran());
    ASSERT_GT(judge.PictureCount(), 30);
    for (const bool reverse : {false, true}) {
      SCOPED_TRACE(reverse ? "reverse" : "forward");
      AviFrameSource source(damaged);
      ASSERT_EQ(source.FrameCount(), judge.FrameCount());
      const int count = source.FrameCount();
      int shown = 0;
      std::vector<int> wrong, lost;
      TBitmap picture;
      for (int i = 0; i < count; ++i) {
        const int frame = reverse ? count - 1 - i : i;
        if (source.Decode(frame, picture) == AviFrameSource::Ok) {
          ++shown;
          if (!judge.Shows(frame, picture))
            wrong.push_back(frame);
        } else if (judge.Lost(frame)) {
          lost.push_back(frame);
        }
      }
      EXPECT_GT(shown, count / 2);
      EXPECT_EQ(wrong, std::vector<int>{});
      EXPECT_EQ(lost, std::vector<int>{});
    }
  }
}

} // namespace empty_chunk
