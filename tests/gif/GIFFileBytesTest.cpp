/*
 * Pins down the bytes a saved GIF consists of: header, screen descriptor, colour tables, frames,
 * extensions and trailer. The tests build a small image or extension in memory, save it, and
 * compare either the whole output or single bytes found by offset. The offsets add up the fixed
 * parts, 6 bytes of header, 7 of screen and 10 of image descriptor, plus 3 for each table entry,
 * so a change of layout moves them all. Interlaced and pixel-less frames are also loaded again.
 */
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "tests/gif/GIFTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(GIFFileBytes, OnePixelFrameWithBlackWhiteTable)
{
  TGIFImage image;
  auto frame = std::make_unique<TGIFSubImage>(&image);
  frame->ColorMap()->Add(clBlack);
  frame->ColorMap()->Add(clWhite);
  frame->SetBounds(3, 1);
  frame->SetBounds(4, 1);
  image.Add(std::move(frame));
  // The screen was not sized and takes 1 x 1 from the frame. The pixel was not set and is index 0:
  // the 3-bit codes 4 (clear), 0, 5 (end) make 44 01.
  EXPECT_EQ(HexText(SaveBytes(image)), HexText(Hex("47 49 46 38 37 61 01 00 01 00 00 00 00 2C 00 00 00 00 01 00 01 00 "
                                                   "80 00 00 00 FF FF FF 02 02 44 01 00 3B")));
}

TEST(GIFFileBytes, GraphicControlExtensionWithDelayAndDisposal)
{
  TGIFImage image;
  TGIFSubImage frame(&image);
  TGIFGraphicControlExtension gce(&frame);
  gce.SetDelay(50);
  gce.SetDisposal(dmBackground);
  TMemoryStream stream;
  gce.SaveToStream(stream);
  // Disposal 2 shifted left by 2 is 08; the delay of 50 hundredths of a second is 32 00, low byte
  // first.
  EXPECT_EQ(HexText(stream.Bytes()), "21 F9 04 08 32 00 00 00");
}

TEST(GIFFileBytes, LoopExtension)
{
  TGIFImage image;
  TGIFSubImage frame(&image);
  TGIFAppExtNSLoop loop(&frame);
  TMemoryStream stream;
  loop.SaveToStream(stream);
  EXPECT_EQ(HexText(stream.Bytes()),
            HexText(Hex("21 FF 0B 4E 45 54 53 43 41 50 45 32 2E 30 03 01 00 00 00")));

  // With a buffer size other than 0 a second sub-block follows, of 5 bytes: the id 2 and 4096 =
  // 0x1000 as 00 10 00 00.
  loop.BufferBytes = 4096;
  loop.SetLoops(3);
  TMemoryStream withBuffer;
  loop.SaveToStream(withBuffer);
  EXPECT_EQ(HexText(withBuffer.Bytes()),
            HexText(Hex("21 FF 0B 4E 45 54 53 43 41 50 45 32 2E 30 03 01 03 00 05 02 00 10 00 00 00")));
}

TEST(GIFFileBytes, EightBitPixelIsThreeNineBitCodes)
{
  TGIFImage image;
  AddFrame(image, 1, 1, 256, {0});
  const Bytes bytes = SaveBytes(image);
  // Header 6 + screen 7 + descriptor 10 + table 768, then the image data.
  const Bytes data(bytes.begin() + 6 + 7 + 10 + 768, bytes.end() - 1);
  // Clear (256), 0, end (257) at 9 bits each: 27 bits in 4 bytes.
  EXPECT_EQ(HexText(data), "08 04 00 01 04 04 00");
}

TEST(GIFFileBytes, TwoColourFrameUsesCodeSizeTwo)
{
  TGIFImage image;
  AddFrame(image, 2, 1, 2, {0, 1});
  const Bytes bytes = SaveBytes(image);
  // One bit would do for two colours, but the smallest code size GIF allows is 2.
  EXPECT_EQ(bytes[6 + 7 + 10 + 6], 2);
}

TEST(GIFFileBytes, VersionFollowsTheFrames)
{
  TGIFImage image;
  EXPECT_EQ(image.GetVersion(), gvUnknown);
  try {
    SaveBytes(image);
    FAIL() << "an image without frames was saved";
  } catch (const GIFException& e) {
    EXPECT_EQ(e.Message(), GIFMessages::sNoFrames);
  }

  TGIFSubImage* frame = AddFrame(image, 2, 2, 4, {0, 1, 2, 3});
  // QByteArray copies the six bytes while the temporary that SaveBytes returns is still alive,
  // which is until the end of the statement.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(SaveBytes(image).data()), 6), "GIF87a");
  frame->Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(frame));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(SaveBytes(image).data()), 6), "GIF89a");
}

TEST(GIFFileBytes, GlobalTablePaddedToPowerOfTwo)
{
  TGIFImage image;
  for (int i = 0; i < 5; ++i)
    image.GetColorMap()->Add(RGB(i, i, i));
  auto frame = std::make_unique<TGIFSubImage>(&image);
  frame->SetBounds(3, 1);
  frame->SetBounds(4, 1);
  image.Add(std::move(frame));
  const Bytes bytes = SaveBytes(image);
  // A size field of n means 2^(n+1) entries, so five colours need field 2, for 8 entries.
  EXPECT_EQ(bytes[10], 0x80 | (2 << 4) | 2); // table, resolution 2, size field 2
  // 8 entries: 5 colours and 3 zero entries, then the image descriptor.
  EXPECT_EQ(HexText(Bytes(bytes.begin() + 13 + 15, bytes.begin() + 13 + 24)), "00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(bytes[13 + 24], 0x2C);
  EXPECT_EQ(bytes[13 + 24 + 9], 0x00); // frame without a local table
}

TEST(GIFFileBytes, LocalTableSizeAndResolutionInScreenByte)
{
  TGIFImage image;
  for (int i = 0; i < 4; ++i)
    image.GetColorMap()->Add(RGB(i, i, i));
  AddFrame(image, 1, 1, 256, {7});
  const Bytes bytes = SaveBytes(image);
  // The global table of 4 gives size field 1, while the resolution of 7 comes from the frame's 256
  // colours.
  EXPECT_EQ(bytes[10], 0x80 | (7 << 4) | 1);

  TGIFImage two;
  AddFrame(two, 1, 1, 2, {1});
  const Bytes small = SaveBytes(two);
  EXPECT_EQ(small[13 + 9], 0x80); // local table of 2 colours: size field 0
}

TEST(GIFFileBytes, InterlacedFrameKeepsFlagAndRowOrder)
{
  TGIFImage image;
  // Rows of distinct values; written in the order 0, 2, 1.
  TGIFSubImage* frame = AddFrame(image, 1, 3, 4, {0, 1, 2}, true);
  const Bytes bytes = SaveBytes(image);
  // Bit 0x40 marks the interlacing. Of three rows the first pass takes row 0, the one from row 4
  // none, the third row 2 and the last row 1; a reader that ignored the bit would swap the last
  // two.
  EXPECT_EQ(bytes[13 + 9] & 0x40, 0x40);
  TGIFImage loaded;
  LoadBytes(loaded, bytes);
  ASSERT_EQ(loaded.Images().GetCount(), 1);
  EXPECT_TRUE(loaded.Images()[0]->GetInterlaced());
  EXPECT_EQ(FramePixels(*loaded.Images()[0]), FramePixels(*frame));
}

TEST(GIFFileBytes, FrameWithoutPixelsWritesItsExtensionsOnly)
{
  TGIFImage image;
  AddFrame(image, 1, 1, 2, {0});
  auto comment = std::make_unique<TGIFSubImage>(&image);
  auto text = std::make_unique<TGIFCommentExtension>(comment.get());
  text->Text() << QStringLiteral("hi");
  comment->Extensions().Add(std::move(text));
  image.Add(std::move(comment));
  const Bytes bytes = SaveBytes(image);
  // The comment runs straight into the trailer 3B: no image descriptor (2C) is written for a frame
  // without pixels.
  EXPECT_EQ(HexText(Bytes(bytes.end() - 7, bytes.end())), "21 FE 02 68 69 00 3B");

  // Read back, the comment before the trailer is one more frame without pixels.
  TGIFImage loaded;
  LoadBytes(loaded, bytes);
  ASSERT_EQ(loaded.Images().GetCount(), 2);
  EXPECT_TRUE(loaded.Images()[1]->GetEmpty());
  EXPECT_EQ(loaded.Images()[1]->Extensions().GetCount(), 1);
  EXPECT_EQ(SaveBytes(loaded), bytes);
}

} // namespace
