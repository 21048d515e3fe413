// Loading and saving a GIF of very many small frames: both must grow in step
// with the frame count, not with its square, and all cores must never be
// slower than one. Without an argument two files are made here:
//  - 100,000 frames of 1x1 on a two-colour global table, no local tables
//    (like a damaged file once reported);
//  - 100,000 frames of 32x24, each with a local table of 64 colours and a
//    control extension (like a short clip made into a GIF and repeated).
// A path loads that file instead.
//
//   velto_bench_gif-many-frames [file.gif] [--frames=N]
//
// Prints, for each file, the load and save times on one thread and on all
// the cores the process may use, measured back to back, and, for the first
// file, a quarter and a half of its frames as well.

#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFParallelFor.h"
#include "gif/GIFSubImage.h"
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

// Frames of 32x24 with a 64-colour local table each and a control
// extension, the pattern moving from frame to frame.
void WriteSmallFrames(const QString& path, int count)
{
  TGIFImage image;
  for (int f = 0; f < count; ++f) {
    auto* frame = new TGIFSubImage(&image);
    image.Add(frame);
    frame->SetBounds(3, 32);
    frame->SetBounds(4, 24);
    for (int c = 0; c < 64; ++c)
      frame->ColorMap()->Add(RGB(static_cast<uint8_t>(c * 4), static_cast<uint8_t>(255 - c * 3),
                                 static_cast<uint8_t>((c * 37 + f) & 0xFF)));
    uint8_t* pixels = frame->Data();
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x)
        pixels[y * 32 + x] = static_cast<uint8_t>(((x + f) / 4 + (y / 3) * 8) % 64);
    auto* control = new TGIFGraphicControlExtension(frame);
    control->SetDelay(4);
    frame->Extensions().Add(control);
  }
  image.SaveToFile(path);
}

// Loads the file and saves it beside itself on threads threads (0: all the
// cores); prints both times.
void Measure(const QString& path, const QString& out, int threads)
{
  TGIFImage image;
  auto start = std::chrono::steady_clock::now();
  image.LoadFromFile(path);
  const double load = Seconds(start);
  image.SetCodingThreads(threads);
  start = std::chrono::steady_clock::now();
  image.SaveToFile(out);
  const double save = Seconds(start);
  std::printf("%8d frames, %d thread(s): load %7.3f s, save %7.3f s, %lld bytes\n", image.Images().GetCount(),
              threads > 0 ? threads : GIFCoreCount(), load, save, static_cast<long long>(QFileInfo(out).size()));
}

// One thread, then all cores, twice over, back to back.
void MeasurePairs(const QString& path, const QString& out)
{
  for (int round = 0; round < 2; ++round)
    for (int threads : {1, 0})
      Measure(path, out, threads);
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
  const QString out = temp.filePath(QStringLiteral("saved.gif"));
  try {
    if (!file.isEmpty()) {
      MeasurePairs(file, out);
      return 0;
    }
    std::printf("1x1 frames on a global table, no extensions:\n");
    for (int count : {frames / 4, frames / 2, frames}) {
      const QString path = temp.filePath(QStringLiteral("many-%1.gif").arg(count));
      WriteManyFrames(path, count);
      if (count == frames)
        MeasurePairs(path, out);
      else
        Measure(path, out, 0);
    }
    std::printf("32x24 frames, a 64-colour local table and a control extension each:\n");
    const QString small = temp.filePath(QStringLiteral("small.gif"));
    WriteSmallFrames(small, frames);
    MeasurePairs(small, out);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
