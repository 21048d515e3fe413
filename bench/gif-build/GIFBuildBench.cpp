// The animated-GIF build measured on whole frame sets, the way the program
// builds: decode each PNG, add it with rmQuantizeWindows and Floyd-Steinberg,
// loop extension and 10/100 s delays, optimise the colour map, merge and
// crop, save. The script beside it runs the peers on the same frames.
//
//   velto_bench_gif-build make-sets <folder> [frames] [width] [height] [sets]
//       writes <folder>/{plasma,ui,photo}/NNN.png (plasma as 16-bit PNGs);
//       sets, a comma list, chooses among those and photo-jpeg (the photo
//       frames as JPEG files of quality 90)
//   velto_bench_gif-build build <frame folder> <out.gif> [--threads=N] [--no-optimize]
//       builds and prints the time taken; N 0 (default) uses every core,
//       1 adds the frames one by one on this thread
//   velto_bench_gif-build psnr <frame folder> <file.gif>
//       mean PSNR of the GIF's shown frames against the PNG frames

#include "gif/GIFImage.h"
#include "platform/PngImage.h"
#include "tests/gif/AnimationBuild.h"
#include "tests/gif/AnimationFixtures.h"
#include "tests/gif/ComposedFrames.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <gif_lib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

QStringList FramePaths(const QString& folder)
{
  QDir dir(folder);
  QStringList paths;
  for (const QString& name : dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
    paths << dir.filePath(name);
  return paths;
}

std::unique_ptr<TBitmap> LoadPng(const QString& path)
{
  TPNGObject png;
  png.LoadFromFile(path);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->Assign(png.Bitmap());
  return bitmap;
}

int MakeSets(const QString& root, int count, int width, int height, const QStringList& only)
{
  struct Set {
    const char* Name;
    TAnimationKind Kind;
    bool Deep;
    const char* Format;
  };
  const Set sets[] = {{"plasma", TAnimationKind::Plasma, true, "png"},
                      {"ui", TAnimationKind::FlatUi, false, "png"},
                      {"photo", TAnimationKind::PhotoPan, false, "png"},
                      {"photo-jpeg", TAnimationKind::PhotoPan, false, "jpg"}};
  for (const Set& set : sets) {
    const QString name = QString::fromLatin1(set.Name);
    if (only.isEmpty() ? name == QLatin1String("photo-jpeg") : !only.contains(name))
      continue;
    const QString folder = QDir(root).filePath(name);
    QDir().mkpath(folder);
    // Frames are made on every core: a thousand full-HD ones take minutes on one.
    std::atomic<int> next{0}, failed{0};
    auto work = [&] {
      for (int i; (i = next++) < count;) {
        QImage image(width, height, set.Deep ? QImage::Format_RGBX64 : QImage::Format_RGB888);
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < width; ++x) {
            const auto c = AnimationPixel(set.Kind, i, x, y, width, height);
            if (set.Deep) {
              reinterpret_cast<QRgba64*>(image.scanLine(y))[x] = QRgba64::fromRgba64(c[0], c[1], c[2], 65535);
            } else {
              uint8_t* p = image.scanLine(y) + 3 * x;
              p[0] = static_cast<uint8_t>(c[0] >> 8);
              p[1] = static_cast<uint8_t>(c[1] >> 8);
              p[2] = static_cast<uint8_t>(c[2] >> 8);
            }
          }
        }
        const QString path = QDir(folder).filePath(QString::asprintf("%03d.%s", i, set.Format));
        if (!image.save(path, set.Format, 90)) {
          std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
          ++failed;
        }
      }
    };
    std::vector<std::jthread> pool;
    for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
      pool.emplace_back(work);
    work();
    pool.clear();
    if (failed)
      return 1;
  }
  return 0;
}

int Build(const QString& folder, const QString& out, int threads, bool optimize)
{
  const QStringList paths = FramePaths(folder);
  const auto start = std::chrono::steady_clock::now();
  const std::vector<uint8_t> bytes =
      BuildAnimation({[&](int i) { return LoadPng(paths[i]); }, static_cast<int>(paths.size()), threads, optimize});
  FILE* file = std::fopen(qPrintable(out), "wb");
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
    return 1;
  }
  std::fclose(file);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d frames, %zu bytes, %.3f s, threads %d\n", static_cast<int>(paths.size()), bytes.size(), seconds,
              threads ? threads : static_cast<int>(std::thread::hardware_concurrency()));
  return 0;
}

int Psnr(const QString& folder, const QString& gifPath)
{
  const QStringList paths = FramePaths(folder);
  int error = 0;
  GifFileType* gif = DGifOpenFileName(qPrintable(gifPath), &error);
  if (!gif || DGifSlurp(gif) != GIF_OK) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(gifPath));
    return 1;
  }
  const auto composed = ComposeGiflibFrames(*gif);
  double sum = 0;
  int frames = 0;
  for (int i = 0; i < static_cast<int>(composed.size()) && i < paths.size(); ++i) {
    const std::vector<uint32_t>& canvas = composed[static_cast<size_t>(i)];
    const std::unique_ptr<TBitmap> source = LoadPng(paths[i]);
    double squares = 0;
    const int w = std::min(source->Width(), static_cast<int>(gif->SWidth));
    const int h = std::min(source->Height(), static_cast<int>(gif->SHeight));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = source->ScanLine(y) + 3 * x;
        const uint32_t shown = canvas[static_cast<size_t>(y * gif->SWidth + x)];
        const int dr = p[2] - static_cast<int>(shown >> 16), dg = p[1] - static_cast<int>((shown >> 8) & 0xFF),
                  db = p[0] - static_cast<int>(shown & 0xFF);
        squares += dr * dr + dg * dg + db * db;
      }
    const double mse = squares / (3.0 * w * h);
    sum += mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0;
    ++frames;
  }
  DGifCloseFile(gif, &error);
  std::printf("%.2f dB mean PSNR over %d frames\n", frames ? sum / frames : 0.0, frames);
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 3 && args[1] == QLatin1String("make-sets"))
    return MakeSets(args[2], args.size() > 3 ? args[3].toInt() : 100, args.size() > 4 ? args[4].toInt() : 640,
                    args.size() > 5 ? args[5].toInt() : 480,
                    args.size() > 6 ? args[6].split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList());
  if (args.size() >= 4 && args[1] == QLatin1String("build")) {
    int threads = 0;
    bool optimize = true;
    for (int i = 4; i < args.size(); ++i) {
      if (args[i].startsWith(QLatin1String("--threads=")))
        threads = args[i].mid(10).toInt();
      else if (args[i] == QLatin1String("--no-optimize"))
        optimize = false;
    }
    return Build(args[2], args[3], threads, optimize);
  }
  if (args.size() >= 4 && args[1] == QLatin1String("psnr"))
    return Psnr(args[2], args[3]);
  std::fprintf(stderr, "usage: %s make-sets|build|psnr ... (see the source)\n", argv[0]);
  return 2;
}
