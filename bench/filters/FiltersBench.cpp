// Speed of every routine of the pixel filter library on one photo-like
// 1920 x 1080 frame, at the dialogs' start values and at the costly ends of
// their ranges, in megapixels per second. With --write-photo=FILE the
// program writes the frame as a binary PPM and exits, so that other tools
// can be timed on the same pixels.

#include "bench/PhotoFrame.h"
#include "filters/pixels/ArtisticFilters.h"
#include "filters/pixels/ColorModelFilters.h"
#include "filters/pixels/ConvolutionFilters.h"
#include "filters/pixels/EdgeFilters.h"
#include "filters/pixels/FractalFilter.h"
#include "filters/pixels/ResampleBicubic.h"
#include "filters/pixels/RuntimeRandom.h"
#include "filters/pixels/StylizeFilters.h"
#include "filters/pixels/TileFilters.h"
#include "filters/pixels/ToneFilters.h"
#include "filters/pixels/DisplaceFilters.h"
#include "filters/pixels/DistortFilters.h"
#include "filters/pixels/LensFlare.h"
#include "filters/pixels/MarbleFilters.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The frame is built on the first call and shared from then on, so a run that only lists the
// benchmarks never makes it. Within a benchmark that first call comes from Time while the clock is
// stopped, which keeps the making of the frame out of the figures.
const TBitmap& Frame()
{
  static const auto frame = MakePhotoFrame(kWidth, kHeight);
  return *frame;
}

// Times the routine on a fresh copy of the frame each iteration; the copy is
// made outside the timing.
void Time(benchmark::State& state, const std::function<void(TBitmap&)>& filter)
{
  // One bitmap serves all iterations, but Assign puts the untouched pixels back before each, so a
  // filter never works on its own earlier output.
  TBitmap work;
  for (auto _ : state) {
    state.PauseTiming();
    work.Assign(Frame());
    state.ResumeTiming();
    filter(work);
    benchmark::DoNotOptimize(work.Bits());
  }
  // The count of one iteration, 1920 x 1080 / 1e6 = 2.0736 megapixels, is multiplied by the
  // iterations and divided by the time measured. A filter that takes 10 ms therefore shows about
  // 207 MP/s.
  state.counters["MP/s"] = benchmark::Counter(kWidth * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// Only stores the routine; it runs later, from RunSpecifiedBenchmarks. The closure keeps its own
// copy of the filter, since the caller's is gone by then.
void Register(const std::string& name, std::function<void(TBitmap&)> filter)
{
  benchmark::RegisterBenchmark(name.c_str(), [filter](benchmark::State& state) {
    Time(state, filter);
  })->Unit(benchmark::kMillisecond);
}

// The distortion, displacement, marble, watermark and lens flare routines
// at their dialogs' start values and costly ends.
void RegisterDistortions()
{
  // Each list holds the start value first and the costly end second, which need not be the larger
  // number: Twist goes from 100 to 1. A list may hold a single value.
  const struct {
    const char* name;
    void (*run)(TBitmap&, int);
    std::initializer_list<int> values;
  } singles[] = {{"Warp", FilterWarp, {90, 180}},
                 {"Moire", FilterMoire, {5, 180}},
                 {"Swirl", FilterSwirl, {5, 180}},
                 {"Twist", FilterTwist, {100, 1}},
                 {"Cylinder", FilterCylinder, {5, 10}},
                 {"BlurRadial", FilterBlurRadial, {10, 90}},
                 {"RippleTooth", FilterRippleTooth, {10, 50}},
                 {"RippleTriangle", FilterRippleTriangle, {10, 50}},
                 {"RippleRandom2", FilterRippleRandom2, {10, 50}},
                 {"ShadowDownRight", FilterShadowDownRight, {5}},
                 {"AntiAlias", FilterAntiAlias, {1, 10}},
                 {"GaussBlur", FilterGaussBlur, {1, 5}}};
  // The function pointer and the value are copied into the closure because the table is a local
  // that ends with this function, long before the benchmark runs. The entry for Swirl yields
  // Swirl/5 and Swirl/180.
  for (const auto& s : singles)
    for (int v : s.values)
      Register(std::string(s.name) + "/" + std::to_string(v), [run = s.run, v](TBitmap& b) { run(b, v); });
  // The names spell out what the arguments work out to, here 1920 / 2 = 960 and 1080 / 2 = 540.
  // Changing kWidth or kHeight means changing these strings by hand.
  Register("Sphere/960,540", [](TBitmap& b) { FilterSphere(b, kWidth / 2, kHeight / 2); });
  Register("FishEye/540,0.1", [](TBitmap& b) { FilterFishEye(b, kHeight / 2, 0.1, false); });
  Register("FishEye/540,0.1,invert", [](TBitmap& b) { FilterFishEye(b, kHeight / 2, 0.1, true); });
  Register("Tailor/full", [](TBitmap& b) { FilterTailor(b, kWidth, kHeight); });
  Register("Marble1/10,2.0", [](TBitmap& b) { FilterMarble1(b, 10, 2.0); });
  Register("Marble5/10,2.0", [](TBitmap& b) { FilterMarble5(b, 10, 2.0); });
  // The pattern is made inside the timed routine, so its set-up counts, though its 4,096 pixels
  // are few beside the frame's 2,073,600.
  Register("Watermark/64x64,128", [](TBitmap& b) {
    TBitmap pattern;
    pattern.SetPixelFormat(pf24bit);
    pattern.SetSize(64, 64);
    FilterWatermark(b, pattern, 128, false);
  });
  Register("LensFire/480,270", [](TBitmap& b) { FilterLensFire(b, kWidth / 4, kHeight / 4); });
  Register("Water/20,5,Y", [](TBitmap& b) { FilterWater(b, 20, 5, false, true); });
  Register("Water/20,5,X", [](TBitmap& b) { FilterWater(b, 20, 5, true, false); });
  Register("Shake/0,10", [](TBitmap& b) { FilterShake(b, 0, 10); });
  Register("Shake/1,10", [](TBitmap& b) { FilterShake(b, 1, 10); });
  Register("Puzzle/10,10", [](TBitmap& b) { FilterPuzzle(b, 10, 10); });
  Register("Ribbon/50,50", [](TBitmap& b) { FilterRibbon(b, 50, 50); });
  // The bound is inclusive here, giving seven figures, while the type loops in RegisterAll stop
  // before their count.
  for (int t = 0; t <= 6; ++t)
    Register("Figure/" + std::to_string(t) + ",200", [t](TBitmap& b) { FilterFigure(b, t, 200); });
}

void RegisterAll()
{
  // types is a count, so the types run from 0 to types - 1, each at both amounts: Soften gives 6 x
  // 2 = 12 benchmarks, from Soften/type:0/amount:25 to Soften/type:5/amount:120.
  const struct {
    const char* name;
    void (*run)(TBitmap&, int, int);
    int types, start, high;
  } kernels[] = {{"Soften", FilterSoften, 6, 25, 120},
                 {"Emboss", FilterEmboss, 6, 40, 255},
                 {"Sharpness", FilterSharpness, 4, 10, 50}};
  for (const auto& k : kernels)
    for (int t = 0; t < k.types; ++t)
      for (int a : {k.start, k.high})
        Register(std::string(k.name) + "/type:" + std::to_string(t) + "/amount:" + std::to_string(a),
                 [run = k.run, t, a](TBitmap& b) { run(b, t, a); });
  for (int t = 0; t < 3; ++t)
    for (int a : {5, 250})
      Register("Noise/type:" + std::to_string(t) + "/amount:" + std::to_string(a), [t, a](TBitmap& b) {
        // Seeding inside the routine rather than once at registration starts each iteration from
        // the same random state, so the result does not hang on how many iterations ran before.
        SeedRandom(1);
        FilterNoise(b, t, a);
      });
  const struct {
    const char* name;
    void (*run)(TBitmap&, int);
    std::initializer_list<int> values;
  } singles[] = {{"Trace", FilterTrace, {2, 10}},
                 {"Solorized", FilterSolorized, {255, 1}},
                 {"Posterized", FilterPosterized, {1, 255}},
                 {"Wind", FilterWind, {5, 50}},
                 {"SplitLight", FilterSplitLight, {4, 10}},
                 {"Gamma", FilterGamma, {8, 48}},
                 {"Sepia", FilterSepia, {35, 255}},
                 {"Contrast", FilterContrast, {100, 200}},
                 {"Saturation", FilterSaturation, {100, 0}},
                 {"Lightness", FilterLightness, {100, 255}}};
  for (const auto& s : singles)
    for (int v : s.values)
      Register(std::string(s.name) + "/" + std::to_string(v), [run = s.run, v](TBitmap& b) { run(b, v); });
  Register("RGB/20,-20,40", [](TBitmap& b) { FilterRGB(b, 20, -20, 40); });
  // A routine that takes nothing but the bitmap can be passed as it is. One with further
  // parameters needs a lambda, even if they have defaults, since a function pointer does not carry
  // default arguments.
  Register("Inverse", FilterInverse);
  Register("GreyScale", FilterGreyScale);
  Register("Monochrome", FilterMonochrome);
  Register("AutoContrast", FilterAutoContrast);
  Register("Halftone", FilterHalftone);
  for (int mode : {0, 1})
    for (int n : {2, 10})
      Register("Increase/mode:" + std::to_string(mode) + "/n:" + std::to_string(n),
               [mode, n](TBitmap& b) { FilterIncrease(b, mode, n); });
  Register("HLS/15,10,10", [](TBitmap& b) { FilterHLS(b, 15, 10, 10); });
  Register("HLS/30,20,20", [](TBitmap& b) { FilterHLS(b, 30, 20, 20); });
  // All three bytes are equal, so the colour is the same grey whichever order the channels are
  // read in.
  Register("ColorTone/808080", [](TBitmap& b) { FilterColorTone(b, 0x808080); });
  Register("AutoColor", FilterAutoColor);
  Register("ResampleBicubic/same size", [](TBitmap& b) {
    TBitmap source;
    // The routine writes into b, so it needs a separate source to read from. This copy falls
    // inside the timing, and the figure holds one frame copy on top of the resampling.
    source.Assign(b);
    ResampleBicubic(b, source);
  });
  // The tile, lens, fractal, drop, paint, grid, video and edge routines.
  Register("Pixelate/25", [](TBitmap& b) { FilterPixelate(b, 25); });
  Register("Tile/4", [](TBitmap& b) { FilterTile(b, 4); });
  Register("Texture/overlap/100", [](TBitmap& b) { FilterTexture(b, 0, 100); });
  // The second picture is the shared frame itself, not a copy. Time has already built it by now,
  // so the call costs next to nothing.
  Register("Plasma/10,10", [](TBitmap& b) { FilterPlasma(b, Frame(), 10, 10); });
  Register("GlassTile/20,20", [](TBitmap& b) { FilterGlassTile(b, 20, 20); });
  for (int n : {1, 10})
    Register("Fractal/" + std::to_string(n), [n](TBitmap& b) { FilterFractal(b, n); });
  Register("TileReflection/30,20,30", [](TBitmap& b) { FilterTileReflection(b, 30, 20, 30); });
  Register("Illusion/30", [](TBitmap& b) { FilterIllusion(b, 30); });
  Register("RainDrops/255,50", [](TBitmap& b) {
    SeedRandom(1);
    FilterRainDrops(b, 255, 50);
  });
  for (int radius : {1, 5})
    Register("OilPaint/255/radius:" + std::to_string(radius),
             [radius](TBitmap& b) { FilterOilPaint(b, 255, static_cast<uint8_t>(radius)); });
  Register("Threshold/128", [](TBitmap& b) { FilterThreshold(b, 128); });
  Register("3DGrid/10,50", [](TBitmap& b) { Filter3DGrid(b, 10, 50); });
  for (int t = 0; t < 4; ++t)
    Register("Video/type:" + std::to_string(t), [t](TBitmap& b) { FilterVideo(b, t, 30); });
  for (int t = 0; t < 4; ++t)
    for (int a : {0, 100})
      Register("DetectEdge/type:" + std::to_string(t) + "/amount:" + std::to_string(a),
               [t, a](TBitmap& b) { FilterDetectEdge(b, t, a); });
  RegisterDistortions();
}

} // namespace

// The photo flag is looked for first because the benchmark library would reject it as
// unrecognized, and writing the frame needs no application object. The exit code is 1 for a failed
// write or an unknown argument, otherwise 0.
int main(int argc, char** argv)
{
  const std::string flag = "--write-photo=";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], flag.c_str(), flag.size()) == 0) {
      // Skipping the flag's 14 characters leaves the path: --write-photo=a.ppm gives a.ppm.
      if (!WritePpmFile(Frame(), argv[i] + flag.size())) {
        std::fprintf(stderr, "cannot write %s\n", argv[i] + flag.size());
        return 1;
      }
      return 0;
    }
  // The pixelating zoom draws through a bitmap canvas, which wants a GUI
  // application object (no window is opened).
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt gets a count of its own that covers just the program name, so it cannot take arguments
  // meant for the benchmark library. It keeps a reference to the count, which must therefore
  // outlive app.
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows, so whatever is left after the program name is a
  // mistake.
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
