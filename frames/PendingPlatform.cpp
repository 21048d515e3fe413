/*
 * Turns system colours into RGB through the application's palette, passes picture errors to a
 * replaceable handler, and decodes JPEG or PNG data with Qt. The handler is the one piece of state
 * kept between calls. A failed decode is reported by exception, not through the error box.
 */
#include "frames/PendingPlatform.h"

#include "platform/Exceptions.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>

#include <algorithm>
#include <climits>

TColor ColorToRgbForNow(TColor color)
{
  if ((color & clSystemColor) != clSystemColor)
    return color & 0x00FFFFFF;
  // The system colours the callers use, from the application's palette.
  QPalette::ColorRole role = QPalette::Window;
  // The low byte is the system colour's index: 15 gives the palette's Button colour, and an index
  // not listed keeps Window.
  switch (color & 0xFF) {
  case 5: role = QPalette::Base; break;         // window background
  case 8: role = QPalette::Text; break;         // window text
  case 13: role = QPalette::Highlight; break;
  case 14: role = QPalette::HighlightedText; break;
  case 15: role = QPalette::Button; break;      // button face
  case 18: role = QPalette::ButtonText; break;
  case 23: role = QPalette::ToolTipText; break;
  case 24: role = QPalette::ToolTipBase; break; // info background
  default: break;
  }
  const QColor c = QGuiApplication::palette().color(role);
  return RGB(c.red(), c.green(), c.blue());
}

namespace {
std::function<void(const QString&, const QString&)>& ErrorBoxHandler()
{
  static std::function<void(const QString&, const QString&)> handler;
  return handler;
}
} // namespace

void SetPictureErrorBoxHandler(std::function<void(const QString& text, const QString& caption)> handler)
{
  ErrorBoxHandler() = std::move(handler);
}

void ShowPictureErrorBox(const QString& text, const QString& caption)
{
  // Calling an empty std::function would throw, so without a handler the message is dropped.
  if (ErrorBoxHandler())
    ErrorBoxHandler()(text, caption);
}

void DecodeWithQtForNow(TMemoryStream& data, PendingDecoder decoder, TBitmap& bitmap)
{
  QImage image;
  const char* format = decoder == PendingDecoder::Jpeg ? "JPEG" : "PNG";
  // The length is passed as an int, so a larger stream is capped at INT_MAX instead of wrapping to
  // a negative number.
  if (!image.loadFromData(data.Memory(), static_cast<int>(std::min<int64_t>(data.Size(), INT_MAX)), format) ||
      image.isNull())
    throw EInvalidGraphic(decoder == PendingDecoder::Jpeg ? QStringLiteral("JPEG error")
                                                          : QStringLiteral("Invalid PNG image"));
  bitmap.FromImage(image);
}
