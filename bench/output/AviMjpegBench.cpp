// Compressing 100 frames of 640 x 480 to Motion JPEG through the AVI
// writer, and beside it Debian's ffmpeg doing the same from raw frames:
//   ffmpeg -f rawvideo -pix_fmt bgr24 -s 640x480 -i frames.bgr -c:v mjpeg out.avi
// Counters: both times in seconds and their ratio (ours / ffmpeg's; below 1
// is faster). The ffmpeg figure is 0 when no ffmpeg is installed (the
// script bench/avi-mjpeg-vs-ffmpeg.sh installs it). The folder is
// VELTO_BENCH_DIR, or the current folder.
#include "bench/output/AviBenchSupport.h"
#include "output/AviWriter.h"
#include "platform/Bitmap.h"
#include "platform/RiffReader.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 100;

void BM_AviMjpeg640x480(benchmark::State& state)
{
  std::vector<std::unique_ptr<TBitmap>> frames;
  for (int i = 0; i < kFrames; ++i)
    frames.push_back(MovingFrame(i, kWidth, kHeight));
  // The same frames as raw rows for ffmpeg.
  const QString raw = AviBenchDir() + "/frames.bgr";
  {
    QFile file(raw);
    file.open(QIODevice::WriteOnly);
    for (const auto& f : frames)
      for (int y = 0; y < kHeight; ++y)
        file.write(reinterpret_cast<const char*>(f->ScanLine(y)), kWidth * 3);
  }
  const bool haveFfmpeg = std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
  const QString ours = AviBenchDir() + "/bench-ours.avi";
  const QString theirs = AviBenchDir() + "/bench-ffmpeg.avi";
  AVICOMPRESSOPTIONS options;
  options.fccType = MakeFourCC('v', 'i', 'd', 's');
  options.fccHandler = MakeFourCC('M', 'J', 'P', 'G');
  options.dwQuality = 7500;
  double oursSeconds = 0, theirSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TAviWriter* w = AviWriterCreate(ours, 40);
    if (AviWriterSetCompression(w, frames[0].get(), &options) != 0)
      state.SkipWithError("no MJPG encoder");
    for (const auto& f : frames)
      if (AviWriterAddFrame(w, f.get()) != 0)
        state.SkipWithError("frame write failed");
    if (AviWriterClose(w) != 0)
      state.SkipWithError("close failed");
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    oursSeconds += seconds;

    if (haveFfmpeg) {
      const std::string command = "ffmpeg -loglevel error -y -f rawvideo -pix_fmt bgr24 -s 640x480 -i '" +
                                  raw.toStdString() + "' -c:v mjpeg '" + theirs.toStdString() + "'";
      TimeFfmpeg(state, command, theirSeconds);
    }
  }
  ReportBesideFfmpeg(state, oursSeconds, theirSeconds);
  state.counters["ours_bytes"] = static_cast<double>(QFileInfo(ours).size());
  state.counters["ffmpeg_bytes"] = haveFfmpeg ? static_cast<double>(QFileInfo(theirs).size()) : 0;
  QFile::remove(ours);
  QFile::remove(theirs);
  QFile::remove(raw);
}
BENCHMARK(BM_AviMjpeg640x480)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
