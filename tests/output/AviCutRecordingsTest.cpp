// Recordings their recorder never closed (no index, cut part-way) and a
// damaged first picture, judged by what the ffmpeg and ffprobe programs make
// of the same bytes: the frames listed are those the video packets span,
// and each frame shows ffmpeg's picture for it or the message, never
// losing one ffmpeg decodes as in the whole recording.
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "tests/common/AviReferenceDecode.h"
#include "tests/common/FfmpegJudge.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <string>

namespace cut_recordings {

// A recording of 320x240 with sound, made by the ffmpeg program here.
QString Record(const QString& name, const QStringList& video, const QStringList& audio)
{
  const QString path = TestTempDir() + "/cut-" + name + ".avi";
  QStringList args{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-f",
                   "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-frames:v", "75"};
  // One encoder thread: the slices, and so how a cut decodes, the same on
  // every machine.
  args << video << audio << "-shortest" << "-threads" << "1" << path;
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", args);
  if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0)
    ADD_FAILURE() << "ffmpeg could not make " << name.toStdString() << ": "
                  << ffmpeg.readAllStandardError().toStdString();
  return path;
}

struct Kind {
  const char* Name;
  QStringList Video, Audio;
};

const std::vector<Kind>& Kinds()
{
  static const std::vector<Kind> kinds{
      {"h264-opengop", {"-c:v", "libx264", "-preset", "veryfast", "-bf", "3", "-x264-params", "keyint=25:open-gop=1"},
       {"-c:a", "libmp3lame"}},
      {"mpeg4-bf2", {"-c:v", "mpeg4", "-bf", "2", "-g", "25", "-q:v", "4"}, {"-c:a", "pcm_s16le"}},
      {"xvid-packed", {"-c:v", "libxvid", "-bf", "2", "-vtag", "DX50"}, {"-c:a", "libmp3lame"}},
      {"h264-intra-refresh",
       {"-c:v", "libx264", "-preset", "veryfast", "-x264-params", "intra-refresh=1:keyint=30"},
       {"-c:a", "pcm_s16le"}},
  };
  return kinds;
}

// What reading every frame forward found beside the judge.
struct Verdict {
  int Frames = 0;
  std::string Wrong; // the first frame that is not ffmpeg's picture
  std::vector<int> Lost; // the message where ffmpeg shows the whole file's picture
};

Verdict ReadForward(const QString& path, const FfmpegJudge& judge)
{
  Verdict v;
  AviFrameSource source(path);
  v.Frames = source.FrameCount();
  TBitmap picture;
  for (int frame = 0; frame < v.Frames; ++frame) {
    if (source.Decode(frame, picture) != AviFrameSource::Ok) {
      if (judge.Lost(frame))
        v.Lost.push_back(frame);
    } else if (!judge.Shows(frame, picture) && v.Wrong.empty()) {
      v.Wrong = "frame " + std::to_string(frame) + (judge.Own(frame).isEmpty() && judge.Held(frame).isEmpty()
                                                        ? " shown where ffmpeg has no picture"
                                                        : " is not ffmpeg's picture");
    }
  }
  return v;
}

// Cut at a third, at two thirds, a little before the end and right after a
// whole video chunk: the index at the end is gone with the rest, the
// headers still state the whole recording.
TEST(AviCutRecordingsTest, ACutRecordingListsTheFramesItsPacketsSpan)
{
  for (const Kind& kind : Kinds()) {
    const QString whole = Record(kind.Name, kind.Video, kind.Audio);
    const QByteArray bytes = ReadFileBytes(whole);
    const auto chunks = DataChunks(bytes);
    ASSERT_GT(chunks.size(), 60u) << kind.Name;
    const auto [chunkAt, chunkSize] = chunks[chunks.size() / 2];
    const struct {
      const char* Where;
      qsizetype At;
    } cuts[] = {{"a third", bytes.size() / 3},
                {"two thirds", bytes.size() * 2 / 3},
                {"near the end", bytes.size() * 9 / 10},
                {"after a whole chunk", chunkAt + 8 + chunkSize + (chunkSize & 1)}};
    for (const auto& cut : cuts) {
      SCOPED_TRACE(std::string(kind.Name) + " cut " + cut.Where);
      const QString path = TestTempDir() + "/cut-" + kind.Name + "-" + QString::number(cut.At) + ".avi";
      WriteFileBytes(path, bytes.left(cut.At));
      const FfmpegJudge judge(path, whole);
      ASSERT_TRUE(judge.Ran());
      ASSERT_GT(judge.FrameCount(), 10);
      ASSERT_LT(judge.FrameCount(), 75);
      const Verdict v = ReadForward(path, judge);
      EXPECT_EQ(v.Frames, judge.FrameCount());
      EXPECT_EQ(v.Wrong, "");
      EXPECT_EQ(v.Lost, std::vector<int>{});
    }
  }
}

// H.264 whose first video chunk is zeroed: libavformat's stream probe
// fails on it, and ffmpeg goes on with the stream the headers state and
// decodes the pictures from the next key frame on. So does the reader.
TEST(AviCutRecordingsTest, AnH264FileWhoseProbeFailsShowsFfmpegsPictures)
{
  const Kind& kind = Kinds()[0];
  const QString whole = Record("probe-fails", kind.Video, kind.Audio);
  QByteArray bytes = ReadFileBytes(whole);
  const auto chunks = DataChunks(bytes);
  ASSERT_FALSE(chunks.empty());
  bytes.replace(chunks[0].first + 8, chunks[0].second, QByteArray(chunks[0].second, '\0'));
  const QString path = TestTempDir() + "/probe-fails-damaged.avi";
  WriteFileBytes(path, bytes);
  const FfmpegJudge judge(path, whole);
  ASSERT_TRUE(judge.Ran());
  ASSERT_GT(judge.PictureCount(), 40);
  const Verdict v = ReadForward(path, judge);
  EXPECT_EQ(v.Frames, judge.FrameCount());
  EXPECT_EQ(v.Wrong, "");
  EXPECT_EQ(v.Lost, std::vector<int>{});
}

} // namespace cut_recordings
