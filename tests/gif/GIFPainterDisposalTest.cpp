// What the canvas shows after each frame when frames dispose of themselves.
#include "tests/gif/GIFPainterSupport.h"
#include "tests/gif/GIFTestSupport.h"

#include "platform/Canvas.h"

#include <gtest/gtest.h>

namespace {

const TColor kGrey = RGB(128, 128, 128), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0),
             kYellow = RGB(255, 255, 0), kWhite = RGB(255, 255, 255);

// The animation is painted into this rectangle of an 8x8 grey surface, one
// pixel per image pixel.
const TRect kPlace = Rect(3, 2, 7, 6);

// A 4x4 screen: frame 0 all red, frame 1 blue at (0,0) 2x2 with the disposal
// under test, frame 2 green at (2,2) 2x2. The blue and green frames have a
// transparent pixel at their bottom-left.
std::unique_ptr<TGIFImage> ThreeFrames(TDisposalMethod middle, TDisposalMethod last = dmNone)
{
  auto image = std::make_unique<TGIFImage>();
  AddControl(*AddColorFrame(*image, 0, 0, 4, 4, {kRed}, Bytes(16, 0)), 3);
  AddControl(*AddColorFrame(*image, 0, 0, 2, 2, {kBlue, kWhite}, {0, 0, 1, 0}), 3, 1, middle);
  AddControl(*AddColorFrame(*image, 2, 2, 2, 2, {kGreen, kWhite}, {0, 0, 1, 0}), 3, 1, last);
  return image;
}

// The 4x4 screen as shown on the surface, row by row.
std::vector<TColor> Shown(const TBitmap& surface)
{
  std::vector<TColor> colors;
  for (int y = kPlace.Top; y < kPlace.Bottom; ++y)
    for (int x = kPlace.Left; x < kPlace.Right; ++x)
      colors.push_back(surface.PixelColor(x, y));
  return colors;
}

// The screen after each frame of a synchronous play.
std::vector<std::vector<TColor>> Play(TGIFImage& image, TGIFDrawOptions extra = 0)
{
  VirtualClock clock;
  auto surface = MakeBitmap24(8, 8, std::vector<TColor>(64, kGrey));
  std::vector<std::vector<TColor>> screens;
  PaintLog log(image);
  log.afterPaint = [&](TGIFPainter&) { screens.push_back(Shown(*surface)); };
  const TGIFDrawOptions options = GIFOption(goAnimate) | extra;
  EXPECT_EQ(image.Paint(surface->Canvas(), kPlace, options), nullptr);
  // Nothing outside the rectangle is touched.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= kPlace.Left && x < kPlace.Right && y >= kPlace.Top && y < kPlace.Bottom;
      if (!inside) {
        EXPECT_EQ(surface->PixelColor(x, y), kGrey) << x << "," << y;
      }
    }
  return screens;
}

// Rows of a 4x4 screen from a picture: R red, B blue, G green, Y yellow, . grey, W white.
std::vector<TColor> Screen(const char* rows)
{
  std::vector<TColor> colors;
  for (const char* p = rows; *p; ++p) {
    switch (*p) {
    case 'R': colors.push_back(kRed); break;
    case 'B': colors.push_back(kBlue); break;
    case 'G': colors.push_back(kGreen); break;
    case 'Y': colors.push_back(kYellow); break;
    case 'W': colors.push_back(kWhite); break;
    case '.': colors.push_back(kGrey); break;
    default: break;
    }
  }
  return colors;
}

const char* const kRedScreen = "RRRR RRRR RRRR RRRR";
const char* const kBlueOnRed = "BBRR RBRR RRRR RRRR";
const char* const kGreenOnRed = "RRRR RRRR RRGG RRRG";
const char* const kBlueAndGreen = "BBRR RBRR RRGG RRRG";

TEST(GIFPainterDisposal, NoDisposalKeepsEveryFrame)
{
  for (TDisposalMethod method : {dmNone, dmNoDisposal}) {
    auto image = ThreeFrames(method);
    const auto screens = Play(*image, GIFOption(goTransparent));
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0], Screen(kRedScreen));
    EXPECT_EQ(screens[1], Screen(kBlueOnRed));
    EXPECT_EQ(screens[2], Screen(kBlueAndGreen));
  }
}

TEST(GIFPainterDisposal, BackgroundRestoresTheFrameAreaToWhatWasUnderTheAnimation)
{
  auto image = ThreeFrames(dmBackground);
  const auto screens = Play(*image, GIFOption(goTransparent));
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[0], Screen(kRedScreen));
  EXPECT_EQ(screens[1], Screen(kBlueOnRed));
  EXPECT_EQ(screens[2], Screen("..RR ..RR RRGG RRRG"));
}

TEST(GIFPainterDisposal, BackgroundWithoutTransparencyFillsTheFrameAreaWithTheBackgroundColour)
{
  auto image = ThreeFrames(dmBackground);
  image->SetBackgroundDrawColor(kYellow);
  const auto screens = Play(*image);
  ASSERT_EQ(screens.size(), 3u);
  // Drawn without masks, the transparent pixels show their own colour.
  EXPECT_EQ(screens[1], Screen("BBRR WBRR RRRR RRRR"));
  EXPECT_EQ(screens[2], Screen("YYRR YYRR RRGG RRWG"));
}

TEST(GIFPainterDisposal, PreviousShowsThePreviousCompositionAgain)
{
  auto image = ThreeFrames(dmPrevious);
  const auto screens = Play(*image, GIFOption(goTransparent));
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[1], Screen(kBlueOnRed));
  EXPECT_EQ(screens[2], Screen(kGreenOnRed));
}

TEST(GIFPainterDisposal, PreviousAfterBackgroundShowsTheRestoredComposition)
{
  auto image = ThreeFrames(dmBackground, dmPrevious);
  const auto screens = Play(*image, GIFOption(goTransparent));
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[1], Screen(kBlueOnRed));
  EXPECT_EQ(screens[2], Screen("..RR ..RR RRGG RRRG"));
}

TEST(GIFPainterDisposal, UndefinedDisposalValuesAreNotPainted)
{
  for (int value = 4; value <= 7; ++value) {
    SCOPED_TRACE(value);
    const auto method = static_cast<TDisposalMethod>(value);
    // With a composition (the last frame restores the background) and without.
    for (TDisposalMethod last : {dmBackground, dmNone}) {
      auto image = ThreeFrames(method, last);
      const auto screens = Play(*image, GIFOption(goTransparent));
      ASSERT_EQ(screens.size(), 3u);
      EXPECT_EQ(screens[1], Screen(kRedScreen));
      EXPECT_EQ(screens[2], Screen(kGreenOnRed));
    }
  }
}

TEST(GIFPainterDisposal, PreviousAfterAnUndefinedValueIsNotPaintedEither)
{
  auto image = ThreeFrames(static_cast<TDisposalMethod>(5), dmPrevious);
  const auto screens = Play(*image, GIFOption(goTransparent));
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[2], Screen(kRedScreen));
}

TEST(GIFPainterDisposal, ClearOnLoopRestoresTheFirstFramesAreaBeforeEachPass)
{
  auto image = std::make_unique<TGIFImage>();
  // Frame 0 is wholly transparent: what it shows is the background.
  TGIFSubImage* first = AddColorFrame(*image, 0, 0, 4, 4, {kRed}, Bytes(16, 0));
  auto loop = std::make_unique<TGIFAppExtNSLoop>(first);
  loop->SetLoops(2);
  first->Extensions().Add(std::move(loop));
  AddControl(*first, 3, 0);
  AddControl(*AddColorFrame(*image, 1, 1, 2, 2, {kBlue, kWhite}, {0, 1, 1, 1}), 3, 1);
  const char* const background = ".... .... .... ....";
  const char* const dot = ".... .B.. .... ....";

  auto screens = Play(*image, GIFOption(goTransparent) | GIFOption(goLoop) | GIFOption(goClearOnLoop));
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(screens[0], Screen(background));
  EXPECT_EQ(screens[1], Screen(dot));
  EXPECT_EQ(screens[2], Screen(background));
  EXPECT_EQ(screens[3], Screen(dot));

  // Without the option the second pass keeps what the first one left.
  screens = Play(*image, GIFOption(goTransparent) | GIFOption(goLoop));
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(screens[2], Screen(dot));
}

} // namespace
