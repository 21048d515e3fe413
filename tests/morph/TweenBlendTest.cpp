// The blend transition's pixel work: placement limits, the overlap, the
// counter and the blend passes.
#include "morph/render/TweenBlend.h"
#include "tests/morph/WipePictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Fills row by row through ScanLine, so neither row padding nor row order in memory matters.
std::unique_ptr<TBitmap> Solid(int width, int height, uint8_t value)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    std::memset(bitmap->ScanLine(y), value, static_cast<size_t>(width) * 3);
  return bitmap;
}

// The first byte of every frame.
std::vector<int> FirstBytes(const std::vector<std::unique_ptr<TBitmap>>& frames)
{
  // One byte stands for the whole frame only when both pictures are solid.
  std::vector<int> bytes;
  for (const auto& frame : frames)
    bytes.push_back(frame->ScanLine(0)[0]);
  return bytes;
}

} // namespace

TEST(TweenPlacement, KeepsFourPixelsOfPictureOneOverPictureTwo)
{
  // Picture 1 100 x 80 over picture 2 200 x 150: from (-96, -76) to (196, 146).
  struct Case {
    int left, top;
    bool allowed;
  };
  // The limits are 4 - 100 and 4 - 80 on the near side, 200 - 4 and 150 - 4 on the far side; each
  // refused case is one pixel beyond a limit.
  for (const Case& c : {Case{-96, -76, true}, Case{196, 146, true}, Case{-97, 0, false}, Case{0, -77, false},
                        Case{197, 0, false}, Case{0, 147, false}, Case{0, 0, true}})
    EXPECT_EQ(PlacementKeepsOverlap(c.left, c.top, 100, 80, 200, 150), c.allowed) << c.left << ", " << c.top;
}

TEST(TweenOverlap, NegativeAndPositivePlacements)
{
  // A negative left cuts 20 columns off picture 1, leaving 100 - 20 = 80, and picture 2 is read
  // from its column 0.
  const TTweenOverlap left = TweenOverlap(100, 80, 200, 150, -20, 10);
  EXPECT_EQ(left.Width, 80);
  EXPECT_EQ(left.Height, 80);
  EXPECT_EQ(left.Picture1X, 20);
  EXPECT_EQ(left.Picture1Y, 0);
  EXPECT_EQ(left.Picture2X, 0);
  EXPECT_EQ(left.Picture2Y, 10);

  // Here picture 2 ends first: 200 - 150 = 50 columns and 150 - 100 = 50 rows remain.
  const TTweenOverlap right = TweenOverlap(100, 80, 200, 150, 150, 100);
  EXPECT_EQ(right.Width, 50);
  EXPECT_EQ(right.Height, 50);
  EXPECT_EQ(right.Picture1X, 0);
  EXPECT_EQ(right.Picture1Y, 0);
  EXPECT_EQ(right.Picture2X, 150);
  EXPECT_EQ(right.Picture2Y, 100);

  // At left = 200 picture 1 starts just past the last column, so no width is left.
  EXPECT_TRUE(TweenOverlap(100, 80, 200, 150, 200, 0).Empty());
}

TEST(TweenCounter, IsRangeDivStepWhileTheFramesRoundUp)
{
  const int ranges[] = {50, 100, 150, 200, 250};
  const int steps[] = {5, 10, 15, 20, 25};
  // (counter, frames) from the table of the blend tool.
  const int expected[5][5][2] = {{{10, 10}, {5, 5}, {3, 4}, {2, 3}, {2, 2}},
                                 {{20, 20}, {10, 10}, {6, 7}, {5, 5}, {4, 4}},
                                 {{30, 30}, {15, 15}, {10, 10}, {7, 8}, {6, 6}},
                                 {{40, 40}, {20, 20}, {13, 14}, {10, 10}, {8, 8}},
                                 {{50, 50}, {25, 25}, {16, 17}, {12, 13}, {10, 10}}};
  for (int r = 0; r < 5; ++r)
    for (int s = 0; s < 5; ++s) {
      // The two differ only when step does not divide range: 100 / 15 gives counter 6 but 7
      // frames.
      EXPECT_EQ(TweenCounter(ranges[r], steps[s]), expected[r][s][0]) << ranges[r] << "/" << steps[s];
      EXPECT_EQ(TweenFrameCount(ranges[r], steps[s]), expected[r][s][1]) << ranges[r] << "/" << steps[s];
    }
}

TEST(TweenFrames, EachPassBlendsThePreviousResultWithTruncation)
{
  const auto black = Solid(4, 4, 0);
  const auto white = Solid(4, 4, 255);
  // Frame 0 is picture 2 itself. Pass k has t = 10k and adds previous * (100 - t) / 100 and
  // picture 1 * t / 100, each truncated. The third value is 25 * 80 / 100 = 20 plus 255 * 20 / 100
  // = 51, so 71. Truncation also keeps the last value at 254, not 255.
  EXPECT_EQ(FirstBytes(MakeTweenFrames(*white, *black, 0, 0, 100, 10)),
            (std::vector<int>{0, 25, 71, 125, 177, 215, 239, 249, 253, 254}));
  const auto q200 = Solid(4, 4, 200);
  EXPECT_EQ(FirstBytes(MakeTweenFrames(*black, *q200, 0, 0, 100, 10)),
            (std::vector<int>{200, 180, 144, 100, 60, 30, 12, 3, 0, 0}));
}

TEST(TweenFrames, FrameCountsFollowRangeAndStep)
{
  const auto p = Solid(8, 8, 255);
  const auto q = Solid(8, 8, 0);
  EXPECT_EQ(MakeTweenFrames(*p, *q, 0, 0, 100, 15).size(), 7u);
  const auto half = MakeTweenFrames(*p, *q, 0, 0, 50, 25);
  ASSERT_EQ(half.size(), 2u);
  // t = 25 of 50: each half truncated on its own.
  EXPECT_EQ(half[1]->ScanLine(0)[0], 127);
}

TEST(TweenFrames, TakeTheOverlapOfEitherPicture)
{
  const auto picture1 = TaggedPicture(100, 80, kPTag);
  const auto picture2 = TaggedPicture(200, 150, kBackTag);
  const auto frames = MakeTweenFrames(*picture1, *picture2, -20, 10, 100, 10);
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_EQ(frames[0]->Width(), 80);
  EXPECT_EQ(frames[0]->Height(), 80);
  EXPECT_EQ(frames[0]->PixelFormat(), pf24bit);
  // Frame 0 is unblended, so it shows directly which part of picture 2 was taken.
  EXPECT_TRUE(SamePixels(*frames[0], *Part(*picture2, 0, 10, 80, 80)));

  const auto corner = MakeTweenFrames(*picture1, *picture2, 150, 100, 100, 10);
  // Stops the test before corner[0] would index an empty vector.
  ASSERT_FALSE(corner.empty());
  EXPECT_EQ(corner[0]->Width(), 50);
  EXPECT_EQ(corner[0]->Height(), 50);
  EXPECT_TRUE(SamePixels(*corner[0], *Part(*picture2, 150, 100, 50, 50)));
}

TEST(TweenFrames, LastFrameIsMostlyPictureOne)
{
  // Equal sizes at (0, 0): the last pass is 0.1 x the previous frame + 0.9 x picture 1.
  const auto picture1 = TaggedPicture(16, 16, kPTag);
  const auto picture2 = TaggedPicture(16, 16, kBackTag);
  const auto frames = MakeTweenFrames(*picture1, *picture2, 0, 0, 100, 10);
  ASSERT_EQ(frames.size(), 10u);
  const uint8_t before = frames[8]->ScanLine(0)[0];
  // The weights are applied to the previous frame, not to picture 2. Here before is 159, so the
  // result is 1590 / 100 = 15 plus 160 * 90 / 100 = 144, again 159. Both terms must be divided
  // separately to match the truncation.
  EXPECT_EQ(frames[9]->ScanLine(0)[0], 10 * before / 100 + kPTag * 90 / 100);
}

TEST(TweenFrames, EmptyOverlapAndTinyPicturesAreSafe)
{
  const auto picture1 = Solid(1, 1, 255);
  const auto picture2 = Solid(1, 1, 0);
  // 250 / 5 gives 50 frames even for a single pixel; the size of the overlap does not affect the
  // count.
  EXPECT_EQ(MakeTweenFrames(*picture1, *picture2, 0, 0, 250, 5).size(), 50u);
  // Left 5 lies beyond the one-pixel picture 2, so there is no overlap and no frame is made.
  EXPECT_TRUE(MakeTweenFrames(*picture1, *picture2, 5, 0, 100, 10).empty());
}
