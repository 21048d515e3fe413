// Damaged and unusual files: each ends in a GIFException or loads with
// warnings, keeping what could be read; never a crash or a read outside a
// buffer (the sanitizers watch).
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "tests/gif/AllocationMeter.h"
#include "tests/gif/GIFTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        DamagedCase{"AppBlockSizeFive", Header() + Hex("21 FF 05 41 42 43 44 45 00") + PlainFrame() + Trailer,
                    GIFMessages::sBadBlockSize, nullptr, 0},
        DamagedCase{"AppBlockSizeZero", Header() + Hex("21 FF 00 00") + PlainFrame() + Trailer,
                    GIFMessages::sBadBlockSize, nullptr, 0},
        DamagedCase{"AppBlockAtTheEnd", Header() + Hex("21 FF"), GIFMessages::sOutOfData, nullptr, 0},
        DamagedCase{"ShortAppIdentifier", Header() + Hex("21 FF 0B 4E 45 54"), GIFMessages::sOutOfData, nullptr, 0},
        DamagedCase{"ShortLoopSubBlock",
                    Header() + Hex("21 FF 0B 4E 45 54 53 43 41 50 45 32 2E 30 02 01 00 00") + PlainFrame() + Trailer,
                    GIFMessages::sInvalidData, nullptr, 0},
        DamagedCase{"ShortGraphicControl", Header() + Hex("21 F9 04 01"), nullptr, GIFMessages::sOutOfData, 1},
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

TEST(GIFDamagedInput, LZWCodeSizesOutsideTheFormatAreRefusedWithTheirOwnMessage)
{
  // The format codes image data with 2 to 8 bits; 1 is read as other
  // readers read it. 0 and anything past 8 ends the load with a message
  // that names the fault, the frames before it kept.
  for (int codeSize : {0, 1, 2, 3, 5, 8, 9, 11, 12, 13, 47, 255}) {
    SCOPED_TRACE("code size " + std::to_string(codeSize));
    const bool allowed = codeSize >= 1 && codeSize <= 8;
    const int roots = std::min(4, 1 << std::min(codeSize, 8));
    Bytes pixels(16);
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<uint8_t>((i * 3) % roots);
    const Bytes data = allowed ? CodeData(codeSize, Literals(codeSize, pixels))
                               : Bytes{static_cast<uint8_t>(codeSize)} + Hex("04 FF FF FF FF 00");
    TGIFImage image;
    const LoadResult result = Load(image, Header() + PlainFrame() + Descriptor(4, 4) + data + PlainFrame() + Trailer);
    if (allowed) {
      EXPECT_EQ(result.error, "");
      ASSERT_EQ(result.frames, 3);
      EXPECT_EQ(FramePixels(*image.Images()[1]), pixels);
    } else {
      EXPECT_EQ(result.error, std::string(GIFMessages::sBadCodeSize) + " (" + std::to_string(codeSize) + ")");
      EXPECT_EQ(result.frames, 1);
      EXPECT_EQ(result.position, 0);
    }
  }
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
