// The create command's GIF path measured on a folder of pictures, the way a
// user goes: the pictures added to a new GIF project (decoded, rendered,
// colour-reduced to their working frames), then the animation built with
// the stored options and saved. Prints the seconds of each step.
//   velto_bench_create build <frame folder> <out.gif> [--optimize]
// --optimize sets the options dialog's colour table, crop and merge boxes.
// bench/create-vs-imagemagick.sh sets it beside ImageMagick's convert.
#include "bench/BenchHome.h"
#include "app/AVIForm.h"
#include "gif/GIFImage.h"
#include "platform/ui/Application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

int Build(const QString& folder, const QString& out, bool optimize)
{
  auto form = std::make_unique<TAVIForm>(nullptr);
  form->FOutputType = 1;
  form->FPanelsView = false;
  form->FGifOptimize = form->FGifCrop = form->FGifMerge = optimize;
  QStringList names;
  form->CollectFolderImages(folder + QLatin1Char('/'), names);
  names.sort();
  if (names.isEmpty()) {
    std::fprintf(stderr, "no pictures in %s\n", qPrintable(folder));
    return 1;
  }
  const QSize size = QImageReader(names.front()).size();
  form->FFrameWidth = size.width();
  form->FFrameHeight = size.height();
  QElapsedTimer clock;
  clock.start();
  form->AddFileBatch(names, 0);
  const double load = clock.nsecsElapsed() / 1e9;
  clock.restart();
  form->BuildGifImage(form->FGifOptimize, form->FGifCrop, form->FGifMerge, form->FGifInterlaced, true);
  form->FGifImage->SaveToFile(out);
  const double build = clock.nsecsElapsed() / 1e9;
  std::printf("%d frames: load %.3f s, build and save %.3f s%s\n", form->FrameCount(), load, build,
              optimize ? " (optimised)" : "");
  return form->FrameCount() == names.size() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
  const TBenchHome home;
  if (!home.Valid())
    return 2;
  TApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 4 && args[1] == QLatin1String("build"))
    return Build(args[2], args[3], args.size() > 4 && args[4] == QLatin1String("--optimize"));
  std::fprintf(stderr, "usage: %s build <frame folder> <out.gif> [--optimize]\n", argv[0]);
  return 2;
}
