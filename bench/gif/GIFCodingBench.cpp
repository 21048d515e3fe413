// Decoding and encoding a 100-frame 640x480 animation, ours beside giflib's,
// on three kinds of frames (the argument): 0 flat (a few large areas of one
// colour, like a screen recording), 1 photo-like (smooth shapes with some
// noise, like a colour-reduced video), 2 noisy (every pixel random). For
// alternating rounds run it with
//   --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   --benchmark_report_aggregates_only=true
#include "gif/GIFImage.h"
#include "platform/Streams.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int FrameCount = 100;
constexpr int Width = 640;
constexpr int Height = 480;

using Bytes = std::vector<uint8_t>;

// The values double as indexes into the frame sets and the names and as the benchmark argument, so
// a new kind goes before KindCount and needs a name at the same place in KindName.
enum FrameKind { Flat, PhotoLike, Noisy, KindCount };

// Flat does not draw from random, so it depends on position and frame alone: at f = 0, x = 100, y
// = 130 gives (1 * 7 + 2 * 13) % 16 = 1.
uint8_t Pixel(int kind, int f, int x, int y, std::mt19937& random)
{
  switch (kind) {
  case Flat:
    // Windows and bars of one colour each that shift a little per frame.
    return static_cast<uint8_t>(((x + 2 * f) / 80 * 7 + (y / 60) * 13) % 16);
  case PhotoLike: {
    const double v = 96 + 60 * std::sin((x + 4 * f) / 37.0) + 60 * std::cos((y - 3 * f) / 23.0);
    // v lies between -24 and 216. Dividing and multiplying as integers rounds it to a multiple of
    // 4 (150.7 becomes 148), which leaves runs of equal pixels; the noise then adds 0 to 3 to
    // about one pixel in ten. The clamp is there for the negative values, which would otherwise
    // wrap to bright indexes.
    int p = static_cast<int>(v) / 4 * 4;
    if (random() % 10 == 0)
      p += static_cast<int>(random() % 4);
    return static_cast<uint8_t>(std::clamp(p, 0, 255));
  }
  default:
    return static_cast<uint8_t>(random());
  }
}

// The first call builds the sets of all three kinds, about 92 MB, and later calls return a
// reference to the same data. A benchmark therefore has to reach this before its timed loop.
const std::vector<Bytes>& Frames(int kind)
{
  static const std::array<std::vector<Bytes>, KindCount> sets = [] {
    std::array<std::vector<Bytes>, KindCount> all;
    for (int kind = 0; kind < KindCount; ++kind) {
      // Seeding afresh for each kind keeps its pixels the same from run to run, whatever the other
      // kinds draw.
      std::mt19937 random(7);
      for (int f = 0; f < FrameCount; ++f) {
        Bytes pixels(static_cast<size_t>(Width) * Height);
        for (int y = 0; y < Height; ++y)
          for (int x = 0; x < Width; ++x)
            pixels[static_cast<size_t>(y) * Width + x] = Pixel(kind, f, x, y, random);
        all[static_cast<size_t>(kind)].push_back(std::move(pixels));
      }
    }
    return all;
  }();
  return sets[static_cast<size_t>(kind)];
}

const char* KindName(int kind)
{
  static const char* const names[] = {"flat", "photo-like", "noisy"};
  return names[kind];
}

// A full 256 entries, because noisy pixels can take any byte value; entry 200 is (200, 55, 100).
std::vector<GifColorType> Colors()
{
  std::vector<GifColorType> colors(256);
  for (int i = 0; i < 256; ++i)
    colors[static_cast<size_t>(i)] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                                      static_cast<GifByteType>(i / 2)};
  return colors;
}

std::unique_ptr<TGIFImage> OurImage(int kind)
{
  auto image = std::make_unique<TGIFImage>();
  const auto colors = Colors();
  for (const Bytes& pixels : Frames(kind)) {
    auto frame = std::make_unique<TGIFSubImage>(image.get());
    for (const auto& c : colors)
      frame->ColorMap()->Add(RGB(c.Red, c.Green, c.Blue));
    // The bounds come before the copy, since Data() must hold Width * Height = 307,200 bytes by
    // then.
    frame->SetBounds(3, Width);
    frame->SetBounds(4, Height);
    std::memcpy(frame->Data(), pixels.data(), pixels.size());
    image->Add(std::move(frame));
  }
  return image;
}

Bytes OurFile(int kind)
{
  TMemoryStream stream;
  OurImage(kind)->SaveToStream(stream);
  return stream.Bytes();
}

// Output callback for giflib, which takes a return value other than count as a failed write.
int WriteMemory(GifFileType* gif, const GifByteType* buffer, int count)
{
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), buffer, buffer + count);
  return count;
}

struct MemoryReader {
  const Bytes* bytes;
  size_t at = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* buffer, int count)
{
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  // Cut to what is left, so a read at the end of the bytes returns 0, which giflib sees as a
  // failed read.
  const size_t n = std::min(static_cast<size_t>(count), reader->bytes->size() - reader->at);
  std::memcpy(buffer, reader->bytes->data() + reader->at, n);
  reader->at += n;
  return static_cast<int>(n);
}

Bytes GiflibFile(int kind)
{
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteMemory, &error);
  auto colors = Colors();
  ColorMapObject* map = GifMakeMapObject(256, colors.data());
  // No global table is given; the map goes with each image instead, as OurImage gives each frame
  // its own colours.
  EGifPutScreenDesc(gif, Width, Height, 8, 0, nullptr);
  for (const Bytes& pixels : Frames(kind)) {
    EGifPutImageDesc(gif, 0, 0, Width, Height, false, map);
    for (int y = 0; y < Height; ++y)
      EGifPutLine(gif, const_cast<GifByteType*>(pixels.data() + static_cast<size_t>(y) * Width), Width);
  }
  // Closing writes the trailer and frees gif, so out is complete only after this. The map is still
  // ours, because giflib keeps copies of it, and is freed separately.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// The image is built outside the loop, so only saving into a fresh stream is timed. Counting
// FrameCount items a round makes the reported rate frames per second.
void OurEncode(benchmark::State& state)
{
  const auto image = OurImage(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TMemoryStream stream;
    image->SaveToStream(stream);
    benchmark::DoNotOptimize(stream.Memory());
  }
  state.SetItemsProcessed(state.iterations() * FrameCount);
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
}
BENCHMARK(OurEncode)->DenseRange(0, KindCount - 1)->Unit(benchmark::kMillisecond);

void OurEncodeRLE(benchmark::State& state)
{
  const auto image = OurImage(static_cast<int>(state.range(0)));
  image->SetCompression(gcRLE);
  for (auto _ : state) {
    TMemoryStream stream;
    image->SaveToStream(stream);
    benchmark::DoNotOptimize(stream.Memory());
  }
  state.SetItemsProcessed(state.iterations() * FrameCount);
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
}
BENCHMARK(OurEncodeRLE)->DenseRange(0, KindCount - 1)->Unit(benchmark::kMillisecond);

void GiflibEncode(benchmark::State& state)
{
  const int kind = static_cast<int>(state.range(0));
  // Called for its side effect: the frame sets are built here and not in the first timed round.
  Frames(kind);
  for (auto _ : state)
    benchmark::DoNotOptimize(GiflibFile(kind));
  state.SetItemsProcessed(state.iterations() * FrameCount);
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
}
BENCHMARK(GiflibEncode)->DenseRange(0, KindCount - 1)->Unit(benchmark::kMillisecond);

// Both decoders read what OurFile wrote, so they work on identical bytes.
void OurDecode(benchmark::State& state)
{
  const Bytes file = OurFile(static_cast<int>(state.range(0)));
  TMemoryStream stream;
  stream.Write(file.data(), static_cast<int64_t>(file.size()));
  for (auto _ : state) {
    // Writing the file, and each load after it, moves the position on, so every round rewinds
    // first.
    stream.SetPosition(0);
    TGIFImage image;
    image.LoadFromStream(stream);
    benchmark::DoNotOptimize(image.Images()[0]->Data());
  }
  state.SetItemsProcessed(state.iterations() * FrameCount);
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
}
BENCHMARK(OurDecode)->DenseRange(0, KindCount - 1)->Unit(benchmark::kMillisecond);

void GiflibDecode(benchmark::State& state)
{
  const Bytes file = OurFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new reader each round starts at offset 0 again.
    MemoryReader reader{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadMemory, &error);
    // Decodes all frames into SavedImages, which DGifCloseFile frees, so the pixels are used
    // before closing.
    DGifSlurp(gif);
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
    DGifCloseFile(gif, &error);
  }
  state.SetItemsProcessed(state.iterations() * FrameCount);
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
}
BENCHMARK(GiflibDecode)->DenseRange(0, KindCount - 1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
