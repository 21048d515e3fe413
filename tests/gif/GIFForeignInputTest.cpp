// Files that other readers open: extensions of unknown labels, comments with
// NUL bytes, pixel indices past the colour table, declared sizes far beyond
// the data, and files of very many blocks.
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "platform/Canvas.h"
#include "tests/common/TestSupport.h"
#include "tests/common/AllocationMeter.h"
#include "tests/gif/GIFTestSupport.h"
#include "tests/gif/GiflibAdapter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

constexpr size_t MB = 1024 * 1024;

// Where `needle` starts in `bytes`, or npos.
size_t Find(const Bytes& bytes, const Bytes& needle)
{
  const auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
  return at == bytes.end() ? std::string::npos : static_cast<size_t>(at - bytes.begin());
}

Bytes Raster(const GiflibFile& peer, int index)
{
  // Copies the indices giflib decoded, one byte per pixel, so the result does not depend on the
  // peer's lifetime. The index is not checked; callers first make sure that giflib read the file
  // without error.
  const SavedImage& saved = peer.gif->SavedImages[index];
  return Bytes(saved.RasterBits,
               saved.RasterBits + static_cast<size_t>(saved.ImageDesc.Width) * saved.ImageDesc.Height);
}

bool GiflibReadsWhole(const Bytes& bytes)
{
  // The gif pointer is tested first, as giflib may fail to open the bytes at all; an error while
  // reading the blocks shows in slurpError.
  const GiflibFile peer(bytes);
  return peer.gif && peer.slurpError == 0;
}

// A 2x2 frame with a black/white local table, no global table.
Bytes TwoByTwoFile(const Bytes& beforeFrame)
{
  // The frame must keep its colours in a local table: with a global one, byte 13 would be the
  // start of that table and the block would be spliced in front of it.
  TGIFImage image;
  AddColorFrame(image, 0, 0, 2, 2, {clBlack, clWhite}, {1, 0, 0, 1});
  const Bytes saved = SaveBytes(image);
  // Header and screen descriptor are 13 bytes; the frame follows them.
  return Bytes(saved.begin(), saved.begin() + 13) + beforeFrame + Bytes(saved.begin() + 13, saved.end());
}

} // namespace

TEST(GIFForeignInput, UnknownExtensionLabelIsKeptAndWrittenBack)
{
  // Label 0x99 with one sub-block of three bytes and the closing 00.
  const Bytes block = Hex("21 99 03 41 42 43 00");
  TGIFImage image;
  WarningLog log(image);
  LoadBytes(image, TwoByTwoFile(block));
  EXPECT_TRUE(log.Contains(GIFMessages::sUnknownExtension));
  ASSERT_EQ(image.Images().GetCount(), 1);
  TGIFSubImage* frame = image.Images()[0];
  EXPECT_EQ(FramePixels(*frame), (Bytes{1, 0, 0, 1}));
  EXPECT_EQ(FrameColors(*frame), (std::vector<TColor>{clWhite, clBlack, clBlack, clWhite}));
  ASSERT_EQ(frame->Extensions().GetCount(), 1);
  auto* unknown = dynamic_cast<TGIFUnknownExtension*>(frame->Extensions()[0]);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->GetExtensionType(), 0x99);

  const Bytes saved = SaveBytes(image);
  // Finding the block unchanged shows that it was kept; giflib then shows that the frame after it
  // can still be reached.
  EXPECT_NE(Find(saved, block), std::string::npos);
  GiflibFile peer(saved);
  ASSERT_NE(peer.gif, nullptr);
  ASSERT_EQ(peer.slurpError, 0);
  ASSERT_EQ(peer.gif->ImageCount, 1);
  EXPECT_EQ(Raster(peer, 0), (Bytes{1, 0, 0, 1}));
}

TEST(GIFForeignInput, UnknownExtensionCutShortIsDamage)
{
  TGIFImage image;
  const Bytes file = TwoByTwoFile({});
  // The sub-block announces three bytes and the data ends after two. An unknown label is accepted,
  // a block that breaks off is not.
  EXPECT_THROW(LoadBytes(image, Bytes(file.begin(), file.begin() + 13) + Hex("21 99 03 41 42")), GIFException);
}

TEST(GIFForeignInput, CommentKeepsItsNulBytes)
{
  TGIFImage image;
  // One sub-block holding a single NUL. Treated as a C string it would come out empty, so the text
  // has to be kept by its length.
  LoadBytes(image, TwoByTwoFile(Hex("21 FE 01 00 00")));
  ASSERT_EQ(image.Images().GetCount(), 1);
  auto* comment = dynamic_cast<TGIFCommentExtension*>(image.Images()[0]->Extensions()[0]);
  ASSERT_NE(comment, nullptr);
  ASSERT_EQ(comment->Text().size(), 1);
  EXPECT_EQ(comment->Text()[0], QString(QChar(0)));

  const Bytes saved = SaveBytes(image);
  EXPECT_NE(Find(saved, Hex("21 FE 01 00 00")), std::string::npos);
  EXPECT_TRUE(GiflibReadsWhole(saved));
}

TEST(GIFForeignInput, EmptyCommentIsNotWritten)
{
  TGIFImage image;
  TGIFSubImage* frame = AddColorFrame(image, 0, 0, 2, 2, {clBlack, clWhite}, {1, 0, 0, 1});
  auto comment = std::make_unique<TGIFCommentExtension>(frame);
  comment->Text().append(QString());
  // release() hands the comment over to the frame's list. Its one line is empty, which leaves no
  // sub-block to write, so the whole extension is left out.
  frame->Extensions().Add(comment.release());
  const Bytes saved = SaveBytes(image);
  EXPECT_EQ(Find(saved, Hex("21 FE")), std::string::npos);
  EXPECT_TRUE(GiflibReadsWhole(saved));
}

TEST(GIFForeignInput, IndicesPastTheTableAreKeptAndTheTablePadded)
{
  // A 2-colour local table; pixels 7, 0, 0, 7 (codes of 4 bits: clear 8,
  // 7, 0, 0, 7, end 9).
  const Bytes file = Hex("47494638396102000200000000") + Hex("2C 00 00 00 00 02 00 02 00 80") + Hex("000000 FFFFFF") +
                     Hex("03 03 78 00 97 00") + Hex("3B");
  TGIFImage image;
  LoadBytes(image, file);
  ASSERT_EQ(image.Images().GetCount(), 1);
  // The indices stay as they were read, not clamped to the two colours.
  EXPECT_EQ(FramePixels(*image.Images()[0]), (Bytes{7, 0, 0, 7}));

  const Bytes saved = SaveBytes(image);
  // The table is written with 8 entries (size field 2), the 6 added black.
  EXPECT_EQ(saved[13 + 9] & 0x87, 0x82);
  GiflibFile peer(saved);
  ASSERT_NE(peer.gif, nullptr);
  ASSERT_EQ(peer.slurpError, 0);
  ASSERT_EQ(peer.gif->ImageCount, 1);
  EXPECT_EQ(Raster(peer, 0), (Bytes{7, 0, 0, 7}));
  const ColorMapObject* map = peer.gif->SavedImages[0].ImageDesc.ColorMap;
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->ColorCount, 8);
  // Entry 1 is still the file's white, while entry 7 comes from the padding.
  EXPECT_EQ(map->Colors[1].Red, 255);
  EXPECT_EQ(map->Colors[7].Red, 0);
}

namespace {
// What an image shows, drawn on white.
std::vector<TColor> Shown(TGIFImage& image)
{
  // White is neither a colour of the files tested with this nor the black of the padding, so a
  // pixel left unpainted can be told from a painted one.
  auto canvas = SolidBitmap24(image.Width(), image.Height(), clWhite);
  canvas->Canvas()->Draw(0, 0, &image);
  return BitmapColors(*canvas);
}
} // namespace

TEST(GIFForeignInput, IndicesPastTheTableShowTheSameAfterASave)
{
  // Pixels 7, 0, 0, 7 against two colours (red, green): local or global
  // table, with 7 transparent or not.
  const Bytes pixels = Hex("03 03 78 00 97 00");
  const Bytes local = Hex("2C 00 00 00 00 02 00 02 00 80") + Hex("FF0000 00FF00") + pixels;
  // Flag 01 turns transparency on, and the transparent index 7 itself lies past the two colours.
  const Bytes control = Hex("21 F9 04 01 00 00 07 00");
  const Bytes files[] = {
      Hex("47494638396102000200000000") + local + Hex("3B"),
      Hex("47494638396102000200000000") + control + local + Hex("3B"),
      Hex("474946383961 0200 0200 80 00 00 FF0000 00FF00") + Hex("2C 00 00 00 00 02 00 02 00 00") + pixels + Hex("3B"),
      Hex("474946383961 0200 0200 80 00 00 FF0000 00FF00") + control + Hex("2C 00 00 00 00 02 00 02 00 00") + pixels +
          Hex("3B"),
  };
  // Local and global tables, each without and with the control block. The padding that a save adds
  // must not change what index 7 looks like in any of the four.
  for (const Bytes& file : files) {
    SCOPED_TRACE(HexText(file));
    TGIFImage loaded;
    LoadBytes(loaded, file);
    const std::vector<TColor> before = Shown(loaded);
    // Pixel 1 has index 0 and must be red; without this check two blank pictures would pass as
    // equal.
    EXPECT_EQ(before[1], clRed);
    TGIFImage saved;
    LoadBytes(saved, SaveBytes(loaded));
    // A save that moved the pixels to an index inside the table could look the same, so the
    // indices are compared as well.
    EXPECT_EQ(FramePixels(*saved.Images()[0]), (Bytes{7, 0, 0, 7}));
    EXPECT_EQ(Shown(saved), before);
  }
}

TEST(GIFForeignInput, AFrameOfNoWidthPaintsNothing)
{
  // A screen and a frame of no width (the frame takes the screen's size,
  // which is none), whose data holds one pixel: the file holds no image,
  // and is refused as such.
  const Bytes file = Hex("474946383961 0000 0200 80 00 00 000000 FFFFFF") + Hex("2C 0000 0000 0000 0200 00") +
                     Hex("02 02 4C 01 00") + Hex("3B");
  TGIFImage image;
  try {
    LoadBytes(image, file);
    // ADD_FAILURE rather than FAIL, which would leave the test here and skip the drawing checks
    // below.
    ADD_FAILURE() << "a file without an image loaded";
  } catch (const GIFException& e) {
    EXPECT_EQ(e.Message(), GIFMessages::sNoImage);
  }
  EXPECT_EQ(image.Images().GetCount(), 0);
  // The refused load leaves an image without frames. Drawing it, stretched or at its own size,
  // must leave all 12 pixels white.
  auto canvas = SolidBitmap24(4, 3, clWhite);
  canvas->Canvas()->StretchDraw(Rect(0, 0, 4, 3), &image);
  canvas->Canvas()->Draw(0, 0, &image);
  EXPECT_EQ(BitmapColors(*canvas), std::vector<TColor>(12, clWhite));
}

TEST(GIFForeignInput, GlobalTableIsPaddedForTheFramesThatUseIt)
{
  TGIFImage image;
  image.GetColorMap()->Add(clRed);
  image.GetColorMap()->Add(clGreen);
  // The empty colour list leaves the frame without a local table, so its pixels refer to the
  // image's red and green, and index 5 lies past them.
  TGIFSubImage* frame = AddColorFrame(image, 0, 0, 3, 1, {}, {0, 1, 5});
  ASSERT_EQ(frame->ColorMap()->GetCount(), 0);
  const Bytes saved = SaveBytes(image);
  // Byte 10 is the screen's flag byte, and 0x87 keeps its table bit and size field. Index 5 needs
  // six entries, and the next power of two is 8, which is size field 2.
  EXPECT_EQ(saved[10] & 0x87, 0x82);
  GiflibFile peer(saved);
  ASSERT_NE(peer.gif, nullptr);
  ASSERT_EQ(peer.slurpError, 0);
  EXPECT_EQ(Raster(peer, 0), (Bytes{0, 1, 5}));
  EXPECT_EQ(peer.gif->SColorMap->ColorCount, 8);
}

TEST(GIFForeignInput, DeclaredFramesTakeNoMemoryUntilDecoded)
{
  // 8192x8192 frames (as large as a 24-bit picture may be) of one decoded
  // pixel each (clear, 1, end). One loads, holding only what was decoded;
  // four ask for four such pictures that no data codes, and the file is
  // refused before they take any memory.
  for (const int count : {1, 4}) {
    SCOPED_TRACE(std::to_string(count) + " frames");
    // Sizes are stored low byte first: 0020 is 0x2000 = 8192.
    Bytes file = Hex("474946383961 0020 0020 80 00 00 000000 FFFFFF");
    for (int i = 0; i < count; ++i)
      file = file + Hex("2C 0000 0000 0020 0020 00") + Hex("02 02 4C 01 00");
    file = file + Hex("3B");
    TGIFImage image;
    const AllocationMeter meter;
    if (count == 1) {
      LoadBytes(image, file);
    } else {
      EXPECT_THROW(LoadBytes(image, file), GIFException);
    }
    EXPECT_LT(meter.PeakBytes(), 100 * MB);
    // One frame is there in both cases: the refused file keeps the frame read before the refusal.
    ASSERT_EQ(image.Images().GetCount(), 1);
    const TGIFSubImage* frame = image.Images()[0];
    // DataSize() counts the pixels the frame declares, 67,108,864 here, and StoredSize() those it
    // holds in memory, at most one row of 8192 after a single decoded pixel. The limit of 100 MB
    // alone would not notice one fully stored frame of 64 MB.
    EXPECT_EQ(frame->DataSize(), size_t{8192} * 8192);
    EXPECT_LE(frame->StoredSize(), size_t{8192});
  }
}

TEST(GIFForeignInput, PixelsNotReachedByTheDataHoldTheFill)
{
  // A 3x3 transparent frame (index 2) whose data gives one pixel.
  const Bytes file = Hex("474946383961 0300 0300 81 00 00 000000 FFFFFF FF0000 0000FF") +
                     Hex("21 F9 04 01 00 00 02 00") + Hex("2C 0000 0000 0300 0300 00") + Hex("02 02 4C 01 00") +
                     Hex("3B");
  TGIFImage image;
  LoadBytes(image, file);
  ASSERT_EQ(image.Images().GetCount(), 1);
  // The codes are 4 (clear), 1, 5 (end), so only the first pixel is decoded. The other eight hold
  // the transparent index 2, including the rest of the row that was begun.
  EXPECT_EQ(FramePixels(*image.Images()[0]), (Bytes{1, 2, 2, 2, 2, 2, 2, 2, 2}));
}

// The parameter is the name of a file in the gif folder of the test data.
class GIFOversizedFile : public ::testing::TestWithParam<std::string> {};

TEST_P(GIFOversizedFile, IsRefusedBeforeAnyPixelMemory)
{
  TGIFImage image;
  const AllocationMeter meter;
  try {
    image.LoadFromFile(QString::fromStdString(TestDataPath("gif/" + GetParam())));
    FAIL() << "loaded";
  } catch (const GIFException& e) {
    EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(GIFMessages::sImageTooLarge))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("65535 x 65535")));
  }
  // At one byte per pixel 65535 x 65535 would take about 4 GB, so staying below 10 MB shows that
  // the size was checked before anything was allocated for it.
  EXPECT_LT(meter.PeakBytes(), 10 * MB);
  EXPECT_EQ(image.Images().GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(BadInput, GIFOversizedFile,
                         ::testing::Values("frame-65535sq-draw-and-save.gif",
                                           "frame-65535sq-transparent-4GB-resident.gif"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Test names may hold letters, digits and underscores but no dashes or
                           // dots, so the file name is mapped to a plain word.
                           return info.param.find("draw") != std::string::npos ? std::string("DrawAndSave")
                                                                               : std::string("Transparent");
                         });

TEST(GIFForeignInput, OversizedFrameInASmallScreenIsRefused)
{
  // The screen is just 4 x 4, yet the frame declares 65535 x 65535. The frame's own size decides,
  // and a modest screen does not let it through.
  const Bytes file =
      Hex("474946383961 0400 0400 00 00 00") + Hex("2C 0000 0000 FFFF FFFF 00") + Hex("02 02 4C 01 00 3B");
  TGIFImage image;
  EXPECT_THROW(LoadBytes(image, file), GIFException);
  EXPECT_EQ(image.Images().GetCount(), 0);
}

// Files of very many blocks, made here (they are megabytes long).
struct ManyBlocksCase {
  const char* name;
  int count;
  // True repeats a whole 1 x 1 frame count times; false repeats a control extension count times in
  // front of a single frame.
  bool frames;
};

class GIFManyBlocks : public ::testing::TestWithParam<ManyBlocksCase> {};

TEST_P(GIFManyBlocks, LoadAndFreeInBoundedMemory)
{
  const ManyBlocksCase c = GetParam();
  // A frame takes 15 bytes and a control extension 8, so a million of them make files of about 15
  // and 8 MB.
  const Bytes unit = c.frames ? Hex("2C 0000 0000 0100 0100 00 02 02 4C 01 00") : Hex("21 F9 04 04 05 00 00 00");
  Bytes file = Hex("474946383961 0400 0400 80 00 00 000000 FFFFFF");
  // The 32 spare bytes cover the ending, which is at most 16 bytes long, so the vector does not
  // grow again while it is filled.
  file.reserve(file.size() + unit.size() * static_cast<size_t>(c.count) + 32);
  for (int i = 0; i < c.count; ++i)
    file.insert(file.end(), unit.begin(), unit.end());
  // Extensions belong to the frame that follows them, so this one frame has to receive all of
  // them; the frames themselves need just the trailer.
  file = file + (c.frames ? Hex("3B") : Hex("2C 0000 0000 0100 0100 00 02 02 4C 01 00 3B"));

  const AllocationMeter meter;
  {
    auto image = std::make_unique<TGIFImage>();
    LoadBytes(*image, file);
    if (c.frames)
      EXPECT_EQ(image->Images().GetCount(), c.count);
    else
      EXPECT_EQ(image->Images()[0]->Extensions().GetCount(), c.count);
    // Freeing is linear: a quadratic one would not end within the test's time.
    image.reset();
  }
  // The file's own size is allowed on top. For a million blocks 300 MB leaves about 314 bytes
  // each, so a large fixed buffer per frame or extension would go over.
  EXPECT_LT(meter.PeakBytes(), 300 * MB + file.size());
}

INSTANTIATE_TEST_SUITE_P(BadInput, GIFManyBlocks,
                         ::testing::Values(ManyBlocksCase{"Extensions200k", 200000, false},
                                           ManyBlocksCase{"Extensions1M", 1000000, false},
                                           ManyBlocksCase{"Frames1M", 1000000, true}),
                         [](const ::testing::TestParamInfo<ManyBlocksCase>& info) {
                           // The case's name becomes part of the test's name, so it has to be
                           // unique and without spaces.
                           return std::string(info.param.name);
                         });
