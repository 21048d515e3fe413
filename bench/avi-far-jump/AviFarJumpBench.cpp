// A jump the walk does not cover: in a recording with one key frame (intra
// refresh, no key after the first), once the walk is done, frame `from`
// and then frame `to` far on, which the reader reaches only by decoding
// from the first packet. Prints the wall and CPU seconds of the jump;
// bench/avi-far-jump.sh sets them beside `ffmpeg -threads 0` decoding the
// same file to the same frame on the same cores.
//   velto_bench_avi-far-jump FILE FROM TO
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"

#include <QString>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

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
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FILE FROM TO\n", argv[0]);
    return 2;
  }
  const int from = std::atoi(argv[2]), to = std::atoi(argv[3]);
  AviFrameSource source(QString::fromLocal8Bit(argv[1]));
  source.StartWalk();
  while (!source.WalkDone())
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  TBitmap picture;
  if (source.Decode(from, picture) != AviFrameSource::Ok) {
    std::fprintf(stderr, "frame %d did not decode\n", from);
    return 1;
  }
  const double cpu = ProcessCpu();
  const auto start = std::chrono::steady_clock::now();
  const AviFrameSource::Result result = source.Decode(to, picture);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (result != AviFrameSource::Ok) {
    std::fprintf(stderr, "frame %d did not decode\n", to);
    return 1;
  }
  std::printf("jump %d to %d: wall %.2f s, cpu %.2f s, %lld packets decoded\n", from, to, wall, ProcessCpu() - cpu,
              static_cast<long long>(source.PacketsDecoded()));
  return 0;
}
