// The running text's per-frame strings and the vertical runs, without the dialog.
#include "generators/RunningText.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

// Every character 6 pixels wide, as a fixed-pitch font would be.
int FixedWidth(const QString& s) { return 6 * static_cast<int>(s.size()); }

std::vector<QString> AsVector(const std::deque<QString>& strings) { return {strings.begin(), strings.end()}; }

struct ScrollCase {
  const char* Name;
  int Direction;
  const char* Text;
  int Frames;
  int StartX;
  std::vector<QString> Expected;
};

class ScrollStrings : public ::testing::TestWithParam<ScrollCase> {};

} // namespace

TEST_P(ScrollStrings, OneStringPerFrame)
{
  const ScrollCase& c = GetParam();
  EXPECT_EQ(AsVector(BuildScrollStrings(QString::fromLatin1(c.Text), c.Frames, c.Direction, c.StartX, FixedWidth)),
            c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    RunningText, ScrollStrings,
    ::testing::Values(
        ScrollCase{
            "LeftToRightComesInFromTheLastLetter", tdLeftToRight, "abc", 5, 0, {"c", "bc", "abc", " abc", "  abc"}},
        // Fewer frames than letters: the text never shows whole.
        ScrollCase{"LeftToRightShortRun", tdLeftToRight, "abcdef", 3, 0, {"f", "ef", "def"}},
        ScrollCase{"RightToLeftAtTheLeftEdge", tdRightToLeft, "abc", 5, 0, {"a", "b", "c", "  ", "  "}},
        // Start X 24 = four spaces of 6 pixels, shifted out two at a time.
        ScrollCase{"RightToLeftFromStartX", tdRightToLeft, "ab", 4, 24, {"  a", "ab", "b  ", "    "}},
        ScrollCase{"VerticalRunsUseNoStrings", tdTopToBottom, "abc", 3, 0, {}}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.Name); });

TEST(RunningTextTest, RightToLeftStopsGrowingWhenASpaceAddsNoWidth)
{
  // A font whose space is no wider than nothing would otherwise never reach start X.
  int calls = 0;
  const auto zeroSpace = [&calls](const QString&) {
    ++calls;
    return 0;
  };
  const auto strings = BuildScrollStrings("ab", 2, tdRightToLeft, 500, zeroSpace);
  EXPECT_EQ(AsVector(strings), (std::vector<QString>{"a", "b"}));
  EXPECT_LT(calls, 5);
}

namespace {

// The y positions at which the vertical run draws its frames.
std::vector<int> VerticalRun(int direction, int startY, int textHeight, int bound, int frames)
{
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(20, 20);
  TRunningTextLayout layout{direction, QStringLiteral("x"), 0, startY, textHeight, bound};
  std::vector<int> drawnAt;
  int y = startY;
  for (int i = 0; i < frames; ++i) {
    drawnAt.push_back(y);
    DrawRunningTextFrame(*bitmap.Canvas(), nullptr, layout, {}, i, y);
  }
  return drawnAt;
}

} // namespace

TEST(RunningTextTest, TopToBottomStepsByTheTextHeightAndWrapsPastTheBound)
{
  EXPECT_EQ(VerticalRun(tdTopToBottom, 5, 10, 30, 6), (std::vector<int>{5, 15, 25, 5, 15, 25}));
}

TEST(RunningTextTest, BottomToTopStepsUpAndWrapsBelowZero)
{
  EXPECT_EQ(VerticalRun(tdBottomToTop, 25, 10, 30, 5), (std::vector<int>{25, 15, 5, 25, 15}));
}

TEST(RunningTextTest, AFrameShowsTheBackgroundAndTheTextInTheFontColour)
{
  TBitmap background;
  background.SetPixelFormat(pf24bit);
  background.SetSize(40, 20);
  background.Canvas()->Brush()->SetColor(clBlue);
  background.Canvas()->FillRect(TRect(0, 0, 40, 20));
  TBitmap frame;
  frame.SetPixelFormat(pf24bit);
  frame.SetSize(40, 20);
  frame.Canvas()->Font()->SetColor(clRed);
  frame.Canvas()->Brush()->SetStyle(bsClear);
  TRunningTextLayout layout{tdLeftToRight, QStringLiteral("M"), 0, 0, 0, 20};
  int y = 0;
  DrawRunningTextFrame(*frame.Canvas(), &background, layout, {QStringLiteral("M")}, 0, y);
  int red = 0, blue = 0;
  for (int yy = 0; yy < 20; ++yy)
    for (int x = 0; x < 40; ++x) {
      const TColor c = frame.Canvas()->Pixel(x, yy);
      red += c == clRed;
      blue += c == clBlue;
    }
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, 0);
  EXPECT_EQ(red + blue, 40 * 20);
}
