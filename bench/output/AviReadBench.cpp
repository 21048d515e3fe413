// Reading 1000 frames of 640 x 480 through the AVI reader, forward, in
// reverse and at random (kJumps frames, as a trackbar dragged about),
// beside ffmpeg decoding the whole file to the same 24-bit rows on one
// thread:
//   ffmpeg -threads 1 -i clip.avi -pix_fmt bgr24 -f null -
// The clips are made by Debian's ffmpeg when the bench starts and removed
// when it ends (testsrc2, 25 frames a second):
//   MPEG-4 with packed B-frames:  -c:v libxvid -q:v 5 -bf 2 -g 12 -vtag DX50
//   H.264 with open runs:         -c:v libx264 -preset medium -x264-params keyint=25:open-gop=1
//   Motion JPEG:                  -c:v mjpeg -q:v 5
// Counters: seconds a pass of ours and of ffmpeg's whole decode, their
// ratio (below 1 is faster) and frames a second. ffmpeg has no reverse
// pass; its forward decode is the yardstick for every order. At random,
// "runs" is a jump's time in key-frame runs of ffmpeg's decode (its time
// for a frame times the run's length): 1 or less is a jump within one
// run's decode. Needs the
// ffmpeg command (bench/avi-read-vs-ffmpeg.sh installs it). The folder is
// VELTO_BENCH_DIR, or the current folder.
#include "bench/output/AviBenchSupport.h"
#include "output/AviToBitmap.h"
#include "platform/Bitmap.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 1000, kJumps = 200;

struct Kind {
  const char* Name;
  const char* Options;
  int Run; // frames from one key frame to the next
};
constexpr std::array<Kind, 3> kKinds = {{
    {"mpeg4-packed", "-c:v libxvid -q:v 5 -bf 2 -g 12 -vtag DX50", 12},
    {"h264-opengop", "-c:v libx264 -preset medium -x264-params keyint=25:open-gop=1", 25},
    {"mjpeg", "-c:v mjpeg -q:v 5", 1},
}};

// Made once a kind, removed when the program ends.
struct ClipFile {
  QString Path;
  ~ClipFile() { QFile::remove(Path); }
};

QString Clip(int kind)
{
  static std::array<ClipFile, kKinds.size()> clips;
  ClipFile& clip = clips.at(static_cast<size_t>(kind));
  if (clip.Path.isEmpty()) {
    const QString path = AviBenchDir() + "/bench-read-" + kKinds[static_cast<size_t>(kind)].Name + ".avi";
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=640x480:rate=25 -frames:v " +
                                std::to_string(kFrames) + " " + kKinds[static_cast<size_t>(kind)].Options + " '" +
                                path.toStdString() + "'";
    if (std::system(command.c_str()) == 0)
      clip.Path = path;
  }
  return clip.Path;
}

// state.range(0): the kind; state.range(1): 0 forward, 1 in reverse, 2 at random.
void BM_AviRead1000Frames(benchmark::State& state)
{
  const int kind = static_cast<int>(state.range(0));
  const int order = static_cast<int>(state.range(1));
  state.SetLabel(std::string(kKinds.at(static_cast<size_t>(kind)).Name) +
                 (order == 0 ? " forward" : order == 1 ? " reverse" : " random"));
  std::vector<int> visits;
  for (int i = 0; i < kFrames; ++i)
    visits.push_back(order == 1 ? kFrames - 1 - i : i);
  if (order == 2) {
    std::mt19937 random(7);
    std::shuffle(visits.begin(), visits.end(), random);
    visits.resize(kJumps);
  }
  const QString clip = Clip(kind);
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
      for (int frame : visits)
        if (!reader.GetFrame(frame, &target))
          state.SkipWithError("frame decode failed");
    }
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    ours += seconds;
    benchmark::DoNotOptimize(target.ScanLine(0)[0]);
    TimeFfmpeg(state, "ffmpeg -loglevel error -threads 1 -i '" + clip.toStdString() + "' -pix_fmt bgr24 -f null -",
               theirs);
  }
  ReportBesideFfmpeg(state, ours, theirs);
  const double visited = static_cast<double>(visits.size()) * static_cast<double>(state.iterations());
  state.counters["fps"] = ours > 0 ? visited / ours : 0;
  if (order == 2 && theirs > 0) {
    const double runDecode = theirs / (kFrames * static_cast<double>(state.iterations())) * kKinds[static_cast<size_t>(kind)].Run;
    state.counters["runs"] = ours / visited / runDecode;
  }
}
BENCHMARK(BM_AviRead1000Frames)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
