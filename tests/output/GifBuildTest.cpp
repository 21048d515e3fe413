// The project as an animated GIF: delays, the loop extension, frame places,
// the transparent colour, the optimisations and the progress bar.
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "gif/GIFSubImage.h"
#include "output/FindUsedColorIndex.h"
#include "platform/Streams.h"
#include "platform/ui/ComCtrls.h"
#include "tests/output/CreateTestSupport.h"

#include <QTimer>

namespace {

// Fixture that turns a project into GIF bytes, so the tests can compare whole files or read fields
// at known offsets.
class GifBuildTest : public CreateTest {
protected:
  // Builds the project's GIF and returns it as a file image. The switches are passed on in the
  // order optimise, crop, merge; the last two arguments stay false, so no progress bar is allowed
  // here. A failed build is reported as a test failure, but the stream is still returned.
  QByteArray Built(TAVIForm& form, bool optimize = false, bool crop = false, bool merge = false)
  {
    EXPECT_TRUE(form.BuildGifImage(optimize, crop, merge, false, false));
    TMemoryStream stream;
    form.FGifImage->SaveToStream(stream);
    const std::vector<uint8_t>& bytes = stream.Bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  }
};

TEST_F(GifBuildTest, DelaysLoopAndPlacesFollowTheFrames)
{
  TAVIForm& form = MakeProject(1, 40, 30);
  form.FGifColorMethod = 1;
  // The fourth argument is the delay in milliseconds and the last one the frame's place on the
  // canvas. GIF counts in hundredths of a second and the fraction is dropped: 505 becomes 50, 9
  // becomes 0 and 10 becomes 1.
  form.AppendFrame(SolidFrame(10, 10, 0x0000FF, 505, {0, 0, 10, 10}));
  form.AppendFrame(SolidFrame(8, 6, 0x00FF00, 9, {5, 7, 8, 6}));
  form.AppendFrame(SolidFrame(20, 20, 0xFF0000, 10, {20, 10, 20, 20}));
  const QByteArray gif = Built(form);

  EXPECT_EQ(GifDelays(gif), (std::vector<int>{50, 0, 1}));
  // The length is given because the bytes contain zeros, at which a plain C string would end: 3
  // bytes of introducer, label and size, 11 of name and 5 of data make 19. The two zeros before
  // the terminator are the loop count, and 0 means endless.
  const QByteArray loop = QByteArray("\x21\xFF\x0B"
                                     "NETSCAPE2.0\x03\x01\x00\x00\x00",
                                     19);
  ASSERT_EQ(gif.count(loop), 1);
  const std::vector<qsizetype> descriptors = GifDescriptors(gif);
  ASSERT_EQ(descriptors.size(), 3u);
  // The loop extension belongs to the whole animation and has to stand before the first image.
  EXPECT_LT(gif.indexOf(loop), descriptors[0]);
  for (size_t i = 0; i < 3; ++i) {
    const MYRECT& r = form.FFrameRects[i];
    const qsizetype d = descriptors[i];
    // After the separator byte an image descriptor holds left, top, width and height, two bytes
    // each, at offsets 1, 3, 5 and 7.
    EXPECT_EQ((std::vector<int>{U16At(gif, d + 1), U16At(gif, d + 3), U16At(gif, d + 5), U16At(gif, d + 7)}),
              (std::vector<int>{r.Left, r.Top, r.Width, r.Height}))
        << "frame " << i;
  }
}

TEST_F(GifBuildTest, TheLoopCountChangesOnlyItsOwnBytes)
{
  TAVIForm& form = MakeProject(1, 10, 10);
  form.FGifColorMethod = 1;
  form.AppendFrame(SolidFrame(10, 10, 0x336699));
  form.AppendFrame(SolidFrame(10, 10, 0x996633));
  const QByteArray endless = Built(form);
  // Two different bytes, so a count written in the wrong byte order would be noticed.
  form.FGifLoopCount = 0x0203;
  const QByteArray counted = Built(form);
  ASSERT_EQ(endless.size(), counted.size());
  // The count starts 13 bytes after the start of the name: 11 for the name itself, one for the
  // data size and one for the block's number. Everything outside these two bytes must be equal in
  // both files.
  const qsizetype at = endless.indexOf("NETSCAPE2.0") + 13;
  for (qsizetype i = 0; i < endless.size(); ++i) {
    if (i != at && i != at + 1) {
      EXPECT_EQ(endless[i], counted[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(U16At(counted, at), 0x0203);
}

TEST_F(GifBuildTest, ATransparentColourUsedOnlyInTheLastRowIsFoundAnUnusedOneLeavesTheFrameOpaque)
{
  TAVIForm& form = MakeProject(1, 6, 5);
  form.FGifColorMethod = 1;
  // Red is the colour of one pixel in the frame, green of none, so the two rounds cover a colour
  // that is found and one that is missing.
  for (const TColor wanted : {TColor(0x0000FF), TColor(0x00FF00)}) {
    SCOPED_TRACE(wanted);
    // The project is shared by both rounds, so the frame of the previous one has to go before
    // image 0 is read.
    form.ClearFrameColumns();
    TFrameRecord frame = SolidFrame(6, 5, 0xFFFFFF);
    // The sixth pixel of the fifth row is the very last one of the 6 x 5 frame. A search that
    // stopped a row or a pixel early would miss it.
    uint8_t* last = frame.FrameBitmap->ScanLine(4) + 3 * 5;
    last[0] = 0, last[1] = 0, last[2] = 0xFF; // red, bottom right
    frame.GifOptions.GIFTransparent = true;
    frame.GifOptions.TransparentColor = wanted;
    form.AppendFrame(std::move(frame));
    form.BuildGifImage(false, false, false, false, false);
    TGIFSubImage* image = form.FGifImage->Images().GetImage(0);
    TGIFGraphicControlExtension* control = image->GraphicControlExtension();
    ASSERT_NE(control, nullptr);
    const int index = FindUsedColorIndex(image, wanted);
    if (wanted == 0x0000FF) {
      ASSERT_GE(index, 0);
      EXPECT_EQ(image->ColorMap()->GetColor(index), wanted);
      EXPECT_TRUE(control->GetTransparent());
      EXPECT_EQ(control->GetTransparentColorIndex(), index);
    } else {
      // With no pixel of the colour there is no index to store, so the flag must stay off even
      // though the frame asked for transparency.
      EXPECT_EQ(index, -1);
      EXPECT_FALSE(control->GetTransparent());
    }
  }
}

TEST_F(GifBuildTest, TheOptimisationsRunOnlyWhenChosen)
{
  TAVIForm& form = MakeProject(1, 16, 16);
  form.FGifColorMethod = 1;
  form.AppendFrame(SolidFrame(16, 16, 0x000000));
  TFrameRecord second = SolidFrame(16, 16, 0x000000);
  // Byte 26 of row 8 is the red value of pixel (8, 8), which makes this the sole difference
  // between the two frames.
  second.FrameBitmap->ScanLine(8)[3 * 8 + 2] = 0xFF; // one pixel changes
  form.AppendFrame(std::move(second));
  const QByteArray plain = Built(form);
  const std::vector<qsizetype> plainFrames = GifDescriptors(plain);
  ASSERT_EQ(plainFrames.size(), 2u);
  // Offset 5 of the descriptor is the width. The second frame keeps its full 16 pixels although
  // cropping could reduce it to one, which shows that nothing was optimised.
  EXPECT_EQ(U16At(plain, plainFrames[1] + 5), 16);
  // Without the optimisations the file is built alike every time.
  EXPECT_EQ(Built(form), plain);
  // One colour map: a global table, no local ones.
  Built(form, true);
  // With a shared colour map the colours sit in the image's global table and the frame's own map
  // is empty.
  EXPECT_GT(form.FGifImage->GetColorMap()->Count(), 0);
  EXPECT_EQ(form.FGifImage->Images().GetImage(0)->ColorMap()->Count(), 0);
}

TEST_F(GifBuildTest, TheOptimisedGifIsTheSameOnAllCoresAsOnOne)
{
  // Large enough for the optimisation to take every core: a flat screen
  // with a block moving over it, a grainy corner that changes every other
  // frame (whose merge codes larger and is taken back), a transparent frame
  // and one disposed to the background.
  constexpr int width = 512, height = 384;
  TAVIForm& form = MakeProject(1, width, height);
  form.FGifColorMethod = 1;
  for (int i = 0; i < 7; ++i) {
    TFrameRecord frame = SolidFrame(width, height, 0xE0E0E0, 100);
    for (int y = 0; y < height; ++y) {
      uint8_t* row = frame.FrameBitmap->ScanLine(y);
      for (int x = 0; x < width; ++x) {
        uint8_t* p = row + 3 * x;
        // The block moves 40 pixels right and 30 down per frame, from (0, 0) to (240, 180) in the
        // last one. It is tested before the grain, so it stays on top where the two overlap.
        if (x >= 40 * i && x < 40 * i + 64 && y >= 30 * i && y < 30 * i + 48) {
          p[0] = 0x20, p[1] = 0x60, p[2] = static_cast<uint8_t>(0x30 * i);
        } else if (x >= 300 && y >= 220) {
          // Unsigned arithmetic that wraps around gives the same noise on each run. The term i / 2
          // is 0, 0, 1, 1, 2, 2, 3 over the seven frames, so the grain stays for two frames and
          // then changes.
          const uint32_t grain = static_cast<uint32_t>(x * 7919 + y * 104729 + (i / 2) * 15485863) * 2654435761u;
          p[0] = static_cast<uint8_t>(grain >> 24), p[1] = static_cast<uint8_t>(grain >> 16),
          p[2] = static_cast<uint8_t>(x + y);
        }
      }
    }
    // The transparent colour is the flat background, so this frame lets much of the picture before
    // it show through, which the merge has to respect.
    if (i == 3) {
      frame.GifOptions.GIFTransparent = true;
      frame.GifOptions.TransparentColor = 0xE0E0E0;
    }
    if (i == 5)
      frame.GifOptions.DisposalMethod = dmBackground;
    form.AppendFrame(std::move(frame));
  }
  const QByteArray plain = Built(form);
  const QByteArray optimised = Built(form, true, true, true);
  EXPECT_LT(optimised.size(), plain.size());
  // The same image built plain and optimised as the build does, on a given
  // number of threads.
  const auto optimisedOn = [&](int threads) {
    // Each run starts from a fresh plain build, because optimising changes the image in place and
    // a second pass would not see the same input.
    EXPECT_TRUE(form.BuildGifImage(false, false, false, false, false));
    TGIFImage& image = *form.FGifImage;
    image.SetOptimizeThreads(threads);
    // The colour maps are joined before the frames are merged and cropped. This order has to match
    // the build's own, or the comparison with the optimised file would fail for reasons unrelated
    // to threads.
    image.OptimizeColorMap();
    image.Optimize(GIFOptimizeOption(ooMerge) | GIFOptimizeOption(ooCrop), rmNone, dmNearest, 8);
    TMemoryStream stream;
    image.SaveToStream(stream);
    return QByteArray(reinterpret_cast<const char*>(stream.Bytes().data()),
                      static_cast<qsizetype>(stream.Bytes().size()));
  };
  // The single-threaded result is the reference. Three threads and the build's own choice must
  // give the same bytes, so the way the work is divided may not influence the output.
  const QByteArray one = optimisedOn(1);
  EXPECT_EQ(optimisedOn(3), one);
  EXPECT_EQ(optimised, one);
}

TEST_F(GifBuildTest, TheColourMethodSetsTheLibraryDefaults)
{
  TAVIForm& form = MakeProject(1, 4, 4);
  form.AppendFrame(SolidFrame(4, 4, 0x123456));
  // The sixth argument names the colour method for this call: 0 sets the Windows quantiser with
  // Floyd-Steinberg dithering, 1 the plain quantiser with nearest colours. The project's stored
  // method is not set in this test.
  form.BuildGifImage(false, false, false, false, false, 0);
  EXPECT_EQ(GIFImageDefaultColorReduction, rmQuantizeWindows);
  EXPECT_EQ(GIFImageDefaultDitherMode, dmFloydSteinberg);
  form.BuildGifImage(false, false, false, false, false, 1);
  EXPECT_EQ(GIFImageDefaultColorReduction, rmQuantize);
  EXPECT_EQ(GIFImageDefaultDitherMode, dmNearest);
  EXPECT_EQ(GIFImageDefaultColorReductionBits, 8);
  EXPECT_EQ(GIFImageDefaultCompression, gcLZW);
}

TEST_F(GifBuildTest, EightFramesShowNoProgressBarNineDo)
{
  // The two counts lie on either side of the limit: the bar is expected from the ninth frame on.
  for (const int count : {8, 9}) {
    TAVIForm& form = MakeProject(1, 4, 4);
    form.FGifColorMethod = 1;
    for (int i = 0; i < count; ++i)
      form.AppendFrame(SolidFrame(4, 4, 0x010101 * static_cast<TColor>(i)));
    bool seen = false;
    // A zero timer runs when the build lets events through, which is the moment to look for a bar
    // as a child of the status bar. After the build the bar has been removed, so a later look
    // could not tell whether it was there.
    QTimer::singleShot(0, [&] { seen = form.StatusBar1->findChild<TProgressBar*>() != nullptr; });
    form.BuildGifImage(false, false, false, false, true);
    EXPECT_EQ(seen, count == 9) << count;
    EXPECT_EQ(form.StatusBar1->findChild<TProgressBar*>(), nullptr) << "the bar goes afterwards";
    // Not allowed: never.
    seen = false;
    QTimer::singleShot(0, [&] { seen = form.StatusBar1->findChild<TProgressBar*>() != nullptr; });
    form.BuildGifImage(false, false, false, false, false);
    EXPECT_FALSE(seen);
  }
}

} // namespace
