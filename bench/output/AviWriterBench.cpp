// Writing an uncompressed AVI against the disk's own speed: 100 frames of
// 640 x 480 pixels at 24 bits, and beside it `dd conv=fsync` writing as many
// bytes into the same folder. The writer syncs its file before putting it in
// place, so both figures include the flush to disk. Counters: the two rates
// in MB/s and their ratio (the writer's share of dd's rate).
// The folder is VELTO_BENCH_DIR, or the current folder.
#include "output/AviWriter.h"
#include "platform/Bitmap.h"

#include <QFileInfo>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QString BenchDir()
{
  const char* dir = std::getenv("VELTO_BENCH_DIR");
  return QString::fromLocal8Bit(dir && *dir ? dir : ".");
}

double Seconds(std::chrono::steady_clock::time_point since)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_AviUncompressed640x480(benchmark::State& state)
{
  TBitmap frame;
  frame.SetPixelFormat(pf24bit);
  frame.SetSize(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < frame.BytesPerLine(); ++x)
      frame.ScanLine(y)[x] = static_cast<uint8_t>(x ^ y);
  const QString avi = BenchDir() + "/bench-writer.avi";
  const std::string dd = (BenchDir() + "/bench-dd.bin").toStdString();
  double aviSeconds = 0, ddSeconds = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TAviWriter* w = AviWriterCreate(avi, 40);
    for (int i = 0; i < 100; ++i)
      if (AviWriterAddFrame(w, &frame) != 0)
        state.SkipWithError("frame write failed");
    if (AviWriterClose(w) != 0)
      state.SkipWithError("close failed");
    const double seconds = Seconds(start);
    state.SetIterationTime(seconds);
    aviSeconds += seconds;
    bytes = QFileInfo(avi).size();

    const std::string command = "dd if=/dev/zero of='" + dd + "' bs=1M count=" + std::to_string(bytes) +
                                " iflag=count_bytes conv=fsync status=none";
    const auto ddStart = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("dd failed");
    ddSeconds += Seconds(ddStart);
    std::remove(dd.c_str());
    std::remove(QFileInfo(avi).absoluteFilePath().toLocal8Bit().constData());
  }
  const double n = static_cast<double>(state.iterations());
  const double aviRate = bytes * n / aviSeconds / 1e6;
  const double ddRate = bytes * n / ddSeconds / 1e6;
  state.counters["avi_MBps"] = aviRate;
  state.counters["dd_MBps"] = ddRate;
  state.counters["ratio"] = aviRate / ddRate;
  state.SetBytesProcessed(static_cast<int64_t>(bytes * n));
}
BENCHMARK(BM_AviUncompressed640x480)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
