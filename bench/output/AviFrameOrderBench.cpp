// AVIs of 1000 frames of 640 x 480, made by Debian's ffmpeg from
//   -f lavfi -i testsrc2=size=640x480:rate=25 -frames:v 1000
// MPEG-4 with two B-frames between the anchors and a key frame every 12
// frames (open runs): -c:v mpeg4 -q:v 5 -bf 2 -g 12; and H.264 (-c:v libx264
// -preset veryfast -bf 2) with closed runs of 12 frames (-g 12), open runs
// (-x264-params keyint=12:open-gop=1) and intra refresh every 30 frames
// (-x264-params keyint=30:intra-refresh=1).
// Stepping forward through every MPEG-4 frame with the reader's GetFrame,
// beside ffmpeg decoding the whole file to the same 24-bit rows on one
// thread, as the reader does:
//   ffmpeg -threads 1 -i clip.avi -pix_fmt bgr24 -f null -
// and, for every clip, random access: one GetFrame of a frame picked at
// random, on a reader that has been through the file (the key frames'
// places known) and on a fresh one (its first visit to that part of the
// file), beside the cost of decoding one run of 12 frames when stepping
// forward.
// Counters: seconds, the ratio to ffmpeg (below 1 is faster), the random
// accesses' mean and worst in milliseconds and in runs of 12 frames. Needs
// the ffmpeg command (bench/avi-frame-order-vs-ffmpeg.sh installs it). The
// folder is VELTO_BENCH_DIR, or the current folder.
#include "bench/output/AviBenchSupport.h"
#include "output/AviToBitmap.h"
#include "platform/Bitmap.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 1000, kRun = 12;

// Made once for all benchmarks, removed when the program ends.
struct ClipFile {
  QString Path;
  ~ClipFile() { QFile::remove(Path); }
};

QString MakeClip(const char* name, const std::string& options)
{
  const QString path = AviBenchDir() + "/bench-order-" + name + ".avi";
  const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=640x480:rate=25 -frames:v 1000 " +
                              options + " '" + path.toStdString() + "'";
  return std::system(command.c_str()) == 0 ? path : QString();
}

QString Clip(const char* kind = "mpeg4")
{
  const std::string k = kind;
  if (k == "h264-closed") {
    static const ClipFile clip{MakeClip("h264-closed", "-c:v libx264 -preset veryfast -bf 2 -g 12")};
    return clip.Path;
  }
  if (k == "h264-open") {
    static const ClipFile clip{
        MakeClip("h264-open", "-c:v libx264 -preset veryfast -bf 2 -x264-params keyint=12:open-gop=1")};
    return clip.Path;
  }
  if (k == "h264-ir") {
    static const ClipFile clip{
        MakeClip("h264-ir", "-c:v libx264 -preset veryfast -bf 2 -x264-params keyint=30:intra-refresh=1")};
    return clip.Path;
  }
  static const ClipFile clip{MakeClip("mpeg4", "-c:v mpeg4 -q:v 5 -bf 2 -g 12")};
  return clip.Path;
}

// Seconds to step through the whole file with the reader.
double StepThrough(TAviToBitmap& reader, TBitmap& target, benchmark::State& state)
{
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i)
    if (!reader.GetFrame(i, &target))
      state.SkipWithError("frame decode failed");
  return SecondsSince(start);
}

void BM_AviMpeg4BFramesStepForward(benchmark::State& state)
{
  const QString clip = Clip();
  if (clip.isEmpty()) {
    state.SkipWithError("no ffmpeg to make the clip");
    return;
  }
  TBitmap target;
  target.SetPixelFormat(pf24bit);
  target.SetSize(kWidth, kHeight);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    {
      TAviToBitmap reader;
      if (!reader.Open(clip) || !reader.OpenVideoStream())
        state.SkipWithError("cannot open the clip");
      StepThrough(reader, target, state);
    }
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    ours += seconds;
    benchmark::DoNotOptimize(target.ScanLine(0)[0]);
    TimeFfmpeg(state, "ffmpeg -loglevel error -threads 1 -i '" + clip.toStdString() + "' -pix_fmt bgr24 -f null -",
               theirs);
  }
  ReportBesideFfmpeg(state, ours, theirs);
}
BENCHMARK(BM_AviMpeg4BFramesStepForward)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// state.range(0): 1 on a reader that has been through the file, 0 on a fresh one.
void BM_AviRandomAccess(benchmark::State& state, const char* kind)
{
  const QString clip = Clip(kind);
  if (clip.isEmpty()) {
    state.SkipWithError("no ffmpeg to make the clip");
    return;
  }
  const bool seen = state.range(0) != 0;
  TBitmap target;
  target.SetPixelFormat(pf24bit);
  target.SetSize(kWidth, kHeight);
  double runSeconds = 0;
  {
    TAviToBitmap reader;
    reader.Open(clip);
    reader.OpenVideoStream();
    runSeconds = StepThrough(reader, target, state) / kFrames * kRun;
  }
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(0, kFrames - 1);
  TAviToBitmap walked;
  walked.Open(clip);
  walked.OpenVideoStream();
  if (seen)
    StepThrough(walked, target, state);
  double total = 0, worst = 0;
  int64_t count = 0;
  for (auto _ : state) {
    const int frame = pick(random);
    TAviToBitmap fresh;
    if (!seen) {
      fresh.Open(clip);
      fresh.OpenVideoStream();
    }
    TAviToBitmap& reader = seen ? walked : fresh;
    const auto start = std::chrono::steady_clock::now();
    if (!reader.GetFrame(frame, &target))
      state.SkipWithError("frame decode failed");
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    total += seconds;
    worst = std::max(worst, seconds);
    ++count;
  }
  const double mean = count ? total / static_cast<double>(count) : 0;
  state.counters["mean_ms"] = mean * 1000;
  state.counters["worst_ms"] = worst * 1000;
  state.counters["run_ms"] = runSeconds * 1000;
  state.counters["mean_runs"] = runSeconds > 0 ? mean / runSeconds : 0;
  state.counters["worst_runs"] = runSeconds > 0 ? worst / runSeconds : 0;
}
// On a reader that has been through the file, and on a fresh one.
void RandomAccessRuns(benchmark::internal::Benchmark* b)
{
  b->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
}
BENCHMARK_CAPTURE(BM_AviRandomAccess, Mpeg4BFrames, "mpeg4")->Apply(RandomAccessRuns);
BENCHMARK_CAPTURE(BM_AviRandomAccess, H264ClosedRuns, "h264-closed")->Apply(RandomAccessRuns);
BENCHMARK_CAPTURE(BM_AviRandomAccess, H264OpenRuns, "h264-open")->Apply(RandomAccessRuns);
BENCHMARK_CAPTURE(BM_AviRandomAccess, H264IntraRefresh, "h264-ir")->Apply(RandomAccessRuns);

} // namespace
