// Reading 1000 frames through the AVI reader at 640x480, 1280x720 and
// 1920x1080, forward, in reverse and at random (kJumps frames, as a
// trackbar dragged about, once the file has been checked), beside ffmpeg
// decoding the whole file to the same 24-bit rows on one thread:
//   ffmpeg -threads 1 -i clip.avi -pix_fmt bgr24 -f null -
// and a fresh file's jump to its last frame (the reader opened, the frame
// asked at once) beside ffmpeg's decode of the whole file on every core:
//   ffmpeg -threads 0 -i clip.avi -f null -
// The clips are made by Debian's ffmpeg when the bench starts and removed
// when it ends (testsrc2, 25 frames a second):
//   MPEG-4 with packed B-frames:  -c:v libxvid -q:v 5 -bf 2 -g 12 -vtag DX50
//   H.264 with closed runs:       -c:v libx264 -preset medium -bf 2 -x264-params keyint=25
//   H.264 with open runs:         -c:v libx264 -preset medium -x264-params keyint=25:open-gop=1
//   H.264 with intra refresh:     -c:v libx264 -preset medium -x264-params keyint=25:intra-refresh=1
//   Motion JPEG:                  -c:v mjpeg -q:v 5
// Counters: seconds a pass of ours and of ffmpeg's, their ratio (below 1 is
// faster) and frames a second. ffmpeg has no reverse pass; its forward
// decode is the yardstick for every order. At random, "runs" is a jump's
// time in key-frame runs of ffmpeg's decode (its time for a frame times the
// run's length): 2 or less is a jump within two runs' decode. Needs the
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

constexpr int kFrames = 1000, kJumps = 200;

struct Size {
  int Width, Height;
};
constexpr std::array<Size, 3> kSizes = {{{640, 480}, {1280, 720}, {1920, 1080}}};

struct Kind {
  const char* Name;
  const char* Options;
  int Run; // frames from one key frame to the next
};
constexpr std::array<Kind, 5> kKinds = {{
    {"mpeg4-packed", "-c:v libxvid -q:v 5 -bf 2 -g 12 -vtag DX50", 12},
    {"h264-closed", "-c:v libx264 -preset medium -bf 2 -x264-params keyint=25", 25},
    {"h264-opengop", "-c:v libx264 -preset medium -x264-params keyint=25:open-gop=1", 25},
    {"h264-intra-refresh", "-c:v libx264 -preset medium -x264-params keyint=25:intra-refresh=1", 25},
    {"mjpeg", "-c:v mjpeg -q:v 5", 1},
}};

enum Order { Forward, Reverse, Random, FreshJumpToLast };

// Made once a kind and size, removed when the program ends.
struct ClipFile {
  QString Path;
  ~ClipFile()
  {
    if (!Path.isEmpty())
      QFile::remove(Path);
  }
};

QString Clip(int size, int kind)
{
  static std::array<ClipFile, kKinds.size() * kSizes.size()> clips;
  ClipFile& clip = clips.at(static_cast<size_t>(size) * kKinds.size() + static_cast<size_t>(kind));
  if (clip.Path.isEmpty()) {
    const Size& z = kSizes.at(static_cast<size_t>(size));
    const std::string dimensions = std::to_string(z.Width) + "x" + std::to_string(z.Height);
    const QString path = AviBenchDir() + "/bench-read-" + kKinds[static_cast<size_t>(kind)].Name + "-" +
                         QString::fromStdString(dimensions) + ".avi";
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=" + dimensions +
                                ":rate=25 -frames:v " + std::to_string(kFrames) + " " +
                                kKinds[static_cast<size_t>(kind)].Options + " '" + path.toStdString() + "'";
    if (std::system(command.c_str()) == 0)
      clip.Path = path;
  }
  return clip.Path;
}

// state.range(0): the size; (1): the kind; (2): the order.
void BM_AviRead1000Frames(benchmark::State& state)
{
  const int size = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  const auto order = static_cast<Order>(state.range(2));
  const Size& z = kSizes.at(static_cast<size_t>(size));
  static const char* const kOrders[] = {" forward", " reverse", " random", " fresh jump to the last"};
  state.SetLabel(std::to_string(z.Height) + "p " + kKinds.at(static_cast<size_t>(kind)).Name + kOrders[order]);
  std::vector<int> visits;
  for (int i = 0; i < kFrames; ++i)
    visits.push_back(order == Reverse ? kFrames - 1 - i : i);
  if (order == Random) {
    std::mt19937 random(7);
    std::shuffle(visits.begin(), visits.end(), random);
    visits.resize(kJumps);
  }
  if (order == FreshJumpToLast)
    visits = {kFrames - 1};
  const QString clip = Clip(size, kind);
  if (clip.isEmpty()) {
    state.SkipWithError("no ffmpeg to make the clip");
    return;
  }
  TBitmap target;
  target.SetPixelFormat(pf24bit);
  target.SetSize(z.Width, z.Height);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    TAviToBitmap reader;
    auto start = std::chrono::steady_clock::now();
    if (!reader.Open(clip) || !reader.OpenVideoStream())
      state.SkipWithError("cannot open the clip");
    // Random jumps land in the part of the file already checked.
    if (order == Random) {
      if (!reader.GetFrame(kFrames - 1, &target))
        state.SkipWithError("frame decode failed");
      start = std::chrono::steady_clock::now();
    }
    for (int frame : visits)
      if (!reader.GetFrame(frame, &target))
        state.SkipWithError("frame decode failed");
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    ours += seconds;
    benchmark::DoNotOptimize(target.ScanLine(0)[0]);
    TimeFfmpeg(state,
               order == FreshJumpToLast
                   ? "ffmpeg -loglevel error -threads 0 -i '" + clip.toStdString() + "' -f null -"
                   : "ffmpeg -loglevel error -threads 1 -i '" + clip.toStdString() + "' -pix_fmt bgr24 -f null -",
               theirs);
  }
  ReportBesideFfmpeg(state, ours, theirs);
  const double visited = static_cast<double>(visits.size()) * static_cast<double>(state.iterations());
  state.counters["fps"] = ours > 0 ? visited / ours : 0;
  if (order == Random && theirs > 0) {
    const double runDecode =
        theirs / (kFrames * static_cast<double>(state.iterations())) * kKinds[static_cast<size_t>(kind)].Run;
    state.counters["runs"] = ours / visited / runDecode;
  }
}
BENCHMARK(BM_AviRead1000Frames)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4}, {Forward, Reverse, Random, FreshJumpToLast}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
