// The merge of frames is taken only when the file becomes smaller, every
// byte it adds counted: the transparent entry that pads a table to the next
// power of two, a graphic control extension a frame had not, and a code
// size raised for every frame on the image's bits. Animations of 2 to 256
// colours on one global table, small and larger, with and without
// transparency and control extensions, optimised on one thread and on four:
// never larger than the plain file nor than the file the colour-map step
// alone gives, and showing the very same screens.

#include "tests/gif/AnimationBuild.h"
#include "tests/gif/ComposedFrames.h"
#include "tests/gif/GiflibAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

enum class TContent {
  // Grain that repeats some of the previous frame's pixels at random
  // places: a merge saves little, or a little more.
  Grain,
  // A still background in bands with a small block moving over it: a merge
  // saves most of each frame.
  Sprite,
};

struct TCase {
  int Colors = 2;
  int Width = 8, Height = 6;
  TContent Content = TContent::Grain;
  // Of grain, the per cent of pixels that repeat the previous frame.
  unsigned Repeats = 0;
  // Index Colors - 1 is transparent on every frame and shown by some pixels.
  bool Transparent = false;
  // A loop extension on the first frame and a delay on every frame, as the
  // builder gives them; without them, frames with no extension at all.
  bool Decorated = true;

  std::string Name() const
  {
    return std::to_string(Colors) + " colours, " + std::to_string(Width) + "x" + std::to_string(Height) +
           (Content == TContent::Grain ? ", grain repeating " + std::to_string(Repeats) + "%" : ", sprite") +
           (Transparent ? ", transparent" : "") + (Decorated ? ", delays" : ", no extensions");
  }
};

constexpr int FrameCount = 6;

enum class TStep { Plain, ColorMap, All };

Bytes CaseFile(const TCase& c, TStep step, int threads)
{
  TGIFImage image;
  image.SetOptimizeThreads(threads);
  image.SetCodingThreads(1);
  std::vector<TGIFColor> colors(static_cast<size_t>(c.Colors));
  for (int k = 0; k < c.Colors; ++k)
    colors[static_cast<size_t>(k)] = {static_cast<uint8_t>(k * 255 / std::max(1, c.Colors - 1)),
                                      static_cast<uint8_t>((k * 37) & 0xFF), static_cast<uint8_t>(255 - k)};
  image.GetColorMap()->ImportColorMap(colors.data(), c.Colors);
  // Index shown colours only (the transparent one apart).
  const int shown = c.Transparent ? c.Colors - 1 : c.Colors;
  std::mt19937 random(static_cast<unsigned>(c.Colors * 7919 + c.Width));
  Bytes previous;
  for (int i = 0; i < FrameCount; ++i) {
    Bytes pixels(static_cast<size_t>(c.Width) * static_cast<size_t>(c.Height));
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x) {
        const size_t p = static_cast<size_t>(y) * static_cast<size_t>(c.Width) + static_cast<size_t>(x);
        if (c.Content == TContent::Grain) {
          pixels[p] = !previous.empty() && random() % 100 < c.Repeats
                          ? previous[p]
                          : static_cast<uint8_t>(random() % static_cast<unsigned>(shown));
        } else {
          const int left = 1 + i * std::max(1, c.Width / 8), top = c.Height / 3;
          const bool block = x >= left && x < left + std::max(2, c.Width / 5) && y >= top && y < top + c.Height / 3;
          pixels[p] = static_cast<uint8_t>(block ? (i * 5 + x) % shown : (y * 3 / std::max(1, c.Height / 4)) % shown);
        }
      }
    if (c.Transparent)
      for (size_t p = static_cast<size_t>(i); p < pixels.size(); p += 5)
        pixels[p] = static_cast<uint8_t>(c.Colors - 1);
    auto frame = std::make_unique<TGIFSubImage>(&image);
    frame->SetBounds(3, static_cast<uint16_t>(c.Width));
    frame->SetBounds(4, static_cast<uint16_t>(c.Height));
    std::memcpy(frame->Data(), pixels.data(), pixels.size());
    if (c.Decorated)
      DecorateFrame(i, *frame);
    if (c.Transparent) {
      if (!frame->GraphicControlExtension())
        frame->Extensions().Add(new TGIFGraphicControlExtension(frame.get()));
      frame->GraphicControlExtension()->SetTransparentColorIndex(static_cast<uint8_t>(c.Colors - 1));
      frame->GraphicControlExtension()->SetTransparent(true);
    }
    image.Add(std::move(frame));
    previous = pixels;
  }
  if (step != TStep::Plain)
    image.OptimizeColorMap();
  if (step == TStep::All)
    image.Optimize(GIFOptimizeOption(ooCrop) | GIFOptimizeOption(ooMerge), rmNone, dmNearest, 8);
  TMemoryStream stream;
  image.SaveToStream(stream);
  return stream.Bytes();
}

// The screens one after another, a screen shown by frames in a row once.
std::vector<std::vector<uint32_t>> DistinctScreens(const GifFileType& gif)
{
  std::vector<std::vector<uint32_t>> screens = ComposeGiflibFrames(gif);
  screens.erase(std::unique(screens.begin(), screens.end()), screens.end());
  return screens;
}

int TotalDelay(GifFileType& gif)
{
  int total = 0;
  for (int i = 0; i < gif.ImageCount; ++i) {
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(&gif, i, &control) == GIF_OK)
      total += control.DelayTime;
  }
  return total;
}

} // namespace

TEST(GIFOptimizeSizeTest, AMergeNeverMakesTheFileLargerAndTheScreensStayTheSame)
{
  std::vector<TCase> cases;
  // Small frames where what a merge adds weighs most against a few
  // repeated pixels; larger ones where a raised code size costs every frame.
  for (const int colors : {2, 3, 8, 17, 128, 129, 256})
    for (const auto& [width, height, repeats] : {std::tuple{8, 6, 40u}, std::tuple{48, 36, 10u}})
      for (const TContent content : {TContent::Grain, TContent::Sprite})
        for (const bool transparent : {false, true})
          for (const bool decorated : {true, false})
            if (!transparent || colors > 2)
              cases.push_back({colors, width, height, content, repeats, transparent, decorated});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name());
    const Bytes plainFile = CaseFile(c, TStep::Plain, 1);
    const Bytes colorMapFile = CaseFile(c, TStep::ColorMap, 1);
    GiflibFile plain(plainFile);
    ASSERT_NE(plain.gif, nullptr);
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << threads << " thread(s)");
      const Bytes file = CaseFile(c, TStep::All, threads);
      EXPECT_LE(file.size(), plainFile.size());
      EXPECT_LE(file.size(), colorMapFile.size());
      GiflibFile optimised(file);
      ASSERT_NE(optimised.gif, nullptr);
      // A frame the crop removed showed nothing new and gave its time to
      // the one before: the screens in turn, and the time, are the same.
      EXPECT_EQ(DistinctScreens(*optimised.gif), DistinctScreens(*plain.gif));
      EXPECT_EQ(TotalDelay(*optimised.gif), TotalDelay(*plain.gif));
    }
  }
}
