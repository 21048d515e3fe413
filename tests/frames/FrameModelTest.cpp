/*
 * Checks TFrameLists, which spreads the data of a frame over parallel columns that must keep one
 * length. The main test runs a table of steps on a single model, so a step starts from what the
 * one before it left, and the names and delays are compared after it. The rest covers swapping
 * with and without delays, refusal of incomplete frames and bad indices, and the clamping of
 * delays and reduction bits.
 */
#include "frames/FrameModel.h"
#include "frames/FrameRendering.h"
#include "tests/frames/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(const TFrameLists& model) { return {model.FFileNames.begin(), model.FFileNames.end()}; }

std::vector<uint16_t> Delays(const TFrameLists& model) { return {model.FDelays.begin(), model.FDelays.end()}; }

// A frame built the way the adders build one; in a GIF project the build
// stops at the colour reduction when the options are bad.
TFrameRecord BuiltFrame(const std::string& name, int reductionBit)
{
  TFrameRecord frame = TestFrame(name, 50);
  frame.GifOptions = {0, 7, reductionBit, 0, 0, 0xFFFFFF, 0, false};
  BuildFrameBitmap(*frame.FrameBitmap, *frame.SourceBitmap->Picture(), 4, 3, false, {10, 10, true});
  // With 2 bits this throws after the bitmap is already built, so the frame never reaches
  // InsertFrame; with 8 it goes through.
  ReduceFrameColors(*frame.FrameBitmap, frame.GifOptions);
  return frame;
}

// One operation and the state expected after it. For a step with Fails set, the expected columns
// repeat those of the step before.
struct Step {
  const char* What;
  std::function<void(TFrameLists&)> Run;
  bool Fails;
  std::vector<std::string> NamesAfter;
  std::vector<uint16_t> DelaysAfter;
};

} // namespace

// Sequences of operations, failures among them: after every step the ten
// columns have one length, and a failed step changed nothing.
TEST(FrameModelTest, ColumnsStayInStepThroughEverySequence)
{
  // The order matters, as indices refer to the model at that moment: inserting at 3 is valid with
  // three frames and means the end, inserting at 5 fails with four, and erasing 4 fails with four
  // because the last index is 3.
  const std::vector<Step> steps = {
      {"append a", [](TFrameLists& m) { m.AppendFrame(TestFrame("a", 10)); }, false, {"a"}, {10}},
      {"append b", [](TFrameLists& m) { m.AppendFrame(TestFrame("b", 20)); }, false, {"a", "b"}, {10, 20}},
      {"insert c at 0",
       [](TFrameLists& m) { m.InsertFrame(0, TestFrame("c", 30)); },
       false,
       {"c", "a", "b"},
       {30, 10, 20}},
      {"insert d at the end",
       [](TFrameLists& m) { m.InsertFrame(3, TestFrame("d", 40)); },
       false,
       {"c", "a", "b", "d"},
       {30, 10, 20, 40}},
      {"swap 0 and 1 with delays",
       [](TFrameLists& m) { m.SwapFrames(0, 1, true); },
       false,
       {"a", "c", "b", "d"},
       {10, 30, 20, 40}},
      {"swap 2 and 3 without delays",
       [](TFrameLists& m) { m.SwapFrames(2, 3, false); },
       false,
       {"a", "c", "d", "b"},
       {10, 30, 20, 40}},
      {"insert past the end fails",
       [](TFrameLists& m) { m.InsertFrame(5, TestFrame("x")); },
       true,
       {"a", "c", "d", "b"},
       {10, 30, 20, 40}},
      {"a frame without its source fails",
       [](TFrameLists& m) {
         TFrameRecord frame = TestFrame("y");
         // Leaves the frame without a source bitmap, so the insert must refuse it before any
         // column has grown.
         frame.SourceBitmap.reset();
         m.InsertFrame(1, std::move(frame));
       },
       true,
       {"a", "c", "d", "b"},
       {10, 30, 20, 40}},
      {"a build that fails halfway, at the colour reduction",
       [](TFrameLists& m) { m.InsertFrame(1, BuiltFrame("z", 2)); },
       true,
       {"a", "c", "d", "b"},
       {10, 30, 20, 40}},
      {"a build that succeeds",
       [](TFrameLists& m) { m.InsertFrame(1, BuiltFrame("e", 8)); },
       false,
       {"a", "e", "c", "d", "b"},
       {10, 50, 30, 20, 40}},
      {"erase 2", [](TFrameLists& m) { m.EraseFrame(2); }, false, {"a", "e", "d", "b"}, {10, 50, 20, 40}},
      {"erase past the end fails",
       [](TFrameLists& m) { m.EraseFrame(4); },
       true,
       {"a", "e", "d", "b"},
       {10, 50, 20, 40}},
      {"swap with a bad index fails",
       [](TFrameLists& m) { m.SwapFrames(0, 9, true); },
       true,
       {"a", "e", "d", "b"},
       {10, 50, 20, 40}},
      {"erase the last", [](TFrameLists& m) { m.EraseFrame(3); }, false, {"a", "e", "d"}, {10, 50, 20}},
      {"clear", [](TFrameLists& m) { m.ClearFrameColumns(); }, false, {}, {}},
      {"append after clear", [](TFrameLists& m) { m.AppendFrame(TestFrame("f", 60)); }, false, {"f"}, {60}},
  };

  TFrameLists model;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.What);
    if (step.Fails)
      EXPECT_ANY_THROW(step.Run(model));
    else
      EXPECT_NO_THROW(step.Run(model));
    EXPECT_TRUE(model.ColumnsInStep());
    EXPECT_EQ(Names(model), step.NamesAfter);
    EXPECT_EQ(Delays(model), step.DelaysAfter);
    // Equal lengths alone would not show a row whose bitmap was lost, so the pointers are checked
    // too.
    for (int i = 0; i < model.FrameCount(); ++i) {
      ASSERT_TRUE(model.FFrameBitmaps[i]);
      ASSERT_TRUE(model.FSourceBitmaps[i]);
    }
  }
}

TEST(FrameModelTest, SwapMovesEveryColumnButTheDelaysOnlyWhenAsked)
{
  TFrameLists model;
  TFrameRecord a = TestFrame("a", 10);
  // Sets values that "b" is not expected to share, so a column left out of the swap would show up.
  a.Stretch = true;
  a.FlipMode = 2;
  a.OwnFile = true;
  a.SubImageIndex = 3;
  a.FrameRect = {1, 2, 3, 4};
  a.GifOptions.ReductionBit = 5;
  // Kept from before the move, to show that the swap hands over the bitmap object itself and does
  // not copy its picture.
  const TBitmap* aBitmap = a.FrameBitmap.get();
  model.AppendFrame(std::move(a));
  model.AppendFrame(TestFrame("b", 20));

  model.SwapFrames(0, 1, false);
  EXPECT_EQ(model.FFileNames[1], "a");
  EXPECT_TRUE(model.FStretchFlags[1]);
  EXPECT_EQ(model.FFlipModes[1], 2);
  EXPECT_TRUE(model.FOwnFileFlags[1]);
  EXPECT_EQ(model.FSubImageIndexes[1], 3);
  EXPECT_EQ(model.FFrameRects[1], (MYRECT{1, 2, 3, 4}));
  EXPECT_EQ(model.FGifOptions[1].ReductionBit, 5);
  EXPECT_EQ(model.FFrameBitmaps[1].get(), aBitmap);
  EXPECT_EQ(Delays(model), (std::vector<uint16_t>{10, 20}));
  EXPECT_FALSE(model.FStretchFlags[0]);
}

TEST(FrameModelTest, IncompleteFramesAndBadIndicesAreRefused)
{
  TFrameLists model;
  TFrameRecord frame = TestFrame("a");
  frame.SourceBitmap.reset();
  EXPECT_THROW(model.AppendFrame(std::move(frame)), std::invalid_argument);
  EXPECT_EQ(model.FrameCount(), 0);
  // The model is still empty, so even index 0 is out of range.
  EXPECT_THROW(model.ReplaceFrameBitmap(0, PatternBitmap(1, 1)), std::out_of_range);
}

TEST(FrameModelTest, DelaysAndReductionBitsAreClampedNotWrapped)
{
  struct Case {
    int64_t In;
    uint16_t Delay;
    int32_t Bits;
  };
  // The input is 64 bits wide so that too large values reach the clamp intact. Cut to 16 bits,
  // 65536 would become 0, 655350 would become 65526 and -5 would become 65531.
  const Case cases[] = {{-5, 0, 3}, {0, 0, 3},         {2, 2, 3},         {3, 3, 3},         {8, 8, 8},
                        {9, 9, 8},  {65535, 65535, 8}, {65536, 65535, 8}, {655350, 65535, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.In);
    EXPECT_EQ(ClampDelay(c.In), c.Delay);
    EXPECT_EQ(ClampReductionBit(c.In), c.Bits);
  }
}
