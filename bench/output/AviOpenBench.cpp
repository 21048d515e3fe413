// Opening a long AVI: 30,000 small Motion JPEG frames (160 x 120, a chunk
// each, 20 minutes at 25 frames a second), made by Debian's ffmpeg when the
// bench starts and removed when it ends. Timed: the reader's open and its
// video stream's open (what the converter does before it shows frame 0),
// with the file in the page cache, beside
//   ffprobe -v error -count_packets -show_entries stream=nb_read_packets clip.avi
// which reads every packet header as well. Counters: seconds an open of
// ours and of ffprobe's, their ratio (below 1 is faster). Needs the ffmpeg
// commands (bench/avi-read-vs-ffmpeg.sh installs them). The folder is
// VELTO_BENCH_DIR, or the current folder.
#include "bench/output/AviBenchSupport.h"
#include "output/AviToBitmap.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kFrames = 30000;

struct ClipFile {
  QString Path;
  ~ClipFile() { QFile::remove(Path); }
};

QString LongClip()
{
  static ClipFile clip;
  if (clip.Path.isEmpty()) {
    const QString path = AviBenchDir() + "/bench-open-long.avi";
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=25 -frames:v " +
                                std::to_string(kFrames) + " -c:v mjpeg -q:v 10 '" + path.toStdString() + "'";
    if (std::system(command.c_str()) == 0)
      clip.Path = path;
  }
  return clip.Path;
}

void BM_AviOpenLongFile(benchmark::State& state)
{
  const QString clip = LongClip();
  if (clip.isEmpty()) {
    state.SkipWithError("no ffmpeg to make the clip");
    return;
  }
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    {
      TAviToBitmap reader;
      if (!reader.Open(clip) || !reader.OpenVideoStream())
        state.SkipWithError("cannot open the clip");
    }
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    ours += seconds;
    TimeFfmpeg(state,
               "ffprobe -v error -count_packets -show_entries stream=nb_read_packets '" + clip.toStdString() +
                   "' > /dev/null",
               theirs);
  }
  ReportBesideFfmpeg(state, ours, theirs);
}
BENCHMARK(BM_AviOpenLongFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
