// The generators' animated GIFs: settings, loop and control extensions.
#include "generators/GeneratorGif.h"
#include "gif/GIFAppExtensions.h"
#include "gif/GIFColorMap.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "gif/GIFSubImage.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The search goes on one byte after each hit, so overlapping hits count as well: "aa" is found
// twice in "aaa".
int CountOf(const QByteArray& haystack, const QByteArray& needle)
{
  int count = 0;
  for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1))
    ++count;
  return count;
}

// Three frames of 16 x 8 in different colours, 305 ms each, written and read back.
QByteArray ThreeFrameGif(const QString& path)
{
  TGIFImage image;
  PrepareGeneratorGif(image, TGeneratorGifSettings{});
  const TColor colours[] = {clRed, clLime, clBlue};
  for (TColor colour : colours) {
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(16, 8);
    picture.Canvas()->Brush()->SetColor(colour);
    picture.Canvas()->FillRect(TRect(0, 0, 16, 8));
    AddGeneratorFrame(image, picture, 305);
  }
  // This comes after the last frame and before saving, so the colours of all three frames can go
  // into the one table that the test below looks for.
  image.OptimizeColorMap();
  image.SaveToFile(path);
  return ReadFileBytes(path);
}

} // namespace

TEST(GeneratorGifTest, SetsTheLibraryDefaultsAndTheImageSettings)
{
  // These defaults are shared by the whole process. They are kept here and put back at the end, so
  // the other tests see them unchanged.
  const TDitherMode dither = GIFImageDefaultDitherMode;
  const TColorReduction reduction = GIFImageDefaultColorReduction;
  const int bits = GIFImageDefaultColorReductionBits;
  const TGIFCompression compression = GIFImageDefaultCompression;
  // Each default first gets a value other than the expected one, so the checks below pass only
  // when PrepareGeneratorGif has set it.
  GIFImageDefaultDitherMode = dmFloydSteinberg;
  GIFImageDefaultColorReduction = rmNone;
  GIFImageDefaultColorReductionBits = 4;
  GIFImageDefaultCompression = gcRLE;
  TGIFImage image;
  PrepareGeneratorGif(image, TGeneratorGifSettings{dmNearest, rmQuantize, 8, gcLZW});
  // EXPECT rather than ASSERT: a failure must not leave the test before the defaults are put back.
  EXPECT_EQ(GIFImageDefaultDitherMode, dmNearest);
  EXPECT_EQ(GIFImageDefaultColorReduction, rmQuantize);
  EXPECT_EQ(GIFImageDefaultColorReductionBits, 8);
  EXPECT_EQ(GIFImageDefaultCompression, gcLZW);
  EXPECT_EQ(image.DitherMode(), dmNearest);
  EXPECT_EQ(image.ColorReduction(), rmQuantize);
  EXPECT_EQ(image.ReductionBits(), 8);
  EXPECT_EQ(image.Compression(), gcLZW);
  GIFImageDefaultDitherMode = dither;
  GIFImageDefaultColorReduction = reduction;
  GIFImageDefaultColorReductionBits = bits;
  GIFImageDefaultCompression = compression;
}

TEST(GeneratorGifTest, EveryFrameHasTheDelayOnlyTheFirstTheLoop)
{
  const QByteArray bytes = ThreeFrameGif(TestTempDir() + "/generator305.gif");
  // These three bytes open a graphic control extension, so there is one for each frame. The
  // lengths are given because a zero byte would otherwise end the string early.
  EXPECT_EQ(CountOf(bytes, QByteArray("\x21\xF9\x04", 3)), 3);
  // The delay is stored low byte first in hundredths of a second: 305 ms becomes 30, or 1E 00, and
  // the odd 5 ms are dropped. The zero before it means no transparency.
  EXPECT_EQ(CountOf(bytes, QByteArray("\x21\xF9\x04\x00\x1E\x00\x00\x00", 8)), 3);
  // The block is 3 bytes of header, 11 of name and 5 of data, 19 together. The loop count in it is
  // 0, which stands for endless.
  EXPECT_EQ(CountOf(bytes, QByteArray("\x21\xFF\x0B"
                                      "NETSCAPE2.0\x03\x01\x00\x00\x00",
                                      19)),
            1);
  // One global colour table, no local ones.
  EXPECT_TRUE(static_cast<uint8_t>(bytes[10]) & 0x80);

  // The file is also read back, to see which frame each extension belongs to.
  TGIFImage read;
  read.LoadFromFile(TestTempDir() + "/generator305.gif");
  ASSERT_EQ(read.Images().GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    TGIFSubImage* frame = read.Images().GetImage(i);
    EXPECT_EQ(frame->Left(), 0);
    EXPECT_EQ(frame->Top(), 0);
    EXPECT_EQ(frame->Width(), 16);
    EXPECT_EQ(frame->Height(), 8);
    // An empty local map means that the frame uses the global table.
    EXPECT_EQ(frame->ColorMap()->Count(), 0) << i;
    ASSERT_NE(frame->GraphicControlExtension(), nullptr);
    EXPECT_EQ(frame->GraphicControlExtension()->GetDelay(), 30);
    EXPECT_FALSE(frame->GraphicControlExtension()->GetTransparent());
    bool hasLoop = false;
    // A frame's list holds extensions of several kinds, the control extension among them, so the
    // loop is looked for by its type and not by its place.
    for (int e = 0; e < frame->Extensions().GetCount(); ++e)
      hasLoop = hasLoop || dynamic_cast<TGIFAppExtNSLoop*>(frame->Extensions()[e]) != nullptr;
    EXPECT_EQ(hasLoop, i == 0) << i;
  }
}
