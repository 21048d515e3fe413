// The AVI frame-identity sweep's reader: each file named on the command line
// (or every file of a folder: each intact KIND.avi, and each KIND-mNNN.avi
// beside its intact KIND.avi) is read by the AVI reader in four orders
// (forward, reverse, at random, reverse on a fresh reader for each frame)
// and each picture judged by what the ffmpeg and ffprobe programs make of
// the same bytes (tests/common/FfmpegJudge.h). It counts the frames that
// show a picture that is not ffmpeg's for that frame (wrong) and, when the
// intact file is there, the frames given the message where ffmpeg shows
// exactly the intact file's picture (lost), and the files whose frame count
// is not the frames their video packets span (files opened with no frame
// among them). bench/avi-identity-sweep.sh drives it.
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "tests/common/AviReferenceDecode.h"
#include "tests/common/FfmpegJudge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>

namespace {

struct Count {
  int Files = 0, Frames = 0, Wrong = 0, Lost = 0, BadFiles = 0, LostFiles = 0, OtherCount = 0, Capped = 0;
};

std::vector<int> Visits(const std::string& order, int count)
{
  std::vector<int> v(static_cast<size_t>(count));
  std::iota(v.begin(), v.end(), 0);
  if (order == "reverse" || order == "fresh")
    std::reverse(v.begin(), v.end());
  if (order == "random") {
    std::mt19937 random(5);
    std::vector<int> twice = v;
    twice.insert(twice.end(), v.begin(), v.end());
    std::shuffle(twice.begin(), twice.end(), random);
    v = twice;
  }
  return v;
}

void Check(const QString& path, const QString& intact, Count& total, bool verbose)
{
  // The reader reads the packets through libavformat's demuxer, as the
  // reference does: every file it opens is judged.
  auto source = std::make_unique<AviFrameSource>(path);
  // A damaged length can state millions of frames: the first 2000 are
  // judged (the kinds have at most 120), the file is never left out.
  const int stated = source->FrameCount();
  const int frames = std::min(stated, 2000);
  total.Capped += stated > frames;
  // The frames the video packets span, beside the reader's count.
  const FfmpegJudge judge(path, intact);
  const int64_t theirs = judge.FrameCount();
  total.OtherCount += theirs != stated;
  if (frames <= 0) {
    ++total.Files;
    if (verbose || theirs != stated)
      std::printf("%s: no frames, the packets span %lld\n", QFileInfo(path).fileName().toLocal8Bit().constData(),
                  static_cast<long long>(theirs));
    return;
  }
  // A picture the decoder drew only in part depends on what its buffers
  // held: the file defines none there, and no reader's can be judged.
  const UndrawnFrames undrawn(path, frames, judge.Delay());
  ++total.Files;
  total.Frames += frames;
  int wrong = 0, lost = 0;
  std::string first;
  for (const std::string order : {"forward", "reverse", "random", "fresh"}) {
    if (order != "forward")
      source = std::make_unique<AviFrameSource>(path);
    TBitmap picture;
    for (int frame : Visits(order, frames)) {
      if (order == "fresh")
        source = std::make_unique<AviFrameSource>(path);
      if (undrawn(frame))
        continue;
      const AviFrameSource::Result r = source->Decode(frame, picture);
      if (order == "forward" && qEnvironmentVariableIntValue("VERBOSE") > 1)
        std::printf("  frame %d: %s, ffmpeg %s\n", frame, r == AviFrameSource::Ok ? "shown" : "refused",
                    judge.Own(frame).isEmpty() ? "none" : "shows a picture");
      if (r != AviFrameSource::Ok) {
        if (!intact.isEmpty() && judge.Lost(frame) && order != "random")
          ++lost;
        continue;
      }
      if (!judge.Shows(frame, picture)) {
        ++wrong;
        if (first.empty())
          first = order + " frame " + std::to_string(frame);
      }
    }
  }
  total.Wrong += wrong;
  total.Lost += lost;
  total.BadFiles += wrong > 0;
  total.LostFiles += lost > 0;
  if (verbose || wrong > 0 || theirs != stated)
    std::printf("%s: %d frames (packets %lld), %d wrong%s%s, %d lost\n",
                QFileInfo(path).fileName().toLocal8Bit().constData(), stated, static_cast<long long>(theirs), wrong,
                first.empty() ? "" : " first ", first.c_str(), lost);
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  av_log_set_level(AV_LOG_QUIET);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Count total;
  const bool verbose = qEnvironmentVariableIsSet("VERBOSE");
  for (int a = 1; a < argc; ++a) {
    const QString arg = QString::fromLocal8Bit(argv[a]);
    if (QFileInfo(arg).isDir()) {
      const QDir dir(arg);
      const QRegularExpression mutation("-m[0-9]{3}\\.avi$");
      for (const QString& name : dir.entryList({"*.avi"}, QDir::Files, QDir::Name)) {
        const bool mutated = name.contains(mutation);
        const QString kind = mutated ? name.left(name.lastIndexOf("-m")) + ".avi" : name;
        Check(dir.filePath(name), dir.filePath(kind), total, verbose);
      }
    } else {
      Check(arg, QString(), total, true);
    }
  }
  std::printf("files %d, frames %d: %d frames wrong in %d files; %d frames refused where ffmpeg shows the intact "
              "picture (counted in forward, reverse and fresh order) in %d files; %d files of another frame count "
              "than their packets span; %d files judged in their first 2000 frames\n",
              total.Files, total.Frames, total.Wrong, total.BadFiles, total.Lost, total.LostFiles, total.OtherCount,
              total.Capped);
  return total.Wrong > 0;
}
