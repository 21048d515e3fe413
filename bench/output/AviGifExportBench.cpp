// The AVI converter's animated GIF export of 100 frames of a 640 x 480
// Motion JPEG file (decode, colour reduction, LZW, file) beside Debian's
// ffmpeg making a GIF of the same file with its own palette:
//   ffmpeg -i clip.avi -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse" clip.gif
// Counters: both times in seconds and their ratio (ours / ffmpeg's; below 1
// is faster); the ffmpeg figure is 0 when no ffmpeg is installed (the
// script bench/avi-mjpeg-vs-ffmpeg.sh installs it). The folder is
// VELTO_BENCH_DIR, or the current folder.
#include "bench/output/AviBenchSupport.h"
#include "output/FormAVIEditor.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogScript.h"

#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 100;

// The window needs an application object; the other benchmarks of this
// program do without one, so it is made here, once.
void NeedApplication()
{
  if (Application)
    return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "velto_bench_output";
  static char* argv[] = {name, nullptr};
  static TApplication app(argc, argv);
}

void BM_AviMjpegToGif640x480(benchmark::State& state)
{
  NeedApplication();
  const QString clip = AviBenchDir() + "/export-clip.avi";
  if (!WriteMjpegClip(clip, kFrames, kWidth, kHeight)) {
    state.SkipWithError("no MJPG encoder");
    return;
  }
  TFormAVIEditor editor(nullptr);
  FormAVIEditor = &editor;
  editor.Show();
  {
    DialogScript script;
    script.Queue(DialogAnswer::Files({clip}));
    editor.ToolButOpenClick(nullptr);
  }
  if (!editor.FFrameReady || editor.FAviFrameCount != kFrames) {
    state.SkipWithError("the clip does not open");
    return;
  }
  const bool haveFfmpeg = std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
  const QString ours = AviBenchDir() + "/export-ours.gif";
  const QString theirs = AviBenchDir() + "/export-ffmpeg.gif";
  double oursSeconds = 0, theirSeconds = 0;
  for (auto _ : state) {
    editor.FExportFrames.clear();
    for (int i = 0; i < kFrames; ++i)
      editor.FExportFrames.push_back(i);
    editor.FExportFrameTime = 40;
    const auto start = std::chrono::steady_clock::now();
    editor.ExportToGif(ours);
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    oursSeconds += seconds;
    if (!QFileInfo::exists(ours))
      state.SkipWithError("no GIF written");

    if (haveFfmpeg) {
      const std::string command = "ffmpeg -loglevel error -y -i '" + clip.toStdString() +
                                  "' -vf \"split[a][b];[a]palettegen[p];[b][p]paletteuse\" '" + theirs.toStdString() +
                                  "'";
      TimeFfmpeg(state, command, theirSeconds);
    }
  }
  ReportBesideFfmpeg(state, oursSeconds, theirSeconds);
  state.counters["ours_bytes"] = static_cast<double>(QFileInfo(ours).size());
  state.counters["ffmpeg_bytes"] = haveFfmpeg ? static_cast<double>(QFileInfo(theirs).size()) : 0;
  editor.Close();
  FormAVIEditor = nullptr;
  QFile::remove(ours);
  QFile::remove(theirs);
  QFile::remove(clip);
}
BENCHMARK(BM_AviMjpegToGif640x480)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
