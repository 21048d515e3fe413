// The paint editor's history on a full-HD picture: 20 changes pushed, then
// undone and redone, beside one copy of a snapshot's pixels. A snapshot is
// 1920 x 1080 x 3 = 6,220,800 bytes; the history should grow the resident
// memory by about 20 of them, and a push, an undo and a redo should each
// cost no more than about two copies (undo and redo move snapshots between
// the queues and copy only into the picture).
//
// One copy is measured three ways, since where the bytes lie decides its
// cost far more than the history does:
//   memcpy_us      the picture into one buffer again and again (both stay
//                  in the processor's cache: the fastest a copy can be);
//   memcpy_cold_us each of 20 older buffers into the picture, the way undo
//                  and redo read snapshots that have left the cache;
//   memcpy_new_us  the picture into 20 newly allocated buffers kept alive,
//                  the way a push fills memory the system has yet to hand
//                  over page by page (the resident growth the first target
//                  asks for is exactly these pages).
#include "editor/EditorHistory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kChanges = 20;

size_t ResidentBytes()
{
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

void Fill(TBitmap& image, uint8_t seed)
{
  for (int y = 0; y < image.Height(); ++y) {
    uint8_t* row = image.ScanLine(y);
    for (int i = 0; i < image.Width() * 3; ++i)
      row[i] = static_cast<uint8_t>(i + y + seed);
  }
}

using Clock = std::chrono::steady_clock;

double Nanoseconds(Clock::duration d) { return static_cast<double>(std::chrono::nanoseconds(d).count()); }

void BM_EditorHistory(benchmark::State& state)
{
  TBitmap image;
  image.SetPixelFormat(pf24bit);
  image.SetSize(kWidth, kHeight);
  Fill(image, 0);
  const size_t snapshotBytes = static_cast<size_t>(image.BytesPerLine()) * static_cast<size_t>(image.Height());
  std::vector<uint8_t> copy(snapshotBytes, 1);

  double push = 0, undo = 0, redo = 0, memcpyTime = 0, memcpyCold = 0, memcpyNew = 0;
  double growth = 0;
  bool first = true;
  for (auto _ : state) {
    TEditorHistory history;
    history.Push(image); // the picture as opened
    const size_t before = ResidentBytes();
    auto t0 = Clock::now();
    for (int i = 0; i < kChanges; ++i)
      history.Push(image);
    auto t1 = Clock::now();
    const size_t after = ResidentBytes();
    for (int i = 0; i < kChanges; ++i)
      history.Undo(image);
    auto t2 = Clock::now();
    for (int i = 0; i < kChanges; ++i)
      history.Redo(image);
    auto t3 = Clock::now();
    for (int i = 0; i < kChanges; ++i) {
      std::memcpy(copy.data(), image.Bits(), snapshotBytes);
      benchmark::ClobberMemory();
    }
    auto t4 = Clock::now();
    benchmark::DoNotOptimize(copy.data());
    {
      std::vector<std::vector<uint8_t>> older(kChanges);
      for (auto& buffer : older)
        buffer.assign(snapshotBytes, 2);
      auto c0 = Clock::now();
      for (const auto& buffer : older) {
        std::memcpy(image.Bits(), buffer.data(), snapshotBytes);
        benchmark::ClobberMemory();
      }
      memcpyCold += Nanoseconds(Clock::now() - c0) / kChanges;
    }
    {
      std::vector<std::unique_ptr<uint8_t[]>> fresh(kChanges);
      auto n0 = Clock::now();
      for (auto& buffer : fresh) {
        buffer.reset(new uint8_t[snapshotBytes]);
        std::memcpy(buffer.get(), image.Bits(), snapshotBytes);
        benchmark::ClobberMemory();
      }
      memcpyNew += Nanoseconds(Clock::now() - n0) / kChanges;
    }
    push += Nanoseconds(t1 - t0) / kChanges;
    undo += Nanoseconds(t2 - t1) / kChanges;
    redo += Nanoseconds(t3 - t2) / kChanges;
    memcpyTime += Nanoseconds(t4 - t3) / kChanges;
    // Measured on the first round only: later rounds reuse memory the
    // allocator kept from the round before.
    if (first)
      growth = static_cast<double>(after) - static_cast<double>(before);
    first = false;
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["push_us"] = push / rounds / 1000;
  state.counters["undo_us"] = undo / rounds / 1000;
  state.counters["redo_us"] = redo / rounds / 1000;
  state.counters["memcpy_us"] = memcpyTime / rounds / 1000;
  state.counters["memcpy_cold_us"] = memcpyCold / rounds / 1000;
  state.counters["memcpy_new_us"] = memcpyNew / rounds / 1000;
  state.counters["snapshot_bytes"] = static_cast<double>(snapshotBytes);
  state.counters["rss_growth_bytes"] = growth;
  state.counters["growth_per_20_snapshots"] = growth / (kChanges * static_cast<double>(snapshotBytes));
}
BENCHMARK(BM_EditorHistory)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
