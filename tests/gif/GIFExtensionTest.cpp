/*
 * Checks how GIF extension blocks are read, held and written back. Most tests either splice a
 * hand-written block between Screen() and Pixels(), load the result and look at the first frame's
 * extension, or build extensions in memory and send them through a save and a load. Where the
 * saved bytes are compared with the input, a block has to keep its identifier and the way its data
 * was split. The control extension tests need no file: an extension built on a frame counts for
 * that frame at once, until it is destroyed.
 */
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "tests/gif/GIFTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A 2 x 1 screen with a global table of black and white. Extensions go after it and before
// Pixels(), which makes them the first frame's.
Bytes Screen() { return Hex("47 49 46 38 39 61 02 00 01 00 80 00 00 000000 FFFFFF"); }
// Two pixels of index 0 without a local table: the 3-bit codes 4 (clear), 0, 0, 5 (end), packed
// from the low bit up, give 04 0A. The tests that compare whole files rely on the encoder writing
// the same codes.
Bytes Pixels() { return Hex("2C 00 00 00 00 02 00 01 00 00 02 02 04 0A 00"); }

TEST(GIFExtensions, TransparentIndexIsCheckedAgainstTheActiveTable)
{
  TGIFImage image;
  WarningLog log(image);
  TGIFSubImage* frame = AddFrame(image, 1, 1, 16, {});
  TGIFGraphicControlExtension gce(frame);
  gce.SetTransparentColorIndex(200);
  // Index 200 is past the 16 colours, so it falls back to 0 with a warning.
  EXPECT_EQ(gce.GetTransparentColorIndex(), 0);
  EXPECT_TRUE(log.Contains(GIFMessages::sBadColorIndex));

  TGIFSubImage bare(&image);
  TGIFGraphicControlExtension free(&bare);
  free.SetTransparentColorIndex(200);
  // Neither this frame nor its image has a colour to check against, so the index stays as given.
  EXPECT_EQ(free.GetTransparentColorIndex(), 200);

  gce.SetTransparentColor(RGB(1, 2, 3));
  // The colour is not in the table and is added behind entries 0 to 15. Choosing it does not
  // switch transparency on.
  EXPECT_EQ(gce.GetTransparentColorIndex(), 16);
  EXPECT_EQ(gce.GetTransparentColor(), RGB(1, 2, 3));
  EXPECT_FALSE(gce.GetTransparent());
}

TEST(GIFExtensions, OnlyTheFirstControlExtensionIsTheFrames)
{
  TGIFImage image;
  TGIFSubImage* frame = AddFrame(image, 1, 1, 2, {});
  auto first = std::make_unique<TGIFGraphicControlExtension>(frame);
  auto second = std::make_unique<TGIFGraphicControlExtension>(frame);
  EXPECT_EQ(frame->GraphicControlExtension(), first.get());
  second->SetTransparent(true);
  // The flag stands on the second extension alone, yet the frame counts as transparent; destroying
  // that extension ends it.
  EXPECT_TRUE(frame->Transparent());
  second.reset();
  EXPECT_FALSE(frame->Transparent());
  EXPECT_EQ(frame->GraphicControlExtension(), first.get());
  first->SetDisposal(dmPrevious);
  first->SetUserInput(true);
  EXPECT_EQ(first->GetDisposal(), dmPrevious);
  EXPECT_TRUE(first->GetUserInput());
  // Disposal 3 shifted left by 2 gives 0x0C, user input adds 0x02, and the transparency bit 0
  // stays clear.
  EXPECT_EQ(first->Record().PackedFields, 0x0E);
}

TEST(GIFExtensions, AnimExtsIsALoopWrittenBackUnderItsName)
{
  // The text is ANIMEXTS1.0; the sub-block of 3 bytes holds the id 1 and the count 5, low byte
  // first.
  const Bytes app = Hex("21 FF 0B 41 4E 49 4D 45 58 54 53 31 2E 30 03 01 05 00 00");
  const Bytes bytes = Screen() + app + Pixels() + Hex("3B");
  TGIFImage image;
  LoadBytes(image, bytes);
  auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(image.Images()[0]->Extensions()[0]);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->Loops(), 5);
  EXPECT_EQ(loop->GetIdentifier(), QStringLiteral("ANIMEXTS"));
  EXPECT_EQ(loop->GetAuthentication(), QStringLiteral("1.0"));
  EXPECT_EQ(HexText(SaveBytes(image)), HexText(bytes));
}

TEST(GIFExtensions, UnknownApplicationIsWrittenBackByteForByte)
{
  const Bytes app = Hex("21 FF 0B 58 4D 50 20 44 61 74 61 58 4D 50 03 01 02 03 01 FF 00");
  const Bytes bytes = Screen() + app + Pixels() + Hex("3B");
  TGIFImage image;
  LoadBytes(image, bytes);
  auto* unknown = dynamic_cast<TGIFUnknownAppExtension*>(image.Images()[0]->Extensions()[0]);
  ASSERT_NE(unknown, nullptr);
  // Sub-blocks of 3 bytes and 1 byte stay apart; joined into one of 4 they could not be written
  // back unchanged.
  EXPECT_EQ(unknown->Blocks().size(), 2u);
  EXPECT_EQ(HexText(SaveBytes(image)), HexText(bytes));
}

TEST(GIFExtensions, ApplicationBlockOfTenBytes)
{
  const Bytes app = Hex("21 FF 0A 4F 4C 44 53 54 59 4C 45 31 2E 01 07 00");
  TGIFImage image;
  LoadBytes(image, Screen() + app + Pixels() + Hex("3B"));
  auto* unknown = dynamic_cast<TGIFUnknownAppExtension*>(image.Images()[0]->Extensions()[0]);
  ASSERT_NE(unknown, nullptr);
  // Ten bytes hold OLDSTYLE and "1.", so the third authentication byte is set to 0. The 01 that
  // follows is the length of the data and must not be taken for it.
  EXPECT_EQ(unknown->Record().Authentication[2], 0);
  EXPECT_EQ(unknown->GetAuthentication(), QStringLiteral("1."));
  // Written back as a standard block of 11.
  EXPECT_EQ(HexText(SaveBytes(image)),
            HexText(Screen() + Hex("21 FF 0B 4F 4C 44 53 54 59 4C 45 31 2E 00 01 07 00") + Pixels() + Hex("3B")));
}

TEST(GIFExtensions, IdentifierTextIsPadded)
{
  TGIFImage image;
  TGIFSubImage frame(&image);
  TGIFUnknownAppExtension app(&frame);
  app.SetIdentifier(QStringLiteral("ABC"));
  // A short text ends in a NUL, where reading it back stops, and spaces fill the rest. A text of
  // eight or more characters is cut to eight and has no NUL.
  EXPECT_EQ(app.Record().Identifier, (std::array<uint8_t, 8>{'A', 'B', 'C', 0, ' ', ' ', ' ', ' '}));
  EXPECT_EQ(app.GetIdentifier(), QStringLiteral("ABC"));
  app.SetIdentifier(QStringLiteral("LONGER THAN EIGHT"));
  EXPECT_EQ(app.GetIdentifier(), QStringLiteral("LONGER T"));
}

TEST(GIFExtensions, LongCommentLineComesBackSplit)
{
  TGIFImage image;
  TGIFSubImage* frame = AddFrame(image, 2, 1, 2, {0, 1});
  auto comment = std::make_unique<TGIFCommentExtension>(frame);
  // A sub-block holds at most 255 bytes, so 300 characters come back as 255 and 45. The empty line
  // disappears, since a sub-block of length 0 would end the comment.
  comment->Text() << QString(300, QLatin1Char('x')) << QString() << QStringLiteral("end");
  frame->Extensions().Add(std::move(comment));
  const Bytes bytes = SaveBytes(image);
  TGIFImage loaded;
  LoadBytes(loaded, bytes);
  auto* back = dynamic_cast<TGIFCommentExtension*>(loaded.Images()[0]->Extensions()[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Text(), (QStringList{QString(255, 'x'), QString(45, 'x'), QStringLiteral("end")}));
}

TEST(GIFExtensions, PlainTextRoundTrip)
{
  TGIFImage image;
  TGIFSubImage* frame = AddFrame(image, 2, 1, 4, {0, 1});
  auto text = std::make_unique<TGIFTextExtension>(frame);
  text->SetBounds(1, 3);
  // 300 does not fit in one byte, so both bytes of the field have to survive.
  text->SetBounds(4, 300);
  text->SetCharWidthHeight(1, 8);
  text->SetCharWidthHeight(2, 16);
  // The last component is 1785 & 0xFF = 249. The colour is given by value and comes back as index
  // 3 of the four.
  text->SetForegroundColor(RGB(255, 255, 255 * 7 & 0xFF));
  text->SetColorIndex(2, 1);
  text->Text() << QStringLiteral("Hello");
  frame->Extensions().Add(std::move(text));
  const Bytes bytes = SaveBytes(image);
  TGIFImage loaded;
  LoadBytes(loaded, bytes);
  auto* back = dynamic_cast<TGIFTextExtension*>(loaded.Images()[0]->Extensions()[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetBounds(1), 3);
  EXPECT_EQ(back->GetBounds(4), 300);
  EXPECT_EQ(back->GetCharWidthHeight(2), 16);
  EXPECT_EQ(back->GetColorIndex(1), 3);
  EXPECT_EQ(back->GetBackgroundColor(), TGIFColorMap::RGB2Color(loaded.Images()[0]->ColorMap()->Data()[1]));
  EXPECT_EQ(back->Text(), QStringList{QStringLiteral("Hello")});
  EXPECT_EQ(SaveBytes(loaded), bytes);
}

// An application registered by the program is found by its identifier.
class TTestAppExtension : public TGIFUnknownAppExtension {
public:
  using TGIFUnknownAppExtension::TGIFUnknownAppExtension;
  static TGIFExtensionClass StaticClass()
  {
    // The record is static because its address is handed out and has to outlive this call.
    static const TGIFExtensionClassRec rec = {
        "TTestAppExtension", [](TGIFSubImage* f) -> std::unique_ptr<TGIFExtension> {
          return std::make_unique<TTestAppExtension>(f);
        },
        &TGIFApplicationExtension::FindSubExtension};
    return &rec;
  }
};

TEST(GIFExtensions, RegisteredApplicationClassIsFound)
{
  // Registering comes before the load, as the class is chosen while the block is read; an
  // unregistered name would give a plain TGIFUnknownAppExtension.
  TGIFApplicationExtension::RegisterExtension(TGIFApplicationExtension::MakeRecord("VELTOTST", "1.0"),
                                              TTestAppExtension::StaticClass());
  const Bytes app = Hex("21 FF 0B 56 45 4C 54 4F 54 53 54 31 2E 30 01 2A 00");
  TGIFImage image;
  LoadBytes(image, Screen() + app + Pixels() + Hex("3B"));
  EXPECT_NE(dynamic_cast<TTestAppExtension*>(image.Images()[0]->Extensions()[0]), nullptr);
}

} // namespace
