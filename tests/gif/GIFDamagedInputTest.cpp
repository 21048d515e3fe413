// Damaged and unusual files: each ends in a GIFException or loads with
// warnings, keeping what could be read; never a crash or a read outside a
// buffer (the sanitizers watch).
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "platform/CodecLimits.h"
#include "tests/common/AllocationMeter.h"
#include "tests/common/TestSupport.h"
#include "tests/gif/GIFTestSupport.h"
#include "tests/gif/GiflibAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>


namespace {

// Header, screen of w x h, a 4-colour global table.
Bytes Header(int width = 4, int height = 4, const char* signature = "GIF89a")
{
  Bytes out(signature, signature + 6);
  out = out + Bytes{static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(height),
                    static_cast<uint8_t>(height >> 8), 0x91, 0, 0};
  return out + Hex("000000 FFFFFF FF0000 0000FF");
}

Bytes Cut(const Bytes& bytes, size_t drop) { return Bytes(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(drop)); }

Bytes Descriptor(int width, int height, uint8_t packed = 0)
{
  return Bytes{0x2C, 0, 0, 0, 0, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
               static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), packed};
}

// LZW data from (code, width) pairs, least significant bit first.
Bytes CodeData(int codeSize, const std::vector<std::pair<int, int>>& codes)
{
  Bytes packed;
  uint32_t buffer = 0;
  int bits = 0;
  for (auto [code, width] : codes) {
    buffer |= static_cast<uint32_t>(code) << bits;
    bits += width;
    while (bits >= 8) {
      packed.push_back(static_cast<uint8_t>(buffer));
      buffer >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0)
    packed.push_back(static_cast<uint8_t>(buffer));
  Bytes out{static_cast<uint8_t>(codeSize)};
  for (size_t at = 0; at < packed.size(); at += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - at);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
               packed.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  out.push_back(0);
  return out;
}

// Codes of single pixels after a clear, with the widths a decoder expects
// (its table grows by one entry a code), then the end code.
std::vector<std::pair<int, int>> Literals(int codeSize, const Bytes& pixels)
{
  const int clear = 1 << codeSize;
  int width = codeSize + 1;
  int next = clear + 2;
  std::vector<std::pair<int, int>> codes{{clear, width}};
  for (size_t i = 0; i < pixels.size(); ++i) {
    codes.emplace_back(pixels[i], width);
    if (i > 0 && ++next >= (1 << width) && width < 12)
      ++width;
  }
  codes.emplace_back(clear + 1, width);
  return codes;
}

// A 4x4 frame of pixel 3, coded with code size 2.
Bytes PlainFrame() { return Descriptor(4, 4) + CodeData(2, Literals(2, Bytes(16, 3))); }

const Bytes Trailer{0x3B};

// What a load ended in: "" for success, else the exception's message.
struct LoadResult {
  std::string error;
  QStringList warnings;
  int frames = 0;
  int64_t position = -1;
};

LoadResult Load(TGIFImage& image, const Bytes& bytes, int64_t prefix = 0)
{
  LoadResult result;
  WarningLog log(image);
  TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(prefix);
  try {
    image.LoadFromStream(stream);
  } catch (const GIFException& e) {
    result.error = e.Message().toStdString();
  }
  result.warnings = log.messages;
  result.frames = image.Images().GetCount();
  result.position = stream.Position();
  return result;
}

struct DamagedCase {
  const char* name;
  Bytes bytes;
  const char* error;   // expected exception text, or nullptr
  const char* warning; // a warning that must be among those given, or nullptr
  int frames;          // frames that remain
};

class GIFDamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(GIFDamagedFile, EndsAsExpected)
{
  const DamagedCase& c = GetParam();
  TGIFImage image;
  const LoadResult result = Load(image, c.bytes);
  EXPECT_EQ(result.error, c.error ? c.error : "");
  if (c.warning) {
    EXPECT_TRUE(result.warnings.contains(QString::fromLatin1(c.warning)))
        << result.warnings.join(QStringLiteral("; ")).toStdString();
  }
  EXPECT_EQ(result.frames, c.frames);
  if (c.error) {
    EXPECT_EQ(result.position, 0) << "stream not set back";
  }
}

// Self-referring table entry: 7 is defined with itself as prefix, then used.
const std::vector<std::pair<int, int>> SelfLoop{{4, 3}, {0, 3}, {7, 3}, {7, 3}, {7, 4}, {5, 4}};
// Three entries that refer to each other in a ring.
const std::vector<std::pair<int, int>> Ring{{8, 4}, {12, 4}, {13, 4}, {11, 4}, {12, 4}, {13, 4}, {13, 4}, {9, 4}};

INSTANTIATE_TEST_SUITE_P(
    Files, GIFDamagedFile,
    ::testing::Values(
        DamagedCase{"Empty", {}, GIFMessages::sOutOfData, nullptr, 0},
        DamagedCase{"NotAGif", Hex("89504E470D0A1A0A0000000D49484452"), GIFMessages::sBadSignature, nullptr, 0},
        DamagedCase{"ShortScreenDescriptor", Bytes{'G', 'I', 'F', '8', '9', 'a', 4, 0}, GIFMessages::sOutOfData,
                    nullptr, 0},
        DamagedCase{"ShortGlobalTable", Cut(Header(), 5), GIFMessages::sOutOfData, nullptr, 0},
        DamagedCase{"ShortDescriptor", Header() + Bytes{0x2C, 0, 0, 0}, GIFMessages::sOutOfData, nullptr, 0},
        DamagedCase{"SelfReferringEntry", Header() + Descriptor(10, 10) + CodeData(2, SelfLoop) + Trailer,
                    GIFMessages::sDecodeCircular, nullptr, 0},
        DamagedCase{"RingOfEntries", Header() + Descriptor(10, 10) + CodeData(3, Ring) + Trailer,
                    GIFMessages::sDecodeCircular, nullptr, 0},
        DamagedCase{"SubBlockPastTheEnd", Header() + Descriptor(4, 4) + Hex("02 40 FF"), nullptr,
                    GIFMessages::sOutOfData, 1},
        DamagedCase{"DataWithoutTerminator", Header() + Descriptor(4, 4) + Hex("02 01 04"), nullptr, nullptr, 1},
        DamagedCase{"CodesAfterTheTerminator", Header() + Descriptor(4, 4) + Hex("02 01 04 00") + Trailer, nullptr,
                    GIFMessages::sDecodeTooFewBits, 1},
        DamagedCase{"ZeroSizeFrame", Header(3, 2) + Descriptor(0, 5) + CodeData(2, {{4, 3}, {1, 3}, {5, 3}}) + Trailer,
                    nullptr, GIFMessages::sScreenSizeExceeded, 1},
        // Frames outside the screen: freeing them must not trip over the screen check.
        DamagedCase{"FramesWiderThanTheScreen",
                    Header() + Descriptor(10, 1) + CodeData(2, Literals(2, Bytes(10, 1))) + Descriptor(20, 2) +
                        CodeData(2, Literals(2, Bytes(40, 2))) + Trailer,
                    nullptr, nullptr, 2},
        DamagedCase{"StrayBlockByte", Header() + PlainFrame() + Bytes{0x99} + PlainFrame() + Trailer, nullptr,
                    GIFMessages::sBadBlock, 1},
        DamagedCase{"BadTrailer", Header() + PlainFrame() + Bytes{0x3C}, nullptr, GIFMessages::sBadTrailer, 1},
        DamagedCase{"MissingTrailer", Header() + PlainFrame(), nullptr, nullptr, 1},
        DamagedCase{"ZerosBetweenBlocks",
                    Header() + Bytes{0, 0} + PlainFrame() + Bytes{0, 0, 0} + PlainFrame() + Bytes{0} + Trailer, nullptr,
                    nullptr, 2},
        // Other readers pass over a label they do not know.
        DamagedCase{"UnknownExtensionLabel", Header() + PlainFrame() + Hex("21 FD 01 00 00") + PlainFrame() + Trailer,
                    nullptr, GIFMessages::sUnknownExtension, 2},
        // Too short for an identifier: passed over by its size and sub-blocks, as other readers pass it.
        DamagedCase{"AppBlockSizeFive", Header() + Hex("21 FF 05 41 42 43 44 45 00") + PlainFrame() + Trailer, nullptr,
                    GIFMessages::sBadBlockSize, 1},
        DamagedCase{"AppBlockSizeZero", Header() + Hex("21 FF 00 00") + PlainFrame() + Trailer, nullptr,
                    GIFMessages::sBadBlockSize, 1},
        DamagedCase{"AppBlockAtTheEnd", Header() + Hex("21 FF"), GIFMessages::sOutOfData, nullptr, 0},
        DamagedCase{"ShortAppIdentifier", Header() + Hex("21 FF 0B 4E 45 54"), GIFMessages::sOutOfData, nullptr, 0},
        DamagedCase{"ShortLoopSubBlock",
                    Header() + Hex("21 FF 0B 4E 45 54 53 43 41 50 45 32 2E 30 02 01 00 00") + PlainFrame() + Trailer,
                    nullptr, GIFMessages::sInvalidData, 1},
        // Cut short past the first frame: it stays.
        DamagedCase{"CutInTheSecondDescriptor", Header() + PlainFrame() + Bytes{0x2C, 0, 0, 0}, nullptr,
                    GIFMessages::sOutOfData, 1},
        DamagedCase{"CutInATrailingComment", Header() + PlainFrame() + Hex("21 FE 10 41 42"), nullptr,
                    GIFMessages::sOutOfData, 1},
        // Ends before any image: nothing of a picture, refused as cut short.
        DamagedCase{"ShortGraphicControl", Header() + Hex("21 F9 04 01"), GIFMessages::sOutOfData,
                    GIFMessages::sOutOfData, 0},
        DamagedCase{"CommentCutShort", Header() + Hex("21 FE 10 41 42"), GIFMessages::sOutOfData, nullptr, 0},
        DamagedCase{"BadIntroducerAfterExtension",
                    Header() + Hex("21 FE 01 41 00") + Bytes{0x77} + Bytes(9, 0) + Hex("02 01 04 00") + Trailer,
                    nullptr, GIFMessages::sBadExtensionLabel, 1}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(GIFDamagedInput, HugeFrameIsRefused)
{
  // 65535 x 65535 pixels: 4 GB, past what any picture reader takes.
  TGIFImage image;
  const LoadResult result = Load(image, Header() + Descriptor(65535, 65535) + Hex("02 01 04 00") + Trailer);
  EXPECT_EQ(result.error.rfind(GIFMessages::sImageTooLarge, 0), 0u) << result.error;
  EXPECT_EQ(result.frames, 0);
}

TEST(GIFDamagedInput, AppBlockOfTwelveBytesIsKeptAsUnknownData)
{
  const Bytes app = Hex("21 FF 0C 4E 45 54 53 43 41 50 45 32 2E 30 58 03 01 05 00 00");
  TGIFImage image;
  const LoadResult result = Load(image, Header() + app + PlainFrame() + Trailer);
  ASSERT_EQ(result.error, "");
  ASSERT_EQ(result.frames, 1);
  auto* unknown = dynamic_cast<TGIFUnknownAppExtension*>(image.Images()[0]->Extensions()[0]);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->GetIdentifier(), QStringLiteral("NETSCAPE"));
  ASSERT_EQ(unknown->Blocks().size(), 1u);
  EXPECT_EQ(unknown->Blocks()[0]->Data(), Hex("01 05 00"));
}

TEST(GIFDamagedInput, TruncatedAtEveryByte)
{
  TGIFImage source;
  TGIFSubImage* frame = AddFrame(source, 37, 23, 16, {}, true);
  for (size_t i = 0; i < frame->DataSize(); ++i)
    frame->Data()[i] = static_cast<uint8_t>((i * 7 + i / 37) % 16);
  frame->Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(frame));
  auto gce = std::make_unique<TGIFGraphicControlExtension>(frame);
  gce->SetDelay(5);
  frame->Extensions().Add(std::move(gce));
  AddFrame(source, 5, 5, 2, Bytes(25, 1));
  const Bytes whole = SaveBytes(source);

  for (size_t cut = 0; cut < whole.size(); ++cut) {
    TGIFImage image;
    const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    const LoadResult result = Load(image, part);
    if (!result.error.empty()) {
      EXPECT_EQ(result.position, 0) << "cut at " << cut;
    }
    for (int f = 0; f < image.Images().GetCount(); ++f) {
      const TGIFSubImage* frame = image.Images()[f];
      if (!frame->GetEmpty()) {
        EXPECT_EQ(frame->DataSize(), static_cast<size_t>(frame->Width()) * frame->Height());
      }
    }
  }
}

TEST(GIFDamagedInput, CutInsideTheDataKeepsTheDecodedRows)
{
  TGIFImage source;
  Bytes pixels(200 * 100);
  std::mt19937 random(5);
  for (auto& p : pixels)
    p = static_cast<uint8_t>(1 + random() % 15);
  AddFrame(source, 200, 100, 16, pixels);
  const Bytes whole = SaveBytes(source);
  const Bytes half(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));

  TGIFImage image;
  const LoadResult result = Load(image, half);
  ASSERT_EQ(result.error, "");
  EXPECT_TRUE(result.warnings.contains(QString::fromLatin1(GIFMessages::sOutOfData)));
  ASSERT_EQ(result.frames, 1);
  const Bytes back = FramePixels(*image.Images()[0]);
  // About half the pixels come back; the rest keep the fill value 0.
  const auto decoded = std::find(back.begin(), back.end(), 0) - back.begin();
  EXPECT_GT(decoded, 5000);
  EXPECT_TRUE(std::equal(back.begin(), back.begin() + decoded, pixels.begin()));
  EXPECT_TRUE(std::all_of(back.begin() + decoded, back.end(), [](uint8_t p) { return p == 0; }));
}

TEST(GIFDamagedInput, EarlyEndCodeKeepsFillAndNextFrameReads)
{
  // Frame 1: transparent index 2, data holds only clear and end code.
  // Frame 2: a plain 4x4 frame of pixel 3.
  const Bytes gce = Hex("21 F9 04 01 00 00 02 00");
  const Bytes bytes = Header() + gce + Descriptor(4, 4) + CodeData(2, {{4, 3}, {5, 3}}) +
                      Descriptor(4, 4) + CodeData(2, {{4, 3}, {1, 3}, {5, 3}}) + PlainFrame() + Trailer;
  TGIFImage image;
  const LoadResult result = Load(image, bytes);
  ASSERT_EQ(result.error, "");
  ASSERT_EQ(result.frames, 3);
  EXPECT_EQ(FramePixels(*image.Images()[0]), Bytes(16, 2));
  EXPECT_EQ(FramePixels(*image.Images()[1]), Bytes(1, 1) + Bytes(15, 0));
  EXPECT_EQ(FramePixels(*image.Images()[2]), Bytes(16, 3));
}

TEST(GIFDamagedInput, SignatureVariants)
{
  const Bytes body = PlainFrame() + Trailer;
  for (const char* signature : {"GIF89a", "gif87a", "GIF90z"}) {
    TGIFImage image;
    EXPECT_EQ(Load(image, Header(4, 4, signature) + body).error, "") << signature;
  }
  TGIFImage prefixed;
  EXPECT_EQ(Load(prefixed, Bytes{1, 2, 3, 4} + Header() + body).error, "");
  EXPECT_EQ(prefixed.Images().GetCount(), 1);
  // A load that fails sets the stream back to where it started.
  TGIFImage bad;
  const LoadResult result = Load(bad, Bytes{9, 9} + Bytes(20, 'x'), 2);
  EXPECT_EQ(result.error, GIFMessages::sBadSignature);
  EXPECT_EQ(result.position, 2);
}

TEST(GIFDamagedInput, RandomMutationsNeverCrash)
{
  TGIFImage source;
  AddFrame(source, 31, 17, 8, Bytes(31 * 17, 3), true);
  TGIFSubImage* second = AddFrame(source, 16, 16, 256, {});
  for (size_t i = 0; i < second->DataSize(); ++i)
    second->Data()[i] = static_cast<uint8_t>(i * 13);
  second->Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(second));
  auto comment = std::make_unique<TGIFCommentExtension>(second);
  comment->Text() << QStringLiteral("comment");
  second->Extensions().Add(std::move(comment));
  const Bytes whole = SaveBytes(source);

  std::mt19937 random(42);
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes = whole;
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < changes; ++i)
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    if (random() % 4 == 0)
      bytes.resize(random() % bytes.size());
    TGIFImage image;
    Load(image, bytes); // GIFException or success; anything else fails the test
  }
}

} // namespace

namespace {

// Pixels coded as an LZW coder codes them (strings of the table, a clear
// code when the table is full), with the widths a decoder expects: wide
// enough for the entry the next code may define.
std::vector<std::pair<int, int>> Coded(int codeSize, const Bytes& pixels)
{
  const int clear = 1 << codeSize;
  std::map<std::pair<int, int>, int> table;
  int width = codeSize + 1, next = clear + 2, running = clear + 2;
  std::vector<std::pair<int, int>> codes;
  const auto put = [&](int code) {
    codes.emplace_back(code, width);
    if (code == clear) {
      table.clear();
      width = codeSize + 1;
      next = running = clear + 2;
      return;
    }
    if (running < 4097 && ++running > (1 << width) && width < 12)
      ++width;
  };
  put(clear);
  int prefix = pixels[0];
  for (size_t i = 1; i < pixels.size(); ++i) {
    const auto found = table.find({prefix, pixels[i]});
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    put(prefix);
    if (next < 4096) {
      table[{prefix, pixels[i]}] = next++;
    } else {
      put(clear);
    }
    prefix = pixels[i];
  }
  put(prefix);
  codes.emplace_back(clear + 1, width);
  return codes;
}

// What giflib reads of the file, frame by frame; empty when it refuses it.
std::vector<Bytes> GiflibFrames(const Bytes& file)
{
  GiflibFile peer(file);
  std::vector<Bytes> frames;
  if (!peer.gif || peer.slurpError != 0)
    return frames;
  for (int i = 0; i < peer.gif->ImageCount; ++i) {
    const SavedImage& image = peer.gif->SavedImages[i];
    frames.emplace_back(image.RasterBits,
                        image.RasterBits + static_cast<size_t>(image.ImageDesc.Width) * image.ImageDesc.Height);
  }
  return frames;
}

} // namespace

TEST(GIFDamagedInput, EveryLZWCodeSizeTheCodesHoldDecodesAndTheOthersKeepTheFrameFilled)
{
  // Codes are at most 12 bits wide: code sizes 1 to 11 decode, whatever the
  // table's size; 0 and 12 on are damaged data, and that frame alone keeps
  // its fill (the second frame's transparent index) while the others load.
  const Bytes transparentTwo = Hex("21 F9 04 01 00 00 02 00");
  for (int codeSize : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 255}) {
    for (int damagedFrame : {0, 1}) {
      SCOPED_TRACE("code size " + std::to_string(codeSize) + " in frame " + std::to_string(damagedFrame + 1));
      const bool decodes = codeSize >= 1 && codeSize <= 11;
      // Pixels of the 4-colour table (2 colours for a code size of 1), with
      // repeats the coder makes strings of.
      const int colors = codeSize == 1 ? 2 : 4;
      Bytes pixels(16 * 12);
      for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>((i * i / 7 + i / 5) % static_cast<size_t>(colors));
      const Bytes data = decodes ? CodeData(codeSize, Coded(codeSize, pixels))
                                 : Bytes{static_cast<uint8_t>(codeSize)} + Hex("04 FF FF FF FF 02 12 34 00");
      Bytes frames[3] = {PlainFrame(), transparentTwo + PlainFrame(), PlainFrame()};
      frames[damagedFrame] = (damagedFrame == 1 ? transparentTwo : Bytes{}) + Descriptor(16, 12) + data;
      const Bytes file = Header() + frames[0] + frames[1] + frames[2] + Trailer;

      TGIFImage image;
      const LoadResult result = Load(image, file);
      EXPECT_EQ(result.error, "");
      ASSERT_EQ(result.frames, 3);
      const Bytes fill(16 * 12, damagedFrame == 1 ? 2 : 0);
      for (int f = 0; f < 3; ++f) {
        const Bytes got = FramePixels(*image.Images()[f]);
        if (f != damagedFrame) {
          EXPECT_EQ(got, Bytes(16, 3)) << "frame " << f + 1;
        } else {
          EXPECT_EQ(got, decodes ? pixels : fill);
        }
      }
      EXPECT_EQ(result.warnings.contains(QString::fromLatin1(GIFMessages::sBadCodeSize)), !decodes)
          << result.warnings.join(QStringLiteral("; ")).toStdString();
      // The peer reads the same pixels, where it reads the file at all.
      const std::vector<Bytes> peer = GiflibFrames(file);
      if (!peer.empty()) {
        ASSERT_EQ(peer.size(), 3u);
        if (decodes) {
          EXPECT_EQ(peer[static_cast<size_t>(damagedFrame)], pixels);
        }
        EXPECT_EQ(peer[static_cast<size_t>(1 - damagedFrame)], Bytes(16, 3));
      }
    }
  }
}

TEST(GIFDamagedInput, AFrameWithoutDataKeepsItsFillAndTheOthersLoad)
{
  struct Case {
    const char* name;
    Bytes file;
    int frames;
    int noData;  // the frame without data
    Bytes fill;  // its pixels
  };
  const Bytes transparentTwo = Hex("21 F9 04 01 00 00 02 00");
  const Case cases[] = {
      // A frame of width 0 takes the 1 x 1 screen's size; the trailer follows its descriptor.
      {"width 0 on a 1 x 1 screen", Header(1, 1) + Descriptor(0, 1) + Trailer, 1, 0, Bytes(1, 0)},
      {"height 0 on a 1 x 1 screen", Header(1, 1) + Descriptor(1, 0) + Trailer, 1, 0, Bytes(1, 0)},
      {"before the next frame", Header() + PlainFrame() + transparentTwo + Descriptor(4, 4) + PlainFrame() + Trailer,
       3, 1, Bytes(16, 2)},
      {"before an extension", Header() + Descriptor(4, 4) + transparentTwo + PlainFrame() + Trailer, 2, 0,
       Bytes(16, 0)},
      {"before the trailer", Header() + PlainFrame() + Descriptor(4, 4) + Trailer, 2, 1, Bytes(16, 0)},
      {"at the end of the file", Header() + PlainFrame() + Descriptor(4, 4), 2, 1, Bytes(16, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGIFImage image;
    const LoadResult result = Load(image, c.file);
    EXPECT_EQ(result.error, "");
    ASSERT_EQ(result.frames, c.frames);
    EXPECT_TRUE(result.warnings.contains(QString::fromLatin1(GIFMessages::sOutOfData)))
        << result.warnings.join(QStringLiteral("; ")).toStdString();
    EXPECT_FALSE(result.warnings.contains(QString::fromLatin1(GIFMessages::sBadTrailer)));
    for (int f = 0; f < c.frames; ++f)
      EXPECT_EQ(FramePixels(*image.Images()[f]), f == c.noData ? c.fill : Bytes(16, 3)) << "frame " << f + 1;
  }
}

namespace {

Bytes Placed(int left, int top, int width, int height)
{
  const auto le = [](int v) { return Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; };
  return Bytes{0x2C} + le(left) + le(top) + le(width) + le(height) + Bytes{0};
}

} // namespace

TEST(GIFDamagedInput, EveryFrameAndScreenALoadEndsWithIsWithinThePictureBound)
{
  // Frames get their size declared, from the screen when they declare a
  // width or height of 0, and a frame placed past the screen grows it: each
  // way, what the image holds afterwards is a picture the bound allows.
  const Bytes data = CodeData(2, Literals(2, Bytes(40, 1)));
  struct Case {
    const char* name;
    Bytes file;
    bool refused;
  };
  const Case cases[] = {
      {"declared within", Header(1, 1) + Placed(0, 0, 8000, 8000) + data + Trailer, false},
      {"declared past", Header(1, 1) + Placed(0, 0, 14560, 14560) + data + Trailer, true},
      {"width 0 on a large screen", Header(8000, 8000) + Placed(0, 0, 0, 5) + data + Trailer, false},
      {"height 0 on a small screen", Header(1, 1) + Placed(0, 0, 0, 65535) + data + Trailer, false},
      // 37120 x 0 on a screen 14856 high: 551 megapixels from a declared 0.
      {"height 0 taking a tall screen's height", Header(1, 14856) + Placed(0, 0, 37120, 0) + data + Trailer, true},
      // Frames of no size, each placed past the screen the last one grew:
      // a few bytes building a screen and a frame of hundreds of megapixels.
      {"screen grown by frames of no size",
       Header(1, 1) + Placed(37119, 14855, 0, 0) + data + Placed(37120, 1, 0, 0) + data + Placed(0, 0, 0, 0) + data +
           Trailer,
       true},
      {"screen grown within", Header(2, 2) + Placed(1000, 1000, 0, 0) + data + Placed(0, 0, 0, 0) + data + Trailer,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGIFImage image;
    const LoadResult result = Load(image, c.file);
    if (c.refused) {
      EXPECT_EQ(result.error.rfind(GIFMessages::sImageTooLarge, 0), 0u) << result.error;
    } else {
      EXPECT_EQ(result.error, "");
    }
    EXPECT_TRUE(image.Width() == 0 || image.Height() == 0 || PictureFits(image.Width(), image.Height(), 24))
        << image.Width() << " x " << image.Height();
    for (int f = 0; f < image.Images().GetCount(); ++f) {
      const TGIFSubImage& frame = *image.Images()[f];
      EXPECT_TRUE(frame.GetEmpty() || PictureFits(frame.Width(), frame.Height(), 24))
          << "frame " << f + 1 << ": " << frame.Width() << " x " << frame.Height();
    }
  }

  // A frame taking the screen's size past 65535 makes the screen as wide
  // as it can be, never a wrapped-round narrow one.
  TGIFImage wide;
  const LoadResult result = Load(wide, Header(1000, 1) + Placed(65000, 0, 0, 0) + data + Trailer);
  EXPECT_EQ(result.error, "");
  ASSERT_EQ(result.frames, 1);
  EXPECT_EQ(wide.Images()[0]->Width(), 65000);
  EXPECT_EQ(wide.Width(), 65535);
}

TEST(GIFDamagedInput, AFrameFarPastItsScreenIsRefusedOrLoadsInBoundedMemory)
{
  // A 1 x 1 screen and a few bytes of data: past the limit of a 24-bit
  // picture the frame is refused before any pixel memory is taken; within
  // it, the load takes memory only for the rows the data reaches.
  struct Case {
    int width, height;
    bool refused;
  };
  for (const Case c : {Case{14560, 14560, true}, Case{65535, 4100, true}, Case{9000, 9000, false},
                       Case{65535, 1, false}, Case{1, 65535, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    constexpr size_t MB = size_t{1} << 20;
    TGIFImage image;
    const AllocationMeter meter;
    const LoadResult result =
        Load(image, Header(1, 1) + Descriptor(c.width, c.height) + CodeData(2, Literals(2, Bytes(40, 1))) + Trailer);
    EXPECT_LT(meter.PeakBytes(), 2 * MB);
    if (c.refused) {
      EXPECT_EQ(result.error, std::string(GIFMessages::sImageTooLarge) + " (" + std::to_string(c.width) + " x " +
                                  std::to_string(c.height) + ")");
      EXPECT_EQ(result.frames, 0);
    } else {
      EXPECT_EQ(result.error, "");
      ASSERT_EQ(result.frames, 1);
      EXPECT_LT(image.Images()[0]->StoredSize(), 2 * MB);
    }
  }
}

namespace {

// Three 16 x 12 frames of the 4-colour table, each with a control block
// (the second transparent on index 2) and its own pixels.
struct TThreeFrames {
  Bytes pixels[3];
  Bytes controls[3];
  Bytes data[3];
  Bytes File() const
  {
    Bytes file = Header(16, 12);
    for (int f = 0; f < 3; ++f)
      file = file + controls[f] + Descriptor(16, 12) + data[f];
    return file + Trailer;
  }
};

TThreeFrames ThreeFrames()
{
  TThreeFrames t;
  for (int f = 0; f < 3; ++f) {
    t.pixels[f] = Bytes(16 * 12);
    for (size_t i = 0; i < t.pixels[f].size(); ++i)
      t.pixels[f][i] = static_cast<uint8_t>((i * (f + 3) / 5 + i / 16) % 4);
    t.controls[f] = f == 1 ? Hex("21 F9 04 01 0A 00 02 00") : Hex("21 F9 04 00 0A 00 00 00");
    t.data[f] = CodeData(2, Coded(2, t.pixels[f]));
  }
  return t;
}

} // namespace

TEST(GIFDamagedInput, AControlBlockOfAnotherSizeIsReadByItsSizeAndEveryFrameLoadsAsGiflibReadsIt)
{
  // The block is read by its stated size and the sub-blocks after it, as
  // giflib reads it; it says nothing (giflib gives no record of it either),
  // with a warning, and every frame loads with giflib's pixels.
  const auto block = [](int size) {
    Bytes out{0x21, 0xF9, static_cast<uint8_t>(size)};
    for (int i = 0; i < size; ++i)
      out.push_back(static_cast<uint8_t>(i == 0 ? 0x09 : 0x31 + i));
    return out + Bytes{0};
  };
  const TThreeFrames plain = ThreeFrames();
  for (const int size : {0, 2, 5, 11, 255}) {
    for (int damaged = 0; damaged < 3; ++damaged) {
      SCOPED_TRACE("block size " + std::to_string(size) + " before frame " + std::to_string(damaged + 1));
      TThreeFrames t = plain;
      t.controls[damaged] = block(size);
      const Bytes file = t.File();
      TGIFImage image;
      const LoadResult result = Load(image, file);
      EXPECT_EQ(result.error, "");
      ASSERT_EQ(result.frames, 3);
      EXPECT_TRUE(result.warnings.contains(QString::fromLatin1(GIFMessages::sBadControlBlockSize)))
          << result.warnings.join(QStringLiteral("; ")).toStdString();
      const std::vector<Bytes> peer = GiflibFrames(file);
      ASSERT_EQ(peer.size(), 3u);
      for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(FramePixels(*image.Images()[f]), peer[static_cast<size_t>(f)]) << "frame " << f + 1;
        EXPECT_EQ(FramePixels(*image.Images()[f]), t.pixels[f]) << "frame " << f + 1;
      }
      // The others keep their records; the block written back is a record of 4.
      EXPECT_EQ(image.Images()[1]->Transparent(), damaged != 1);
      TMemoryStream saved;
      image.SaveToStream(saved);
      const std::vector<Bytes> again = GiflibFrames(saved.Bytes());
      ASSERT_EQ(again.size(), 3u);
    }
  }

  // A record of 4 bytes whose size byte or terminator is damaged, so that
  // read by its size it runs into bytes that begin no block (giflib gives
  // up on such a file): read as written, every frame loads, with the warning.
  for (const char* record : {"21 F9 2C 01 0A 00 02 00", "21 F9 FF 01 0A 00 02 00", "21 F9 04 01 0A 00 02 2C"}) {
    SCOPED_TRACE(record);
    TThreeFrames t = plain;
    t.controls[1] = Hex(record);
    TGIFImage image;
    const LoadResult result = Load(image, t.File());
    EXPECT_EQ(result.error, "");
    ASSERT_EQ(result.frames, 3);
    EXPECT_TRUE(result.warnings.contains(QString::fromLatin1(GIFMessages::sBadControlBlockSize)));
    for (int f = 0; f < 3; ++f)
      EXPECT_EQ(FramePixels(*image.Images()[f]), t.pixels[f]) << "frame " << f + 1;
    EXPECT_TRUE(image.Images()[1]->Transparent());
  }

  // A looping block whose label became the control block's: both frames
  // of the file load, as giflib reads them.
  const QByteArray original = ReadFileBytes(QString::fromStdString(TestDataPath("gif/animated.gif")));
  Bytes file(original.begin(), original.end());
  ASSERT_EQ(file[26], 0xFF);
  file[26] = 0xF9;
  TGIFImage image;
  const LoadResult result = Load(image, file);
  EXPECT_EQ(result.error, "");
  const std::vector<Bytes> peer = GiflibFrames(file);
  ASSERT_EQ(peer.size(), 2u);
  ASSERT_EQ(result.frames, 2);
  for (int f = 0; f < 2; ++f)
    EXPECT_EQ(FramePixels(*image.Images()[f]), peer[static_cast<size_t>(f)]) << "frame " << f + 1;
}

TEST(GIFDamagedInput, ACodeSizeByteThatLooksLikeABlockIsDamageAndEveryOtherFrameLoadsAsGiflibReadsIt)
{
  // A code-size byte of 0x21, 0x2C or 0x3B with the frame's data after it
  // is a damaged code size, not the next block or the trailer: that frame
  // keeps its fill, with the warning, and every other frame loads with the
  // pixels giflib reads for it from the undamaged file (and, from the
  // damaged one, for the frames before it: giflib stops there).
  const TThreeFrames plain = ThreeFrames();
  const std::vector<Bytes> reference = GiflibFrames(plain.File());
  ASSERT_EQ(reference.size(), 3u);
  for (const uint8_t byte : {0x21, 0x2C, 0x3B}) {
    for (int damaged = 0; damaged < 3; ++damaged) {
      SCOPED_TRACE("code size " + std::to_string(byte) + " in frame " + std::to_string(damaged + 1));
      TThreeFrames t = plain;
      t.data[damaged][0] = byte;
      const Bytes file = t.File();
      TGIFImage image;
      const LoadResult result = Load(image, file);
      EXPECT_EQ(result.error, "");
      ASSERT_EQ(result.frames, 3);
      EXPECT_TRUE(result.warnings.contains(QString::fromLatin1(GIFMessages::sBadCodeSize)))
          << result.warnings.join(QStringLiteral("; ")).toStdString();
      const std::vector<Bytes> before = GiflibFrames(file);
      for (int f = 0; f < 3; ++f) {
        const Bytes got = FramePixels(*image.Images()[f]);
        if (f == damaged) {
          EXPECT_EQ(got, Bytes(16 * 12, f == 1 ? 2 : 0));
          continue;
        }
        EXPECT_EQ(got, reference[static_cast<size_t>(f)]) << "frame " << f + 1;
        if (static_cast<size_t>(f) < before.size()) {
          EXPECT_EQ(got, before[static_cast<size_t>(f)]) << "frame " << f + 1;
        }
      }
    }
  }

  // The same in the test animation's second frame: its first frame loads.
  const QByteArray original = ReadFileBytes(QString::fromStdString(TestDataPath("gif/animated.gif")));
  const Bytes undamaged(original.begin(), original.end());
  const std::vector<Bytes> peer = GiflibFrames(undamaged);
  ASSERT_EQ(peer.size(), 2u);
  for (const uint8_t byte : {0x21, 0x2C, 0x3B}) {
    SCOPED_TRACE("code size " + std::to_string(byte) + " in the animation's second frame");
    // The second frame's descriptor, its local table of 2 colours, then the code size.
    const Bytes second = Hex("2C 0200 0100 0400 0500 C0");
    const auto at = std::search(undamaged.begin(), undamaged.end(), second.begin(), second.end());
    ASSERT_NE(at, undamaged.end());
    const size_t codeSize = static_cast<size_t>(at - undamaged.begin()) + second.size() + 6;
    Bytes file = undamaged;
    ASSERT_EQ(file[codeSize], 0x02);
    file[codeSize] = byte;
    TGIFImage image;
    const LoadResult result = Load(image, file);
    EXPECT_EQ(result.error, "");
    ASSERT_EQ(result.frames, 2);
    EXPECT_EQ(FramePixels(*image.Images()[0]), peer[0]);
    EXPECT_TRUE(result.warnings.contains(QString::fromLatin1(GIFMessages::sBadCodeSize)));
  }
}
