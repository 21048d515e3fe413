// The opening of an AVI file to its frame count: AviFrameSource's
// constructor (the demuxer's probe, the index check and the count) and
// FrameCount; then its first picture, with the walk started. For each file
// given: wall and CPU seconds and the count, the first picture's wall
// seconds, and the bytes the process read by then (the file read once for
// the count, not again by the walk or the reader). bench/avi-count-large.sh
// sets it beside `ffprobe -count_packets` on ~2 GB files, with the page
// cache cold and warm.
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"

#include <QString>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
double ProcessCpu()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
// The bytes this process has read so far (through any read call, cached or not).
long long BytesRead()
{
  long long bytes = -1;
  if (FILE* io = std::fopen("/proc/self/io", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, io))
      if (std::strncmp(line, "rchar:", 6) == 0)
        bytes = std::atoll(line + 6);
    std::fclose(io);
  }
  return bytes;
}
} // namespace

int main(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i) {
    const long long read = BytesRead();
    const double cpu = ProcessCpu();
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    double wall = 0, first = 0;
    {
      AviFrameSource source(QString::fromLocal8Bit(argv[i]));
      frames = source.FrameCount();
      wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      TBitmap picture;
      if (frames > 0 && source.Decode(0, picture) != AviFrameSource::Ok)
        std::fprintf(stderr, "%s: the first frame did not decode\n", argv[i]);
      first = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("%s: frames %d, wall %.3f s, cpu %.3f s, first picture at %.3f s, %.2f GB read\n", argv[i], frames,
                wall, ProcessCpu() - cpu, first, static_cast<double>(BytesRead() - read) / 1e9);
  }
  return 0;
}
