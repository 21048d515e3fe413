// Reading every frame of a 640 x 480 Motion JPEG AVI (100 frames, written
// by our AVI writer) through the reader's GetFrame, and beside it Debian's
// ffmpeg decoding the same file to the same 24-bit rows:
//   ffmpeg -i clip.avi -pix_fmt bgr24 -f null -
// Both figures include opening the file (ffmpeg's also its start-up).
// Counters: both times in seconds and their ratio (ours / ffmpeg's; below 1
// is faster); the ffmpeg figure is 0 when no ffmpeg is installed (the
// script bench/avi-mjpeg-vs-ffmpeg.sh installs it). The folder is
// VELTO_BENCH_DIR, or the current folder.
#include "bench/output/AviBenchSupport.h"
#include "output/AviToBitmap.h"
#include "output/AviWriter.h"
#include "platform/Bitmap.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 100;

void BM_AviMjpegDecode640x480(benchmark::State& state)
{
  const QString clip = AviBenchDir() + "/bench-decode.avi";
  if (!WriteMjpegClip(clip, kFrames, kWidth, kHeight)) {
    state.SkipWithError("no MJPG encoder");
    return;
  }
  const bool haveFfmpeg = std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
  TBitmap target;
  target.SetPixelFormat(pf24bit);
  target.SetSize(kWidth, kHeight);
  double oursSeconds = 0, theirSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    {
      TAviToBitmap reader;
      if (!reader.Open(clip) || !reader.OpenVideoStream())
        state.SkipWithError("cannot open the clip");
      for (int i = 0; i < kFrames; ++i)
        if (!reader.GetFrame(i, &target))
          state.SkipWithError("frame decode failed");
    }
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    oursSeconds += seconds;
    benchmark::DoNotOptimize(target.ScanLine(0)[0]);

    if (haveFfmpeg) {
      const std::string command = "ffmpeg -loglevel error -i '" + clip.toStdString() + "' -pix_fmt bgr24 -f null -";
      TimeFfmpeg(state, command, theirSeconds);
    }
  }
  ReportBesideFfmpeg(state, oursSeconds, theirSeconds);
  QFile::remove(clip);
}
BENCHMARK(BM_AviMjpegDecode640x480)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
