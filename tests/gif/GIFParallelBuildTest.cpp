// Adding many pictures with their reduction spread over threads gives the
// very file that adding them one by one gives, and keeps per-frame progress,
// cancellation and errors.

#include "gif/GIFParallelFrames.h"
#include "tests/gif/AnimationBuild.h"
#include "tests/gif/AnimationFixtures.h"
#include "tests/gif/GIFTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

const TAnimationKind kKinds[] = {TAnimationKind::Plasma, TAnimationKind::FlatUi, TAnimationKind::PhotoPan};

std::function<std::unique_ptr<TBitmap>(int)> Frames(TAnimationKind kind, int width, int height)
{
  return [=](int i) { return AnimationFrame(kind, i, width, height); };
}

} // namespace

TEST(GIFParallelBuildTest, ParallelAndSequentialGiveTheSameFile)
{
  for (TAnimationKind kind : kKinds) {
    for (bool optimize : {false, true}) {
      const auto load = Frames(kind, 40, 30);
      const auto sequential = BuildAnimation({load, 7, 1, optimize});
      const auto parallel = BuildAnimation({load, 7, 3, optimize});
      EXPECT_GT(sequential.size(), 100u);
      EXPECT_EQ(parallel, sequential) << "kind " << static_cast<int>(kind) << " optimize " << optimize;
    }
  }
}

TEST(GIFParallelBuildTest, TransparentAndPalettedPicturesGiveTheSameFrames)
{
  // Every third picture has a transparent colour, every fourth is already
  // 8-bit: both keep the paths Add takes for them.
  auto load = [](int i) {
    auto picture = AnimationFrame(TAnimationKind::FlatUi, i, 36, 24);
    if (i % 3 == 1) {
      picture->SetTransparentColor(RGB(236, 236, 236));
      picture->SetTransparent(true);
    }
    if (i % 4 == 3)
      picture->SetPixelFormat(pf8bit);
    return picture;
  };
  EXPECT_EQ(BuildAnimation({load, 8, 4, false}), BuildAnimation({load, 8, 1, false}));
  EXPECT_EQ(BuildAnimation({load, 8, 4, true}), BuildAnimation({load, 8, 1, true}));
}

TEST(GIFParallelBuildTest, FramesArriveInOrderAndCancelStopsTheRest)
{
  TGIFImage image;
  std::vector<int> seen;
  std::atomic<int> loaded{0};
  TParallelFrameAdder adder(4);
  const int added = adder.AddFrames(
      image, 40,
      [&](int i) {
        ++loaded;
        return AnimationFrame(TAnimationKind::Plasma, i, 16, 12);
      },
      [&](int index, TGIFSubImage& frame) {
        seen.push_back(index);
        EXPECT_EQ(frame.Width(), 16);
        return index < 4;
      });
  EXPECT_EQ(added, 5);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(image.Images().GetCount(), 5);
  // The pool runs only a few pictures ahead of the frame being added.
  EXPECT_LE(loaded.load(), 5 + 2 * adder.ThreadCount());
}

TEST(GIFParallelBuildTest, ALoadErrorReachesTheCallerAtItsFrame)
{
  TGIFImage image;
  TParallelFrameAdder adder(3);
  auto load = [](int i) -> std::unique_ptr<TBitmap> {
    if (i == 3)
      throw std::runtime_error("unreadable picture");
    return AnimationFrame(TAnimationKind::FlatUi, i, 20, 10);
  };
  EXPECT_THROW(adder.AddFrames(image, 9, load), std::runtime_error);
  EXPECT_EQ(image.Images().GetCount(), 3);
}

TEST(GIFParallelBuildTest, NoPictureOrAnEmptyOneGivesAnEmptyFrameAsAddDoes)
{
  TGIFImage image;
  TParallelFrameAdder adder(2);
  EXPECT_EQ(adder.AddFrames(image, 0, [](int) { return std::make_unique<TBitmap>(); }), 0);
  EXPECT_EQ(adder.AddFrames(image, 2, [](int) { return std::unique_ptr<TBitmap>(); }), 2);
  ASSERT_EQ(image.Images().GetCount(), 2);
  EXPECT_TRUE(image.Images().GetImage(0)->GetEmpty());
  EXPECT_GE(adder.ThreadCount(), 1);
  EXPECT_GE(TParallelFrameAdder().ThreadCount(), 1);
}

TEST(GIFParallelBuildTest, PicturesLeftOutGiveNoFrameAndTheRestKeepTheirOrder)
{
  TGIFImage image;
  TParallelFrameAdder adder(3);
  std::vector<int> added;
  const int count = adder.AddFrames(
      image, 6,
      [](int index) -> std::unique_ptr<TBitmap> {
        if (index % 2 == 1)
          throw TParallelFrameAdder::TLeaveOut{};
        auto picture = std::make_unique<TBitmap>();
        picture->SetPixelFormat(pf24bit);
        picture->SetSize(index + 1, 1);
        return picture;
      },
      [&](int index, TGIFSubImage&) {
        added.push_back(index);
        return true;
      });
  EXPECT_EQ(count, 3);
  EXPECT_EQ(added, (std::vector<int>{0, 2, 4}));
  ASSERT_EQ(image.Images().GetCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(image.Images().GetImage(i)->Width(), 2 * i + 1);
}

TEST(GIFParallelBuildTest, SavingOnSeveralThreadsGivesTheSameBytes)
{
  // LZW and RLE, interlaced or not, local tables of several sizes, frames
  // using the global table, and empty frames (which a save codes nothing for).
  for (TGIFCompression compression : {gcLZW, gcRLE}) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(testing::Message() << "compression " << compression << " interlaced " << interlaced);
      TGIFImage image;
      image.SetCompression(compression);
      for (int i = 0; i < 12; ++i) {
        if (i % 5 == 2) {
          image.Add(new TGIFSubImage(&image));
          continue;
        }
        const int colors = 2 << (i % 8);
        Bytes pixels(static_cast<size_t>(30 * (10 + i)));
        for (size_t p = 0; p < pixels.size(); ++p)
          pixels[p] = static_cast<uint8_t>((p * (i + 3) / 7) % static_cast<size_t>(colors));
        AddFrame(image, 30, 10 + i, colors, pixels, interlaced);
        // Frames above a pool's batch between the small ones, so that the
        // pool takes some frames alone and others many to a batch.
        if (i % 4 == 1) {
          Bytes large(static_cast<size_t>(520 * 520));
          for (size_t p = 0; p < large.size(); ++p)
            large[p] = static_cast<uint8_t>((p / 3 + p / 1000 + i) % 16);
          AddFrame(image, 520, 520, 16, large, interlaced);
        }
      }
      image.GetColorMap()->Add(clRed);
      image.GetColorMap()->Add(clBlue);
      image.Images().GetImage(4)->ColorMap()->Clear(); // this one uses the global table
      std::fill_n(image.Images().GetImage(4)->Data(), image.Images().GetImage(4)->DataSize(), 1);

      image.SetCodingThreads(1);
      TMemoryStream one;
      image.SaveToStream(one);
      image.SetCodingThreads(4);
      TMemoryStream four;
      image.SaveToStream(four);
      EXPECT_EQ(four.Bytes(), one.Bytes());
      EXPECT_GT(one.Size(), 500);
    }
  }
}

TEST(GIFParallelBuildTest, FramesWhoseDataEndedEarlySaveOnSeveralThreadsAsOnOne)
{
  // Frames read from a file whose data ends early hold only the rows the
  // data reached; saving stores the rest. Coded on several threads, the
  // saving thread reads those frames (their descriptors, their pixels) while
  // the workers code them: each worker is handed what it codes beforehand.
  TGIFImage source;
  for (int i = 0; i < 16; ++i) {
    Bytes pixels(static_cast<size_t>(64 * 48));
    for (size_t p = 0; p < pixels.size(); ++p)
      pixels[p] = static_cast<uint8_t>((p * (i + 5) / 11) % 16);
    AddFrame(source, 64, 48, 16, pixels, i % 2 == 1);
  }
  TMemoryStream whole;
  source.SaveToStream(whole);
  // Each frame's data cut to its first sub-block: the end code is missing,
  // so the frame keeps the rows decoded so far and the fill.
  Bytes cut;
  const Bytes bytes = whole.Bytes();
  size_t at = 0;
  auto copy = [&](size_t n) {
    cut.insert(cut.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  };
  copy(13 + 3 * ((bytes[10] & 0x80) ? 2 << (bytes[10] & 7) : 0));
  while (at < bytes.size() && bytes[at] == 0x2C) {
    const uint8_t packed = bytes[at + 9];
    copy(10 + ((packed & 0x80) ? 3 * (2 << (packed & 7)) : 0));
    copy(1); // code size
    const size_t first = bytes[at];
    cut.push_back(static_cast<uint8_t>(first / 4));
    cut.insert(cut.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + first / 4));
    cut.push_back(0);
    while (bytes[at] != 0)
      at += 1 + bytes[at];
    ++at;
  }
  cut.push_back(0x3B);

  Bytes one;
  for (int threads : {1, 4}) {
    TGIFImage image;
    LoadBytes(image, cut);
    ASSERT_EQ(image.Images().GetCount(), 16);
    EXPECT_LT(image.Images()[0]->StoredSize(), image.Images()[0]->DataSize());
    image.SetCodingThreads(threads);
    TMemoryStream saved;
    image.SaveToStream(saved);
    if (threads == 1)
      one = saved.Bytes();
    else
      EXPECT_EQ(saved.Bytes(), one);
  }
}
