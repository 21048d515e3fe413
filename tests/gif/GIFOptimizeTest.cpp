// Colour table merging, frame merging and cropping, cleanup and packing.
#include "gif/GIFAppExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "platform/Streams.h"
#include "tests/gif/AnimationBuild.h"
#include "tests/gif/AnimationFixtures.h"
#include "tests/gif/GIFTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// Builds small animations in memory, runs colour table merging, frame merging, cropping, cleanup
// and packing on them, and checks what is left. The helpers read a result in two ways: as colours
// shown, which must survive any renumbering of table entries, and as raw indices, where the exact
// entry matters. Tests that compare before and after take their copy first, because the optimising
// calls change the image in place. Frame pointers kept from the building step are used again only
// for frames expected to survive.
const TColor kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255),
             kBlack = RGB(0, 0, 0);

// Folds the listed stages into one bit set, so neither their order nor a repeat in the list has an
// effect, and an empty list gives 0. The order the stages run in is up to Optimize.
constexpr TGIFOptimizeOptions Options(std::initializer_list<TGIFOptimizeOption> options)
{
  TGIFOptimizeOptions set = 0;
  for (TGIFOptimizeOption option : options)
    set |= GIFOptimizeOption(option);
  return set;
}

// What the screen shows after each frame, frames drawn in order and never
// disposed (the frames of these tests keep dmNone).
std::vector<std::vector<TColor>> ScreensShown(const TGIFImage& image)
{
  // Starting from clNone keeps a pixel that no frame has drawn yet distinct from one drawn black.
  std::vector<TColor> screen(static_cast<size_t>(image.Width()) * image.Height(), clNone);
  std::vector<std::vector<TColor>> shown;
  for (int i = 0; i < image.Images().GetCount(); ++i) {
    const TGIFSubImage& frame = *image.Images()[i];
    const std::vector<TColor> colors = FrameColors(frame);
    const Bytes pixels = FramePixels(frame);
    const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
    // Pixels are unsigned bytes, so -1 matches none of them and a frame without transparency draws
    // all of its pixels.
    const int transparent = frame.Transparent() && gce ? gce->GetTransparentColorIndex() : -1;
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x) {
        const size_t at = static_cast<size_t>(y) * frame.Width() + x;
        // The test is on the index and not the colour, since the transparent entry may hold the
        // same colour as an opaque one. A skipped pixel keeps what earlier frames left on the
        // screen.
        if (pixels[at] != transparent)
          screen[static_cast<size_t>(frame.Top() + y) * image.Width() + frame.Left() + x] = colors[at];
      }
    // Stores a copy of the whole screen rather than the frame's own area, so a frame that was
    // merged and cropped still compares equal when the picture is the same. Both runs need the
    // same number of frames for that.
    shown.push_back(screen);
  }
  return shown;
}

// A frame without a control extension adds nothing, so time handed from a removed frame to a kept
// one leaves the sum unchanged.
int TotalDelay(const TGIFImage& image)
{
  int total = 0;
  for (int i = 0; i < image.Images().GetCount(); ++i)
    if (const TGIFGraphicControlExtension* gce = image.Images()[i]->GraphicControlExtension())
      total += gce->GetDelay();
  return total;
}

// Pixels using each index of `colors` uses[i] times, in one row.
Bytes Uses(const std::vector<int>& uses)
{
  // Uses {2, 0, 1} gives the pixels 0, 0, 2. The row is as wide as the sum of the uses, and an
  // index has to fit a byte, which limits the list to 256 entries.
  Bytes pixels;
  for (size_t i = 0; i < uses.size(); ++i)
    pixels.insert(pixels.end(), static_cast<size_t>(uses[i]), static_cast<uint8_t>(i));
  return pixels;
}

TEST(GIFOptimizeColorMap, TwoTablesSharingTwentyColoursBecomeOneSortedTable)
{
  std::vector<TColor> a, b;
  std::vector<int> usesA, usesB;
  for (int i = 0; i < 100; ++i) {
    // The last twenty colours of a are the first twenty of b, and no other colour repeats, so the
    // merged table must hold 80 + 20 + 80 = 180 entries.
    a.push_back(i < 80 ? RGB(i, 0, 50) : RGB(200, i - 80, 200));
    b.push_back(i < 20 ? RGB(200, i, 200) : RGB(0, i, 100));
    // Uneven counts make the sorting visible. The shared colour RGB(200, 4, 200) is used 5 times
    // in the first frame and 2 in the second, so its 7 uses must rank it above any colour that a
    // single frame uses at most 5 times.
    usesA.push_back(1 + i % 5);
    usesB.push_back(1 + i % 3);
  }
  TGIFImage image;
  const Bytes pixelsA = Uses(usesA), pixelsB = Uses(usesB);
  AddColorFrame(image, 0, 0, static_cast<int>(pixelsA.size()), 1, a, pixelsA);
  AddColorFrame(image, 0, 0, static_cast<int>(pixelsB.size()), 1, b, pixelsB);
  const std::vector<TColor> before0 = FrameColors(*image.Images()[0]);
  const std::vector<TColor> before1 = FrameColors(*image.Images()[1]);

  image.OptimizeColorMap();

  const TGIFColorMap* global = image.GetColorMap();
  EXPECT_EQ(global->GetCount(), 180);
  EXPECT_TRUE(global->GetOptimized());
  // An empty table of its own means that the frame now takes its colours from the global one.
  EXPECT_EQ(image.Images()[0]->ColorMap()->GetCount(), 0);
  EXPECT_EQ(image.Images()[1]->ColorMap()->GetCount(), 0);
  EXPECT_EQ(FrameColors(*image.Images()[0]), before0);
  EXPECT_EQ(FrameColors(*image.Images()[1]), before1);
  // Ordered by total use over both frames.
  std::map<TColor, int> total;
  for (TColor c : before0)
    ++total[c];
  for (TColor c : before1)
    ++total[c];
  const std::vector<TColor> colors = MapColors(*global);
  // Many colours have equal totals, so neighbours may tie and their order among themselves is left
  // open.
  for (size_t i = 1; i < colors.size(); ++i)
    EXPECT_GE(total[colors[i - 1]], total[colors[i]]) << i;
}

TEST(GIFOptimizeColorMap, AFrameWhoseColoursDoNotFitKeepsItsOwnTable)
{
  // 256 colours in one frame, one more in another: pure red. Forcing red
  // into the shared table would show it as orange; the second frame keeps
  // its own table instead and every pixel keeps its colour.
  const TColor orange = RGB(255, 115, 0), darkRed = RGB(200, 30, 30);
  std::vector<TColor> a = {orange, darkRed, kBlue};
  std::vector<int> uses = {5, 3, 2};
  for (int k = 0; k < 253; ++k) {
    // The blue part keeps the two runs apart: k = 0 to 127 gives green 64 to 191 with blue 0, k =
    // 128 to 252 gives green 64 to 188 with blue 100. With the three colours above, that makes
    // exactly 256 different ones.
    a.push_back(RGB(0, 64 + k % 128, 100 * (k / 128)));
    uses.push_back(2);
  }
  TGIFImage image;
  const Bytes pixelsA = Uses(uses);
  AddColorFrame(image, 0, 0, static_cast<int>(pixelsA.size()), 1, a, pixelsA);
  // Dark red is in the first frame too, and green is listed but used by no pixel. Red alone is the
  // 257th colour, which is enough to keep the whole frame out of the shared table.
  AddColorFrame(image, 0, 0, 3, 1, {kGreen, darkRed, kRed}, {2, 1, 2});

  image.OptimizeColorMap();

  EXPECT_EQ(image.GetColorMap()->GetCount(), 256);
  EXPECT_EQ(image.Images()[0]->ColorMap()->GetCount(), 0);
  // Trimmed to the colours its pixels use, most used first.
  EXPECT_EQ(MapColors(*image.Images()[1]->ColorMap()), (std::vector<TColor>{kRed, darkRed}));
  EXPECT_EQ(FrameColors(*image.Images()[1]), (std::vector<TColor>{kRed, darkRed, kRed}));
  // Worked out from the table and counts the frame was built with, so it does not depend on
  // reading the image before the call.
  std::vector<TColor> expected;
  for (size_t i = 0; i < a.size(); ++i)
    expected.insert(expected.end(), static_cast<size_t>(uses[i]), a[i]);
  EXPECT_EQ(FrameColors(*image.Images()[0]), expected);
}

TEST(GIFOptimizeColorMap, TransparencyGetsBlackAfterTheKeptColours)
{
  TGIFImage image;
  TGIFSubImage* unused = AddColorFrame(image, 0, 0, 3, 1, {kRed, kGreen}, {0, 0, 0});
  // Index 1 is declared transparent but no pixel holds it, so the flag is expected to go and green
  // to take no place in the shared table.
  AddControl(*unused, 0, 1);
  TGIFSubImage* used = AddColorFrame(image, 0, 0, 2, 1, {kBlue, kWhite}, {0, 1});
  AddControl(*used, 0, 1);

  image.OptimizeColorMap();

  EXPECT_FALSE(unused->Transparent());
  // Red has three uses and blue one. White was just the colour behind a transparent index, so it
  // is dropped, and a black entry at the end stands for transparency.
  EXPECT_EQ(MapColors(*image.GetColorMap()), (std::vector<TColor>{kRed, kBlue, kBlack}));
  ASSERT_TRUE(used->Transparent());
  EXPECT_EQ(used->GraphicControlExtension()->GetTransparentColorIndex(), 2);
  // Blue moves from index 0 to 1 and the transparent pixel from 1 to 2, the place of the appended
  // black.
  EXPECT_EQ(FramePixels(*used), (Bytes{1, 2}));
  EXPECT_EQ(FramePixels(*unused), (Bytes{0, 0, 0}));
}

TEST(GIFOptimizeColorMap, IndicesOutsideTheTableAreRepairedWithAWarning)
{
  TGIFImage image;
  AddColorFrame(image, 0, 0, 3, 1, {kRed, kGreen}, {1, 7, 1});
  WarningLog log(image);
  image.OptimizeColorMap();
  EXPECT_TRUE(log.Contains(GIFMessages::sInvalidColor));
  // Index 7 lies past a table of two, and its pixel comes out in the colour of entry 0, red. The
  // valid pixels around it stay green although the table may be reordered.
  EXPECT_EQ(FrameColors(*image.Images()[0]), (std::vector<TColor>{kGreen, kRed, kGreen}));
}

TEST(GIFOptimize, IdenticalFramesMergeAndCropWithoutLosingTime)
{
  TGIFImage image;
  const Bytes pixels = {0, 1, 2, 1, 2, 0, 2, 0, 1};
  for (int i = 0; i < 2; ++i)
    AddControl(*AddColorFrame(image, 0, 0, 3, 3, {kRed, kGreen, kBlue}, pixels), 100);
  QStringList messages;
  std::vector<int> percents;
  // The handler holds references to the two local lists, so it must be called only while they
  // exist, as it is during the Optimize call below.
  image.OnProgress = [&](TObject*, TProgressStage, uint8_t percent, bool, const TRect&, const QString& message) {
    messages << message;
    percents.push_back(percent);
  };

  image.Optimize(Options({ooMerge, ooCrop}), rmNone, dmNearest, 8);

  // All nine pixels of the second frame repeat the first, so merging makes them transparent and
  // cropping leaves nothing. Its 100 is added to the frame before it: 100 + 100 = 200.
  ASSERT_EQ(image.Images().GetCount(), 1);
  EXPECT_EQ(TotalDelay(image), 200);
  EXPECT_EQ(FramePixels(*image.Images()[0]), pixels);
  for (const QString& message : messages)
    EXPECT_EQ(message, QString::fromLatin1(GIFMessages::sProgressOptimizing));
  EXPECT_EQ(percents.front(), 0);
  EXPECT_EQ(percents.back(), 100);
}

TEST(GIFOptimize, AChangedCornerIsAllThatStaysOfTheNextFrame)
{
  TGIFImage image;
  // Tables with room for the transparent entry: on a table of two it would
  // double the table, which the few pixels saved here do not pay for.
  AddControl(*AddColorFrame(image, 0, 0, 3, 3, {kRed, kGreen, kWhite}, {0, 0, 0, 0, 1, 0, 0, 0, 0}), 10);
  AddControl(*AddColorFrame(image, 0, 0, 3, 3, {kRed, kBlue, kWhite}, {0, 0, 0, 0, 0, 0, 0, 0, 1}), 20);
  const auto before = ScreensShown(image);

  image.Optimize(Options({ooMerge, ooCrop}), rmNone, dmNearest, 8);

  ASSERT_EQ(image.Images().GetCount(), 2);
  // Two pixels change: the centre (1, 1) goes from green back to red and the corner (2, 2) from
  // red to blue. The smallest box round both is Rect(1, 1, 3, 3), with right and bottom exclusive.
  EXPECT_EQ(image.Images()[1]->GetBoundsRect(), Rect(1, 1, 3, 3));
  EXPECT_EQ(ScreensShown(image), before);
  EXPECT_EQ(TotalDelay(image), 30);
}

TEST(GIFOptimize, AMergeThatWouldCodeLargerIsTakenBack)
{
  // Grain: the next frame repeats a third of the pixels at random places,
  // and transparent pixels there would only add a fourth symbol to the noise.
  std::mt19937 random(5);
  Bytes first(64 * 64), second(64 * 64);
  // Taking a remainder keeps the noise the same with every standard library: the sequence of
  // mt19937 is fixed by the standard, while the results of the library's distributions are not.
  for (uint8_t& p : first)
    p = static_cast<uint8_t>(random() % 3);
  for (uint8_t& p : second)
    p = static_cast<uint8_t>(random() % 3);
  TGIFImage image;
  AddControl(*AddColorFrame(image, 0, 0, 64, 64, {kRed, kGreen, kBlue}, first), 10);
  AddControl(*AddColorFrame(image, 0, 0, 64, 64, {kRed, kGreen, kBlue}, second), 10);
  TMemoryStream plain;
  // Saved before optimising, so that the comparison of bytes below also covers whatever the single
  // checks do not look at.
  image.SaveToStream(plain);
  const auto before = ScreensShown(image);

  image.Optimize(Options({ooMerge, ooCrop}), rmNone, dmNearest, 8);

  // The very frame there was: no pixel, table entry or flag changed.
  const TGIFSubImage& kept = *image.Images()[1];
  EXPECT_EQ(FramePixels(kept), second);
  EXPECT_FALSE(kept.Transparent());
  // A merge needs an entry for transparency, so a count of 4 here would show that it was only
  // partly undone.
  EXPECT_EQ(kept.ColorMap()->GetCount(), 3);
  EXPECT_EQ(ScreensShown(image), before);
  TMemoryStream optimised;
  image.SaveToStream(optimised);
  EXPECT_EQ(optimised.Bytes(), plain.Bytes());

  // Without a control extension of its own the frame gets none either.
  TGIFImage bare;
  AddColorFrame(bare, 0, 0, 64, 64, {kRed, kGreen, kBlue}, first);
  AddColorFrame(bare, 0, 0, 64, 64, {kRed, kGreen, kBlue}, second);
  bare.Optimize(Options({ooMerge}), rmNone, dmNearest, 8);
  // The transparent index is stored in a control extension, so a merge has to create one for this
  // frame. Taking the merge back must remove that as well as restore the pixels.
  EXPECT_EQ(bare.Images()[1]->GraphicControlExtension(), nullptr);
  EXPECT_EQ(FramePixels(*bare.Images()[1]), second);
}

TEST(GIFOptimize, AnOptimisedAnimationIsNeverLargerThanTheUnoptimised)
{
  // Small frames of the three kinds the building bench measures at full size.
  for (TAnimationKind kind : {TAnimationKind::Plasma, TAnimationKind::FlatUi, TAnimationKind::PhotoPan}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const auto load = [kind](int i) { return AnimationFrame(kind, i, 96, 72); };
    // The two builds differ in the last field alone, so a difference in size comes from
    // optimising.
    const auto optimised = BuildAnimation({load, 6, 1, true});
    const auto plain = BuildAnimation({load, 6, 1, false});
    // Equal sizes pass, since a stage that gains nothing may leave the file as it was.
    EXPECT_LE(optimised.size(), plain.size());
  }
}

TEST(GIFOptimize, AFrameCroppedToNothingGivesItsTimeToAFrameWithoutControl)
{
  TGIFImage image;
  AddColorFrame(image, 0, 0, 2, 2, {kRed}, {0, 0, 0, 0});
  // Every pixel holds the transparent index 1, so cropping empties the frame without any merge
  // stage in the set.
  AddControl(*AddColorFrame(image, 0, 0, 2, 2, {kRed, kBlue}, {1, 1, 1, 1}), 40, 1);

  image.Optimize(Options({ooCrop}), rmNone, dmNearest, 8);

  ASSERT_EQ(image.Images().GetCount(), 1);
  // The first frame had nowhere to store a delay, so an extension must be created for it before
  // the 40 can be passed on.
  ASSERT_NE(image.Images()[0]->GraphicControlExtension(), nullptr);
  EXPECT_EQ(image.Images()[0]->GraphicControlExtension()->GetDelay(), 40);
}

TEST(GIFOptimize, AWhollyTransparentFirstFrameStaysAsOneTransparentPixel)
{
  TGIFImage image;
  // Frame 0 shows nothing but carries the loop and its time. (A frame disposed
  // to the background keeps its area: see the replay tests.)
  TGIFSubImage* first = AddColorFrame(image, 1, 2, 3, 2, {kRed, kBlack}, {1, 1, 1, 1, 1, 1});
  auto loop = std::make_unique<TGIFAppExtNSLoop>(first);
  // The count is set before the move, after which the pointer is null.
  loop->SetLoops(3);
  first->Extensions().Add(std::move(loop));
  AddControl(*first, 70, 1, dmPrevious);
  AddControl(*AddColorFrame(image, 0, 0, 2, 2, {kBlue}, Bytes(4, 0)), 20);

  image.Optimize(Options({ooCrop, ooCleanup, ooMerge}), rmNone, dmNearest, 8);

  // There is no earlier frame that could take over the delay of 70, so dropping this one would
  // shorten the animation from 90 to 20.
  ASSERT_EQ(image.Images().GetCount(), 2);
  const TGIFSubImage* kept = image.Images()[0];
  // Bounds takes left, top, width and height, while Rect takes the four edges. The remaining pixel
  // sits at the old top left corner of the frame.
  EXPECT_EQ(kept->GetBoundsRect(), Bounds(1, 2, 1, 1));
  ASSERT_TRUE(kept->Transparent());
  const TGIFGraphicControlExtension* gce = kept->GraphicControlExtension();
  // The index is asked for rather than written as a number, because the stages are free to
  // renumber the table.
  EXPECT_EQ(FramePixels(*kept), (Bytes{static_cast<uint8_t>(gce->GetTransparentColorIndex())}));
  EXPECT_EQ(gce->GetDelay(), 70);
  EXPECT_EQ(gce->GetDisposal(), dmPrevious);
  const auto* keptLoop = dynamic_cast<const TGIFAppExtNSLoop*>(kept->Extensions()[0]);
  ASSERT_NE(keptLoop, nullptr);
  EXPECT_EQ(keptLoop->Loops(), 3);
  EXPECT_EQ(TotalDelay(image), 90);

  // It survives a round trip through a file.
  TGIFImage reloaded;
  LoadBytes(reloaded, SaveBytes(image));
  ASSERT_EQ(reloaded.Images().GetCount(), 2);
  EXPECT_EQ(reloaded.Images()[0]->GetBoundsRect(), Bounds(1, 2, 1, 1));
}

TEST(GIFFrameCrop, KeepsTheBlockOfVisiblePixels)
{
  TGIFImage image;
  // T = 0; visible pixels in columns 1..2 of rows 1..2.
  TGIFSubImage* frame = AddColorFrame(image, 2, 3, 4, 4, {kBlack, kRed, kBlue},
                                      {0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0});
  AddControl(*frame, 0, 0);
  frame->Crop();
  // The offsets inside the frame are added to its position: columns 1 to 2 and rows 1 to 2 of a
  // frame at (2, 3) give left 3, top 4, right 5 and bottom 6.
  EXPECT_EQ(frame->GetBoundsRect(), Rect(3, 4, 5, 6));
  // The transparent pixel inside the box stays, since cropping takes away outer rows and columns
  // and does not touch what lies between visible pixels.
  EXPECT_EQ(FramePixels(*frame), (Bytes{1, 0, 2, 1}));

  TGIFSubImage* clear = AddColorFrame(image, 1, 1, 2, 2, {kBlack, kRed}, {1, 1, 1, 1});
  AddControl(*clear, 0, 1);
  clear->Crop();
  // Called directly, Crop empties the frame but leaves it in the image at its old position. Its
  // extensions go too, so a caller that needs the delay has to read it beforehand.
  EXPECT_TRUE(clear->GetEmpty());
  EXPECT_EQ(clear->Left(), 1);
  EXPECT_EQ(clear->Extensions().GetCount(), 0);
}

TEST(GIFFrameMerge, NoRoomForATransparentColourChangesNothing)
{
  std::vector<TColor> colors;
  // Pixel indices are bytes, so 256 entries leave no number for a transparent one. Both pixels
  // repeat the previous frame and would otherwise be merged, and the 254 entries without a pixel
  // are not reused.
  for (int i = 0; i < 256; ++i)
    colors.push_back(RGB(i, i, i));
  TGIFImage image;
  TGIFSubImage* previous = AddColorFrame(image, 0, 0, 2, 1, colors, {5, 9});
  TGIFSubImage* frame = AddColorFrame(image, 0, 0, 2, 1, colors, {5, 9});
  frame->Merge(previous);
  EXPECT_FALSE(frame->Transparent());
  EXPECT_EQ(FramePixels(*frame), (Bytes{5, 9}));
  EXPECT_EQ(frame->ColorMap()->GetCount(), 256);
}

TEST(GIFFrameMerge, BorrowsAnotherFramesTransparentIndexOnlyWhenItIsFree)
{
  TGIFImage image;
  image.GetColorMap()->ImportColorMap(std::vector<TGIFColor>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}}.data(),
                                      4);
  // Frames added with an empty colour list draw from the global table, so an entry added for one
  // of them is seen by all the frames here.
  TGIFSubImage* previous = AddColorFrame(image, 0, 0, 4, 1, {}, {0, 1, 2, 3});
  AddControl(*AddColorFrame(image, 0, 0, 1, 1, {}, {2}), 0, 2); // transparent index 2 of the global table
  TGIFSubImage* usesTwo = AddColorFrame(image, 0, 0, 4, 1, {}, {0, 1, 0, 2});
  TGIFSubImage* leavesTwo = AddColorFrame(image, 0, 0, 4, 1, {}, {0, 1, 1, 0});
  const std::vector<TColor> shownUsesTwo = FrameColors(*usesTwo);

  // Index 2 is blue in this frame's last pixel: a new entry is needed.
  usesTwo->Merge(previous);
  ASSERT_TRUE(usesTwo->Transparent());
  const int transparent = usesTwo->GraphicControlExtension()->GetTransparentColorIndex();
  EXPECT_EQ(transparent, 4);
  EXPECT_EQ(image.GetColorMap()->GetCount(), 5);
  // Compared with 0, 1, 2, 3 of the previous frame, the first two pixels repeat and become 4,
  // while the last two differ and keep their indices.
  EXPECT_EQ(FramePixels(*usesTwo), (Bytes{4, 4, 0, 2}));
  EXPECT_EQ(FrameColors(*usesTwo)[3], shownUsesTwo[3]);

  // Here index 2 is free: it serves.
  leavesTwo->Merge(previous);
  ASSERT_TRUE(leavesTwo->Transparent());
  EXPECT_EQ(leavesTwo->GraphicControlExtension()->GetTransparentColorIndex(), 2);
  EXPECT_EQ(FramePixels(*leavesTwo), (Bytes{2, 2, 1, 0}));
  // The entry added by the first merge stays the only one: the second merge must not lengthen the
  // shared table again.
  EXPECT_EQ(image.GetColorMap()->GetCount(), 5);
}

TEST(GIFOptimize, CleanupRemovesWhatShowsNothing)
{
  TGIFImage image;
  TGIFSubImage* first = AddColorFrame(image, 0, 0, 2, 2, {kRed}, {0, 0, 0, 0});
  first->Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(first));
  first->Extensions().Add(std::make_unique<TGIFCommentExtension>(first));
  AddControl(*first, 10, -1, dmBackground);
  TGIFSubImage* second = AddColorFrame(image, 0, 0, 2, 2, {kBlue}, {0, 0, 0, 0});
  second->Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(second));
  AddControl(*second, 0);
  auto empty = std::make_unique<TGIFSubImage>(&image);
  // The comment needs its frame's address, so it is made while the pointer still owns the frame,
  // before the move into the image.
  empty->Extensions().Add(std::make_unique<TGIFCommentExtension>(empty.get()));
  image.Add(std::move(empty));

  image.Optimize(Options({ooCleanup}), rmNone, dmNearest, 8);

  ASSERT_EQ(image.Images().GetCount(), 2);
  // The loop and the control with its delay of 10 stay, and the comment goes.
  ASSERT_EQ(first->Extensions().GetCount(), 2);
  EXPECT_NE(dynamic_cast<TGIFAppExtNSLoop*>(first->Extensions()[0]), nullptr);
  // Covered by the opaque second frame: the disposal does not matter.
  EXPECT_EQ(first->GraphicControlExtension()->GetDisposal(), dmNone);
  // A loop extension is kept on the first frame but not here, and a control with no delay and no
  // transparency has nothing to say.
  EXPECT_EQ(second->Extensions().GetCount(), 0);
}

TEST(GIFOptimize, ReducingColoursWithACustomPaletteIsRefused)
{
  TGIFImage image;
  AddColorFrame(image, 0, 0, 1, 1, {kRed}, {0});
  try {
    image.Optimize(Options({ooReduceColors}), rmPalette, dmNearest, 8);
    // FAIL records the failure and leaves the test, so the checks after the try block run only
    // once the refusal has been seen.
    FAIL() << "no error";
  } catch (const GIFException& e) {
    EXPECT_EQ(e.Message(), QString::fromLatin1(GIFMessages::sInvalidReduction));
  }
  // The same palette choice passes when a second stage is in the set, and the last call passes
  // with rmNone. What is refused above is colour reduction as the sole stage together with
  // rmPalette.
  EXPECT_NO_THROW(image.Optimize(Options({ooReduceColors, ooCleanup}), rmPalette, dmNearest, 8));
  EXPECT_NO_THROW(image.Optimize(Options({ooReduceColors}), rmNone, dmNearest, 8));
}

TEST(GIFOptimize, ColourMapStageSortsEveryTableByUse)
{
  TGIFImage image;
  TGIFSubImage* frame = AddColorFrame(image, 0, 0, 4, 1, {kRed, kGreen, kBlue}, {2, 2, 1, 2});
  image.Optimize(Options({ooColorMap}), rmNone, dmNearest, 8);
  // Blue has three pixels, green one and red none, so red is dropped and the other two change
  // order. Old index 2 becomes 0 and index 1 stays 1.
  EXPECT_EQ(MapColors(*frame->ColorMap()), (std::vector<TColor>{kBlue, kGreen}));
  EXPECT_EQ(FramePixels(*frame), (Bytes{0, 0, 1, 0}));
}

TEST(GIFPack, ALoneFramesTableBecomesTheGlobalTable)
{
  TGIFImage image;
  TGIFSubImage* frame = AddColorFrame(image, 0, 0, 2, 1, {kRed, kBlue}, {1, 0});
  // Makes the frame hold a bitmap, so that there is one for Pack to release.
  frame->GetBitmap();
  image.Pack();
  EXPECT_FALSE(frame->GetHasBitmap());
  EXPECT_EQ(frame->ColorMap()->GetCount(), 0);
  // The table moves over in its old order without sorting, so the pixel indices stay valid as they
  // are.
  EXPECT_EQ(MapColors(*image.GetColorMap()), (std::vector<TColor>{kRed, kBlue}));
  EXPECT_EQ(FrameColors(*frame), (std::vector<TColor>{kBlue, kRed}));
}

} // namespace
