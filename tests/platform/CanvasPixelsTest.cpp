/*
 * Checks how a TCanvas changes stored pixels in different bitmap formats and pen modes, and how
 * text, fonts, system colours and locking behave. The format tests write pixels through the canvas
 * or straight through ScanLine, draw, and read back raw bytes, table indices or colours. Later
 * tests compare text measures and system colours with what Qt itself reports, so they don't depend
 * on one font or theme. The last ones put a canvas on a QPainter, watch when its liveness token
 * expires, and try its lock from a second thread.
 */
#include "tests/platform/CanvasTestSupport.h"

#include "platform/Exceptions.h"
#include "platform/SystemColors.h"
#include "tests/common/GraphicTestSupport.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

#include <algorithm>

#include <thread>

namespace {

// A bitmap whose pixels all differ from their neighbours.
void FillPattern(TBitmap& bmp, int w, int h, TPixelFormat format)
{
  // The pattern is written at 24 bits and only then converted, so the table formats get their
  // pixels by conversion from the same colours.
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bmp.Canvas()->SetPixel(x, y, RGB(x * 37, y * 53, (x * y * 11) & 0xFF));
  bmp.SetPixelFormat(format);
}

// Draws with whatever pen and brush the canvas holds. The shapes overlap, so a pixel may be
// changed several times in one pass. The line sets its own start with MoveTo, which makes a second
// call draw exactly the same picture.
void DrawShapes(TCanvas& c)
{
  c.Rectangle(2, 2, 12, 9);
  c.Ellipse(4, 1, 15, 14);
  c.MoveTo(0, 13);
  c.LineTo(15, 0);
  c.Polygon({{1, 1}, {14, 3}, {7, 14}});
}

} // namespace

class CanvasRasterModes : public ::testing::TestWithParam<std::tuple<TPixelFormat, TPenMode>> {};

TEST_P(CanvasRasterModes, DrawingTwiceRestoresThePicture)
{
  const auto [format, mode] = GetParam();
  TBitmap bmp;
  FillPattern(bmp, 16, 16, format);
  const std::vector<uint8_t> before = Bytes(bmp);
  TCanvas& c = *bmp.Canvas();
  c.Pen()->SetMode(mode);
  c.Pen()->SetColor(RGB(230, 200, 210)); // not index 0 in any table: XOR must show
  c.Brush()->SetColor(RGB(20, 220, 60));
  DrawShapes(c);
  // Without this check the test would also pass if nothing had been drawn at all.
  EXPECT_NE(Bytes(bmp), before);
  // The three modes undo themselves when repeated: with XOR, p ^ c ^ c is p again. A pixel hit
  // several times per pass is still hit an even number of times in two passes.
  DrawShapes(c);
  EXPECT_EQ(Bytes(bmp), before);
}

// Six formats times three modes make 18 runs.
INSTANTIATE_TEST_SUITE_P(Formats, CanvasRasterModes,
                         ::testing::Combine(::testing::Values(pf24bit, pf32bit, pf16bit, pf8bit, pf4bit, pf1bit),
                                            ::testing::Values(pmXor, pmNotXor, pmNot)));

TEST(CanvasPixels, NotModeInvertsWhatsUnderThePen)
{
  TBitmap bmp;
  MakeWhite(bmp, 3, 1);
  bmp.Canvas()->SetPixel(1, 0, RGB(10, 20, 30));
  bmp.Canvas()->Pen()->SetMode(pmNot);
  bmp.Canvas()->MoveTo(0, 0);
  bmp.Canvas()->LineTo(2, 0);
  EXPECT_EQ(bmp.PixelColor(0, 0), clBlack);
  // Inverting takes every channel from 255: 10, 20, 30 become 245, 235, 225. Pixel 2 is the line's
  // end point and stays white.
  EXPECT_EQ(bmp.PixelColor(1, 0), RGB(245, 235, 225));
  EXPECT_EQ(bmp.PixelColor(2, 0), clWhite);
}

TEST(CanvasPixels, DrawingOnEightBitsKeepsTheTableAndTakesNearestEntries)
{
  TBitmap bmp;
  bmp.SetPixelFormat(pf8bit);
  bmp.SetSize(8, 8);
  std::vector<TRGBQuad> table(256);
  for (int i = 0; i < 256; ++i)
    table[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0}; // greys
  // A TRGBQuad holds blue, green, red in that order, so 250 in third place is red.
  table[200] = {0, 0, 250, 0};                                                                 // a red
  bmp.SetColorTable(table);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      bmp.ScanLine(y)[x] = static_cast<uint8_t>(x * 8 + y);
  const std::vector<int> before = PixelIndices(bmp);

  TCanvas& c = *bmp.Canvas();
  c.Brush()->SetColor(RGB(255, 10, 10)); // nearest: the red entry
  // Grey 100 is off by one in red and in green only, closer than any other grey.
  c.Pen()->SetColor(RGB(101, 99, 100));  // nearest: grey 100
  c.Rectangle(2, 2, 6, 6);

  // Drawing must pick from the table as it stands; adding or changing an entry would recolour
  // other pixels that use it.
  EXPECT_EQ(bmp.ColorTable(), table);
  EXPECT_EQ(bmp.PixelFormat(), pf8bit);
  const std::vector<int> after = PixelIndices(bmp);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int i = y * 8 + x;
      // Right and bottom are exclusive, so the box 2 to 6 has its border on 2 and 5 and its inside
      // on 3 and 4.
      const bool border = x >= 2 && x <= 5 && y >= 2 && y <= 5 && (x == 2 || x == 5 || y == 2 || y == 5);
      const bool inside = x >= 3 && x <= 4 && y >= 3 && y <= 4;
      const int expected = border ? 100 : inside ? 200 : before[i];
      EXPECT_EQ(after[i], expected) << x << "," << y;
    }
}

TEST(CanvasPixels, FourAndOneBitBitmapsChangeOnlyTheDrawnPixels)
{
  TBitmap four;
  four.SetPixelFormat(pf4bit);
  four.SetSize(5, 2);
  for (int x = 0; x < 3; ++x)
    four.ScanLine(0)[x] = four.ScanLine(1)[x] = 0xCA; // blue, lime
  four.Canvas()->Pen()->SetColor(RGB(250, 0, 0));
  four.Canvas()->MoveTo(1, 0);
  four.Canvas()->LineTo(3, 0);
  EXPECT_EQ(four.PixelColor(1, 0), clRed);
  EXPECT_EQ(four.PixelColor(2, 0), clRed);
  // The high nibble is the left pixel. Drawing pixels 1 and 2 with index 9 therefore changes the
  // low half of byte 0 and the high half of byte 1: CA CA becomes C9 9A.
  EXPECT_EQ(four.ScanLine(0)[0], 0xC9) << "pixel 0 keeps its nibble";
  EXPECT_EQ(four.ScanLine(0)[1], 0x9A) << "pixel 3 keeps its nibble";
  EXPECT_EQ(four.ScanLine(1)[0], 0xCA);

  TBitmap mono;
  mono.SetPixelFormat(pf1bit);
  mono.SetSize(10, 1);
  std::fill_n(mono.ScanLine(0), mono.BytesPerLine(), 0);
  mono.Canvas()->Pen()->SetColor(RGB(230, 230, 230));
  mono.Canvas()->MoveTo(7, 0);
  mono.Canvas()->LineTo(9, 0);
  // The highest bit is the leftmost pixel. Pixels 7 and 8 straddle two bytes, giving the last bit
  // of the first and the first bit of the second.
  EXPECT_EQ(mono.ScanLine(0)[0], 0x01);
  EXPECT_EQ(mono.ScanLine(0)[1], 0x80);
}

TEST(CanvasText, MeasuresAsTheFontDoesAndDrawsGlyphs)
{
  TBitmap bmp;
  MakeWhite(bmp, 120, 40);
  TCanvas& c = *bmp.Canvas();
  c.Font()->SetName(QStringLiteral("DejaVu Sans"));
  c.Font()->SetSize(12);
  c.Font()->SetColor(clBlack);
  const QFontMetrics metrics(c.QtFont());
  EXPECT_GT(c.TextWidth(QStringLiteral("Hello")), 0);
  EXPECT_EQ(c.TextWidth(QStringLiteral("Hello")), metrics.horizontalAdvance(QStringLiteral("Hello")));
  // The height is ascent plus descent, without the font's extra line spacing.
  EXPECT_EQ(c.TextHeight(QStringLiteral("Hello")), metrics.ascent() + metrics.descent());
  // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels.
  EXPECT_EQ(c.QtFont().pixelSize(), 16);

  c.Brush()->SetStyle(bsClear);
  c.TextOut(5, 5, QStringLiteral("Hello"));
  int black = 0, other = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const TColor p = bmp.PixelColor(x, y);
      black += p == clBlack;
      other += p != clBlack && p != clWhite;
    }
  EXPECT_GT(black, 20);
  EXPECT_EQ(other, 0) << "glyphs are drawn without antialiasing";
  EXPECT_EQ(c.PenPos(), Point(5 + c.TextWidth(QStringLiteral("Hello")), 5));
}

TEST(CanvasText, OpaqueTextFillsItsCellWithTheBrush)
{
  TBitmap bmp;
  MakeWhite(bmp, 60, 30);
  TCanvas& c = *bmp.Canvas();
  c.Brush()->SetColor(clYellow);
  // A space has no ink, so any yellow comes from the cell behind it. The brush is still solid from
  // MakeWhite.
  c.TextOut(3, 4, QStringLiteral(" "));
  const int w = c.TextWidth(QStringLiteral(" ")), h = c.TextHeight(QStringLiteral(" "));
  ASSERT_GT(w, 0);
  EXPECT_EQ(bmp.PixelColor(3, 4), clYellow);
  EXPECT_EQ(bmp.PixelColor(3 + w - 1, 4 + h - 1), clYellow);
  EXPECT_EQ(bmp.PixelColor(3 + w, 4), clWhite);
  EXPECT_EQ(bmp.PixelColor(3, 4 + h), clWhite);
  EXPECT_EQ(bmp.PixelColor(2, 4), clWhite);
}

TEST(CanvasText, TextRectClipsToItsRectangle)
{
  TBitmap bmp;
  MakeWhite(bmp, 60, 30);
  TCanvas& c = *bmp.Canvas();
  c.Font()->SetColor(clBlack);
  c.Font()->SetHeight(-20);
  c.Brush()->SetStyle(bsClear);
  // Only 8 pixels remain between the text's start and the clip edge, far too few for four letters
  // of this size.
  c.TextRect(Rect(0, 0, 10, 30), 2, 2, QStringLiteral("WWWW"));
  for (int y = 0; y < 30; ++y)
    for (int x = 10; x < 60; ++x)
      ASSERT_EQ(bmp.PixelColor(x, y), clWhite) << x << "," << y;
  EXPECT_NE(InkMap(bmp, clBlack).find('#'), std::string::npos);
}

TEST(CanvasTools, FontSizeAndHeightFollowNinetySixDpi)
{
  TFont font;
  EXPECT_EQ(font.Size(), 8);
  // 8 * 96 / 72 is 10.67, rounded to 11; the minus sign marks a character height rather than a
  // cell height.
  EXPECT_EQ(font.Height(), -11);
  font.SetSize(12);
  EXPECT_EQ(font.Height(), -16);
  font.SetStyle({fsBold, fsUnderline});
  TFont copy;
  int changes = 0;
  copy.OnChange = [&](TObject*) { ++changes; };
  copy.Assign(&font);
  // Size and style both differ, but one Assign reports one change.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(copy.Size(), 12);
  EXPECT_TRUE(copy.Style().Contains(fsBold));
  EXPECT_FALSE(copy.Style().Contains(fsItalic));
  TPen pen;
  EXPECT_THROW(pen.Assign(&font), Exception);
}

TEST(SystemColors, ResolveThroughTheApplicationPalette)
{
  EXPECT_EQ(clBtnFace, -16777201);
  const QColor button = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(button.red(), button.green(), button.blue()));
  const QColor tip = QGuiApplication::palette().color(QPalette::Active, QPalette::ToolTipBase);
  EXPECT_EQ(ColorToRGB(clInfoBk), RGB(tip.red(), tip.green(), tip.blue()));
  // -16777201 is 0xFF00000F. Both spellings carry the system colour's number in the low bits and
  // must resolve alike.
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x80000000 | COLOR_BTNFACE)), ColorToRGB(clBtnFace));
  EXPECT_EQ(ColorToRGB(clRed), clRed);

  TBitmap bmp;
  MakeWhite(bmp, 1, 1);
  bmp.Canvas()->Brush()->SetColor(clBtnFace);
  bmp.Canvas()->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(bmp.PixelColor(0, 0), ColorToRGB(clBtnFace));
}

TEST(CanvasPainterTarget, DrawsThroughAPainterWithTheSameGeometry)
{
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TCanvas c(&painter);
  EXPECT_EQ(c.ClipRect(), Rect(0, 0, 8, 8));
  c.Brush()->SetStyle(bsClear);
  c.Rectangle(0, 0, 4, 4);
  c.Pen()->SetMode(pmXor);
  c.Pen()->SetColor(clWhite);
  c.MoveTo(0, 6);
  c.LineTo(8, 6);
  EXPECT_EQ(c.Pixel(3, 3), clBlack);
  EXPECT_EQ(c.Pixel(4, 4), clWhite);
  EXPECT_EQ(c.Pixel(2, 6), clBlack) << "white xor white";
  c.MoveTo(0, 6);
  c.LineTo(8, 6);
  EXPECT_EQ(c.Pixel(2, 6), clWhite);

  TBitmap bmp;
  MakeWhite(bmp, 2, 2);
  bmp.Canvas()->SetPixel(1, 1, clRed);
  // Two by two pixels become four by four, so source pixel (1,1) covers columns 6 and 7 of rows 2
  // and 3. The pen is still in pmXor, but the picture is copied: red stays red.
  c.StretchDraw(Rect(4, 0, 8, 4), &bmp);
  EXPECT_EQ(c.Pixel(6, 2), clRed);
  EXPECT_EQ(c.Pixel(7, 3), clRed);
  EXPECT_EQ(c.Pixel(5, 1), clWhite);
  painter.end();
}

TEST(CanvasLiveness, ExpiresWhenTheSurfaceGoes)
{
  // A weak_ptr only watches, so holding the token doesn't keep the surface alive.
  std::weak_ptr<const void> token;
  {
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    token = bitmap.Canvas()->Liveness();
    EXPECT_FALSE(token.expired());
  }
  EXPECT_TRUE(token.expired());

  // A painter canvas lives as long as the painter it was given.
  QImage image(4, 4, QImage::Format_RGB32);
  QPainter painter(&image);
  TCanvas canvas(&painter);
  token = canvas.Liveness();
  // Setting the same painter again must not expire tokens already handed out; setting null does,
  // and the canvas then gives out a fresh one.
  canvas.SetPainter(&painter);
  EXPECT_FALSE(token.expired());
  canvas.SetPainter(nullptr);
  EXPECT_TRUE(token.expired());
  EXPECT_FALSE(canvas.Liveness().expired());
}

TEST(CanvasLock, HoldsOtherThreadsOut)
{
  TBitmap bmp;
  TCanvas& c = *bmp.Canvas();
  c.Lock();
  c.Lock(); // recursive
  EXPECT_EQ(c.LockCount(), 2);
  bool other = true;
  // The attempt needs another thread, because the lock is recursive and the owner's own TryLock
  // would succeed. Joining at once makes reading other free of races.
  std::thread([&] { other = c.TryLock(); }).join();
  EXPECT_FALSE(other);
  c.Unlock();
  c.Unlock();
  std::thread([&] {
    other = c.TryLock();
    // The lock has to be released by the thread that took it, before that thread ends.
    if (other)
      c.Unlock();
  }).join();
  EXPECT_TRUE(other);
  EXPECT_EQ(c.LockCount(), 0);
}
