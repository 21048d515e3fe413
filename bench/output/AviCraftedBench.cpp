// Opening AVI files made to cost: each is opened by the reader, a picture
// of the stream's size made (as the converter makes one) and the first and
// last frames decoded. Timed, and the memory it took at its peak: each run
// is a child process, whose peak resident memory above what it held once
// it gave the bench's free heap back is the figure, beside the file's size. The files are made
// when the bench starts and removed when it ends:
//   PaletteOverlap: an 8-bit stream of one-entry palette changes ("00pc")
//     that each state 1,028 bytes, 16 bytes apart (16.8 MB);
//   PaletteHonest: a million one-entry palette changes, a frame every 1,000;
//   EmptyChunks: a frame and a million empty chunks (no index);
//   H264Huge: 20 red frames of 8192 x 4320 from Debian's ffmpeg (111 KB;
//     skipped without it).
// Counters: seconds a run, peak MB, file MB, frames shown of the two. The
// folder is VELTO_BENCH_DIR, or the current folder.
#include "bench/output/AviBenchSupport.h"
#include "platform/AviFile.h"
#include "platform/AviFrameSource.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct CraftedFile {
  QString Path;
  ~CraftedFile() { QFile::remove(Path); }
};

void Put32(std::string& s, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    s += static_cast<char>(v >> (8 * i));
}

std::string Chunk(const char* id, const std::string& data)
{
  std::string s(id, 4);
  Put32(s, static_cast<uint32_t>(data.size()));
  s += data;
  if (data.size() & 1)
    s += '\0';
  return s;
}

std::string List(const char* form, const std::string& data) { return Chunk("LIST", std::string(form, 4) + data); }

// A 4 x 4 8-bit stream with a grey palette around the given "movi" data.
std::string PaletteAvi(const std::string& movi, uint32_t frames)
{
  std::string avih;
  for (uint32_t v : {40000u, 0u, 0u, 0u, frames, 0u, 1u, 0u, 4u, 4u, 0u, 0u, 0u, 0u})
    Put32(avih, v);
  std::string strh = "vids";
  for (uint32_t v : {0u, 0u, 0u, 0u, 1u, 25u, 0u, frames, 0u, 0u, 0u, 0u, 4u << 16, 4u})
    Put32(strh, v);
  std::string strf;
  for (uint32_t v : {40u, 4u, 4u, 1u | 8u << 16, 0u, 0u, 0u, 0u, 256u, 0u})
    Put32(strf, v);
  for (int i = 0; i < 256; ++i)
    Put32(strf, static_cast<uint32_t>(i * 0x010101));
  const std::string hdrl = List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
  const std::string body = "AVI " + hdrl + List("movi", movi);
  std::string riff = "RIFF";
  Put32(riff, static_cast<uint32_t>(body.size()));
  return riff + body;
}

std::string OnePaletteEntry(int i)
{
  const char b = static_cast<char>(i & 255);
  return std::string{b, 1, 0, 0, b, 0, static_cast<char>(255 - (i & 255)), 0};
}

const std::string kFrame(16, '\x07');

std::string PaletteOverlap()
{
  std::string movi = Chunk("00db", kFrame);
  for (int i = 0; i < 1050000; ++i) {
    movi += "00pc";
    Put32(movi, 1028);
    movi += OnePaletteEntry(i);
  }
  return PaletteAvi(movi + Chunk("00db", kFrame), 2);
}

std::string PaletteHonest()
{
  std::string movi;
  for (int i = 0; i < 1000000; ++i) {
    movi += Chunk("00pc", OnePaletteEntry(i));
    if (i % 1000 == 0)
      movi += Chunk("00db", kFrame);
  }
  return PaletteAvi(movi, 1000);
}

std::string EmptyChunks()
{
  std::string movi = Chunk("00db", kFrame);
  for (int i = 0; i < 1000000; ++i)
    movi += Chunk("00db", "");
  return PaletteAvi(movi, 1000001);
}

QString Made(const char* name)
{
  static std::vector<std::unique_ptr<CraftedFile>> files;
  const QString path = AviBenchDir() + "/bench-crafted-" + name + ".avi";
  for (const auto& f : files)
    if (f->Path == path)
      return path;
  const std::string which = name;
  bool ok = true;
  if (which == "H264Huge") {
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i color=c=red:size=8192x4320:rate=10 -frames:v 20 "
                                "-c:v libx264 -preset ultrafast '" +
                                path.toStdString() + "'";
    ok = std::system(command.c_str()) == 0;
  } else {
    const std::string data = which == "PaletteOverlap" ? PaletteOverlap()
                             : which == "PaletteHonest" ? PaletteHonest()
                                                        : EmptyChunks();
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    ok = static_cast<bool>(out);
  }
  if (!ok)
    return {};
  files.push_back(std::make_unique<CraftedFile>());
  files.back()->Path = path;
  return path;
}

// A line of /proc/self/status, in kB ("VmRSS", "VmHWM").
double StatusKb(const char* field)
{
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0)
      return std::stod(line.substr(key.size()));
  return 0;
}

// Opens the file, makes a picture of the stream's size and decodes the first
// and last frames; the frames shown.
int ReadCrafted(const QString& path)
{
  AviFile file;
  if (file.Open(path) != AviFile::Ok)
    return -1;
  const AVISTREAMINFO info = file.StreamInfo(0);
  AviFrameSource source(path);
  TBitmap target, picture;
  target.SetPixelFormat(pf24bit);
  target.SetSize(std::max(info.rcFrame.right, 1), std::max(info.rcFrame.bottom, 1));
  int shown = 0;
  for (int frame : {0, source.FrameCount() - 1})
    shown += source.Decode(frame, picture) == AviFrameSource::Ok;
  return shown;
}

void BM_AviCraftedOpen(benchmark::State& state, const char* name)
{
  const QString path = Made(name);
  if (path.isEmpty()) {
    state.SkipWithError("cannot make the file (ffmpeg missing?)");
    return;
  }
  double seconds = 0, peak = 0;
  int shown = 0;
  for (auto _ : state) {
    // In a child of its own, whose peak the system counts (the reader
    // itself: a frame it refuses would show the converter's message).
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      // The heap the bench freed goes back to the system, and the
      // high-water mark starts from what is left.
      malloc_trim(0);
      std::ofstream("/proc/self/clear_refs") << "5";
      const double before = StatusKb("VmRSS");
      const auto start = std::chrono::steady_clock::now();
      const int result = ReadCrafted(path);
      const double taken[2] = {SecondsSince(start), StatusKb("VmHWM") - before};
      const bool written = write(pipeEnds[1], taken, sizeof taken) == sizeof taken &&
                           write(pipeEnds[1], &result, sizeof result) == sizeof result;
      _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    double taken[2] = {0, 0};
    int result = -1;
    const bool read = child > 0 && ::read(pipeEnds[0], taken, sizeof taken) == sizeof taken &&
                      ::read(pipeEnds[0], &result, sizeof result) == sizeof result;
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0)
      waitpid(child, &status, 0);
    if (!read || result < 0) {
      state.SkipWithError("cannot open the file");
      break;
    }
    state.SetIterationTime(taken[0]);
    seconds += taken[0];
    shown = result;
    peak = std::max(peak, taken[1]);
  }
  state.counters["seconds"] = seconds / static_cast<double>(state.iterations());
  state.counters["peak_MB"] = peak / 1024;
  state.counters["shown"] = shown;
  state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / 1e6;
}
BENCHMARK_CAPTURE(BM_AviCraftedOpen, PaletteOverlap, "PaletteOverlap")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_AviCraftedOpen, PaletteHonest, "PaletteHonest")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_AviCraftedOpen, EmptyChunks, "EmptyChunks")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_AviCraftedOpen, H264Huge, "H264Huge")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
