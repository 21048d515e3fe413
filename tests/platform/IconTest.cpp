/*
 * Checks how icons are parsed, chosen among several images and drawn, mostly with ICO files built
 * in memory. BitmapImage, SolidImage and PngImage make single images, MakeIco joins them under a
 * directory, LoadGraphic reads the bytes, and DrawOnColour paints the icon on a plain background
 * so that transparency shows as a colour. The last two tests start from a fixture file, which the
 * final one damages at random.
 */
#include "platform/Icon.h"

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "tests/common/TestSupport.h"
#include "tests/common/GraphicTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

// Low byte first, as ICO and BMP fields are stored.
void Put16(std::vector<uint8_t>& d, int v)
{
  d.push_back(static_cast<uint8_t>(v));
  d.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& d, int64_t v)
{
  Put16(d, static_cast<int>(v & 0xFFFF));
  Put16(d, static_cast<int>((v >> 16) & 0xFFFF));
}

// One image with what its directory entry says about it; bytes holds either a headed bitmap or a
// whole PNG file.
struct IconImage {
  int width, height;
  int colourCount; // the directory's byte: 0 for more than 256 colours
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> MakeIco(const std::vector<IconImage>& images)
{
  std::vector<uint8_t> d;
  Put16(d, 0);
  // Type 1 marks an icon; 2 would be a cursor, which the loader must refuse.
  Put16(d, 1);
  Put16(d, static_cast<int>(images.size()));
  // Image data follows the 6-byte header and 16 bytes per entry: with two images the first begins
  // at 6 + 32 = 38.
  size_t offset = 6 + 16 * images.size();
  for (const IconImage& im : images) {
    // A size of 256 is stored as 0, which is how the format writes it in one byte.
    d.push_back(static_cast<uint8_t>(im.width & 0xFF));
    d.push_back(static_cast<uint8_t>(im.height & 0xFF));
    d.push_back(static_cast<uint8_t>(im.colourCount));
    d.push_back(0);
    Put16(d, 1);
    // Each entry says 32 bits, the 4-bit images included, so entries of one size differ in colours
    // by the colourCount byte alone.
    Put16(d, 32);
    Put32(d, static_cast<int64_t>(im.bytes.size()));
    Put32(d, static_cast<int64_t>(offset));
    offset += im.bytes.size();
  }
  // The data must follow in the order of the entries, because the offsets above were added up in
  // that order.
  for (const IconImage& im : images)
    d.insert(d.end(), im.bytes.begin(), im.bytes.end());
  return d;
}

// A 4-bit bitmap image: palette index per pixel and mask bit per pixel.
IconImage BitmapImage(int w, int h, const std::vector<TColor>& palette, const std::function<int(int, int)>& index,
                      const std::function<bool(int, int)>& masked, int colourCount = 16)
{
  std::vector<uint8_t> d;
  Put32(d, 40);
  Put32(d, w);
  // The header counts colour rows and mask rows together, so a 32-pixel image says 64.
  Put32(d, 2 * h);
  Put16(d, 1);
  Put16(d, 4);
  // Six zero fields end the header. Zero colours used means the full palette of the depth, 16
  // entries here.
  for (int i = 0; i < 6; ++i)
    Put32(d, 0);
  // All 16 entries are written, in blue, green, red order, or the pixel rows would begin too
  // early; unused ones are black.
  for (int i = 0; i < 16; ++i) {
    const TColor c = i < static_cast<int>(palette.size()) ? palette[i] : clBlack;
    d.push_back(GetBValue(c));
    d.push_back(GetGValue(c));
    d.push_back(GetRValue(c));
    d.push_back(0);
  }
  // Rows are padded to 4 bytes: width 32 takes 16 bytes of colour and 4 of mask, width 48 takes 24
  // and 8.
  const int xorStride = ((w * 4 + 31) / 32) * 4, andStride = ((w + 31) / 32) * 4;
  // Rows are stored bottom up, in both parts.
  for (int y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> row(static_cast<size_t>(xorStride), 0);
    // Two pixels share a byte, the left one in the high half: indexes 1 and 2 at x = 0 and 1 give
    // 0x12.
    for (int x = 0; x < w; ++x)
      row[x / 2] |= static_cast<uint8_t>(x % 2 ? index(x, y) : index(x, y) << 4);
    d.insert(d.end(), row.begin(), row.end());
  }
  for (int y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> row(static_cast<size_t>(andStride), 0);
    // A set bit means transparent, the leftmost pixel being the top bit: x = 10 sets 0x20 in byte
    // 1.
    for (int x = 0; x < w; ++x)
      if (masked(x, y))
        row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    d.insert(d.end(), row.begin(), row.end());
  }
  return {w, h, colourCount, d};
}

IconImage SolidImage(int size, TColor colour, int colourCount)
{
  return BitmapImage(size, size, {colour}, [](int, int) { return 0; }, [](int, int) { return false; }, colourCount);
}

IconImage PngImage(const QImage& image)
{
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {image.width(), image.height(), 0, std::vector<uint8_t>(png.begin(), png.end())};
}

std::unique_ptr<TBitmap> DrawOnColour(const TIcon& icon, TColor background)
{
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(icon.Width(), icon.Height());
  for (int y = 0; y < bmp->Height(); ++y)
    for (int x = 0; x < bmp->Width(); ++x) {
      // The step of 3 and the blue, green, red order rely on a new TBitmap having 24 bits per
      // pixel.
      uint8_t* p = bmp->ScanLine(y) + 3 * x;
      p[0] = GetBValue(background);
      p[1] = GetGValue(background);
      p[2] = GetRValue(background);
    }
  icon.DrawOn(*bmp, Rect(0, 0, icon.Width(), icon.Height()));
  return bmp;
}

} // namespace

TEST(Icon, BitmapImageDrawsThroughItsMask)
{
  // Red left half, green right half; the top-left 8x8 is transparent
  // (black under the mask), and pixel (30,30) is white under the mask, which
  // inverts the background as the screen draws it.
  const IconImage image = BitmapImage(
      32, 32, {clBlack, clRed, clLime, clWhite},
      [](int x, int y) { return x == 30 && y == 30 ? 3 : x < 8 && y < 8 ? 0 : x < 16 ? 1 : 2; },
      [](int x, int y) { return (x < 8 && y < 8) || (x == 30 && y == 30); });
  auto icon = LoadGraphic<TIcon>(MakeIco({image}));
  ASSERT_EQ(icon->Width(), 32);
  ASSERT_EQ(icon->Height(), 32);
  auto bmp = DrawOnColour(*icon, clBlue);
  EXPECT_EQ(bmp->PixelColor(2, 2), clBlue);
  EXPECT_EQ(bmp->PixelColor(10, 2), clRed);
  EXPECT_EQ(bmp->PixelColor(2, 20), clRed);
  EXPECT_EQ(bmp->PixelColor(20, 20), clLime);
  EXPECT_EQ(bmp->PixelColor(30, 30), clYellow); // blue inverted
  // ToImage gives the mask as alpha: 0 where masked.
  EXPECT_EQ(qAlpha(icon->ToImage().pixel(2, 2)), 0);
  EXPECT_EQ(icon->ToImage().pixel(20, 20), qRgb(0, 255, 0));
}

TEST(Icon, PngImageBlendsWithItsAlpha)
{
  QImage png(32, 32, QImage::Format_ARGB32);
  // Three fields: opaque red on the left, fully clear at the top right, half-clear green at the
  // bottom right.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      png.setPixel(x, y, x < 16 ? qRgba(255, 0, 0, 255) : y < 16 ? qRgba(0, 0, 0, 0) : qRgba(0, 255, 0, 128));
  auto icon = LoadGraphic<TIcon>(MakeIco({PngImage(png)}));
  ASSERT_EQ(icon->Width(), 32);
  auto bmp = DrawOnColour(*icon, clBlue);
  EXPECT_EQ(bmp->PixelColor(5, 5), clRed);
  EXPECT_EQ(bmp->PixelColor(25, 5), clBlue);
  // Alpha 128 keeps 128 of the green and leaves 255 - 128 = 127 of the blue.
  EXPECT_EQ(bmp->PixelColor(25, 25), RGB(0, 128, 127));
}

TEST(Icon, ChoosesTheImageNearestThirtyTwoWithTheMostColours)
{
  struct Case {
    const char* what;
    std::vector<IconImage> images;
    int wantSize;
    TColor wantColour;
  };
  QImage big(256, 256, QImage::Format_ARGB32);
  big.fill(qRgb(255, 0, 255));
  // Distance is counted from 32: 16 and 48 are both 16 away, 256 is 224 away. A colour count of 0
  // ranks above 16.
  const Case cases[] = {
      {"sizes ascending", {SolidImage(16, clRed, 16), SolidImage(32, clLime, 16), SolidImage(48, clBlue, 0)}, 32, clLime},
      {"smaller beats larger at the same distance", {SolidImage(48, clRed, 0), SolidImage(16, clLime, 0)}, 16, clLime},
      {"a 256 PNG is too far", {PngImage(big), SolidImage(48, clBlue, 0)}, 48, clBlue},
      {"more colours win at the same size", {SolidImage(32, clRed, 16), SolidImage(32, clLime, 0)}, 32, clLime},
      {"fewer colours never replace more", {SolidImage(32, clRed, 0), SolidImage(32, clLime, 16)}, 32, clRed},
      {"only one image", {SolidImage(48, clBlue, 16)}, 48, clBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto icon = LoadGraphic<TIcon>(MakeIco(c.images));
    EXPECT_EQ(icon->Width(), c.wantSize);
    EXPECT_EQ(icon->Height(), c.wantSize);
    // Each image has one colour of its own, so the middle pixel tells which one was chosen.
    EXPECT_EQ(DrawOnColour(*icon, clWhite)->PixelColor(c.wantSize / 2, c.wantSize / 2), c.wantColour);
  }
}

TEST(Icon, FixtureFromAnIconWriterLoadsItsThirtyTwoPixelImage)
{
  auto icon = std::make_unique<TIcon>();
  icon->LoadFromFile(QString::fromStdString(TestDataPath("frames/multi.ico")));
  ASSERT_EQ(icon->Width(), 32);
  ASSERT_EQ(icon->Height(), 32);
  auto bmp = DrawOnColour(*icon, clWhite);
  EXPECT_EQ(bmp->PixelColor(16, 16), clRed);
  EXPECT_EQ(bmp->PixelColor(3, 16), clWhite); // the transparent field
  EXPECT_EQ(GetBValue(bmp->PixelColor(16, 0)), 255);
  // An icon's size comes from its data and cannot be set.
  EXPECT_THROW(icon->SetWidth(16), EInvalidGraphicOperation);
}

TEST(Icon, RefusesBadDataAndNeverReadsOutside)
{
  QFile file(QString::fromStdString(TestDataPath("frames/multi.ico")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray raw = file.readAll();
  const std::vector<uint8_t> good(raw.begin(), raw.end());
  EXPECT_THROW(LoadGraphic<TIcon>({}), EInvalidGraphic);
  EXPECT_THROW(LoadGraphic<TIcon>({0, 0, 2, 0, 1, 0}), EInvalidGraphic); // a cursor directory
  // A fixed seed repeats the same damage on each run, so a failing round can be found again.
  std::mt19937 random(3);
  // Even rounds cut the file short. Of the odd ones, rounds 1, 5, 9 and so on change six bytes
  // within the first 120, where the directory lies, and the others change bytes anywhere.
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes = good;
    if (round % 2 == 0)
      bytes.resize(random() % bytes.size());
    else
      for (int k = 0; k < 6; ++k)
        bytes[random() % (round % 4 == 1 ? 120 : bytes.size())] = static_cast<uint8_t>(random());
    // Damaged data may still load; it is then drawn so that its pixels are read too.
    // EInvalidGraphic is the one exception accepted, and another kind fails the test.
    try {
      auto icon = LoadGraphic<TIcon>(bytes);
      DrawOnColour(*icon, clWhite);
    } catch (const EInvalidGraphic&) {
    }
  }
}
