// What reading and saving a GIF costs against what its data holds: small
// crafted files (frames without data on large screens, chains, many frames;
// each a few kilobytes) and a real large animation (200 frames of 1280 x 720
// in few colours, every pixel coded). Each file is loaded and saved in a
// child process of its own, so that its peak resident memory is its own.
//
//   velto_bench_gif-data-cost
//
// Prints, for each file: its size, whether it loads or is refused, the
// frames, the load and save times, and the child's peak resident memory.

#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSubImage.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "tests/common/CraftedGifs.h"

#include <QCoreApplication>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// 200 frames of 1280 x 720 in four colours, bands that move, saved by the library.
CraftedGifs::Bytes LargeAnimation()
{
  TGIFImage image;
  std::vector<uint8_t> pixels(size_t{1280} * 720);
  for (int f = 0; f < 200; ++f) {
    auto frame = std::make_unique<TGIFSubImage>(&image);
    for (const TColor c : {TColor(0), TColor(0xFFFFFF), TColor(0x0000FF), TColor(0xFF0000)})
      frame->ColorMap()->Add(c);
    frame->SetBounds(3, 1280);
    frame->SetBounds(4, 720);
    for (int y = 0; y < 720; ++y)
      std::memset(pixels.data() + static_cast<size_t>(y) * 1280, ((y + f * 3) / 90) % 4, 1280);
    std::memcpy(frame->Data(), pixels.data(), pixels.size());
    auto control = std::make_unique<TGIFGraphicControlExtension>(frame.get());
    control->SetDelay(4);
    frame->Extensions().Add(std::move(control));
    image.Add(std::move(frame));
  }
  TMemoryStream stream;
  image.SaveToStream(stream);
  return stream.Bytes();
}

// In the child: load, save; prints its line. Exit code 0.
void Measure(const CraftedGifs::TCrafted& file)
{
  TMemoryStream in;
  in.Write(file.bytes.data(), static_cast<int64_t>(file.bytes.size()));
  in.SetPosition(0);
  TGIFImage image;
  const Clock::time_point loadStart = Clock::now();
  std::string outcome = "loads";
  try {
    image.LoadFromStream(in);
  } catch (const Exception& e) {
    outcome = "refused: " + e.Message().left(40).toStdString();
  }
  const double load = Seconds(loadStart);
  double save = 0;
  if (outcome == "loads") {
    const Clock::time_point saveStart = Clock::now();
    TMemoryStream out;
    image.SaveToStream(out);
    save = Seconds(saveStart);
  }
  std::printf("%-62s %7zu B  %6d frames  load %7.3f s  save %7.3f s  %s", file.name.c_str(), file.bytes.size(),
              image.Images().GetCount(), load, save, outcome.c_str());
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  std::vector<CraftedGifs::TCrafted> files = CraftedGifs::All();
  for (CraftedGifs::TCrafted& c : CraftedGifs::Largest())
    files.push_back(std::move(c));
  files.push_back({"200 frames of 1280 x 720 in four colours (real)", LargeAnimation(), false});
  for (const CraftedGifs::TCrafted& file : files) {
    // A child given the parent's unwritten output would write it again.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      Measure(file);
      std::_Exit(0);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    std::printf("  peak %6.1f MB\n", usage.ru_maxrss / 1024.0);
  }
  return 0;
}
