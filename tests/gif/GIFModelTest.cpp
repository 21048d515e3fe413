/*
 * Builds small images in memory and checks what the model stores, what it refuses and what it
 * silently or loudly adjusts. Each test makes its own image and fills it mostly through AddFrame,
 * with width, height, colour count and pixels. Refusals are compared by exception message through
 * MessageOf, while adjustments that go ahead are read from a WarningLog tied to the image. The
 * later tests save and load, watching the progress events and the file left on disk.
 */
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "gif/GIFSettings.h"
#include "gif/GIFStreamIO.h"
#include "tests/common/TestSupport.h"
#include "tests/gif/GIFTestSupport.h"
#include "tests/common/GraphicTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

TEST(GIFImageModel, NewImageIsEmpty)
{
  TGIFImage image;
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
  EXPECT_EQ(image.GetVersion(), gvUnknown);
  EXPECT_EQ(image.GetPalette(), nullptr);
}

TEST(GIFImageModel, CopiesTheDefaultsWhenMade)
{
  const TGIFCompression compression = GIFImageDefaultCompression;
  const int bits = GIFImageDefaultColorReductionBits;
  // The defaults are globals shared by all tests, so they are put back right after the constructor
  // has run and before any check.
  GIFImageDefaultCompression = gcRLE;
  GIFImageDefaultColorReductionBits = 2; // taken without the 3..8 check
  TGIFImage image;
  GIFImageDefaultCompression = compression;
  GIFImageDefaultColorReductionBits = bits;
  EXPECT_EQ(image.Compression(), gcRLE);
  EXPECT_EQ(image.ReductionBits(), 2);
  EXPECT_EQ(image.ColorReduction(), rmNetscape);
  EXPECT_EQ(image.DitherMode(), dmNearest);
  EXPECT_EQ(image.DrawOptions(), 0x060F);
  EXPECT_EQ(image.AnimationSpeed(), 100);
}

TEST(GIFImageModel, PaletteWithoutAnyTableRaises)
{
  TGIFImage image;
  // A colour count of 0 gives the frame no table, and the image has no global one either, so there
  // is nothing to build a palette from.
  AddFrame(image, 2, 2, 0, {});
  EXPECT_EQ(MessageOf<GIFException>([&] { image.GetPalette(); }), GIFMessages::sNoColorTable);

  TGIFImage withTable;
  AddFrame(withTable, 2, 2, 3, {});
  const HPALETTE palette = withTable.GetPalette();
  ASSERT_NE(palette, nullptr);
  // The palette has the 3 colours of the frame's table, not a count rounded up to a power of two.
  EXPECT_EQ(GetPaletteSize(palette), 3);
}

TEST(GIFImageModel, ReductionBitsThreeToEight)
{
  TGIFImage image;
  EXPECT_EQ(MessageOf<GIFException>([&] { image.SetReductionBits(2); }), GIFMessages::sInvalidBitSize);
  EXPECT_EQ(MessageOf<GIFException>([&] { image.SetReductionBits(9); }), GIFMessages::sInvalidBitSize);
  image.SetReductionBits(3);
  EXPECT_EQ(image.ReductionBits(), 3);
  image.SetReductionBits(8);
  EXPECT_EQ(image.ReductionBits(), 8);
}

TEST(GIFImageModel, AddRefusesWhatIsNotAPicture)
{
  TGIFImage image;
  TGIFLocalColorMap notAPicture(nullptr);
  EXPECT_EQ(MessageOf<GIFException>([&] { image.Add(&notAPicture); }), GIFMessages::sUnsupportedClass);
  // The refused object lives on the stack, so the list must not keep a pointer to it.
  EXPECT_EQ(image.Images().GetCount(), 0);
}

TEST(GIFImageModel, ScreenCannotShrinkBelowAFrame)
{
  TGIFImage image;
  TGIFSubImage* frame = AddFrame(image, 10, 5, 2, {});
  // Index 1 is the left edge: 3 plus the frame's width of 10 makes the screen grow to 13.
  frame->SetBounds(1, 3);
  EXPECT_EQ(image.Width(), 13);
  EXPECT_EQ(MessageOf<GIFException>([&] { image.SetWidth(12); }), GIFMessages::sBadWidth);
  EXPECT_EQ(MessageOf<GIFException>([&] { image.SetHeight(4); }), GIFMessages::sBadHeight);
  // Exactly 13 is accepted, as a frame may touch the screen's edge.
  image.SetWidth(13);
  image.SetWidth(20);
  EXPECT_EQ(image.Width(), 20);
}

TEST(GIFImageModel, FrameBoundsGrowTheScreen)
{
  TGIFImage image;
  WarningLog log(image);
  image.SetWidth(40);
  image.SetHeight(40);
  TGIFSubImage* frame = AddFrame(image, 1, 1, 2, {});
  // Drops what the setup logged, so that only the warnings of SetBoundsRect are compared.
  log.messages.clear();
  frame->SetBoundsRect(Bounds(10, 10, 50, 50));
  // The right and bottom edges fall at 10 + 50 = 60, past the screen's 40: both sides are warned
  // about, then the screen grows instead of the call failing.
  EXPECT_EQ(log.messages, (QStringList{GIFMessages::sBadWidth, GIFMessages::sBadHeight, GIFMessages::sScreenSizeExceeded}));
  EXPECT_EQ(image.Width(), 60);
  EXPECT_EQ(image.Height(), 60);
  // A new size gives a new zero-filled buffer.
  EXPECT_EQ(frame->DataSize(), 2500u);

  TGIFImage empty;
  WarningLog quiet(empty);
  // A frame of no size leaves the screen at 0, and growing from 0 to 60 gives no warning because
  // no size had been set to exceed.
  TGIFSubImage* other = AddFrame(empty, 0, 0, 2, {});
  EXPECT_EQ(empty.Width(), 0);
  other->SetBoundsRect(Bounds(10, 10, 50, 50));
  EXPECT_TRUE(quiet.messages.isEmpty());
  EXPECT_EQ(empty.Width(), 60);

  const TRect before = other->GetBoundsRect();
  // Writing back the rectangle just read must change nothing; an edge counted differently by
  // getter and setter would shift the size by one.
  other->SetBoundsRect(other->GetBoundsRect());
  EXPECT_EQ(other->GetBoundsRect(), before);
  EXPECT_EQ(other->GetBounds(5), 0);
}

TEST(GIFImageModel, BackgroundIndexIsCheckedAgainstTheGlobalTable)
{
  TGIFImage image;
  WarningLog log(image);
  // Without a global table there is nothing to check against, so 7 is kept as given.
  image.SetBackgroundColorIndex(7);
  EXPECT_EQ(image.GetBackgroundColorIndex(), 7);
  for (int i = 0; i < 4; ++i)
    image.GetColorMap()->Add(RGB(i, 0, 0));
  // With four colours the valid indexes are 0 to 3, so 7 now becomes 0 with a warning, not an
  // exception.
  image.SetBackgroundColorIndex(7);
  EXPECT_EQ(image.GetBackgroundColorIndex(), 0);
  EXPECT_TRUE(log.Contains(GIFMessages::sBadColorIndex));
  // The colour is not in the table, so it is appended as entry 4 and the index follows it.
  image.SetBackgroundColor(RGB(9, 9, 9));
  EXPECT_EQ(image.GetBackgroundColorIndex(), 4);
  EXPECT_EQ(image.GetBackgroundColor(), RGB(9, 9, 9));

  // Clearing keeps the background index and the aspect byte.
  image.SetAspectRatio(49);
  image.Clear();
  EXPECT_EQ(image.GetBackgroundColorIndex(), 4);
  EXPECT_EQ(image.GetAspectRatio(), 49);
}

TEST(GIFImageModel, ItemsUnlinkThemselvesWhenFreed)
{
  TGIFImage image;
  AddFrame(image, 2, 2, 2, {});
  auto owned = std::make_unique<TGIFSubImage>(&image);
  TGIFSubImage* frame = owned.get();
  image.Add(std::move(owned));
  ASSERT_EQ(image.Images().GetCount(), 2);

  auto* gce = new TGIFGraphicControlExtension(frame); // owned by the frame's list once added
  frame->Extensions().Add(gce);
  gce->SetTransparent(true);
  EXPECT_TRUE(frame->Transparent());
  EXPECT_TRUE(image.GetIsTransparent());
  // The extension is deleted directly although the list owns it: it must leave the list and the
  // frame's own lookup, or the list would later free it again.
  delete gce;
  EXPECT_FALSE(frame->Transparent());
  EXPECT_EQ(frame->GraphicControlExtension(), nullptr);
  EXPECT_EQ(frame->Extensions().GetCount(), 0);

  delete frame;
  EXPECT_EQ(image.Images().GetCount(), 1);
}

TEST(GIFImageModel, ListIndexErrors)
{
  TGIFImage image;
  AddFrame(image, 1, 1, 2, {});
  EXPECT_THROW(image.Images().GetImage(1), EListError);
  EXPECT_THROW(image.Images().Delete(-1), EListError);
  AddFrame(image, 2, 1, 2, {});
  // Widths go from 1, 2 to 2, 1 by the exchange and back to 1, 2 by the move.
  image.Images().Exchange(0, 1);
  EXPECT_EQ(image.Images()[0]->Width(), 2);
  image.Images().Move(0, 1);
  EXPECT_EQ(image.Images()[1]->Width(), 2);
}

TEST(GIFImageModel, PixelAccessIsChecked)
{
  TGIFImage image;
  TGIFSubImage* frame = AddFrame(image, 3, 2, 4, {0, 1, 2, 3, 2, 1});
  // Pixels are stored row by row: column 2 of row 1 is element 1 * 3 + 2 = 5, which holds 1.
  EXPECT_EQ(frame->GetPixel(2, 1), 1);
  EXPECT_EQ(MessageOf<GIFException>([&] { frame->GetPixel(3, 0); }), GIFMessages::sBadPixelCoordinates);
  EXPECT_EQ(MessageOf<GIFException>([&] { frame->GetScanline(2); }), GIFMessages::sBadPixelCoordinates);
  TGIFSubImage empty(&image);
  EXPECT_TRUE(empty.GetEmpty());
}

TEST(GIFImageModel, BitsForColorCount)
{
  // The fewest bits that can number the colours: 5 needs 3, since 2 bits reach only 4. One colour
  // still takes a bit, none takes 0.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {256, 8}};
  for (auto [colors, bits] : cases)
    EXPECT_EQ(BitsForColorCount(colors), bits) << colors;
  // 8 * 5 = 40 bits round up to 64, or 8 bytes; 9 bits round up to 16, or 2 bytes.
  EXPECT_EQ(AlignedRowBytes(8, 5, 32), 8);
  EXPECT_EQ(AlignedRowBytes(1, 9, 16), 2);
}

TEST(GIFImageModel, DitherFollowsTheDrawOptionsAndTheScreen)
{
  TGIFImage image; // goDither and goAutoDither by default
  EXPECT_EQ(image.GetDoDither(), DoAutoDither);
  const TGIFDrawOptions saved = GIFImageDefaultDrawOptions;
  GIFImageDefaultDrawOptions = GIFOption(goDither);
  TGIFImage plain;
  GIFImageDefaultDrawOptions = saved;
  // This image has no frame and no table, yet its palette below has 6 * 6 * 6 = 216 entries.
  EXPECT_TRUE(plain.GetDoDither());
  // A dithering image offers the web palette.
  EXPECT_EQ(GetPaletteSize(plain.GetPalette()), 216);
}

TEST(GIFImageModel, ProgressOfLoadingAndSaving)
{
  TGIFImage image;
  AddFrame(image, 4, 4, 2, {});
  AddFrame(image, 4, 4, 2, {});
  QStringList events;
  image.OnProgress = [&](TObject*, TProgressStage stage, uint8_t percent, bool, const TRect& r, const QString& msg) {
    EXPECT_EQ(r, TRect());
    events << QStringLiteral("%1 %2 %3").arg(stage).arg(percent).arg(msg);
  };
  const Bytes bytes = SaveBytes(image);
  // Each line is stage, per cent and message: one of two frames done gives 50, both give 100, and
  // the closing event repeats the last figure.
  EXPECT_EQ(events, (QStringList{"0 0 Saving...", "1 50 Saving...", "1 100 Saving...", "2 100 Saving..."}));
  events.clear();
  LoadBytes(image, bytes);
  ASSERT_EQ(events.size(), 4);
  EXPECT_EQ(events.first(), "0 0 Loading...");
  EXPECT_EQ(events.last(), "2 100 Loading...");

  events.clear();
  TGIFImage empty;
  empty.OnProgress = image.OnProgress;
  EXPECT_THROW(SaveBytes(empty), GIFException);
  // The closing event arrives even when saving fails, with the per cent still at 0.
  EXPECT_EQ(events, (QStringList{"0 0 Saving...", "2 0 Saving..."}));
  empty.OnProgress = nullptr;
  // The handler refers to events, which is declared after image and so destroyed before it.
  image.OnProgress = nullptr;
}

TEST(GIFImageModel, FailedSaveLeavesTheFileAsItWas)
{
  const QString dir = TestTempDir() + QStringLiteral("/save");
  QDir().mkpath(dir);
  const QString path = dir + QStringLiteral("/frames.gif");

  TGIFImage good;
  AddFrame(good, 3, 3, 4, {0, 1, 2, 3, 0, 1, 2, 3, 0});
  good.SaveToFile(path);
  const QByteArray first = ReadFileBytes(path);
  ASSERT_FALSE(first.isEmpty());

  TGIFImage noFrames;
  EXPECT_EQ(MessageOf<GIFException>([&] { noFrames.SaveToFile(path); }), GIFMessages::sNoFrames);
  EXPECT_EQ(ReadFileBytes(path), first);

  // A save that fails after the first frame was written.
  TGIFImage failing;
  AddFrame(failing, 2, 2, 4, {0, 1, 2, 3});
  AddFrame(failing, 2, 2, 4, {0, 1, 2, 3});
  failing.OnProgress = [](TObject*, TProgressStage stage, uint8_t, bool, const TRect&, const QString&) {
    // The starting event passes; the first running one throws with one of the two frames still to
    // be written.
    if (stage == psRunning)
      throw GIFException(QString::fromLatin1(GIFMessages::sInvalidColor));
  };
  EXPECT_EQ(MessageOf<GIFException>([&] { failing.SaveToFile(path); }), GIFMessages::sInvalidColor);
  EXPECT_EQ(ReadFileBytes(path), first);
  // No partly written file may stay beside the old one under another name.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("frames.gif")});

  // After the failures the same path can still be overwritten, now with two frames.
  AddFrame(good, 1, 1, 2, {1});
  good.SaveToFile(path);
  TGIFImage loaded;
  loaded.LoadFromFile(path);
  EXPECT_EQ(loaded.Images().GetCount(), 2);

  // The folder was not made, and SaveToFile does not create it.
  EXPECT_THROW(good.SaveToFile(dir + QStringLiteral("/missing/x.gif")), EFCreateError);
}

} // namespace
