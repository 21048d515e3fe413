// The AVI reader: files from our writer read back exactly, hand-made files
// for the formats and faults the writer never makes.
#include "output/AviToBitmap.h"
#include "output/AviWriter.h"

#include "platform/AviContainer.h"
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "platform/DibSection.h"
#include "platform/Edition.h"
#include "platform/Streams.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "tests/common/GraphicTestSupport.h"
#include "tests/common/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Builds the bytes of a BITMAPINFOHEADER followed by its colour table, four bytes an entry. Fields
// not set here stay zero, the image size among them. A negative h keeps its sign bits through the
// cast, which is how a top-down picture is declared.
std::vector<uint8_t> InfoHeader(int w, int h, int bits, uint32_t compression, int colours = 0)
{
  std::vector<uint8_t> f(40 + 4 * colours, 0);
  auto put32 = [&](int at, uint32_t v) { std::memcpy(f.data() + at, &v, 4); };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(w));
  put32(8, static_cast<uint32_t>(h));
  f[12] = 1;
  f[14] = static_cast<uint8_t>(bits);
  put32(16, compression);
  put32(32, static_cast<uint32_t>(colours));
  // Each channel grows at its own pace, so swapped channels show up in a test. Entry 9 is blue 9,
  // green 18, red 27. Above 85 colours 3i would no longer fit its byte.
  for (int i = 0; i < colours; ++i) { // entry i: blue i, green 2i, red 3i
    f[40 + 4 * i] = static_cast<uint8_t>(i);
    f[41 + 4 * i] = static_cast<uint8_t>(2 * i);
    f[42 + 4 * i] = static_cast<uint8_t>(3 * i);
  }
  return f;
}

// Gives each test a folder of its own, named after the test, and two ways to fill it: through the
// real writer or chunk by chunk through the container.
class AviReaderTest : public ::testing::Test {
public:
  void SetUp() override
  {
    // The messages are compared as Russian text, so the edition has to be fixed before a test
    // runs.
    SetEdition(Edition::Russian);
    dir = TestTempDir() + "/avir-" +
          QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier run may have left files here; they must not stand in for the ones this test
    // writes.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }
  QString Path(const QString& name) const { return dir + "/" + name; }

  // Takes the stream format from the first frame, so the frames must share its size and pixel
  // format. The checks are EXPECT because ASSERT returns without a value, which a function
  // returning QString cannot do.
  QString WriteWithWriter(const QString& name, const std::vector<const TBitmap*>& frames, int period)
  {
    const QString path = Path(name);
    TAviWriter* w = AviWriterCreate(path, period);
    AVICOMPRESSOPTIONS none;
    EXPECT_EQ(AviWriterSetCompression(w, frames.front(), &none), 0);
    for (const TBitmap* f : frames)
      EXPECT_EQ(AviWriterAddFrame(w, f), 0);
    EXPECT_EQ(AviWriterClose(w), 0);
    return path;
  }

  // One video stream of the given format and chunks, written by our container.
  QString WriteHandMade(const QString& name, std::vector<uint8_t> format,
                        const std::vector<std::vector<uint8_t>>& chunks, uint32_t type = MakeFourCC('v', 'i', 'd', 's'),
                        uint32_t handler = 0)
  {
    // The header gets no frame rectangle, which EmptyFrameRectangleTakesTheFormatSize depends on.
    // Scale 40 over rate 1000 is 25 frames a second. Format and chunks go in unchecked, so a
    // caller can pair a header with data that does not fit it.
    const QString path = Path(name);
    TFileStream file(path, fmCreate);
    AviContainer avi(file);
    AVISTREAMHEADER h;
    h.fccType = type;
    h.fccHandler = handler;
    h.dwScale = 40;
    h.dwRate = 1000;
    const int s = avi.AddStream(h);
    avi.SetFormat(s, std::move(format));
    for (const auto& c : chunks)
      EXPECT_TRUE(avi.WriteChunk(s, c.data(), static_cast<uint32_t>(c.size()), 1, AVIIF_KEYFRAME));
    EXPECT_TRUE(avi.Finish());
    return path;
  }

  // Opens the file's video stream; the boxes shown are in script.
  bool OpenVideo(TAviToBitmap& reader, const QString& path) { return reader.Open(path) && reader.OpenVideoStream(); }

  // Records the boxes shown during a test and supplies queued answers. Tests that expect no
  // message check that its log is empty.
  DialogScript script;
  QString dir;
};

// Fills bytes rather than pixels, row padding included, so it suits any format; in pf8bit the
// bytes are palette indexes. Values wrap at 256: byte 40 of row 1 is 280 + 13 = 293, stored as 37.
std::unique_ptr<TBitmap> Patterned(int w, int h, TPixelFormat format)
{
  auto bmp = BlankBitmap(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < bmp->BytesPerLine(); ++x)
      bmp->ScanLine(y)[x] = static_cast<uint8_t>(x * 7 + y * 13);
  return bmp;
}

// Compares colours by pixel, so padding bytes do not count. Sizes are asserted first to keep the
// coordinates in range. A failed ASSERT leaves this helper only; the calling test goes on.
void ExpectSamePixels(const TBitmap& expected, const TBitmap& actual)
{
  ASSERT_EQ(actual.Width(), expected.Width());
  ASSERT_EQ(actual.Height(), expected.Height());
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      ASSERT_EQ(actual.PixelColor(x, y), expected.PixelColor(x, y)) << x << "," << y;
}

TEST_F(AviReaderTest, TrueColourFramesReadBackPixelForPixel)
{
  // 33 pixels take 99 bytes, which a DIB pads to 100, so a reader that ignored the padding would
  // skew the picture.
  auto a = Patterned(33, 17, pf24bit), b = Patterned(33, 17, pf24bit);
  // Byte 7 is the green of pixel 2. It was 49 + 65 = 114, so this single change tells b from a and
  // proves which frame was read.
  b->ScanLine(5)[7] = 0xEE;
  const QString path = WriteWithWriter("rgb.avi", {a.get(), b.get()}, 40);
  TAviToBitmap reader;
  ASSERT_TRUE(reader.Open(path));
  AVIFILEINFO info;
  ASSERT_TRUE(reader.ReadFileInfo(info));
  EXPECT_EQ(info.dwRate / info.dwScale, 25u);
  EXPECT_EQ(info.dwWidth, 33u);
  EXPECT_EQ(info.dwStreams, 1u);
  PAVISTREAM stream;
  ASSERT_TRUE(reader.GetStream(stream, 0));
  // Stream 1 does not exist. Either a refusal or a stream with another index passes; only success
  // with index 1 fails.
  EXPECT_FALSE(reader.GetStream(stream, 1) && stream.Index == 1);
  AVISTREAMINFO si;
  ASSERT_TRUE(reader.ReadStreamInfo(stream, si));
  EXPECT_EQ(si.fccType, streamtypeVIDEO);
  EXPECT_EQ(si.dwLength, 2u);
  EXPECT_EQ(si.rcFrame.right, 33);
  EXPECT_EQ(si.rcFrame.bottom, 17);
  uint8_t format[40];
  ASSERT_TRUE(reader.ReadVideoFormat(stream, format));
  // Byte 14 is the low byte of the header's bit count.
  EXPECT_EQ(format[14], 24);
  reader.ReleaseStream(stream);
  ASSERT_TRUE(reader.OpenVideoStream());
  auto target = BlankBitmap(33, 17, pf24bit);
  // The later frame is read first, into the same target, so reading must work in any order and
  // frame 0 must fully replace what frame 1 left.
  ASSERT_TRUE(reader.GetFrame(1, target.get()));
  ExpectSamePixels(*b, *target);
  ASSERT_TRUE(reader.GetFrame(0, target.get()));
  ExpectSamePixels(*a, *target);
  // One past the last frame is a plain false without a box, as the empty log below confirms.
  EXPECT_FALSE(reader.GetFrame(2, target.get()));
  EXPECT_TRUE(script.Log().empty());
}

TEST_F(AviReaderTest, PaletteFramesShowTheirPaletteColours)
{
  auto frame = Patterned(30, 20, pf8bit);
  std::vector<TRGBQuad> table(256);
  // The three channels follow different curves, so a mixed-up order is caught: entry 200 is blue
  // 200, green 55, red 100.
  for (int i = 0; i < 256; ++i)
    table[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), 0};
  frame->SetColorTable(table);
  TAviToBitmap reader;
  ASSERT_TRUE(OpenVideo(reader, WriteWithWriter("pal.avi", {frame.get()}, 100)));
  auto target = BlankBitmap(30, 20, pf24bit);
  ASSERT_TRUE(reader.GetFrame(0, target.get()));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const TRGBQuad& q = table[frame->ScanLine(y)[x]];
      const uint8_t* p = target->ScanLine(y) + 3 * x;
      ASSERT_EQ(p[0], q.rgbBlue);
      ASSERT_EQ(p[1], q.rgbGreen);
      ASSERT_EQ(p[2], q.rgbRed);
    }
}

TEST_F(AviReaderTest, HandMadeRle8FrameDecodesRunsLiteralsLineEndsAndDelta)
{
  // 6 x 3, bottom-up: row 0 (bottom) a run of 3 x index 5 then a literal 1,2,3;
  // end of line; row 1 a run of 2 x index 7, then a delta of 2 right and 1 up,
  // then a run of 2 x index 9 on row 2 from x 4; end of picture.
  const std::vector<uint8_t> rle = {3, 5, 0, 3, 1, 2, 3, 0, 0, 0, 2, 7, 0, 2, 2, 1, 2, 9, 0, 1};
  // Compression 1 is BI_RLE8. In the data the literal run has three bytes, so a zero pads it to an
  // even length before the end-of-line pair.
  const QString path = WriteHandMade("rle.avi", InfoHeader(6, 3, 8, 1, 16), {rle});
  TAviToBitmap reader;
  ASSERT_TRUE(OpenVideo(reader, path));
  auto target = BlankBitmap(6, 3, pf24bit);
  ASSERT_TRUE(reader.GetFrame(0, target.get()));
  // Pixels jumped over by the delta or cut off by an end of line are expected as index 0, which is
  // black in this table.
  const int expected[3][6] = {{0, 0, 0, 0, 9, 9}, {7, 7, 0, 0, 0, 0}, {5, 5, 5, 1, 2, 3}}; // top-down
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) {
      const int i = expected[y][x];
      const uint8_t* p = target->ScanLine(y) + 3 * x;
      EXPECT_EQ(p[0], i) << x << "," << y;
      EXPECT_EQ(p[1], 2 * i);
      EXPECT_EQ(p[2], 3 * i);
    }
}

TEST_F(AviReaderTest, TargetsOfOtherSizesAreScaledAndAnEmptyOneIsLeftAlone)
{
  auto frame = BlankBitmap(100, 50, pf24bit);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x)
      frame->ScanLine(y)[3 * x + 2] = x < 50 ? 255 : 0; // red left half
  TAviToBitmap reader;
  ASSERT_TRUE(OpenVideo(reader, WriteWithWriter("scale.avi", {frame.get()}, 40)));
  auto empty = BlankBitmap(0, 0, pf24bit);
  // A target without pixels counts as success, not as an error.
  EXPECT_TRUE(reader.GetFrame(0, empty.get()));
  auto small = BlankBitmap(50, 25, pf24bit);
  ASSERT_TRUE(reader.GetFrame(0, small.get()));
  // Half size maps x 5 to about source x 10 and x 45 to about 90. Both lie far from the colour
  // edge, so the result does not hang on how the scaler blends.
  EXPECT_EQ(small->ScanLine(10)[3 * 5 + 2], 255);
  EXPECT_EQ(small->ScanLine(10)[3 * 45 + 2], 0);
}

TEST_F(AviReaderTest, BadInputGivesItsMessage)
{
  // opens tells at which stage the fault must surface: false when opening the video fails, true
  // when only GetFrame does. make gets the fixture so that it can write into the test's folder.
  struct Case {
    const char* name;
    std::function<QString(AviReaderTest&)> make;
    bool opens;
    const char* message;
  };
  // Compression 3 is BI_BITFIELDS, here without masks. The huge picture would need 60000 x 60000 x
  // 3 bytes, about 10.8 billion, more than 32 bits can count.
  const std::vector<Case> cases = {
      {"bitfields",
       [](AviReaderTest& t) { return t.WriteHandMade("bf.avi", InfoHeader(4, 4, 32, 3), {std::vector<uint8_t>(64)}); },
       true, "Неподдерживаемый DIB формат"},
      {"unknown fourcc",
       [](AviReaderTest& t) {
         return t.WriteHandMade("xx.avi", InfoHeader(4, 4, 24, MakeFourCC('Q', 'Z', 'Q', 'Z')),
                                {std::vector<uint8_t>(9)});
       },
       true, "Неподдерживаемый DIB формат"},
      {"huge", [](AviReaderTest& t) { return t.WriteHandMade("huge.avi", InfoHeader(60000, 60000, 24, 0), {{1}}); },
       true, "Не достаточно памяти."},
      {"missing", [](AviReaderTest& t) { return t.Path("none.avi"); }, false, "Не удаётся открыть AVI файл"},
      {"no video",
       [](AviReaderTest& t) {
         return t.WriteHandMade("auds.avi", std::vector<uint8_t>(16), {{1, 2}}, MakeFourCC('a', 'u', 'd', 's'));
       },
       false, "Отсутсвует видео поток."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A script for each case keeps the logs apart, so a box from one case cannot satisfy the next.
    DialogScript boxes;
    boxes.Queue(DialogAnswer::Button(IDOK));
    const QString path = c.make(*this);
    TAviToBitmap reader;
    const bool opened = OpenVideo(reader, path);
    EXPECT_EQ(opened, c.opens);
    if (opened) {
      auto target = BlankBitmap(4, 4, pf24bit);
      EXPECT_FALSE(reader.GetFrame(0, target.get()));
    }
    // Has to be ASSERT: back() on an empty log is undefined.
    ASSERT_FALSE(boxes.Log().empty());
    EXPECT_EQ(boxes.Log().back().Text, QString::fromUtf8(c.message));
  }
}

TEST_F(AviReaderTest, EmptyFrameRectangleTakesTheFormatSize)
{
  // Height -5 marks a top-down picture. A row of 7 pixels is 21 bytes padded to 24, hence 5 x 24
  // bytes of data. The rectangle must report the height without its sign.
  const QString path = WriteHandMade("rect.avi", InfoHeader(7, -5, 24, 0), {std::vector<uint8_t>(5 * 24)});
  TAviToBitmap reader;
  ASSERT_TRUE(reader.Open(path));
  PAVISTREAM s;
  ASSERT_TRUE(reader.GetStream(s, 0));
  AVISTREAMINFO info;
  ASSERT_TRUE(reader.ReadStreamInfo(s, info));
  EXPECT_EQ(info.rcFrame.right, 7);
  EXPECT_EQ(info.rcFrame.bottom, 5);
}

TEST_F(AviReaderTest, AFailedFrameLeavesTheNextOneWorking)
{
  // The second chunk is too short for a 4 x 2 24-bit picture.
  const QString path =
      WriteHandMade("short.avi", InfoHeader(4, 2, 24, 0), {std::vector<uint8_t>(24, 9), std::vector<uint8_t>(5)});
  TAviToBitmap reader;
  ASSERT_TRUE(OpenVideo(reader, path));
  auto target = BlankBitmap(4, 2, pf24bit);
  // Marks the first byte of the top row and the last of the bottom row, so drawing that began at
  // either end would be noticed.
  target->ScanLine(0)[0] = 55;
  target->ScanLine(1)[11] = 77;
  script.Queue(DialogAnswer::Button(IDOK));
  EXPECT_FALSE(reader.GetFrame(1, target.get()));
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Не удаётся загрузить отдельные кадры");
  // The picture the target held is still there, not a part-drawn one.
  EXPECT_EQ(target->ScanLine(0)[0], 55);
  EXPECT_EQ(target->ScanLine(1)[11], 77);
  // No answer is queued for this call: after the failure frame 0 must load without a box, and its
  // bytes of 9 must replace both marks.
  EXPECT_TRUE(reader.GetFrame(0, target.get()));
  EXPECT_EQ(target->ScanLine(0)[0], 9);
  EXPECT_EQ(target->ScanLine(1)[11], 9);
}

TEST_F(AviReaderTest, TruncatedFilesNeverCrash)
{
  auto frame = Patterned(16, 8, pf24bit);
  const QByteArray whole = ReadFileBytes(WriteWithWriter("whole.avi", {frame.get(), frame.get()}, 40));
  // Starts with an empty file. A step of 37 is one more than a multiple of 4, so the cuts fall at
  // every alignment within the four-byte fields.
  for (int cut = 0; cut < whole.size(); cut += 37) {
    const QString path = Path(QString("cut%1.avi").arg(cut));
    WriteFileBytes(path, whole.left(cut));
    DialogScript boxes;
    // A broken file may show several boxes or none, so spare answers are queued and the unused
    // ones discarded at the end of the pass.
    for (int i = 0; i < 4; ++i)
      boxes.Queue(DialogAnswer::Button(IDOK));
    TAviToBitmap reader;
    if (OpenVideo(reader, path)) {
      auto target = BlankBitmap(16, 8, pf24bit);
      // The results are ignored on purpose: a cut file may or may not give a picture, and only
      // getting through matters.
      reader.GetFrame(0, target.get());
      reader.GetFrame(1, target.get());
    }
    boxes.DiscardAnswers();
  }
}

// The compressed fixtures (tests/data/avi, made by make_avi_fixtures.sh):
// three 64 x 48 frames of four flat quadrants whose colours turn one place
// clockwise from frame to frame; MPEG-4 frames 1 and 2 are predicted ones.
TEST_F(AviReaderTest, CompressedFixturesDecodeAtTheirSizeWithinTheCodecsLoss)
{
  const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}; // as R, G, B
  for (const char* name : {"avi/mjpg.avi", "avi/mpeg4.avi"}) {
    SCOPED_TRACE(name);
    TAviToBitmap reader;
    ASSERT_TRUE(reader.Open(QString::fromStdString(TestDataPath(name))));
    PAVISTREAM stream;
    ASSERT_TRUE(reader.GetStream(stream, 0));
    AVISTREAMINFO info;
    ASSERT_TRUE(reader.ReadStreamInfo(stream, info));
    EXPECT_EQ(info.rcFrame.right, 64);
    EXPECT_EQ(info.rcFrame.bottom, 48);
    EXPECT_EQ(info.dwLength, 3u);
    ASSERT_TRUE(reader.OpenVideoStream());
    auto target = BlankBitmap(64, 48, pf24bit);
    // Backwards and forwards, so predicted frames are decoded from their key frame.
    for (int frame : {2, 0, 1, 2}) {
      ASSERT_TRUE(reader.GetFrame(frame, target.get())) << frame;
      // Quadrant centres, clockwise from the top left.
      const int points[4][2] = {{16, 12}, {48, 12}, {48, 36}, {16, 36}};
      for (int q = 0; q < 4; ++q) {
        // Frame 1, quadrant 3 gives (1 + 3) % 4 = 0, red.
        const uint32_t rgb = colours[(frame + q) % 4];
        const uint8_t* p = target->ScanLine(points[q][1]) + 3 * points[q][0];
        // Rows hold blue, green, red while the constants have red on top, so p[2] is matched with
        // the high byte. The margin of 12 allows for lossy coding: a full 255 may come back as
        // 243.
        EXPECT_NEAR(p[2], (rgb >> 16) & 0xFF, 12) << frame << " quadrant " << q;
        EXPECT_NEAR(p[1], (rgb >> 8) & 0xFF, 12) << frame << " quadrant " << q;
        EXPECT_NEAR(p[0], rgb & 0xFF, 12) << frame << " quadrant " << q;
      }
    }
  }
  EXPECT_TRUE(script.Log().empty());
}

} // namespace
