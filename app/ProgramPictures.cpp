/*
 * Paints the program's pictures with QPainter whenever they are asked for. Each picture starts as
 * a 32-bit QImage with a gradient or plain white, may get text on top, and leaves through
 * FromPainted as a 24-bit bitmap owned by the caller. The functions share no state and can be
 * called in any order, but drawing text needs a running QGuiApplication.
 */
#include "app/ProgramPictures.h"

#include "platform/Bitmap.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace {

std::unique_ptr<TBitmap> FromPainted(const QImage& image)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->FromImage(image.convertToFormat(QImage::Format_RGB32));
  bitmap->SetPixelFormat(pf24bit);
  return bitmap;
}

// The end point differs from the start on one axis only, so the colour runs from top to bottom
// when vertical is true, else from left to right.
QImage Gradient(int width, int height, QColor from, QColor to, bool vertical)
{
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, vertical ? 0 : width, vertical ? height : 0);
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  painter.fillRect(image.rect(), gradient);
  return image;
}

void DrawText(QImage& image, const QRect& box, const QString& text, int pixelSize, QColor colour, bool bold)
{
  QPainter painter(&image);
  // Smoothing is off here and in the font, so pixels around the letters are not blended. In the
  // title picture they stay pure white, which is what lets the panel show through.
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  QFont font(QStringLiteral("Sans Serif"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setStyleStrategy(QFont::NoAntialias);
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace

std::unique_ptr<TBitmap> AboutLogoPicture()
{
  QImage image = Gradient(149, 172, QColor(0x2f, 0x55, 0x97), QColor(0x70, 0x30, 0xa0), true);
  {
    // A strip of film frames behind the name.
    QPainter painter(&image);
    // The enclosing block ends this painter before DrawText opens another on the same image; Qt
    // allows one active painter per device.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    // The frames start at x = 14, 45, 76 and 107; the last ends at 134, within the width of 149.
    for (int i = 0; i < 4; ++i)
      painter.drawRect(14 + i * 31, 30, 27, 22);
  }
  DrawText(image, QRect(0, 70, 149, 40), QStringLiteral("Velto"), 30, Qt::white, true);
  DrawText(image, QRect(0, 112, 149, 20), QStringLiteral("GIF · AVI"), 13, QColor(0xff, 0xe0, 0x80), false);
  return FromPainted(image);
}

std::unique_ptr<TBitmap> AboutTitlePicture()
{
  QImage image(119, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  DrawText(image, image.rect(), QStringLiteral("Velto 4.5.4"), 18, QColor(0x2f, 0x55, 0x97), true);
  return FromPainted(image);
}

std::unique_ptr<TBitmap> AboutBackgroundPicture()
{
  return FromPainted(Gradient(64, 64, QColor(0xf4, 0xf8, 0xff), QColor(0xd8, 0xe4, 0xf8), true));
}

std::unique_ptr<TBitmap> BannerPicture()
{
  QImage image = Gradient(146, 18, QColor(0xff, 0xf4, 0xd0), QColor(0xff, 0xd8, 0x80), false);
  DrawText(image, image.rect(), QStringLiteral("velto.example.org"), 11, QColor(0x2f, 0x55, 0x97), true);
  return FromPainted(image);
}
