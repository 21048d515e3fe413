#include "platform/Metafile.h"

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "tests/common/TestSupport.h"
#include "tests/common/GraphicTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<uint8_t> ReadFixture(const char* name)
{
  QFile file(QString::fromStdString(TestDataPath(name)));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray data = file.readAll();
  return std::vector<uint8_t>(data.begin(), data.end());
}

// Draws the picture at its size onto a white bitmap.
std::unique_ptr<TBitmap> Render(const TMetafile& metafile)
{
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(metafile.Width(), metafile.Height());
  for (int y = 0; y < bmp->Height(); ++y)
    std::fill_n(bmp->ScanLine(y), bmp->BytesPerLine(), 0xFF);
  metafile.DrawOn(*bmp, Rect(0, 0, metafile.Width(), metafile.Height()));
  if (const char* dump = std::getenv("VELTO_DUMP_DIR"))
    bmp->ToImage().save(QString::fromUtf8(dump) + "/" + (metafile.Enhanced() ? "emf" : "wmf") + ".png");
  return bmp;
}

// Little-endian record writer for hand-made metafiles.
struct Bytes {
  std::vector<uint8_t> data;
  Bytes& U16(int v)
  {
    data.push_back(static_cast<uint8_t>(v));
    data.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Bytes& U32(int64_t v)
  {
    U16(static_cast<int>(v & 0xFFFF));
    return U16(static_cast<int>((v >> 16) & 0xFFFF));
  }
  // A Windows metafile record: size in words, function, parameter words.
  Bytes& Wmf(int function, std::initializer_list<int> params)
  {
    U32(3 + static_cast<int64_t>(params.size()));
    U16(function);
    for (int p : params)
      U16(p);
    return *this;
  }
};

// A placeable Windows metafile over the box (0,0)-(1000,1000) at 1000 units
// an inch (96 x 96 pixels), whose window is that box: a red circle filling
// the top-left quarter, then a blue rectangle over everything clipped to the
// bottom-right quarter.
std::vector<uint8_t> HandMadeWmf()
{
  Bytes b;
  b.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(1000).U16(1000).U16(1000).U32(0);
  uint16_t sum = 0;
  for (size_t i = 0; i < 20; i += 2)
    sum ^= static_cast<uint16_t>(b.data[i] | (b.data[i + 1] << 8));
  b.U16(sum);
  Bytes records;
  records.Wmf(0x020B, {0, 0})                          // SetWindowOrg
      .Wmf(0x020C, {1000, 1000})                       // SetWindowExt (y, x)
      .Wmf(0x02FC, {0, 0x00FF, 0x0000, 0})             // CreateBrushIndirect: solid red
      .Wmf(0x012D, {0})                                // SelectObject
      .Wmf(0x02FA, {5, 0, 0, 0, 0})                    // CreatePenIndirect: null pen
      .Wmf(0x012D, {1})                                // SelectObject
      .Wmf(0x0418, {500, 500, 0, 0})                   // Ellipse (bottom, right, top, left)
      .Wmf(0x01F0, {0})                                // DeleteObject: the red brush
      .Wmf(0x02FC, {0, 0x0000, 0x00FF, 0})             // CreateBrushIndirect: solid blue, slot 0 again
      .Wmf(0x012D, {0})                                // SelectObject
      .Wmf(0x001E, {})                                 // SaveDC
      .Wmf(0x0416, {1000, 1000, 500, 500})             // IntersectClipRect
      .Wmf(0x041B, {1000, 1000, 0, 0})                 // Rectangle, clipped
      .Wmf(0x0127, {static_cast<int>(0xFFFF)})         // RestoreDC(-1)
      .Wmf(0x0000, {});                                // EOF
  Bytes header;
  header.U16(1).U16(9).U16(0x0300).U32(9 + static_cast<int64_t>(records.data.size()) / 2).U16(2).U32(8).U16(0);
  b.data.insert(b.data.end(), header.data.begin(), header.data.end());
  b.data.insert(b.data.end(), records.data.begin(), records.data.end());
  return b.data;
}

// An enhanced metafile whose frame is one inch square (96 x 96 pixels) on a
// reference device of 96 pixels in 25 mm, drawing a red square over device
// pixels 40..60 only: its header's bounds are that square, not the frame.
std::vector<uint8_t> HandMadeEmf()
{
  Bytes body;
  body.U32(39).U32(24).U32(1).U32(0).U32(0x0000FF).U32(0); // CreateBrushIndirect: solid red as object 1
  body.U32(37).U32(12).U32(1);                             // SelectObject 1
  body.U32(37).U32(12).U32(0x80000008);                    // SelectObject NULL_PEN
  body.U32(43).U32(24).U32(40).U32(40).U32(60).U32(60);   // Rectangle
  body.U32(14).U32(20).U32(0).U32(16).U32(20);             // EOF
  Bytes b;
  b.U32(1).U32(88);
  b.U32(40).U32(40).U32(59).U32(59);      // bounds, device pixels
  b.U32(0).U32(0).U32(2540).U32(2540);    // frame, 0.01 mm
  b.U32(0x464D4520).U32(0x10000);         // signature, version
  b.U32(88 + static_cast<int64_t>(body.data.size())).U32(6).U16(2).U16(0); // bytes, records, handles
  b.U32(0).U32(0).U32(0);                 // description, palette
  b.U32(96).U32(96).U32(25).U32(25);      // device size in pixels and in mm
  b.data.insert(b.data.end(), body.data.begin(), body.data.end());
  return b.data;
}

struct Expected {
  int x, y;
  TColor colour;
};

// Where the fixture drawing has its shapes (see tests/data/frames/README.md).
const Expected kShapes[] = {
    {50, 35, clRed},    {150, 40, clBlue},  {55, 115, clLime}, {140, 75, clBlack}, {158, 103, clRed},
    {174, 103, clBlue}, {158, 119, clBlue}, {174, 119, clRed}, {5, 5, clWhite},    {110, 15, clWhite},
    {140, 137, clWhite}, {97, 50, clWhite},
};

} // namespace

TEST(Metafile, FixturesHaveTheirHeaderSizeAndTheirShapesInPlace)
{
  for (const char* name : {"frames/shapes.emf", "frames/shapes.wmf"}) {
    SCOPED_TRACE(name);
    auto mf = LoadGraphic<TMetafile>(ReadFixture(name));
    EXPECT_EQ(mf->Enhanced(), QString::fromLatin1(name).endsWith(".emf"));
    EXPECT_EQ(mf->Width(), 192);
    EXPECT_EQ(mf->Height(), 144);
    auto bmp = Render(*mf);
    for (const Expected& e : kShapes)
      EXPECT_EQ(bmp->PixelColor(e.x, e.y), e.colour) << e.x << "," << e.y;
  }
}

TEST(Metafile, EnhancedFrameMapsOntoThePictureNotTheDrawnBounds)
{
  auto mf = LoadGraphic<TMetafile>(HandMadeEmf());
  EXPECT_EQ(mf->Width(), 96);
  EXPECT_EQ(mf->Height(), 96);
  auto bmp = Render(*mf);
  EXPECT_EQ(bmp->PixelColor(48, 48), clRed);
  EXPECT_EQ(bmp->PixelColor(10, 10), clWhite);
  EXPECT_EQ(bmp->PixelColor(70, 70), clWhite);
}

TEST(Metafile, WindowsRecordsDrawWithTheirObjectsAndClip)
{
  auto mf = LoadGraphic<TMetafile>(HandMadeWmf());
  EXPECT_EQ(mf->Width(), 96);
  EXPECT_EQ(mf->Height(), 96);
  auto bmp = Render(*mf);
  EXPECT_EQ(bmp->PixelColor(24, 24), clRed);   // circle centre
  EXPECT_EQ(bmp->PixelColor(2, 2), clWhite);   // outside the circle
  EXPECT_EQ(bmp->PixelColor(72, 72), clBlue);  // the clipped rectangle
  EXPECT_EQ(bmp->PixelColor(72, 24), clWhite); // clipped away
  EXPECT_EQ(bmp->PixelColor(24, 72), clWhite);
  // Drawn stretched, the window follows the rectangle.
  TBitmap big;
  big.SetSize(192, 192);
  mf->DrawOn(big, Rect(0, 0, 192, 192));
  EXPECT_EQ(big.PixelColor(48, 48), clRed);
  EXPECT_EQ(big.PixelColor(150, 150), clBlue);
}

TEST(Metafile, RefusesWhatIsNotAMetafile)
{
  std::vector<uint8_t> badChecksum = HandMadeWmf();
  badChecksum[20] ^= 1;
  const std::vector<uint8_t> wmf = HandMadeWmf();
  const std::vector<uint8_t> noPlaceableHeader(wmf.begin() + 22, wmf.end());
  std::vector<uint8_t> emfCutShort = HandMadeEmf();
  emfCutShort.resize(emfCutShort.size() - 10);
  const std::string text = "just some text\n";
  const std::vector<std::vector<uint8_t>> cases = {
      {}, {std::vector<uint8_t>(text.begin(), text.end())}, badChecksum, noPlaceableHeader, emfCutShort};
  for (const auto& bytes : cases)
    EXPECT_THROW(LoadGraphic<TMetafile>(bytes), EInvalidGraphic) << bytes.size();
}

TEST(Metafile, CorruptDataNeverCrashes)
{
  for (const char* name : {"frames/shapes.emf", "frames/shapes.wmf"}) {
    const std::vector<uint8_t> good = ReadFixture(name);
    std::mt19937 random(7);
    for (int round = 0; round < 120; ++round) {
      std::vector<uint8_t> bytes = good;
      if (round % 2 == 0)
        bytes.resize(random() % bytes.size());
      else
        for (int k = 0; k < 6; ++k)
          bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
      try {
        auto mf = LoadGraphic<TMetafile>(bytes);
        TBitmap bmp;
        bmp.SetSize(std::min(mf->Width(), 400), std::min(mf->Height(), 400));
        mf->DrawOn(bmp, Rect(0, 0, bmp.Width(), bmp.Height()));
      } catch (const EInvalidGraphic&) {
      }
    }
  }
}
