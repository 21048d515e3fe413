/*
 * Saves small known pictures through the BMP, JPEG, PNG and GIF frame writers and checks the
 * files, partly by reading bytes at fixed header offsets and partly by loading them back. Each
 * test gets its own folder and a fresh options object, changes the options that matter and calls a
 * writer. The tests also watch what a writer leaves behind: the cursor must be the default again
 * and the source bitmap must not stay transparent, even after a failure. The GIF writers also
 * change the global GIF defaults, which the tests read after the call.
 */
#include "output/FrameWriters.h"

#include "app/MainFormState.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "gif/GIFSubImage.h"
#include "platform/Bitmap.h"
#include "platform/Edition.h"
#include "platform/ui/Screen.h"
#include "tests/common/GraphicTestSupport.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FrameWritersTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    SetEdition(Edition::Russian);
    // The folder carries the running test's name, so tests do not meet each other's files. It is
    // emptied first because files of an earlier run could make a failed write look like a good
    // one.
    dir = TestTempDir() + "/frames-" +
          QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }
  // Some tests switch to English, so the edition is put back even when an ASSERT ends the test
  // early.
  void TearDown() override { SetEdition(Edition::Russian); }
  QString Path(const QString& name) const { return dir + "/" + name; }

  // Left half red, right half blue, a green bottom-left pixel.
  static std::unique_ptr<TBitmap> Picture(int w, int h, TPixelFormat format = pf24bit)
  {
    // The picture is painted as 24-bit whatever format was asked for, because the loop writes
    // three bytes per pixel. The conversion to the wanted format has to come last.
    auto bmp = BlankBitmap(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = bmp->ScanLine(y) + 3 * x;
        // The bytes are in blue, green, red order. An odd width gives the extra column to blue:
        // with w = 9 the columns 0 to 3 are red and 4 to 8 blue.
        p[0] = x < w / 2 ? 0 : 255;
        p[1] = 0;
        p[2] = x < w / 2 ? 255 : 0;
      }
    uint8_t* corner = bmp->ScanLine(h - 1);
    corner[0] = 0;
    corner[1] = 255;
    corner[2] = 0;
    bmp->SetPixelFormat(format);
    return bmp;
  }

  // The first luminance quantiser value of a JPEG file.
  static int FirstDqtValue(const QByteArray& jpeg)
  {
    // FF DB starts a quantisation table: two marker bytes, two length bytes and one byte for
    // precision and table number, so the first value is at offset 5. A file without the marker
    // gives -1, which matches no expected value.
    const int at = jpeg.indexOf(QByteArray::fromHex("FFDB"));
    return at < 0 ? -1 : static_cast<uint8_t>(jpeg[at + 5]);
  }

  TMainFormState options;
  QString dir;
};

TEST_F(FrameWritersTest, PngDefaultsWriteRgbWithAWhiteTransparentColour)
{
  auto bmp = Picture(20, 10);
  SaveFramePNG(options, Path("a.png"), *bmp);
  const QByteArray png = ReadFileBytes(Path("a.png"));
  // The offsets follow from the PNG layout: 8 signature bytes and a 4-byte length put the chunk
  // type at 12 and its data at 16. Width and height take 8 bytes and the bit depth one, so the
  // colour type is byte 25 and the interlace flag byte 28.
  ASSERT_EQ(png.mid(12, 4), "IHDR");
  EXPECT_EQ(png[25], 2); // colour type: RGB
  EXPECT_EQ(png[28], 0); // no interlace
  const int trns = png.indexOf("tRNS");
  ASSERT_GT(trns, 0);
  // The chunk's length is in the four bytes before its name. For an RGB image it is 6, two bytes
  // for each channel, so white at 8 bits is 00FF three times.
  EXPECT_EQ(png.mid(trns - 4, 4), QByteArray::fromHex("00000006"));
  EXPECT_EQ(png.mid(trns + 4, 6), QByteArray::fromHex("00FF00FF00FF"));
  EXPECT_EQ(Screen->Cursor(), crDefault);

  options.FPngInterlaced = true;
  // Red in TColor order, with the red value in the low byte. The file stores red first, hence 00FF
  // followed by zeros.
  options.FPngTransparentColor = 0x0000FF;
  SaveFramePNG(options, Path("b.png"), *bmp);
  const QByteArray b = ReadFileBytes(Path("b.png"));
  EXPECT_EQ(b[28], 1);
  EXPECT_EQ(b.mid(b.indexOf("tRNS") + 4, 6), QByteArray::fromHex("00FF00000000"));
}

TEST_F(FrameWritersTest, JpegQualityAppliesUpTo700Pixels)
{
  options.FJpegQuality = 50;
  struct Case {
    int w, h;
    Edition edition;
    int dqt;
  };
  // At quality 50 the standard table is used unscaled, and its first value is 16. In the Russian
  // edition a side of 701 pixels gives 3, a finer table, although the option still says 50; 700
  // itself is within the limit, and either side counts. The English edition applies the option at
  // 701 as well.
  for (const Case& c : {Case{700, 500, Edition::Russian, 16}, Case{701, 10, Edition::Russian, 3},
                        Case{10, 701, Edition::Russian, 3}, Case{701, 10, Edition::English, 16}}) {
    SCOPED_TRACE(c.w * 10000 + c.h);
    SetEdition(c.edition);
    auto bmp = Picture(c.w, c.h);
    SaveFrameJPG(options, Path("a.jpg"), *bmp);
    EXPECT_EQ(FirstDqtValue(ReadFileBytes(Path("a.jpg"))), c.dqt);
    EXPECT_EQ(Screen->Cursor(), crDefault);
  }
}

TEST_F(FrameWritersTest, BmpTakesTheChosenPixelFormat)
{
  auto bmp = Picture(9, 5);
  struct Case {
    TPixelFormat format;
    int bits, colours;
  };
  // The 15-bit format is stored with 16 bits per pixel, and formats above 8 bits have no colour
  // table, so their colour count is 0.
  for (const Case& c : {Case{pf1bit, 1, 2}, Case{pf4bit, 4, 16}, Case{pf8bit, 8, 256}, Case{pf15bit, 16, 0},
                        Case{pf24bit, 24, 0}, Case{pf32bit, 32, 0}}) {
    SCOPED_TRACE(c.bits);
    options.FBmpPixelFormat = c.format;
    SaveFrameBMP(options, Path("a.bmp"), *bmp);
    const QByteArray file = ReadFileBytes(Path("a.bmp"));
    ASSERT_EQ(file.left(2), "BM");
    // Fixed places in a BMP file: the bit count is at byte 28, the compression at 30 and the
    // offset of the pixels at 10.
    EXPECT_EQ(static_cast<uint8_t>(file[28]), c.bits);
    EXPECT_EQ(static_cast<uint8_t>(file[30]), 0); // BI_RGB
    uint32_t offBits = 0;
    std::memcpy(&offBits, file.constData() + 10, 4);
    // The pixels follow the 14-byte file header, the 40-byte info header and four bytes per table
    // entry. For 8 bits that is 54 + 1024 = 1078. A shortened table would give a smaller offset.
    EXPECT_EQ(offBits, 14u + 40u + 4u * c.colours);
    TBitmap back;
    back.LoadFromFile(Path("a.bmp"));
    // Pure red and blue survive every format that has them (black and white has not).
    const TColor red = c.format == pf1bit ? clBlack : bmp->PixelColor(0, 0);
    const TColor blue = c.format == pf1bit ? clBlack : bmp->PixelColor(8, 0);
    EXPECT_EQ(back.PixelColor(0, 0), red);
    EXPECT_EQ(back.PixelColor(8, 0), blue);
  }
  // The writer must convert a copy. The loop also relies on this, since it passes the same bitmap
  // for each format and takes the expected colours from it.
  EXPECT_EQ(bmp->PixelFormat(), pf24bit);
}

TEST_F(FrameWritersTest, ExportGifMarksTheBottomLeftColourAndSetsTheDefaults)
{
  auto bmp = Picture(12, 6);
  options.FSaveGifTransparent = true;
  options.FSaveGifReduction = rmQuantizeWindows;
  options.FSaveGifBits = 6;
  options.FSaveGifDither = dmFloydSteinberg;
  options.FSaveGifCompression = gcRLE;
  ExportFrameGIF(options, Path("a.gif"), *bmp);
  EXPECT_FALSE(bmp->Transparent());
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // The export sets the library's global defaults from the options, and they stay set after the
  // call.
  EXPECT_EQ(GIFImageDefaultColorReduction, rmQuantizeWindows);
  EXPECT_EQ(GIFImageDefaultColorReductionBits, 6);
  EXPECT_EQ(GIFImageDefaultDitherMode, dmFloydSteinberg);
  EXPECT_EQ(GIFImageDefaultCompression, gcRLE);

  TGIFImage gif;
  gif.LoadFromFile(Path("a.gif"));
  ASSERT_EQ(gif.Images().GetCount(), 1);
  TGIFSubImage* frame = gif.Images()[0];
  ASSERT_NE(frame->GraphicControlExtension(), nullptr);
  EXPECT_TRUE(frame->GraphicControlExtension()->GetTransparent());
  // Row 5 is the bottom row of the 6-pixel-high picture, so (0, 5) is the green corner. Its
  // neighbour is red and must have another index, or the red half would turn transparent too.
  EXPECT_EQ(frame->GetPixel(0, 5), frame->GraphicControlExtension()->GetTransparentColorIndex());
  EXPECT_NE(frame->GetPixel(1, 5), frame->GetPixel(0, 5));

  options.FSaveGifTransparent = false;
  ExportFrameGIF(options, Path("b.gif"), *bmp);
  TGIFImage plain;
  plain.LoadFromFile(Path("b.gif"));
  const auto* gce = plain.Images()[0]->GraphicControlExtension();
  // A file without transparency may lack the control extension altogether or carry one with the
  // flag off; both are accepted.
  EXPECT_TRUE(!gce || !gce->GetTransparent());
}

TEST_F(FrameWritersTest, AnEightBitSourceKeepsItsPalette)
{
  auto bmp = Picture(8, 4, pf8bit);
  std::vector<TRGBQuad> table(256, TRGBQuad{});
  table[0] = {10, 20, 30, 0};
  table[1] = {200, 100, 50, 0};
  table[2] = {1, 2, 3, 0};
  bmp->SetColorTable(table);
  // The pixels use just the entries 0 to 2, whose colours were chosen by hand.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      bmp->ScanLine(y)[x] = static_cast<uint8_t>((x + y) % 3);
  // Monochrome reduction at 3 bits would change these colours if it were applied. The exact match
  // of each pixel below shows that an 8-bit source goes into the GIF with the palette it has.
  options.FSaveGifBits = 3;
  options.FSaveGifReduction = rmMonochrome;
  ExportFrameGIF(options, Path("a.gif"), *bmp);
  TGIFImage gif;
  gif.LoadFromFile(Path("a.gif"));
  TBitmap back;
  back.Assign(&gif);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(back.PixelColor(x, y), bmp->PixelColor(x, y)) << x << "," << y;
}

TEST_F(FrameWritersTest, SaveFrameGifKeepsACallersTransparencyAndEndsNotTransparent)
{
  auto bmp = Picture(10, 4);
  bmp->SetTransparent(true);
  bmp->SetTransparentColor(0xFF0000); // the blue half
  // With the option off the writer adds no transparency of its own, yet the one the caller set on
  // the bitmap must still reach the file. The bitmap's flag is cleared by the save all the same.
  options.FFrameGifTransparent = false;
  SaveFrameGIF(options, Path("a.gif"), *bmp);
  EXPECT_FALSE(bmp->Transparent());
  TGIFImage gif;
  gif.LoadFromFile(Path("a.gif"));
  TGIFSubImage* frame = gif.Images()[0];
  ASSERT_NE(frame->GraphicControlExtension(), nullptr);
  EXPECT_TRUE(frame->GraphicControlExtension()->GetTransparent());
  EXPECT_EQ(frame->GetPixel(9, 0), frame->GraphicControlExtension()->GetTransparentColorIndex());
  EXPECT_EQ(GIFImageDefaultColorReduction, rmQuantize);
  EXPECT_EQ(GIFImageDefaultColorReductionBits, 8);

  // The save above has cleared the bitmap's flag, so this time the transparent colour must come
  // from the options. Pixel (0, 0) lies in the red half.
  options.FFrameGifTransparent = true;
  options.FFrameGifTransparentColor = 0x0000FF; // the red half
  SaveFrameGIF(options, Path("b.gif"), *bmp);
  EXPECT_FALSE(bmp->Transparent());
  TGIFImage red;
  red.LoadFromFile(Path("b.gif"));
  frame = red.Images()[0];
  EXPECT_EQ(frame->GetPixel(0, 0), frame->GraphicControlExtension()->GetTransparentColorIndex());
}

TEST_F(FrameWritersTest, AFolderThatCannotBeWrittenRaisesTheCreateError)
{
  auto bmp = Picture(6, 3);
  // A folder path that is a file cannot be written even by root; a folder
  // without write rights is tried too where that holds.
  WriteFileBytes(Path("file"), "x");
  QStringList targets{Path("file/a")};
  // Root may write to a folder whatever its mode, so the locked folder is a useful target just for
  // other users.
  if (::geteuid() != 0) {
    QDir().mkpath(Path("locked"));
    ::chmod(QFile::encodeName(Path("locked")).constData(), 0555);
    targets << Path("locked/a");
  }
  for (const QString& target : targets) {
    SCOPED_TRACE(target.toStdString());
    using Writer = void (*)(const TMainFormState&, const QString&, TBitmap&);
    // The writers share one signature, so each can be called through the same pointer type with
    // the same target.
    for (Writer write : {Writer(SaveFrameBMP), Writer(SaveFrameJPG), Writer(SaveFramePNG), Writer(SaveFrameGIF),
                         Writer(ExportFrameGIF)}) {
      // Both GIF options are on so that the check of the bitmap's flag means something: a writer
      // that marks the bitmap transparent has to undo that when the file cannot be created, just
      // as it has to restore the cursor.
      options.FSaveGifTransparent = true;
      options.FFrameGifTransparent = true;
      EXPECT_THROW(write(options, target, *bmp), EFCreateError);
      EXPECT_EQ(Screen->Cursor(), crDefault);
      EXPECT_FALSE(bmp->Transparent());
    }
  }
  ::chmod(QFile::encodeName(Path("locked")).constData(), 0755);
}

} // namespace
