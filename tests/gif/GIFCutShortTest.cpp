// Files cut short, as an interrupted download leaves them, and files with
// application blocks other readers pass over: the frames read whole load,
// as giflib reads them, with a warning.
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "tests/common/TestSupport.h"
#include "tests/gif/GIFTestSupport.h"
#include "tests/gif/GiflibAdapter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace cutshort {

// Where the blocks of a GIF end: the header with its global table, each
// extension, each image. A file cut at one of them loses no block in part.
struct TBlockMap {
  size_t HeaderEnd = 0;
  std::set<size_t> Ends;
  // Of each image: where its descriptor and local table end, and the image.
  std::vector<size_t> DescriptorEnds, ImageEnds;
  // Where each extension begins.
  std::vector<size_t> ExtensionStarts;
};

size_t TableBytes(uint8_t packed) { return (packed & 0x80) ? size_t{3} << ((packed & 7) + 1) : 0; }

size_t PastSubBlocks(const Bytes& gif, size_t at)
{
  while (gif.at(at) != 0)
    at += gif[at] + size_t{1};
  return at + 1;
}

TBlockMap MapBlocks(const Bytes& gif)
{
  TBlockMap map;
  size_t at = 13 + TableBytes(gif.at(10));
  map.HeaderEnd = at;
  map.Ends.insert(at);
  while (gif.at(at) != 0x3B) {
    if (gif[at] == 0x21) {
      map.ExtensionStarts.push_back(at);
      at = PastSubBlocks(gif, at + 2);
    } else {
      EXPECT_EQ(gif[at], 0x2C);
      at += 10 + TableBytes(gif.at(at + 9));
      map.DescriptorEnds.push_back(at);
      at = PastSubBlocks(gif, at + 1);
      map.ImageEnds.push_back(at);
    }
    map.Ends.insert(at);
  }
  return map;
}

struct TLoaded {
  std::string error;
  QStringList warnings;
  std::vector<const TGIFSubImage*> frames; // those with pixels
  int64_t position = -1;
};

TLoaded LoadBytes(TGIFImage& image, const Bytes& bytes)
{
  TLoaded loaded;
  WarningLog log(image);
  TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  try {
    image.LoadFromStream(stream);
  } catch (const GIFException& e) {
    loaded.error = e.Message().toStdString();
  }
  loaded.warnings = log.messages;
  loaded.position = stream.Position();
  for (int i = 0; i < image.Images().GetCount(); ++i)
    if (!image.Images()[i]->GetEmpty())
      loaded.frames.push_back(image.Images()[i]);
  return loaded;
}

Bytes Pattern(size_t count, int colors, int seed)
{
  Bytes pixels(count);
  for (size_t i = 0; i < count; ++i)
    pixels[i] =
        static_cast<uint8_t>((i * i * static_cast<size_t>(seed) / 7 + i / 3 + i * 5) % static_cast<size_t>(colors));
  return pixels;
}

// Four frames (the first with the looping block, one interlaced, one
// transparent, one with data of several sub-blocks), then a comment of 40
// bytes and an XMP block of 30 before the trailer: what a tool that tags
// its animations writes.
Bytes TaggedAnimation()
{
  TGIFImage image;
  TGIFSubImage* first = AddFrame(image, 32, 24, 16, Pattern(32 * 24, 16, 3));
  first->Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(first));
  AddControl(*first, 10);
  AddControl(*AddFrame(image, 20, 13, 8, Pattern(20 * 13, 8, 5), true), 10);
  AddControl(*AddFrame(image, 24, 16, 4, Pattern(24 * 16, 4, 11)), 10, 2);
  AddControl(*AddFrame(image, 10, 10, 2, Pattern(10 * 10, 2, 13)), 10);
  Bytes file = SaveBytes(image);
  EXPECT_EQ(file.back(), 0x3B);
  file.pop_back();
  Bytes comment = Hex("21 FE 28");
  for (int i = 0; i < 40; ++i)
    comment.push_back(static_cast<uint8_t>('a' + i % 26));
  const std::string id = "XMP DataXMP";
  Bytes xmp = Hex("21 FF 0B") + Bytes(id.begin(), id.end());
  // The 30 bytes in two sub-blocks.
  xmp.push_back(12);
  for (int i = 0; i < 12; ++i)
    xmp.push_back(static_cast<uint8_t>('<'));
  xmp.push_back(18);
  for (int i = 0; i < 18; ++i)
    xmp.push_back(static_cast<uint8_t>('>'));
  return file + comment + Bytes{0} + xmp + Bytes{0, 0x3B};
}

} // namespace cutshort

using namespace cutshort;

TEST(GIFCutShort, AnAnimationCutAtEveryByteKeepsEveryFrameGiflibReadsWhole)
{
  const Bytes whole = TaggedAnimation();
  const TBlockMap map = MapBlocks(whole);
  ASSERT_EQ(map.ImageEnds.size(), 4u);
  ASSERT_EQ(map.ExtensionStarts.size(), 1u + 4u + 2u); // the loop, four controls, comment and XMP
  const std::vector<Bytes> pixels = GiflibWholeFrames(whole);
  ASSERT_EQ(pixels.size(), 4u);

  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()));
    const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    TGIFImage image;
    const TLoaded loaded = LoadBytes(image, part);
    // Every image whose descriptor (and table) the cut left whole is a frame:
    // those it cut in their data keep the pixels decoded before it.
    size_t described = 0;
    while (described < map.DescriptorEnds.size() && map.DescriptorEnds[described] <= cut)
      ++described;
    if (cut < map.HeaderEnd || described == 0) {
      // Nothing of a picture to show: refused as cut short, leaving nothing.
      EXPECT_EQ(loaded.error, GIFMessages::sOutOfData);
      EXPECT_EQ(loaded.position, 0);
      EXPECT_EQ(image.Images().GetCount(), 0);
      continue;
    }
    ASSERT_EQ(loaded.error, "");
    ASSERT_EQ(loaded.frames.size(), described);
    // Those giflib reads whole have its pixels; those the cut left whole,
    // the file's.
    const std::vector<Bytes> peer = GiflibWholeFrames(part);
    EXPECT_LE(peer.size(), loaded.frames.size());
    for (size_t f = 0; f < loaded.frames.size(); ++f) {
      if (f < peer.size()) {
        EXPECT_EQ(FramePixels(*loaded.frames[f]), peer[f]) << "frame " << f + 1;
      }
      if (map.ImageEnds[f] <= cut) {
        EXPECT_EQ(FramePixels(*loaded.frames[f]), pixels[f]) << "frame " << f + 1;
      }
    }
    // A cut inside a block is told; one between blocks lost nothing of any.
    if (map.Ends.count(cut) == 0) {
      EXPECT_TRUE(loaded.warnings.contains(QString::fromLatin1(GIFMessages::sOutOfData)) ||
                  loaded.warnings.contains(QString::fromLatin1(GIFMessages::sDecodeTooFewBits)))
          << loaded.warnings.join(QStringLiteral("; ")).toStdString();
    } else {
      EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join(QStringLiteral("; ")).toStdString();
    }
  }
}

TEST(GIFCutShort, AFrameCutInItsTableIsDroppedAndTheScreenItGrewIsPutBack)
{
  // The second frame takes the screen's size (width 0) at a place past the
  // screen, growing it; the file ends inside its local table.
  const Bytes whole = TaggedAnimation();
  const TBlockMap map = MapBlocks(whole);
  Bytes file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(map.ImageEnds[0]));
  file = file + Hex("2C 6400 6400 0000 0500 81") + Hex("000000 FFFFFF 00");
  TGIFImage image;
  const TLoaded loaded = LoadBytes(image, file);
  ASSERT_EQ(loaded.error, "");
  EXPECT_EQ(image.Images().GetCount(), 1);
  EXPECT_EQ(image.Width(), 32);
  EXPECT_EQ(image.Height(), 24);
  EXPECT_TRUE(loaded.warnings.contains(QString::fromLatin1(GIFMessages::sOutOfData)));
}

TEST(GIFOddApplicationBlock, ABlockTooShortForItsIdentifierOrLoopIsPassedOverAndEveryFrameLoads)
{
  // Before each frame in turn: an application block of every size too short
  // for an identifier (0 to 9), and a looping block whose sub-block is too
  // short for its count (1 or 2 bytes). Each is passed over by its stated size
  // and sub-blocks, with a warning and no loop count taken from it; every
  // frame loads with the pixels giflib reads.
  const Bytes whole = TaggedAnimation();
  const TBlockMap map = MapBlocks(whole);
  const std::vector<Bytes> pixels = GiflibWholeFrames(whole);
  ASSERT_EQ(pixels.size(), 4u);
  // Where each frame's blocks begin: the loop, then a control before each.
  const std::vector<size_t> frameStarts = {map.ExtensionStarts[0], map.ExtensionStarts[2], map.ExtensionStarts[3],
                                           map.ExtensionStarts[4]};
  struct TOdd {
    std::string name;
    Bytes block;
    const char* warning;
  };
  std::vector<TOdd> odd;
  for (int size = 0; size <= 9; ++size) {
    Bytes block = Hex("21 FF") + Bytes{static_cast<uint8_t>(size)};
    const std::string id = "NETSCAPE2";
    block.insert(block.end(), id.begin(), id.begin() + size);
    odd.push_back({"block size " + std::to_string(size), block + Hex("03 01 05 00 00"), GIFMessages::sBadBlockSize});
  }
  const Bytes netscape = Hex("21 FF 0B 4E 45 54 53 43 41 50 45 32 2E 30");
  odd.push_back({"loop sub-block of 1 byte", netscape + Hex("01 01 00"), GIFMessages::sInvalidData});
  odd.push_back({"loop sub-block of 2 bytes", netscape + Hex("02 01 05 00"), GIFMessages::sInvalidData});
  odd.push_back({"loop sub-block of 2 bytes, then a buffer size", netscape + Hex("02 01 05 05 02 00 10 00 00 00"),
                 GIFMessages::sInvalidData});
  for (const TOdd& o : odd) {
    for (size_t before = 0; before < frameStarts.size(); ++before) {
      SCOPED_TRACE(o.name + " before frame " + std::to_string(before + 1));
      const auto at = whole.begin() + static_cast<std::ptrdiff_t>(frameStarts[before]);
      // In place of the file's own looping block before the first frame.
      const auto resume = before == 0 ? whole.begin() + static_cast<std::ptrdiff_t>(map.ExtensionStarts[1]) : at;
      const Bytes file = Bytes(whole.begin(), at) + o.block + Bytes(resume, whole.end());
      TGIFImage image;
      const TLoaded loaded = LoadBytes(image, file);
      EXPECT_EQ(loaded.error, "");
      EXPECT_TRUE(loaded.warnings.contains(QString::fromLatin1(o.warning)))
          << loaded.warnings.join(QStringLiteral("; ")).toStdString();
      const std::vector<Bytes> peer = GiflibWholeFrames(file);
      EXPECT_EQ(peer.size(), 4u);
      ASSERT_EQ(loaded.frames.size(), 4u);
      for (size_t f = 0; f < 4; ++f) {
        EXPECT_EQ(FramePixels(*loaded.frames[f]), pixels[f]) << "frame " << f + 1;
        if (f < peer.size()) {
          EXPECT_EQ(FramePixels(*loaded.frames[f]), peer[f]) << "frame " << f + 1;
        }
        // No looping block is kept from it: the file's own is gone with it
        // before the first frame, and stays before the others.
        bool loops = false;
        for (int e = 0; e < loaded.frames[f]->Extensions().GetCount(); ++e)
          loops = loops || dynamic_cast<const TGIFAppExtNSLoop*>(loaded.frames[f]->Extensions()[e]);
        EXPECT_EQ(loops, f == 0 && before != 0) << "frame " << f + 1;
      }
    }
  }

  // A looping block without sub-blocks states no count: it is kept as it
  // stands, not as a loop; a whole loop sub-block is read as ever, and one
  // for the buffer size too short for its field leaves that field unset.
  {
    const Bytes empty = Hex("21 FF 0B 4E 45 54 53 43 41 50 45 32 2E 30 00");
    const auto at = whole.begin() + static_cast<std::ptrdiff_t>(map.ExtensionStarts[0]);
    TGIFImage image;
    const TLoaded loaded =
        LoadBytes(image, Bytes(whole.begin(), at) + empty +
                             Bytes(whole.begin() + static_cast<std::ptrdiff_t>(map.ExtensionStarts[1]), whole.end()));
    EXPECT_EQ(loaded.error, "");
    EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join(QStringLiteral("; ")).toStdString();
    ASSERT_EQ(loaded.frames.size(), 4u);
    const auto* kept = dynamic_cast<const TGIFUnknownAppExtension*>(loaded.frames[0]->Extensions()[0]);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetIdentifier(), QStringLiteral("NETSCAPE"));
    EXPECT_TRUE(kept->Blocks().empty());
  }
  const Bytes loopTwice = Hex("21 FF 0B 4E 45 54 53 43 41 50 45 32 2E 30 03 01 07 00 03 02 00 10 00");
  const auto at = whole.begin() + static_cast<std::ptrdiff_t>(map.ExtensionStarts[0]);
  const Bytes file = Bytes(whole.begin(), at) + loopTwice +
                     Bytes(whole.begin() + static_cast<std::ptrdiff_t>(map.ExtensionStarts[1]), whole.end());
  TGIFImage image;
  const TLoaded loaded = LoadBytes(image, file);
  EXPECT_EQ(loaded.error, "");
  EXPECT_TRUE(loaded.warnings.contains(QString::fromLatin1(GIFMessages::sInvalidData)));
  ASSERT_EQ(loaded.frames.size(), 4u);
  const auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(loaded.frames[0]->Extensions()[0]);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->Loops(), 7);
  EXPECT_EQ(loop->BufferSize(), 0u);
}

TEST(GIFCutShort, AFileCutBeforeItsFirstImageIsRefusedAsCutShort)
{
  // The first 30 bytes of a GIF whose first frame has a control block: the
  // header, the control block and part of the image descriptor; and the
  // same file cut inside the control block and just after it.
  TGIFImage whole;
  AddControl(*AddFrame(whole, 8, 6, 4, Pattern(8 * 6, 4, 3)), 10);
  const Bytes file = SaveBytes(whole);
  const TBlockMap map = MapBlocks(file);
  ASSERT_EQ(map.ExtensionStarts.size(), 1u);
  for (const size_t cut : {size_t{30}, map.HeaderEnd, map.HeaderEnd + 5, map.HeaderEnd + 8}) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ASSERT_LT(cut, map.DescriptorEnds.at(0));
    TGIFImage image;
    const TLoaded loaded = LoadBytes(image, Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_EQ(loaded.error, GIFMessages::sOutOfData);
    EXPECT_EQ(image.Images().GetCount(), 0);
    EXPECT_EQ(loaded.position, 0);
  }
  // A file whose trailer says it has no image is not cut short.
  TGIFImage image;
  const TLoaded loaded =
      LoadBytes(image, Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(map.HeaderEnd)) + Hex("3B"));
  EXPECT_EQ(loaded.error, GIFMessages::sNoImage);
}

TEST(GIFNoImage, AFileThatEndsWithoutAnImageIsRefusedAsHoldingNone)
{
  // Files that end as they meant to, or at a block no GIF has, before any
  // image: giflib finds no image in them either.
  const Bytes header = Hex("47 49 46 38 39 61 02 00 02 00 80 00 00 00 00 00 FF FF FF");
  const Bytes image = Hex("2C 00 00 00 00 02 00 02 00 00 02 02 44 01 00");
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"a header and a trailer", header + Hex("3B")},
      {"comments only", header + Hex("21 FE 05 68 65 6C 6C 6F 00 21 FE 02 68 69 00 3B")},
      {"a looping block only", header + Hex("21 FF 0B 4E 45 54 53 43 41 50 45 32 2E 30 03 01 00 00 00 3B")},
      {"a stray byte before the first image", header + Hex("01") + image + Hex("3B")},
      // A table of 4 colours where the header declares 2: its last two
      // colours are read as blocks.
      {"an over-long global table", header + Hex("80 80 80 40 40 40") + image + Hex("3B")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GiflibFile peer(c.file);
    ASSERT_NE(peer.gif, nullptr);
    EXPECT_EQ(peer.gif->ImageCount, 0);
    TGIFImage loadedImage;
    const TLoaded loaded = LoadBytes(loadedImage, c.file);
    EXPECT_EQ(loaded.error, GIFMessages::sNoImage);
    EXPECT_EQ(loadedImage.Images().GetCount(), 0);
    EXPECT_EQ(loaded.position, 0);
  }
  // One image before a stray byte is enough.
  TGIFImage withImage;
  EXPECT_EQ(LoadBytes(withImage, header + image + Hex("01 3B")).error, "");
  EXPECT_EQ(withImage.Images().GetCount(), 1);
}
