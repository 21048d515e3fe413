/*
 * Loads damaged JPEG and PNG data and checks that TJPEGImage and TPNGObject raise the right
 * exception and keep the picture they had. The helpers start from a good fixture and cut it short
 * or change bytes at a known marker or chunk. A BadCase pairs a name with such a helper, and the
 * two parameterized suites run one load per case. The tests at the end cover missing files,
 * earlier pictures surviving a failed load, and the wording of messages.
 */
#include "platform/Exceptions.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"
#include "tests/platform/CodecFixtures.h"
#include "tests/common/GraphicTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace CodecFixtures;

namespace {

std::vector<uint8_t> Text() { return {'h', 'e', 'l', 'l', 'o', ',', ' ', 'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e', '\n'}; }

// JPEG damage.

std::vector<uint8_t> JpegHeaderOnly()
{
  // 0xDA starts the scan. Cutting right after that segment keeps all headers intact but no
  // compressed picture data.
  const std::vector<uint8_t> jpeg = Fixture("gradient.jpg");
  return Truncated(jpeg, JpegSegmentEnd(jpeg, 0xDA));
}

std::vector<uint8_t> JpegHeaderThenEnd()
{
  std::vector<uint8_t> jpeg = JpegHeaderOnly();
  // FF D9 is the end marker, so this stream is properly closed and yet has no picture data.
  jpeg.push_back(0xFF);
  jpeg.push_back(0xD9);
  return jpeg;
}

// Passes change the offset of the frame header's marker. From there, precision is at +4, height at
// +5 and +6, width at +7 and +8, and the component count at +9. Numbers are big-endian, so FF DC
// means 65500.
std::vector<uint8_t> JpegWithSof(const std::function<void(std::vector<uint8_t>&, size_t)>& change)
{
  std::vector<uint8_t> jpeg = Fixture("gradient.jpg");
  size_t sof = 0;
  JpegSegmentEnd(jpeg, 0xC0, &sof);
  change(jpeg, sof);
  return jpeg;
}

// PNG damage.

std::vector<uint8_t> PngWithChunk(const char* type, const std::function<void(std::vector<uint8_t>&, size_t data)>& change,
                                  bool fixCrc)
{
  std::vector<uint8_t> png = Fixture("rgb8_trns.png");
  const PngChunk c = FindChunk(PngChunks(png), type);
  // A chunk begins with four bytes of length and four of type, so its data starts at offset + 8.
  change(png, c.offset + 8);
  // With a stale checksum the decoder can reject the chunk for that alone. Recomputing it lets the
  // changed content itself be put to the test.
  if (fixCrc)
    FixChunkCrc(png, c);
  return png;
}

std::vector<uint8_t> PngWithoutPalette()
{
  std::vector<uint8_t> png = Fixture("pal1.png");
  const PngChunk c = FindChunk(PngChunks(png), "PLTE");
  // Length, type and checksum add 12 bytes to the data, so the whole chunk goes and the next one
  // follows directly.
  png.erase(png.begin() + static_cast<ptrdiff_t>(c.offset), png.begin() + static_cast<ptrdiff_t>(c.offset + 12 + c.length));
  return png;
}

// Holds a function rather than the bytes, so a fixture is read when its test runs and not while
// tests are being registered. The name becomes part of the test's name, so it must be unique in
// its suite and use only letters and digits.
struct BadCase {
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;
};

// GoogleTest finds this by argument type and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

} // namespace

class BadJpeg : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadJpeg, RaisesInvalidGraphic)
{
  TJPEGImage jpeg;
  EXPECT_THROW(LoadBytes(jpeg, GetParam().bytes()), EInvalidGraphic);
  EXPECT_TRUE(jpeg.Empty()) << "a failed load leaves the picture as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadJpeg,
    ::testing::Values(
        BadCase{"ZeroLength", [] { return std::vector<uint8_t>(); }},
        BadCase{"Text", Text},
        BadCase{"PngFile", [] { return Fixture("rgb8_trns.png"); }},
        BadCase{"StartMarkerOnly", [] { return Truncated(Fixture("gradient.jpg"), 2); }},
        BadCase{"CutInsideHeader", [] { return Truncated(Fixture("gradient.jpg"), 100); }},
        BadCase{"CutInsideFrameHeader",
                [] {
                  const std::vector<uint8_t> jpeg = Fixture("gradient.jpg");
                  size_t sof = 0;
                  JpegSegmentEnd(jpeg, 0xC0, &sof);
                  // Six bytes are the marker, the length, the precision and the first half of the
                  // height, so the cut falls inside a number.
                  return Truncated(jpeg, sof + 6);
                }},
        BadCase{"HeaderOnly", JpegHeaderOnly},
        BadCase{"HeaderThenEnd", JpegHeaderThenEnd},
        BadCase{"ZeroWidth", [] { return JpegWithSof([](auto& b, size_t at) { b[at + 7] = b[at + 8] = 0; }); }},
        BadCase{"HugeSize",
                [] { return JpegWithSof([](auto& b, size_t at) { b[at + 5] = b[at + 7] = 0xFF; b[at + 6] = b[at + 8] = 0xDC; }); }},
        BadCase{"NoComponents", [] { return JpegWithSof([](auto& b, size_t at) { b[at + 9] = 0; }); }},
        BadCase{"BadPrecision", [] { return JpegWithSof([](auto& b, size_t at) { b[at + 4] = 3; }); }}),
    [](const auto& info) { return std::string(info.param.name); });

class BadPng : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPng, RaisesInvalidGraphic)
{
  TPNGObject png;
  EXPECT_THROW(LoadBytes(png, GetParam().bytes()), EInvalidGraphic);
  EXPECT_TRUE(png.Empty()) << "a failed load leaves the picture as it was";
}

// A PNG opens with 8 signature bytes, then an IHDR chunk of 25: 13 of data and 12 around them. A
// cut at 20 therefore keeps the width but not the height, and one at 33 keeps the header alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPng,
    ::testing::Values(
        BadCase{"ZeroLength", [] { return std::vector<uint8_t>(); }},
        BadCase{"Text", Text},
        BadCase{"JpegFile", [] { return Fixture("grey.jpg"); }},
        BadCase{"SignatureOnly", [] { return Truncated(Fixture("rgb8_trns.png"), 8); }},
        BadCase{"CutInsideHeader", [] { return Truncated(Fixture("rgb8_trns.png"), 20); }},
        BadCase{"HeaderOnly", [] { return Truncated(Fixture("rgb8_trns.png"), 8 + 25); }},
        BadCase{"CutInsideImageData",
                [] {
                  const std::vector<uint8_t> png = Fixture("rgb8_trns.png");
                  const PngChunk idat = FindChunk(PngChunks(png), "IDAT");
                  // Keeps the chunk's length and type and half its data, so the stated length
                  // promises more than follows.
                  return Truncated(png, idat.offset + 8 + idat.length / 2);
                }},
        BadCase{"BadHeaderCrc", [] { return PngWithChunk("IHDR", [](auto& b, size_t at) { b[at + 3] ^= 1; }, false); }},
        BadCase{"BadImageDataCrc", [] { return PngWithChunk("IDAT", [](auto& b, size_t at) { b[at + 5] ^= 0x10; }, false); }},
        BadCase{"CorruptImageData", [] { return PngWithChunk("IDAT", [](auto& b, size_t at) { b[at + 5] ^= 0x10; }, true); }},
        BadCase{"BadColourType", [] { return PngWithChunk("IHDR", [](auto& b, size_t at) { b[at + 9] = 5; }, true); }},
        BadCase{"ZeroWidth", [] { return PngWithChunk("IHDR", [](auto& b, size_t at) { WriteBe32(b, at, 0); }, true); }},
        BadCase{"HugeSize",
                [] {
                  // Either side fits its field, but together they ask for ten billion pixels, more
                  // than 32 bits can count.
                  return PngWithChunk("IHDR", [](auto& b, size_t at) { WriteBe32(b, at, 100000); WriteBe32(b, at + 4, 100000); }, true);
                }},
        BadCase{"PaletteMissing", PngWithoutPalette}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodecErrors, MissingFileRaisesFileOpenError)
{
  const QString missing = TestTempDir() + QStringLiteral("/no-such-picture");
  TJPEGImage jpeg;
  // A file that can't be opened has its own exception type, apart from the one for bad contents.
  EXPECT_THROW(jpeg.LoadFromFile(missing + QStringLiteral(".jpg")), EFOpenError);
  TPNGObject png;
  EXPECT_THROW(png.LoadFromFile(missing + QStringLiteral(".png")), EFOpenError);
}

TEST(CodecErrors, FailedLoadKeepsThePreviousPicture)
{
  TPNGObject png;
  LoadBytes(png, Fixture("rgba8.png"));
  EXPECT_THROW(LoadBytes(png, Text()), EInvalidGraphic);
  EXPECT_EQ(png.Width(), 11);
  EXPECT_TRUE(png.HasAlpha());
  TJPEGImage jpeg;
  LoadBytes(jpeg, Fixture("grey.jpg"));
  // Unlike plain text, this data has a valid header, so the load fails later, after the new
  // picture's size could be read. The old width must survive that too.
  EXPECT_THROW(LoadBytes(jpeg, JpegHeaderOnly()), EInvalidGraphic);
  EXPECT_EQ(jpeg.Width(), 16);
}

TEST(CodecErrors, MessageNamesTheFormat)
{
  TPNGObject png;
  try {
    LoadBytes(png, Text());
    // Reached only if the load raised nothing. An exception of an unrelated type isn't caught
    // below and fails the test as well.
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("PNG error: "))) << e.what();
  }
  TJPEGImage jpeg;
  try {
    LoadBytes(jpeg, Text());
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("JPEG error: "))) << e.what();
  }
}
