// Our files against giflib's reader, and giflib's files against ours.
#include "gif/GIFImage.h"
#include "tests/common/TestSupport.h"
#include "tests/gif/GIFTestSupport.h"
#include "tests/gif/GiflibAdapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <tuple>

namespace {

std::vector<TGIFColor> Colors(const ColorMapObject* map)
{
  // A missing table gives an empty list, which compares equal to an image or frame whose own
  // colour map has no entries.
  std::vector<TGIFColor> colors;
  if (map)
    for (int i = 0; i < map->ColorCount; ++i)
      colors.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
  return colors;
}

// The colours as a file holds them: padded to a power of two.
std::vector<TGIFColor> PaddedColors(const TGIFColorMap* map)
{
  std::vector<TGIFColor> colors(map->Data(), map->Data() + map->GetCount());
  // An empty map stays empty, because shifting would otherwise give it at least one entry. With 5
  // colours and 3 bits per pixel the list grows to 8, the last three value-initialised.
  if (!colors.empty())
    colors.resize(static_cast<size_t>(1) << map->GetBitsPerPixel());
  return colors;
}

// Every frame with pixels matches giflib's reading of the same bytes.
void ExpectSameAsGiflib(TGIFImage& image, const Bytes& bytes)
{
  // The assertions in here end only this function, so a caller goes on after a failure and has to
  // check whatever it uses itself.
  GiflibFile peer(bytes);
  ASSERT_NE(peer.gif, nullptr);
  ASSERT_EQ(peer.slurpError, 0);
  EXPECT_EQ(peer.gif->SWidth, image.Width());
  EXPECT_EQ(peer.gif->SHeight, image.Height());
  EXPECT_EQ(Colors(peer.gif->SColorMap), PaddedColors(image.GetColorMap()));
  // Counts giflib's images separately from ours: an empty frame is skipped without advancing it,
  // since nothing is expected in the file for such a frame.
  int next = 0;
  for (int i = 0; i < image.Images().GetCount(); ++i) {
    TGIFSubImage* frame = image.Images()[i];
    if (frame->GetEmpty())
      continue;
    // Guards the access to SavedImages on the next line when the file holds fewer images than we
    // have frames with pixels.
    ASSERT_LT(next, peer.gif->ImageCount);
    const SavedImage& saved = peer.gif->SavedImages[next];
    const GifImageDesc& desc = saved.ImageDesc;
    EXPECT_EQ(desc.Left, frame->Left());
    EXPECT_EQ(desc.Top, frame->Top());
    // The size must agree before the pixels are compared, as the raster's length is computed from
    // giflib's width and height.
    ASSERT_EQ(desc.Width, frame->Width());
    ASSERT_EQ(desc.Height, frame->Height());
    EXPECT_EQ(desc.Interlace, frame->GetInterlaced());
    EXPECT_EQ(Colors(desc.ColorMap), PaddedColors(frame->ColorMap()));
    const Bytes raster(saved.RasterBits, saved.RasterBits + static_cast<size_t>(desc.Width) * desc.Height);
    EXPECT_TRUE(raster == FramePixels(*frame)) << "frame " << i << " pixels differ";

    GraphicsControlBlock gcb;
    // The block is filled only when giflib finds a graphic control extension, so its fields are
    // read only after both sides agree that there is one.
    const bool peerHasGcb = DGifSavedExtensionToGCB(peer.gif, next, &gcb) == GIF_OK;
    const TGIFGraphicControlExtension* gce = frame->GraphicControlExtension();
    EXPECT_EQ(peerHasGcb, gce != nullptr);
    if (peerHasGcb && gce) {
      EXPECT_EQ(gcb.DelayTime, gce->GetDelay());
      EXPECT_EQ(gcb.DisposalMode, static_cast<int>(gce->GetDisposal()));
      // giflib marks a frame without transparency by a special index, while our extension has a
      // separate flag. Our index counts only when that flag is set.
      EXPECT_EQ(gcb.TransparentColor, gce->GetTransparent() ? gce->GetTransparentColorIndex() : NO_TRANSPARENT_COLOR);
    }
    ++next;
  }
  // Catches images in the file that none of our frames accounts for.
  EXPECT_EQ(next, peer.gif->ImageCount);
}

// Our writer, giflib's reader.
using WriteCase = std::tuple<TGIFCompression, bool, int>;

class GIFWrittenForGiflib : public ::testing::TestWithParam<WriteCase> {};

TEST_P(GIFWrittenForGiflib, GiflibReadsWhatWeWrote)
{
  const auto [compression, interlaced, bits] = GetParam();
  const int colors = 1 << bits;
  // The fixed seed makes each case repeatable. It differs for every depth and interlace setting,
  // but both compressions get the same noise.
  std::mt19937 random(static_cast<uint32_t>(bits * 3 + interlaced));
  TGIFImage image;
  image.SetCompression(compression);

  Bytes noisy(97 * 61);
  for (auto& p : noisy)
    p = static_cast<uint8_t>(random() % static_cast<uint32_t>(colors));
  TGIFSubImage* first = AddFrame(image, 97, 61, colors, noisy, interlaced);
  auto loop = std::make_unique<TGIFAppExtNSLoop>(first);
  loop->SetLoops(7);
  first->Extensions().Add(std::move(loop));
  auto gce = std::make_unique<TGIFGraphicControlExtension>(first);
  gce->SetDelay(12);
  gce->SetDisposal(dmBackground);
  first->Extensions().Add(std::move(gce));

  // The value changes every 37 pixels while a row has 40, so runs cross the row ends: row 0 is 37
  // zeros and 3 ones, and the ones go on into row 1.
  Bytes runs(40 * 30);
  for (size_t i = 0; i < runs.size(); ++i)
    runs[i] = static_cast<uint8_t>((i / 37) % static_cast<size_t>(colors));
  TGIFSubImage* second = AddFrame(image, 40, 30, colors, runs, interlaced);
  second->SetBounds(1, 20);
  second->SetBounds(2, 10);
  auto comment = std::make_unique<TGIFCommentExtension>(second);
  comment->Text() << QStringLiteral("made by a test");
  second->Extensions().Add(std::move(comment));
  auto transparent = std::make_unique<TGIFGraphicControlExtension>(second);
  transparent->SetTransparent(true);
  // The highest index of the table, for example 7 with 3 bits, so the limit of each depth is
  // tried.
  transparent->SetTransparentColorIndex(colors - 1);
  // A delay above 255 needs both bytes of the field: 300 is stored as 44 and 1.
  transparent->SetDelay(300);
  second->Extensions().Add(std::move(transparent));

  const Bytes bytes = SaveBytes(image);
  ExpectSameAsGiflib(image, bytes);

  GiflibFile peer(bytes);
  ASSERT_NE(peer.gif, nullptr);
  // The loop extension: the application block, then its data sub-block.
  const SavedImage& saved = peer.gif->SavedImages[0];
  bool foundLoop = false;
  // The upper bound leaves room for block i + 1, which must hold the data that belongs to the
  // application block.
  for (int i = 0; i + 1 < saved.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = saved.ExtensionBlocks[i];
    // The length is compared first so that memcmp stays within the block, whose bytes are not a
    // terminated string.
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
      const ExtensionBlock& data = saved.ExtensionBlocks[i + 1];
      // Three bytes: the sub-block's identifier 1, then the loop count with its low byte first, so
      // 7 and 0 give 7.
      ASSERT_EQ(data.ByteCount, 3);
      EXPECT_EQ(data.Bytes[0], 1);
      EXPECT_EQ(data.Bytes[1] | (data.Bytes[2] << 8), 7);
      foundLoop = true;
    }
  }
  EXPECT_TRUE(foundLoop);
}

// Test names have to be unique and free of punctuation. RLE, interlaced, 4 bits becomes
// RLEInterlacedB4.
std::string WriteName(const ::testing::TestParamInfo<WriteCase>& info)
{
  const auto [compression, interlaced, bits] = info.param;
  return std::string(compression == gcLZW ? "LZW" : "RLE") + (interlaced ? "Interlaced" : "Plain") + "B" +
         std::to_string(bits);
}

// Range leaves out its end, so the depths are 1 to 8, and with two compressions and two interlace
// settings there are 32 cases.
INSTANTIATE_TEST_SUITE_P(Files, GIFWrittenForGiflib,
                         ::testing::Combine(::testing::Values(gcLZW, gcRLE), ::testing::Bool(),
                                            ::testing::Range(1, 9)),
                         WriteName);

// giflib's writer (files made by gifbuild), our reader.
class GIFWrittenByGiflib : public ::testing::TestWithParam<const char*> {};

TEST_P(GIFWrittenByGiflib, WeReadWhatGiflibReads)
{
  const Bytes bytes = ReadFixture(std::string("gif/") + GetParam());
  TGIFImage image;
  WarningLog log(image);
  LoadBytes(image, bytes);
  // A file from giflib must load without a single warning, and a failure prints the ones that
  // came.
  EXPECT_TRUE(log.messages.isEmpty()) << log.messages.join(QStringLiteral("; ")).toStdString();
  ExpectSameAsGiflib(image, bytes);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GIFWrittenByGiflib,
                         ::testing::Values("animated.gif", "random256.gif", "flat.gif"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Cuts the name at the dot, which is not allowed in a test name:
                           // random256.gif becomes random256.
                           return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

// The parameterised tests are registered with the prefix Fixtures/, so this plain test can use the
// same suite name without mixing fixture classes. It checks fixed values, where the comparison
// with giflib only shows that both readers agree.
TEST(GIFWrittenByGiflib, AnimatedFixtureContent)
{
  TGIFImage image;
  LoadBytes(image, ReadFixture("gif/animated.gif"));
  ASSERT_EQ(image.Images().GetCount(), 2);
  EXPECT_EQ(image.GetBackgroundColorIndex(), 1);
  TGIFSubImage* first = image.Images()[0];
  ASSERT_EQ(first->Extensions().GetCount(), 2);
  auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(first->Extensions()[0]);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->Loops(), 3);
  const TGIFGraphicControlExtension* gce = first->GraphicControlExtension();
  ASSERT_NE(gce, nullptr);
  EXPECT_EQ(gce->GetDelay(), 50);
  EXPECT_EQ(gce->GetDisposal(), dmBackground);
  EXPECT_TRUE(first->Transparent());
  EXPECT_EQ(gce->GetTransparentColorIndex(), 1);
  EXPECT_EQ(first->GetPixel(2, 0), 1);
  EXPECT_EQ(first->GetPixel(7, 5), 2);

  TGIFSubImage* second = image.Images()[1];
  auto* comment = dynamic_cast<TGIFCommentExtension*>(second->Extensions()[0]);
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->Text(), QStringList{QStringLiteral("This is a comment")});
  EXPECT_EQ(second->GetBoundsRect(), Rect(2, 1, 6, 6));
  EXPECT_TRUE(second->GetInterlaced());
  EXPECT_FALSE(second->Transparent());
  EXPECT_EQ(second->GraphicControlExtension()->GetDisposal(), dmNoDisposal);
  EXPECT_EQ(TGIFColorMap::RGB2Color(second->ColorMap()->Data()[1]), RGB(40, 50, 60));
  // Twenty pixels for the 4 by 5 frame, listed from the top row down although the file stores them
  // interlaced.
  EXPECT_EQ(FramePixels(*second), Hex("00 01 00 01  01 01 01 01  00 00 00 00  01 00 01 00  00 01 01 00"));
}

// giflib's encoder on random frames of every depth, our reader.
TEST(GIFWrittenByGiflib, RandomFramesOfEveryDepth)
{
  for (int bits = 1; bits <= 8; ++bits)
    for (int interlace = 0; interlace < 2; ++interlace) {
      const int width = 123;
      const int height = 77;
      std::mt19937 random(static_cast<uint32_t>(bits * 10 + interlace));
      // At 8 bits these 9471 random pixels need more codes than the 4096 an LZW table can hold, so
      // the reader also has to cope with a full table.
      Bytes pixels(static_cast<size_t>(width) * height);
      for (auto& p : pixels)
        p = static_cast<uint8_t>(random() % (1u << bits));
      std::vector<GifColorType> colors(static_cast<size_t>(1) << bits);
      // The products wrap at 256, so entry 100 gets 300 - 256 = 44 as its blue.
      for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i), static_cast<GifByteType>(i * 3)};

      Bytes bytes;
      int error = 0;
      GifFileType* gif = OpenGiflibWriter(bytes, &error);
      ASSERT_NE(gif, nullptr);
      ColorMapObject* map = GifMakeMapObject(1 << bits, colors.data());
      // No global table is given, so the frame has to carry the map passed with its descriptor.
      EGifPutScreenDesc(gif, width, height, bits, 0, nullptr);
      EGifPutImageDesc(gif, 0, 0, width, height, interlace != 0, map);
      // giflib takes the lines in file order.
      const int offsets[] = {0, 4, 2, 1};
      // For 77 rows the passes write 10, 10, 19 and 38 lines, each row once. The source rows stay
      // in display order, and only the order of writing changes.
      const int steps[] = {8, 8, 4, 2};
      if (interlace)
        for (int pass = 0; pass < 4; ++pass)
          for (int y = offsets[pass]; y < height; y += steps[pass])
            EGifPutLine(gif, pixels.data() + static_cast<size_t>(y) * width, width);
      else
        for (int y = 0; y < height; ++y)
          EGifPutLine(gif, pixels.data() + static_cast<size_t>(y) * width, width);
      // Closing writes the file's trailer and releases gif, so the bytes are complete only from
      // here on. The map made above is still ours to free.
      EGifCloseFile(gif, &error);
      GifFreeMapObject(map);

      TGIFImage image;
      LoadBytes(image, bytes);
      ASSERT_EQ(image.Images().GetCount(), 1) << bits;
      // The pixels are in display order, so an interlaced file matches only if the reader puts its
      // rows back in place.
      EXPECT_TRUE(FramePixels(*image.Images()[0]) == pixels) << "bits " << bits << " interlace " << interlace;
    }
}

} // namespace
