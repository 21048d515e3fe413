// A screen recording (a still desktop, a moving pointer, a window moved
// once) built as the folder batch builds it and optimised: the optimised file
// shows every pixel the unoptimised one shows, and what did not change
// between frames became transparent and was cropped away, even though each
// frame's colours fill a whole table.

#include "tests/gif/AnimationBuild.h"
#include "tests/gif/ComposedFrames.h"
#include "tests/gif/GiflibAdapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int ScreenWidth = 160, ScreenHeight = 120, FrameCount = 6;
constexpr int WindowWidth = 40, WindowHeight = 30;

// Desktop tiles in 254 colours, a white window with a black title line and
// a black pointer with a white edge, as an 8-bit picture on a table of those
// 256 colours: every frame's table is full, as a reduced screen's often is.
std::unique_ptr<TBitmap> RecordingFrame(int index)
{
  constexpr uint8_t Black = 254, White = 255;
  auto frame = std::make_unique<TBitmap>();
  frame->SetPixelFormat(pf8bit);
  std::vector<TRGBQuad> table(256);
  for (int k = 0; k < 254; ++k)
    table[static_cast<size_t>(k)] = {static_cast<uint8_t>((k * 7) & 0xFF), static_cast<uint8_t>(254 - k),
                                     static_cast<uint8_t>(k + 1), 0};
  table[Black] = {0, 0, 0, 0};
  table[White] = {255, 255, 255, 0};
  frame->SetColorTable(table);
  frame->SetSize(ScreenWidth, ScreenHeight);
  const auto at = [&](int x, int y) -> uint8_t& { return frame->ScanLine(y)[x]; };
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      at(x, y) = static_cast<uint8_t>(((y / 2) * (ScreenWidth / 2) + x / 2) % 254);
  // The window moves once, at frame 3.
  const int windowLeft = index < 3 ? 30 : 42, windowTop = index < 3 ? 40 : 46;
  for (int y = 0; y < WindowHeight; ++y)
    for (int x = 0; x < WindowWidth; ++x)
      at(windowLeft + x, windowTop + y) = y < 5 ? Black : White;
  // The pointer, an arrow 6 wide and 8 high, moves on every frame.
  const int pointerLeft = 100 - 9 * index, pointerTop = 10 + 11 * index;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x <= y && x < 6; ++x)
      at(pointerLeft + x, pointerTop + y) = x == 0 || x == y || y == 7 ? White : Black;
  return frame;
}

// The recording as a file, optimised (on threads threads) as the batch's
// optimise switch does it, or not.
Bytes RecordingFile(bool optimize, int threads)
{
  TGIFImage image;
  image.SetColorReduction(rmQuantize);
  image.SetDitherMode(dmNearest);
  image.SetReductionBits(8);
  image.SetOptimizeThreads(threads);
  for (int i = 0; i < FrameCount; ++i) {
    const std::unique_ptr<TBitmap> picture = RecordingFrame(i);
    DecorateFrame(i, *image.Images().GetImage(image.Add(picture.get())));
  }
  if (optimize) {
    image.OptimizeColorMap();
    image.Optimize(GIFOptimizeOption(ooCrop) | GIFOptimizeOption(ooMerge), rmNone, dmNearest, 8);
  }
  TMemoryStream stream;
  image.SaveToStream(stream);
  return stream.Bytes();
}

// Six frames of grain in `shown` colours of one full global table of 256,
// each repeating a few per cent of the previous frame's pixels at random
// places: a table of a frame's own colours would cost more than the few
// repeated pixels save. Optimised (on threads threads) as the builder does
// it, or not.
Bytes GrainFile(int width, int height, unsigned shown, bool decorated, bool optimize, int threads)
{
  TGIFImage image;
  image.SetOptimizeThreads(threads);
  std::vector<TGIFColor> colors(256);
  for (int k = 0; k < 256; ++k)
    colors[static_cast<size_t>(k)] = {static_cast<uint8_t>(k), static_cast<uint8_t>((k * 7) & 0xFF),
                                      static_cast<uint8_t>(255 - k)};
  image.GetColorMap()->ImportColorMap(colors.data(), 256);
  std::mt19937 random(static_cast<unsigned>(width * 1000 + height));
  Bytes previous;
  for (int i = 0; i < FrameCount; ++i) {
    Bytes pixels(static_cast<size_t>(width) * height);
    const unsigned percent = 1 + static_cast<unsigned>(i) % 5;
    for (size_t p = 0; p < pixels.size(); ++p)
      pixels[p] = !previous.empty() && random() % 100 < percent ? previous[p] : static_cast<uint8_t>(random() % shown);
    auto frame = std::make_unique<TGIFSubImage>(&image);
    frame->SetBounds(3, static_cast<uint16_t>(width));
    frame->SetBounds(4, static_cast<uint16_t>(height));
    std::memcpy(frame->Data(), pixels.data(), pixels.size());
    if (decorated)
      DecorateFrame(i, *frame);
    image.Add(std::move(frame));
    previous = pixels;
  }
  if (optimize) {
    image.OptimizeColorMap();
    image.Optimize(GIFOptimizeOption(ooCrop) | GIFOptimizeOption(ooMerge), rmNone, dmNearest, 8);
  }
  TMemoryStream stream;
  image.SaveToStream(stream);
  return stream.Bytes();
}

} // namespace

TEST(GIFOptimizeRecordingTest, AFramesOwnTableIsTakenOnlyWhenTheFileBecomesSmaller)
{
  // Every byte the merge adds counts: the frame's new table (up to 768
  // bytes) and a control extension, against the data it saves.
  struct Case {
    std::string name;
    std::function<Bytes(bool optimize, int threads)> build;
  };
  const std::vector<Case> cases = {
      {"grain 16x13", [](bool optimize, int threads) { return GrainFile(16, 13, 256, false, optimize, threads); }},
      {"grain 16x13 with delays",
       [](bool optimize, int threads) { return GrainFile(16, 13, 256, true, optimize, threads); }},
      {"grain 48x37", [](bool optimize, int threads) { return GrainFile(48, 37, 256, false, optimize, threads); }},
      {"grain 48x37 in 100 colours",
       [](bool optimize, int threads) { return GrainFile(48, 37, 100, false, optimize, threads); }},
      {"grain 48x37 in 200 colours with delays",
       [](bool optimize, int threads) { return GrainFile(48, 37, 200, true, optimize, threads); }},
      {"screen recording", RecordingFile},
  };
  for (const Case& c : cases) {
    const Bytes plainFile = c.build(false, 1);
    GiflibFile plain(plainFile);
    ASSERT_NE(plain.gif, nullptr) << c.name;
    const auto shown = ComposeGiflibFrames(*plain.gif);
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " thread(s)");
      const Bytes file = c.build(true, threads);
      EXPECT_LE(file.size(), plainFile.size());
      GiflibFile optimised(file);
      ASSERT_NE(optimised.gif, nullptr);
      EXPECT_EQ(ComposeGiflibFrames(*optimised.gif), shown);
    }
  }
}

TEST(GIFOptimizeRecordingTest, RepeatedPixelsOfFullTablesBecomeTransparentAndTheScreensStayTheSame)
{
  const Bytes plainFile = RecordingFile(false, 1);
  GiflibFile plain(plainFile);
  ASSERT_NE(plain.gif, nullptr);
  ASSERT_EQ(plain.gif->ImageCount, FrameCount);
  // The premise: every frame's colours fill its table, and every colour is
  // shown on every frame, so the shared global table is full as well.
  for (int i = 0; i < FrameCount; ++i) {
    const ColorMapObject* map = plain.gif->SavedImages[i].ImageDesc.ColorMap;
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->ColorCount, 256) << i;
  }
  const auto shown = ComposeGiflibFrames(*plain.gif);

  // On this thread, and worked out on a pool.
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(testing::Message() << threads << " thread(s)");
    const Bytes file = RecordingFile(true, threads);
    GiflibFile optimised(file);
    ASSERT_NE(optimised.gif, nullptr);
    EXPECT_EQ(ComposeGiflibFrames(*optimised.gif), shown);
    ASSERT_EQ(optimised.gif->ImageCount, FrameCount);
    EXPECT_LT(file.size(), plainFile.size() / 2);
    for (int i = 1; i < FrameCount; ++i) {
      SCOPED_TRACE(testing::Message() << "frame " << i);
      const GifImageDesc& d = optimised.gif->SavedImages[i].ImageDesc;
      GraphicsControlBlock control{};
      DGifSavedExtensionToGCB(optimised.gif, i, &control);
      EXPECT_NE(control.TransparentColor, NO_TRANSPARENT_COLOR);
      // Cropped to what changed: the block of the pointer's old and new
      // places, and at frame 3 the window's as well.
      const int changed = i == 3 ? (88 - 30) * (76 - 32) : (6 + 9) * (8 + 11);
      EXPECT_LE(d.Width * d.Height, changed);
    }
  }
}
