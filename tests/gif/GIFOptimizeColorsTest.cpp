// OptimizeColorMap shares one colour table only where the frames' colours
// fit it: separately reduced frames keep their colours exactly, so the
// optimised animation shows what the unoptimised one shows.

#include "tests/gif/AnimationBuild.h"
#include "tests/gif/AnimationFixtures.h"
#include "tests/gif/ComposedFrames.h"
#include "tests/gif/GiflibAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using TRgbFrame = std::vector<uint32_t>; // 0xRRGGBB per pixel

std::vector<TRgbFrame> ComposedFrames(const Bytes& file)
{
  GiflibFile reader(file);
  EXPECT_NE(reader.gif, nullptr);
  if (!reader.gif)
    return {};
  return ComposeGiflibFrames(*reader.gif);
}

double MeanPsnr(const std::vector<TRgbFrame>& frames, TAnimationKind kind, int width, int height)
{
  double sum = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto source = AnimationFrame(kind, static_cast<int>(i), width, height);
    double squares = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = source->ScanLine(y) + 3 * x;
        const uint32_t shown = frames[i][static_cast<size_t>(y * width + x)];
        const int d[3] = {p[2] - static_cast<int>(shown >> 16), p[1] - static_cast<int>((shown >> 8) & 0xFF),
                          p[0] - static_cast<int>(shown & 0xFF)};
        squares += d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      }
    const double mse = squares / (3.0 * width * height);
    sum += mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0;
  }
  return frames.empty() ? 0 : sum / static_cast<double>(frames.size());
}

} // namespace

TEST(GIFOptimizeColorsTest, SeparatelyReducedFramesKeepEveryColour)
{
  for (TAnimationKind kind : {TAnimationKind::PhotoPan, TAnimationKind::Plasma}) {
    const int w = 96, h = 72, n = 5;
    auto load = [=](int i) { return AnimationFrame(kind, i, w, h); };
    const auto plain = ComposedFrames(BuildAnimation({load, n, 1, false}));
    const auto optimised = ComposedFrames(BuildAnimation({load, n, 1, true}));
    ASSERT_EQ(plain.size(), static_cast<size_t>(n));
    EXPECT_EQ(optimised, plain) << "kind " << static_cast<int>(kind);
    EXPECT_NEAR(MeanPsnr(optimised, kind, w, h), MeanPsnr(plain, kind, w, h), 0.5);
  }
}

TEST(GIFOptimizeColorsTest, FramesWhoseColoursFitShareTheGlobalTable)
{
  // The flat set's few colours all fit: every frame uses the global table,
  // and merge and crop make the later frames small.
  auto load = [](int i) { return AnimationFrame(TAnimationKind::FlatUi, i, 80, 60); };
  const Bytes file = BuildAnimation({load, 5, 1, true});
  GiflibFile reader(file);
  ASSERT_NE(reader.gif, nullptr);
  ASSERT_EQ(reader.gif->ImageCount, 5);
  EXPECT_NE(reader.gif->SColorMap, nullptr);
  for (int i = 0; i < reader.gif->ImageCount; ++i)
    EXPECT_EQ(reader.gif->SavedImages[i].ImageDesc.ColorMap, nullptr) << i;
  EXPECT_LT(reader.gif->SavedImages[1].ImageDesc.Width * reader.gif->SavedImages[1].ImageDesc.Height, 80 * 60);
  EXPECT_EQ(ComposedFrames(file), ComposedFrames(BuildAnimation({load, 5, 1, false})));
}

TEST(GIFOptimizeColorsTest, FramesThatDoNotFitKeepTheirOwnTable)
{
  // Plasma frames of 236 quantized colours each cannot all share one
  // table: the first frames take the global table, the others keep their
  // own, trimmed to the colours they use; what they show does not change.
  const int w = 120, h = 90, n = 4;
  auto load = [=](int i) { return AnimationFrame(TAnimationKind::Plasma, i * 7, w, h); };
  const Bytes file = BuildAnimation({load, n, 1, true});
  GiflibFile reader(file);
  ASSERT_NE(reader.gif, nullptr);
  ASSERT_EQ(reader.gif->ImageCount, n);
  EXPECT_EQ(reader.gif->SavedImages[0].ImageDesc.ColorMap, nullptr);
  int ownTables = 0;
  for (int i = 1; i < n; ++i)
    ownTables += reader.gif->SavedImages[i].ImageDesc.ColorMap != nullptr;
  EXPECT_GT(ownTables, 0);
  EXPECT_EQ(ComposedFrames(file), ComposedFrames(BuildAnimation({load, n, 1, false})));
}
