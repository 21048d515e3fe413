// Optimising on several threads gives the very file optimising on one does,
// over animations that take each way through the stages: photographs with
// tables of their own, flat screens whose merges share one transparent
// index, frames transparent already, merges taken back, frames placed apart,
// disposals that keep a frame from merging, indices outside the table; and
// threads the system refuses leave their work to the calling thread.
#include "gif/GIFImage.h"
#include "gif/GIFParallelFor.h"
#include "platform/Streams.h"
#include "tests/gif/AnimationBuild.h"
#include "tests/gif/AnimationFixtures.h"
#include "tests/gif/GIFTestSupport.h"
#include "tests/gif/ThreadRefusal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <string>

namespace {

constexpr int kWidth = 48, kHeight = 32;

// A screen of flat blocks in colours of the table (the first `colors`
// entries), a block of it changed per frame; every fourth frame is grain
// when grainy, whose merge codes larger and is taken back.
struct TScene {
  std::string Name;
  // Colours of the global table; 0: each frame has a table of its own.
  int GlobalColors = 0;
  // Entries of each frame's own table (when there is no global one).
  int LocalColors = 0;
  bool Grainy = false;
  // One frame transparent already, one disposed to the previous picture,
  // one to the background, one placed apart and smaller.
  bool Mixed = false;
  // One frame holds an index past its table.
  bool OutsideIndex = false;
};

std::vector<TColor> Palette(int count)
{
  std::vector<TColor> colors;
  for (int i = 0; i < count; ++i)
    colors.push_back(RGB((i * 37) % 256, (i * 91 + 13) % 256, i % 256));
  return colors;
}

void MakeScene(TGIFImage& image, const TScene& scene)
{
  const int colors = scene.GlobalColors > 0 ? scene.GlobalColors : scene.LocalColors;
  if (scene.GlobalColors > 0) {
    std::vector<TGIFColor> table;
    for (TColor color : Palette(scene.GlobalColors))
      table.push_back({static_cast<uint8_t>(color & 0xFF), static_cast<uint8_t>((color >> 8) & 0xFF),
                       static_cast<uint8_t>((color >> 16) & 0xFF)});
    image.GetColorMap()->ImportColorMap(table.data(), scene.GlobalColors);
  }
  const std::vector<TColor> local = scene.GlobalColors > 0 ? std::vector<TColor>{} : Palette(scene.LocalColors);
  std::mt19937 random(static_cast<unsigned>(colors * 7 + scene.Grainy));
  Bytes screen(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      screen[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(((x / 8) * 3 + (y / 8) * 5) % colors);
  for (int f = 0; f < 14; ++f) {
    Bytes pixels = screen;
    const int left = static_cast<int>(random() % (kWidth - 8)), top = static_cast<int>(random() % (kHeight - 6));
    for (int y = top; y < top + 6; ++y)
      for (int x = left; x < left + 8; ++x)
        pixels[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(random() % colors);
    if (scene.Grainy && f % 4 == 3)
      for (uint8_t& pixel : pixels)
        pixel = static_cast<uint8_t>(random() % 3);
    if (scene.OutsideIndex && f == 6)
      pixels[5] = static_cast<uint8_t>(colors + 2);
    TGIFSubImage* frame = nullptr;
    if (scene.Mixed && f == 10) {
      Bytes part;
      for (int y = 4; y < 20; ++y)
        for (int x = 8; x < 32; ++x)
          part.push_back(pixels[static_cast<size_t>(y) * kWidth + x]);
      frame = AddColorFrame(image, 8, 4, 24, 16, local, part);
    } else {
      frame = AddColorFrame(image, 0, 0, kWidth, kHeight, local, pixels);
    }
    int transparent = -1;
    TDisposalMethod disposal = dmNone;
    if (scene.Mixed && f == 3)
      transparent = pixels[0];
    if (scene.Mixed && f == 7)
      disposal = dmPrevious;
    if (scene.Mixed && f == 9)
      disposal = dmBackground;
    AddControl(*frame, 10, transparent, disposal);
    screen = pixels;
  }
}

struct TRun {
  Bytes File;
  int Warnings = 0;
};

// The merges of a scene's small frames weigh a few thousand pixels each:
// batches of this many pixels hand them to the pool two at a time, where
// the pool's own would leave all of them to the calling thread.
constexpr int64_t kSmallBatch = 10000;

TRun Optimised(const std::function<void(TGIFImage&)>& make, int threads, bool colorMap, TGIFOptimizeOptions options,
               int64_t batchPixels = kSmallBatch)
{
  TGIFImage image;
  image.SetOptimizeThreads(threads);
  image.SetOptimizeBatchPixels(batchPixels);
  WarningLog log(image);
  make(image);
  if (colorMap)
    image.OptimizeColorMap();
  image.Optimize(options, rmNone, dmNearest, 8);
  TMemoryStream stream;
  image.SaveToStream(stream);
  return {stream.Bytes(), static_cast<int>(log.messages.size())};
}

TGIFOptimizeOptions MergeAndCrop() { return GIFOptimizeOption(ooMerge) | GIFOptimizeOption(ooCrop); }

} // namespace

TEST(GIFOptimizeThreads, EveryStageGivesTheSameFileOnOneThreadAndOnSeveral)
{
  const TScene scenes[] = {
      {"flat screens, one table", 40, 0, false, false, false},
      {"flat screens, merges taken back", 40, 0, true, false, false},
      {"transparent, disposed and placed-apart frames", 40, 0, true, true, false},
      // Adding the transparent entry takes the table from 7 to 8 bits.
      {"a table one entry short of a new code size", 128, 0, false, true, false},
      {"an index past the table", 12, 0, false, false, true},
      {"tables of their own", 0, 20, true, true, false},
      {"full tables of their own", 0, 256, false, false, false},
  };
  const TGIFOptimizeOptions everything = MergeAndCrop() | GIFOptimizeOption(ooColorMap) | GIFOptimizeOption(ooCleanup);
  for (const TScene& scene : scenes) {
    for (bool colorMap : {false, true}) {
      for (TGIFOptimizeOptions options : {MergeAndCrop(), GIFOptimizeOption(ooMerge), everything}) {
        SCOPED_TRACE(scene.Name + (colorMap ? ", one colour table" : "") + ", options " + std::to_string(options));
        const auto make = [&](TGIFImage& image) { MakeScene(image, scene); };
        const TRun one = Optimised(make, 1, colorMap, options);
        for (int threads : {2, 5})
          for (int64_t batch : {kSmallBatch, int64_t{0}}) {
            const TRun several = Optimised(make, threads, colorMap, options, batch);
            EXPECT_EQ(several.File, one.File) << threads << " threads, batches of " << batch;
            EXPECT_EQ(several.Warnings, one.Warnings);
          }
      }
    }
  }
}

TEST(GIFOptimizeThreads, BuiltAnimationsAreTheSameOnOneThreadAndOnSeveral)
{
  // Photographs (tables of their own), plasma, flat screens, and pictures
  // with a transparent colour, built and optimised as the program does.
  for (TAnimationKind kind : {TAnimationKind::Plasma, TAnimationKind::FlatUi, TAnimationKind::PhotoPan}) {
    for (bool transparent : {false, true}) {
      SCOPED_TRACE(static_cast<int>(kind) * 2 + transparent);
      const auto load = [=](int i) {
        auto picture = AnimationFrame(kind, i, 64, 48);
        if (transparent && i % 3 != 0) {
          const uint8_t* corner = picture->ScanLine(0);
          picture->SetTransparentColor(RGB(corner[2], corner[1], corner[0]));
          picture->SetTransparent(true);
        }
        return picture;
      };
      const Bytes one = BuildAnimation({load, 10, 1, true});
      EXPECT_EQ(BuildAnimation({load, 10, 4, true}), one);
    }
  }
}

TEST(GIFOptimizeThreads, ThreadsTheSystemRefusesLeaveTheirWorkToTheCallingThread)
{
  // The colour-map optimisation, refused a thread at each start in turn: in
  // the colour count, in the remapping (after the new table is in place,
  // before any pixel is remapped), in the trim of the frames' own tables,
  // in the save. Each run ends with the file one thread gives.
  const auto run = [](const TScene& scene, int threads) {
    TGIFImage image;
    image.SetOptimizeThreads(threads);
    image.SetCodingThreads(threads);
    MakeScene(image, scene);
    image.OptimizeColorMap();
    TMemoryStream stream;
    image.SaveToStream(stream);
    return stream.Bytes();
  };
  for (const TScene& scene : {TScene{"flat screens, one table", 40, 0, true, true, false},
                              TScene{"tables of their own", 0, 20, true, true, false}}) {
    SCOPED_TRACE(scene.Name);
    const Bytes one = run(scene, 1);
    int refusedRuns = 0;
    for (int allowed = 0; allowed <= 12; ++allowed) {
      SCOPED_TRACE("threads started before the refusal: " + std::to_string(allowed));
      TThreadRefusal refusal(allowed);
      Bytes several;
      EXPECT_NO_THROW(several = run(scene, 4));
      EXPECT_EQ(several, one);
      refusedRuns += refusal.Refused() > 0;
    }
    EXPECT_GE(refusedRuns, 6);
  }
}

TEST(GIFOptimizeThreads, EveryJobRunsOnceWhenThreadsAreRefused)
{
  for (int allowed : {0, 1, 2}) {
    std::vector<std::atomic<int>> runs(40);
    {
      TThreadRefusal refusal(allowed);
      GIFParallelFor(static_cast<int>(runs.size()), 5, [&](int i) { ++runs[static_cast<size_t>(i)]; });
      EXPECT_EQ(refusal.Refused(), 1); // the first refusal ends the starting
    }
    for (size_t i = 0; i < runs.size(); ++i)
      EXPECT_EQ(runs[i].load(), 1) << "job " << i << ", threads allowed " << allowed;
  }
}

TEST(GIFOptimizeThreads, MergesOfThreadsTheSystemRefusesAreWorkedOutOnTheCallingThread)
{
  // The merge and crop stages refused a thread at each start in turn, the
  // first included: no error, and the file one thread gives.
  for (const TScene& scene : {TScene{"flat screens, one table", 40, 0, true, true, false},
                              TScene{"full tables of their own", 0, 256, false, false, false}}) {
    SCOPED_TRACE(scene.Name);
    const auto make = [&](TGIFImage& image) { MakeScene(image, scene); };
    const TRun one = Optimised(make, 1, false, MergeAndCrop());
    int refusedRuns = 0;
    for (int allowed = 0; allowed <= 4; ++allowed) {
      SCOPED_TRACE("threads started before the refusal: " + std::to_string(allowed));
      TThreadRefusal refusal(allowed);
      TRun several;
      EXPECT_NO_THROW(several = Optimised(make, 4, false, MergeAndCrop()));
      EXPECT_EQ(several.File, one.File);
      refusedRuns += refusal.Refused() > 0;
    }
    EXPECT_GE(refusedRuns, 4);
  }
}
