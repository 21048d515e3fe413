// The opening of an AVI file to its frame count: AviFrameSource's
// constructor (the demuxer's probe, the index check and the count) and
// FrameCount, nothing decoded. For each file given, one opening: wall and
// CPU seconds and the count. bench/avi-count-large.sh sets it beside
// `ffprobe -count_packets` on ~2 GB files, with the page cache cold and warm.
#include "platform/AviFrameSource.h"

#include <QString>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {
double ProcessCpu()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i) {
    const double cpu = ProcessCpu();
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    {
      AviFrameSource source(QString::fromLocal8Bit(argv[i]));
      frames = source.FrameCount();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: frames %d, wall %.3f s, cpu %.3f s\n", argv[i], frames, wall, ProcessCpu() - cpu);
  }
  return 0;
}
