#include "platform/ScreenGrab.h"

#include "platform/X11Display.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cstring>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

class TNoScreenGrab final : public TScreenGrabService {
public:
  bool Available() const override { return false; }
  QSize ScreenSize() const override
  {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
  }
  int BitsPerPixel() const override { return 32; }
  bool Grab(const QRect& area, TBitmap& into) override
  {
    into.SetPixelFormat(FramePixelFormat());
    into.SetSize(area.width(), area.height());
    return false;
  }
};

std::unique_ptr<TScreenGrabService>& Slot()
{
  static std::unique_ptr<TScreenGrabService> service;
  return service;
}

// The picture (Format_RGB32) into the bitmap in the format, whole rows at a
// time where the layouts agree.
void TakePicture(const QImage& picture, TPixelFormat format, TBitmap& into)
{
  TBitmap bitmap;
  if (format == pf32bit) {
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(picture.width(), picture.height());
    // Format_RGB32 is B, G, R, 0xFF in memory, as a 32-bit bitmap keeps it.
    for (int y = 0; y < picture.height(); ++y)
      std::memcpy(bitmap.ScanLine(y), picture.constScanLine(y), static_cast<size_t>(picture.width()) * 4);
  } else {
    bitmap.FromImage(picture);
    bitmap.SetPixelFormat(format);
  }
  into.Assign(std::move(bitmap));
}

} // namespace

TPixelFormat CapturePixelFormat(int bitsPerPixel)
{
  switch (bitsPerPixel) {
  case 32: return pf32bit;
  case 16: return pf16bit;
  default: return pf24bit;
  }
}

TScreenGrabService::~TScreenGrabService() = default;

TScreenGrabService& ScreenGrab()
{
  std::unique_ptr<TScreenGrabService>& service = Slot();
  if (!service) {
    if (XcbConnection())
      service = std::make_unique<TQtScreenGrab>();
    else
      service = std::make_unique<TNoScreenGrab>();
  }
  return *service;
}

std::unique_ptr<TScreenGrabService> SetScreenGrabService(std::unique_ptr<TScreenGrabService> service)
{
  std::swap(Slot(), service);
  return service;
}

bool TQtScreenGrab::Available() const { return XcbConnection() != nullptr && QGuiApplication::primaryScreen(); }

QSize TQtScreenGrab::ScreenSize() const
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize();
}

int TQtScreenGrab::Depth() const
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 24;
}

int TQtScreenGrab::BitsPerPixel() const
{
  const int depth = Depth();
  const int bits = XcbBitsPerPixel(depth);
  if (bits != 0)
    return bits;
  // X servers keep depth 24 in 32-bit pixels.
  return depth == 24 ? 32 : depth;
}

bool TQtScreenGrab::Grab(const QRect& area, TBitmap& into)
{
  const TPixelFormat format = FramePixelFormat();
  QImage picture(area.size(), QImage::Format_RGB32);
  picture.fill(Qt::black);
  QScreen* screen = QGuiApplication::primaryScreen();
  bool grabbed = false;
  if (Available() && screen) {
    const QRect visible = area.intersected(QRect(QPoint(0, 0), screen->size()));
    if (visible.isEmpty()) {
      grabbed = true;
    } else {
      const QPixmap pixmap = screen->grabWindow(0, visible.x(), visible.y(), visible.width(), visible.height());
      if (!pixmap.isNull()) {
        QPainter painter(&picture);
        painter.drawImage(visible.topLeft() - area.topLeft(), pixmap.toImage());
        grabbed = true;
      }
    }
  }
  TakePicture(picture, format, into);
  return grabbed;
}

void TQtScreenGrab::Settle()
{
  xcb_connection_t* connection = XcbConnection();
  if (!connection)
    return;
  // A round trip: the server has handled every request sent before it.
  xcb_flush(connection);
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
