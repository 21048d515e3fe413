/*
 * Checks how a GIF sub-image's colour table and control extension become frame options and a delay
 * in milliseconds. The tests build a TGIFImage in memory, add a sub-image with AddFrame and, where
 * one is wanted, a control extension with AddControl. Both helpers return plain pointers to
 * objects handed over to the image or the frame, so the image must outlive their use. Results are
 * compared with kDefaults, which stands for whatever the sub-image does not decide.
 */
#include "frames/FrameFromSubImage.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const GIFOPTIONS kDefaults{1, 7, 8, 1, 0, 0xFFFFFF, 0, false};

// A 2 x 1 frame with a local table of the colours (none: the global table's).
TGIFSubImage* AddFrame(TGIFImage& image, const std::vector<TColor>& colors)
{
  auto frame = std::make_unique<TGIFSubImage>(&image);
  for (TColor c : colors)
    frame->ColorMap()->Add(c);
  frame->SetBoundsRect(Bounds(0, 0, 2, 1));
  // Taken before the move, which leaves the unique_ptr empty.
  TGIFSubImage* result = frame.get();
  image.Add(std::move(frame));
  return result;
}

TGIFGraphicControlExtension* AddControl(TGIFSubImage& frame, uint16_t delay)
{
  auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
  control->SetDelay(delay);
  TGIFGraphicControlExtension* result = control.get();
  // The list receives a bare pointer, so release() is needed to keep the unique_ptr from deleting
  // the extension on return.
  frame.Extensions().Add(control.release());
  return result;
}

std::vector<TColor> Greys(int count)
{
  std::vector<TColor> colors;
  for (int i = 0; i < count; ++i)
    colors.push_back(TColor(i * 0x010101));
  return colors;
}

} // namespace

TEST(FrameFromSubImageTest, ReductionBitsComeFromTheColourTableWithin3To8)
{
  struct Case {
    int LocalColors, GlobalColors, Bits;
  };
  const Case cases[] = {
      {2, 0, 3},                           // 1 bit, raised to the least the reduction takes
      {16, 0, 4}, {256, 0, 8}, {0, 32, 5}, // no local table: the global one's depth
      {0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.LocalColors << " local, " << c.GlobalColors << " global");
    TGIFImage image;
    for (TColor color : Greys(c.GlobalColors))
      image.GetColorMap()->Add(color);
    TGIFSubImage* frame = AddFrame(image, Greys(c.LocalColors));
    const GIFOPTIONS options = FrameOptionsFromSubImage(kDefaults, *frame);
    EXPECT_EQ(options.ReductionBit, c.Bits);
    // Without a control extension everything else is the defaults'.
    GIFOPTIONS expected = kDefaults;
    expected.ReductionBit = c.Bits;
    EXPECT_EQ(options, expected);
  }
}

TEST(FrameFromSubImageTest, ControlExtensionGivesDisposalAndTransparency)
{
  TGIFImage image;
  TGIFSubImage* frame = AddFrame(image, {0x000000, 0x0000FF, 0x00FF00, 0xFF0000});
  TGIFGraphicControlExtension* control = AddControl(*frame, 7);
  control->SetDisposal(dmBackground);
  // Index 2 in the frame's own table is 0x00FF00, the colour expected in the options below.
  control->SetTransparentColorIndex(2);
  control->SetTransparent(true);
  const GIFOPTIONS options = FrameOptionsFromSubImage(kDefaults, *frame);
  EXPECT_EQ(options.DisposalMethod, dmBackground);
  EXPECT_TRUE(options.GIFTransparent);
  EXPECT_EQ(options.TransparentColorIndex, 2);
  EXPECT_EQ(options.TransparentColor, TColor(0x00FF00));
  EXPECT_EQ(options.ColorDither, kDefaults.ColorDither);
  EXPECT_EQ(options.ColorReduction, kDefaults.ColorReduction);
  EXPECT_EQ(options.GIFCompression, kDefaults.GIFCompression);
}

TEST(FrameFromSubImageTest, DelaysInMillisecondsHeldAt65535)
{
  struct Case {
    int Hundredths; // -1: no control extension
    uint16_t Delay;
  };
  // Hundredths are multiplied by 10: 6553 gives 65530, the last that fits 16 bits, and 6554 would
  // give 65540, so it is held at 65535. A delay of 0 counts as none and takes the default of 500.
  const Case cases[] = {{-1, 500}, {0, 500}, {7, 70}, {6553, 65530}, {6554, 65535}, {65535, 65535}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Hundredths);
    TGIFImage image;
    TGIFSubImage* frame = AddFrame(image, Greys(2));
    if (c.Hundredths >= 0)
      AddControl(*frame, static_cast<uint16_t>(c.Hundredths));
    EXPECT_EQ(SubImageDelay(*frame, 500), c.Delay);
  }
}
