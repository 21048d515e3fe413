// Optimize must not change what an animation shows: random animations are
// played before and after it, frame by frame with their disposals, and the
// pictures with their times must be the same.
#include "gif/GIFImage.h"
#include "tests/gif/GIFTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int ScreenWidth = 6;
constexpr int ScreenHeight = 5;
// Where the screen shows its background (a cleared area).
constexpr TColor Background = 0x7F000000;

const std::vector<TColor> Palette{clRed, clLime, clBlue, clWhite};

struct FrameSpec {
  int left, top, width, height;
  bool localTable;
  Bytes pixels;
  bool control;
  uint16_t delay;
  int transparent; // -1: none
  TDisposalMethod disposal;
};

using Animation = std::vector<FrameSpec>;

struct Shown {
  std::vector<TColor> picture;
  int delay;
  bool operator==(const Shown&) const = default;
};

void Build(TGIFImage& image, const Animation& animation)
{
  for (TColor c : Palette)
    image.GetColorMap()->Add(c);
  image.SetWidth(ScreenWidth);
  image.SetHeight(ScreenHeight);
  for (const FrameSpec& spec : animation) {
    TGIFSubImage* frame = AddColorFrame(image, spec.left, spec.top, spec.width, spec.height,
                                        spec.localTable ? Palette : std::vector<TColor>{}, spec.pixels);
    if (spec.control)
      AddControl(*frame, spec.delay, spec.transparent, spec.disposal);
  }
}

// Plays the image as the painter does: each frame rendered by the library
// (its bitmap and mask) onto the screen, shown for its delay, then disposed
// of. A picture shown twice in a row is one picture shown for both times.
std::vector<Shown> Play(TGIFImage& image)
{
  std::vector<TColor> screen(ScreenWidth * ScreenHeight, Background);
  std::vector<Shown> shown;
  for (int i = 0; i < image.Images().GetCount(); ++i) {
    TGIFSubImage* frame = image.Images()[i];
    const std::vector<TColor> before = screen;
    const TGIFGraphicControlExtension* gce = frame->GraphicControlExtension();
    const TDisposalMethod disposal = gce ? gce->GetDisposal() : dmNoDisposal;
    if (!frame->GetEmpty()) {
      const std::vector<TColor> colors = BitmapColors(*frame->GetBitmap());
      std::vector<TColor> mask;
      if (frame->HasMask())
        mask = BitmapColors(*frame->Mask());
      for (int y = 0; y < frame->Height(); ++y)
        for (int x = 0; x < frame->Width(); ++x) {
          const size_t at = static_cast<size_t>(y * frame->Width() + x);
          if (!mask.empty() && mask[at] != clBlack)
            continue;
          screen[static_cast<size_t>((frame->Top() + y) * ScreenWidth + frame->Left() + x)] = colors[at];
        }
    }
    const int delay = gce ? gce->GetDelay() : 0;
    if (!shown.empty() && shown.back().picture == screen)
      shown.back().delay += delay;
    else
      shown.push_back({screen, delay});
    if (disposal == dmBackground) {
      for (int y = frame->Top(); y < frame->Top() + frame->Height(); ++y)
        for (int x = frame->Left(); x < frame->Left() + frame->Width(); ++x)
          screen[static_cast<size_t>(y * ScreenWidth + x)] = Background;
    } else if (disposal == dmPrevious) {
      screen = before;
    }
  }
  return shown;
}

std::string Describe(const std::vector<Shown>& shown)
{
  std::ostringstream out;
  for (const Shown& s : shown) {
    out << "[" << s.delay << ":";
    for (TColor c : s.picture)
      out << " " << std::hex << c << std::dec;
    out << "]\n";
  }
  return out.str();
}

std::string Describe(const Animation& animation)
{
  std::ostringstream out;
  for (const FrameSpec& f : animation) {
    out << "frame " << f.left << "," << f.top << " " << f.width << "x" << f.height << (f.localTable ? " local" : "")
        << (f.control ? "" : " no-control") << " delay " << f.delay << " transparent " << f.transparent << " disposal "
        << int(f.disposal) << " pixels";
    for (uint8_t p : f.pixels)
      out << " " << int(p);
    out << "\n";
  }
  return out.str();
}

Animation RandomAnimation(std::mt19937& random)
{
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  const uint16_t delays[] = {0, 10, 50};
  const TDisposalMethod disposals[] = {dmNone, dmNoDisposal, dmBackground, dmPrevious};
  Animation animation;
  const int count = 2 + pick(4);
  for (int i = 0; i < count; ++i) {
    FrameSpec spec{};
    const bool whole = pick(3) == 0;
    spec.width = whole ? ScreenWidth : 1 + pick(ScreenWidth);
    spec.height = whole ? ScreenHeight : 1 + pick(ScreenHeight);
    spec.left = pick(ScreenWidth - spec.width + 1);
    spec.top = pick(ScreenHeight - spec.height + 1);
    spec.localTable = pick(4) == 0;
    spec.control = pick(5) != 0;
    spec.delay = delays[pick(3)];
    spec.disposal = disposals[pick(4)];
    spec.transparent = spec.control && pick(2) == 0 ? pick(4) : -1;
    spec.pixels.resize(static_cast<size_t>(spec.width * spec.height));
    const int style = pick(4);
    for (uint8_t& p : spec.pixels)
      // Few colours, so that pixels repeat what lies beneath them; some
      // frames show nothing at all.
      p = static_cast<uint8_t>(style == 0 && spec.transparent >= 0 ? spec.transparent
                                                                   : (style == 1 ? pick(2) : pick(4)));
    animation.push_back(std::move(spec));
  }
  return animation;
}

// Every combination of crop, merge and cleanup, by the three bits of c.
TGIFOptimizeOptions Combination(int c)
{
  TGIFOptimizeOptions options = 0;
  if (c & 1)
    options |= GIFOptimizeOption(ooCrop);
  if (c & 2)
    options |= GIFOptimizeOption(ooMerge);
  if (c & 4)
    options |= GIFOptimizeOption(ooCleanup);
  return options;
}

void ExpectSameShow(const Animation& animation, const std::string& name)
{
  TGIFImage original;
  Build(original, animation);
  const std::vector<Shown> expected = Play(original);
  for (int c = 0; c < 8; ++c) {
    TGIFImage image;
    Build(image, animation);
    image.Optimize(Combination(c), rmNone, dmNearest, 8);
    std::vector<Shown> actual = Play(image);
    // One picture stays on screen for good: its time is not shown.
    if (expected.size() == 1 && actual.size() == 1)
      actual[0].delay = expected[0].delay;
    ASSERT_TRUE(actual == expected) << name << ", options " << c << "\n"
                                    << Describe(animation) << "expected\n"
                                    << Describe(expected) << "actual\n"
                                    << Describe(actual);
  }
}

FrameSpec Whole(uint8_t color, uint16_t delay, TDisposalMethod disposal, int transparent = -1)
{
  return {0,    0,     ScreenWidth, ScreenHeight, false, Bytes(ScreenWidth * ScreenHeight, color),
          true, delay, transparent, disposal};
}

} // namespace

TEST(GIFOptimizeReplay, ClearedPictureKeepsItsTime)
{
  // Blue, red cleared to the background, a wholly transparent frame of half a
  // second (the cleared screen shows then), green.
  const Animation animation{Whole(2, 10, dmNone), Whole(0, 10, dmBackground), Whole(3, 50, dmNone, 3),
                            Whole(1, 10, dmNone)};
  TGIFImage image;
  Build(image, animation);
  const std::vector<Shown> shown = Play(image);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[2].picture, std::vector<TColor>(ScreenWidth * ScreenHeight, Background));
  EXPECT_EQ(shown[2].delay, 50);
  ExpectSameShow(animation, "cleared picture");
}

TEST(GIFOptimizeReplay, RestoredPictureKeepsItsTime)
{
  const Animation animation{Whole(2, 10, dmNone), Whole(0, 10, dmPrevious), Whole(3, 50, dmNone, 3),
                            Whole(1, 10, dmNone)};
  ExpectSameShow(animation, "restored picture");
}

TEST(GIFOptimizeReplay, CroppedFrameStillClearsItsWholeArea)
{
  // The second frame shows one pixel but clears the whole screen after it.
  FrameSpec dot = Whole(3, 10, dmBackground, 3);
  dot.pixels[7] = 1;
  const Animation animation{Whole(2, 10, dmNone), dot, Whole(3, 10, dmNone, 3)};
  ExpectSameShow(animation, "cropped background frame");
}

TEST(GIFOptimizeReplay, CoveredFrameBeforeARestoringFrameKeepsItsDisposal)
{
  // Frame 1 clears itself; frame 2 covers it but restores what was before it,
  // which is the cleared screen, not frame 1.
  const Animation animation{Whole(2, 10, dmNone), Whole(0, 10, dmBackground), Whole(1, 10, dmPrevious),
                            Whole(3, 10, dmNone, 3)};
  ExpectSameShow(animation, "restoring next frame");
}

TEST(GIFOptimizeReplay, ZeroDelayFrameCroppedAwayGivesNoTime)
{
  FrameSpec first{0, 0, ScreenWidth, ScreenHeight, false, Bytes(ScreenWidth * ScreenHeight, 2), false, 0, -1, dmNone};
  const Animation animation{first, Whole(3, 0, dmNone, 3), Whole(1, 10, dmNone)};
  ExpectSameShow(animation, "zero delay");
  TGIFImage image;
  Build(image, animation);
  image.Optimize(GIFOptimizeOption(ooCrop), rmNone, dmNearest, 8);
  ASSERT_EQ(image.Images().GetCount(), 2);
  const TGIFGraphicControlExtension* gce = image.Images()[0]->GraphicControlExtension();
  EXPECT_TRUE(gce == nullptr || gce->GetDelay() == 0);
}

TEST(GIFOptimizeReplay, RandomAnimationsShowTheSameAfterEveryOptimization)
{
  std::mt19937 random(20240611);
  for (int n = 0; n < 300; ++n) {
    const Animation animation = RandomAnimation(random);
    ExpectSameShow(animation, "animation " + std::to_string(n));
    if (HasFatalFailure())
      return;
  }
}
