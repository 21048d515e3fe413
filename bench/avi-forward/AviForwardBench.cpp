// Reading an AVI file forward, frame after frame, through the AVI reader
// (the walk and the reader's own decode together), in CPU time beside
//   ffmpeg -threads 1 -i clip.avi -pix_fmt bgr24 -f null -
// at 1280x720 and 1920x1080: H.264 (libx264 medium, two B-frames, a key
// every 25), MPEG-4 with packed B-frames (libxvid, -bf 2 -g 12, DX50) and
// Motion JPEG; at 2560x1440 and 3840x2160, H.264. Run it on one core and
// on four (bench/avi-forward-cpu.sh does both with taskset): ffmpeg's
// child inherits the same cores. Counters: CPU seconds of ours and of
// ffmpeg's for the whole file, their ratio (below 1 is cheaper), our
// wall-clock frames a second, the packets our reader decoded again beside
// the walk (0: every picture was the walk's), and the process's peak
// memory while it read (the pictures the walk keeps for the reader are
// most of it at the large sizes). The clips (kFrames frames of testsrc2 at
// 25 a second, kLargeFrames at the large sizes) are made by the ffmpeg
// command when the bench starts, in VELTO_BENCH_DIR (or the current
// folder), and removed when it ends; clips already there are used as they
// are and kept.
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"

#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kFrames = 500;
constexpr int kLargeFrames = 150;

struct Size {
  int Width, Height;
};
constexpr std::array<Size, 4> kSizes = {{{1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}}};
int FramesAt(size_t size) { return kSizes[size].Height > 1080 ? kLargeFrames : kFrames; }

struct Kind {
  const char* Name;
  std::vector<std::string> Options;
};
const std::array<Kind, 3> kKinds = {{
    {"h264", {"-c:v", "libx264", "-preset", "medium", "-bf", "2", "-x264-params", "keyint=25"}},
    {"mpeg4-packed", {"-c:v", "libxvid", "-q:v", "5", "-bf", "2", "-g", "12", "-vtag", "DX50"}},
    {"mjpeg", {"-c:v", "mjpeg", "-q:v", "5"}},
}};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs a program with its arguments (no shell); cpu gets its CPU time.
bool Run(const std::vector<std::string>& arguments, double* cpu = nullptr)
{
  std::vector<char*> argv;
  for (const std::string& a : arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid)
    return false;
  if (cpu)
    *cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The process's peak memory is counted afresh from now (Linux 4.0 on).
void ResetPeakMemory()
{
  if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

// The process's peak memory since the last reset, in MB.
double PeakMemoryMb()
{
  double mb = 0;
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, status))
      if (std::strncmp(line, "VmHWM:", 6) == 0)
        mb = std::atof(line + 6) / 1024;
    std::fclose(status);
  }
  return mb;
}

double ProcessCpu()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

struct ClipFile {
  std::string Path;
  bool Made = false; // made here (removed at the end), not found there
  ~ClipFile()
  {
    if (Made)
      QFile::remove(QString::fromStdString(Path));
  }
};

std::string Clip(size_t size, size_t kind)
{
  static std::array<ClipFile, kSizes.size() * kKinds.size()> clips;
  ClipFile& clip = clips.at(size * kKinds.size() + kind);
  if (clip.Path.empty()) {
    const char* dir = std::getenv("VELTO_BENCH_DIR");
    const std::string dimensions = std::to_string(kSizes[size].Width) + "x" + std::to_string(kSizes[size].Height);
    const std::string path =
        std::string(dir && *dir ? dir : ".") + "/bench-forward-" + kKinds[kind].Name + "-" + dimensions + ".avi";
    std::vector<std::string> command = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc2=size=" + dimensions + ":rate=25", "-frames:v",
                                        std::to_string(FramesAt(size))};
    command.insert(command.end(), kKinds[kind].Options.begin(), kKinds[kind].Options.end());
    command.push_back(path);
    // A clip left there by an earlier run (one on all cores, say, for a
    // run on one) is read as it is.
    if (QFile::exists(QString::fromStdString(path))) {
      clip.Path = path;
    } else if (Run(command)) {
      clip.Path = path;
      clip.Made = true;
    }
  }
  return clip.Path;
}

// state.range(0): the size; (1): the kind.
void BM_AviForwardCpu(benchmark::State& state)
{
  const auto size = static_cast<size_t>(state.range(0));
  const auto kind = static_cast<size_t>(state.range(1));
  state.SetLabel(std::to_string(kSizes[size].Height) + "p " + kKinds[kind].Name);
  const std::string clip = Clip(size, kind);
  if (clip.empty()) {
    state.SkipWithError("no ffmpeg to make the clip");
    return;
  }
  double ours = 0, theirs = 0, wall = 0, peak = 0, again = 0;
  for (auto _ : state) {
    ResetPeakMemory();
    const double before = ProcessCpu();
    const auto start = std::chrono::steady_clock::now();
    {
      AviFrameSource source(QString::fromStdString(clip));
      TBitmap picture;
      for (int frame = 0; frame < source.FrameCount(); ++frame)
        if (source.Decode(frame, picture) != AviFrameSource::Ok) {
          state.SkipWithError("frame decode failed");
          break;
        }
      benchmark::DoNotOptimize(picture.ScanLine(0)[0]);
      again += static_cast<double>(source.PacketsDecoded());
    }
    peak = std::max(peak, PeakMemoryMb());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    wall += seconds;
    ours += ProcessCpu() - before;
    double cpu = 0;
    if (!Run({"ffmpeg", "-nostdin", "-loglevel", "error", "-threads", "1", "-i", clip, "-pix_fmt", "bgr24", "-f",
              "null", "-"},
             &cpu))
      state.SkipWithError("ffmpeg failed");
    theirs += cpu;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_cpu_s"] = ours / n;
  state.counters["ffmpeg_cpu_s"] = theirs / n;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  state.counters["fps"] = wall > 0 ? FramesAt(size) * n / wall : 0;
  state.counters["decoded_again"] = again / n;
  state.counters["peak_mb"] = peak;
}
BENCHMARK(BM_AviForwardCpu)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_AviForwardCpu)
    ->ArgsProduct({{2, 3}, {0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
