// Opening a project of many frames, the way a user opens it: every frame's
// picture decoded and its working frame rendered (in a GIF project reduced
// to its palette). Prints the seconds LoadProject took and the process's
// peak memory.
//   velto_bench_open make <out.mcp> <type 0 AVI|1 GIF> <frame folder>...
//       a project of the pictures of the folders (in name order, a folder
//       after the other) on a canvas of the first picture's size
//   velto_bench_open open <p.mcp> [threads] [out.gif]
//       opens it; threads 0 (default) uses every core, 1 rebuilds the
//       frames one by one on this thread; with out.gif then creates the
//       GIF with the project's stored options, as the create command does;
//       between the two every frame is fitted to a narrower canvas and back
// bench/open-threads.sh runs both on 1280x720 JPEG photos and PNG screens.
#include "bench/BenchHome.h"
#include "app/AVIForm.h"
#include "gif/GIFImage.h"
#include "platform/ui/Application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

long PeakKilobytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int Make(const QString& project, int type, const QStringList& folders)
{
  auto form = std::make_unique<TAVIForm>(nullptr);
  form->FOutputType = type;
  form->FPanelsView = false;
  QStringList names;
  for (const QString& folder : folders) {
    QStringList some;
    form->CollectFolderImages(folder + QLatin1Char('/'), some);
    some.sort();
    names += some;
  }
  if (names.isEmpty()) {
    std::fprintf(stderr, "no pictures\n");
    return 1;
  }
  const QSize size = QImageReader(names.front()).size();
  form->FFrameWidth = size.width();
  form->FFrameHeight = size.height();
  form->AddFileBatch(names, 0);
  if (!form->SaveProject(project))
    return 1;
  std::printf("%d frames of %dx%d in %s\n", form->FrameCount(), size.width(), size.height(), qPrintable(project));
  return 0;
}

int Open(const QString& project, int threads, const QString& gif)
{
  auto form = std::make_unique<TAVIForm>(nullptr);
  form->FLoadThreadCount = threads;
  const long before = PeakKilobytes();
  QElapsedTimer clock;
  clock.start();
  form->LoadProject(project);
  const double seconds = clock.nsecsElapsed() / 1e9;
  std::printf("threads %d: %d frames opened in %.2f s, peak %.0f MB (%.0f MB before)\n", threads, form->FrameCount(),
              seconds, PeakKilobytes() / 1024.0, before / 1024.0);
  if (form->FrameCount() == 0)
    return 1;
  // Every frame rendered again, as a change of the canvas size does.
  clock.restart();
  form->FFrameWidth -= 2;
  form->RenderEveryFrame(true);
  std::printf("  every frame fitted to a canvas 2 pixels narrower in %.2f s, peak %.0f MB\n",
              clock.nsecsElapsed() / 1e9, PeakKilobytes() / 1024.0);
  form->FFrameWidth += 2;
  form->RenderEveryFrame(true);
  if (gif.isEmpty())
    return 0;
  clock.restart();
  if (!form->BuildGifImage(form->FGifOptimize, form->FGifCrop, form->FGifMerge, form->FGifInterlaced, false))
    return 1;
  const double build = clock.nsecsElapsed() / 1e9;
  clock.restart();
  form->FGifImage->SaveToFile(gif);
  std::printf("  GIF created (optimised %s): built in %.2f s, saved in %.2f s, peak %.0f MB\n",
              form->FGifOptimize ? "yes" : "no", build, clock.nsecsElapsed() / 1e9, PeakKilobytes() / 1024.0);
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  const TBenchHome home;
  if (!home.Valid())
    return 2;
  TApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 5 && args[1] == QLatin1String("make"))
    return Make(args[2], args[3].toInt(), args.mid(4));
  if (args.size() >= 3 && args[1] == QLatin1String("open"))
    return Open(args[2], args.size() > 3 ? args[3].toInt() : 0, args.size() > 4 ? args[4] : QString());
  std::fprintf(stderr, "usage: %s make <out.mcp> <type> <folder>... | open <p.mcp> [threads] [out.gif]\n",
               argv[0]);
  return 2;
}
