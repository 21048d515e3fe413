// A screen recording (a still desktop, a moving pointer, a window moved
// once) built as the folder batch builds it and optimised: the optimised file
// shows every pixel the unoptimised one shows, and what did not change
// between frames became transparent and was cropped away, even though each
// frame's colours fill a whole table.

#include "tests/gif/AnimationBuild.h"
#include "tests/gif/ComposedFrames.h"
#include "tests/gif/GiflibAdapter.h"

#include <gtest/gtest.h>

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

} // namespace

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
