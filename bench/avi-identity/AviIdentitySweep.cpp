// The AVI frame-identity sweep's reader: each file named on the command line
// (or every file of a folder: each intact KIND.avi, and each KIND-mNNN.avi
// beside its intact KIND.avi) is read by the AVI reader in four orders
// (forward, reverse, at random, reverse on a fresh reader for each frame)
// and each picture compared with libavcodec's forward decode of the same
// bytes (libavformat's demuxer, pictures placed by their timestamps). It
// counts the frames that show a picture that is not that frame's (wrong)
// and, when the intact file is there, the frames given the message where
// libavcodec shows exactly the intact file's picture (lost), and the files
// whose frame count is not the one libavformat's demuxer and libavcodec lay
// out. bench/avi-identity-sweep.sh drives it.
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "tests/common/AviReferenceDecode.h"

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
  // The frames libavformat and libavcodec lay out, beside the reader's count.
  const int theirs = ReferenceTimedDecode(path).Count();
  total.OtherCount += theirs != stated;
  if (frames <= 0) {
    ++total.Files;
    if (verbose || theirs != stated)
      std::printf("%s: no frames, libavcodec lays out %d\n", QFileInfo(path).fileName().toLocal8Bit().constData(),
                  theirs);
    return;
  }
  const ReferenceFrames want = ReferenceTimedDecode(path, frames);
  const UndrawnFrames undrawn(path, frames);
  ReferenceFrames whole;
  if (!intact.isEmpty())
    whole = ReferenceTimedDecode(intact);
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
      const ReferencePicture* ref = frame < want.Count() ? want.At(frame) : nullptr;
      const AviFrameSource::Result r = source->Decode(frame, picture);
      if (order == "forward" && qEnvironmentVariableIntValue("VERBOSE") > 1)
        std::printf("  frame %d: %s, libavcodec %s\n", frame, r == AviFrameSource::Ok ? "shown" : "refused",
                    ref ? "shows a picture" : "none");
      if (r != AviFrameSource::Ok) {
        const ReferencePicture* w = frame < whole.Count() ? whole.At(frame) : nullptr;
        if (ref && w && ref->Rows == w->Rows && order != "random")
          ++lost;
        continue;
      }
      if (!ref || !SamePicture(picture, *ref)) {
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
    std::printf("%s: %d frames (libavcodec %d), %d wrong%s%s, %d lost\n",
                QFileInfo(path).fileName().toLocal8Bit().constData(), stated, theirs, wrong,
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
  std::printf("files %d, frames %d: %d frames wrong in %d files; %d frames refused where libavcodec shows the intact "
              "picture (counted in forward, reverse and fresh order) in %d files; %d files of another frame count "
              "than libavcodec's; %d files judged in their first 2000 frames\n",
              total.Files, total.Frames, total.Wrong, total.BadFiles, total.Lost, total.LostFiles, total.OtherCount,
              total.Capped);
  return total.Wrong > 0;
}
