// Loading and saving a GIF of very many small frames: both must grow in step
// with the frame count, not with its square. Without an argument the file is
// made here (100,000 frames of 1x1 on a two-colour global table, no local
// tables, like a damaged file once reported); a path loads that file instead.
//
//   velto_bench_gif-many-frames [file.gif] [--frames=N]
//
// Prints the load and save times of the file and, for comparison, of a
// quarter and a half of its frames.

#include "gif/GIFImage.h"
#include "platform/Streams.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

double Seconds(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The file the damaged one was: a header, a two-colour table and count
// frames of one pixel with no table and no extension.
void WriteManyFrames(const QString& path, int count)
{
  TFileStream stream(path, fmCreate);
  const uint8_t header[] = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
  stream.WriteBuffer(header, sizeof(header));
  const uint8_t frame[] = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0};
  for (int i = 0; i < count; ++i)
    stream.WriteBuffer(frame, sizeof(frame));
  const uint8_t trailer = 0x3B;
  stream.WriteBuffer(&trailer, 1);
}

// Loads the file and saves it beside itself; prints both times.
bool Measure(const QString& path, const QString& out)
{
  TGIFImage image;
  auto start = std::chrono::steady_clock::now();
  image.LoadFromFile(path);
  const double load = Seconds(start);
  start = std::chrono::steady_clock::now();
  image.SaveToFile(out);
  const double save = Seconds(start);
  std::printf("%8d frames: load %7.3f s, save %7.3f s, %lld bytes\n", image.Images().GetCount(), load, save,
              static_cast<long long>(QFileInfo(out).size()));
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QString file;
  int frames = 100000;
  for (const QString& arg : app.arguments().mid(1)) {
    if (arg.startsWith(QLatin1String("--frames=")))
      frames = arg.mid(9).toInt();
    else
      file = arg;
  }
  QTemporaryDir temp;
  try {
    if (!file.isEmpty())
      return Measure(file, temp.filePath(QStringLiteral("saved.gif"))) ? 0 : 1;
    for (int count : {frames / 4, frames / 2, frames}) {
      const QString path = temp.filePath(QStringLiteral("many-%1.gif").arg(count));
      WriteManyFrames(path, count);
      Measure(path, temp.filePath(QStringLiteral("saved-%1.gif").arg(count)));
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
