#include "platform/ScreenGrab.h"

#include "platform/X11Display.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cstring>
#include <memory>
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

namespace {

// The visible part of the area straight from the root window into a black
// 32-bit bitmap, one row copy each: the server's depth-24 pixels in 32 bits
// are B, G, R, pad in memory on this little-endian machine, as the bitmap
// keeps them. False when the server's layout is another or the request
// fails; the caller then takes the slower path.
bool GrabRootDirect(const QRect& area, const QRect& visible, TBitmap& into)
{
  xcb_connection_t* connection = XcbConnection();
  const xcb_setup_t* setup = connection ? xcb_get_setup(connection) : nullptr;
  if (!setup || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || XcbBitsPerPixel(24) != 32)
    return false;
  const xcb_screen_t* root = xcb_setup_roots_iterator(setup).data;
  if (!root || root->root_depth != 24)
    return false;
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(area.width(), area.height());
  if (visible != area) {
    // What lies off the screen is black, as the other path gives it.
    static constexpr uint8_t kBlack[4] = {0, 0, 0, 0xFF};
    for (int y = 0; y < area.height(); ++y) {
      uint8_t* row = bitmap.ScanLine(y);
      for (int x = 0; x < area.width(); ++x)
        std::memcpy(row + static_cast<size_t>(x) * 4, kBlack, 4);
    }
  }
  if (!visible.isEmpty()) {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root->root, static_cast<int16_t>(visible.x()),
                      static_cast<int16_t>(visible.y()), static_cast<uint16_t>(visible.width()),
                      static_cast<uint16_t>(visible.height()), ~0u),
        nullptr);
    if (!reply)
      return false;
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> owned(reply, &std::free);
    const size_t rowBytes = static_cast<size_t>(visible.width()) * 4;
    const int length = xcb_get_image_data_length(reply);
    if (length < 0 || static_cast<size_t>(length) < rowBytes * static_cast<size_t>(visible.height()))
      return false;
    const uint8_t* data = xcb_get_image_data(reply);
    const int left = visible.x() - area.x(), top = visible.y() - area.y();
    for (int y = 0; y < visible.height(); ++y) {
      uint8_t* row = bitmap.ScanLine(top + y) + static_cast<size_t>(left) * 4;
      std::memcpy(row, data + rowBytes * static_cast<size_t>(y), rowBytes);
      // The pad byte is whatever the server left there; the bitmap's is opaque.
      for (size_t x = 3; x < rowBytes; x += 4)
        row[x] = 0xFF;
    }
  }
  into.Assign(std::move(bitmap));
  return true;
}

} // namespace

bool TQtScreenGrab::Grab(const QRect& area, TBitmap& into)
{
  const TPixelFormat format = FramePixelFormat();
  if (format == pf32bit && Available()) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect visible = area.intersected(QRect(QPoint(0, 0), screen->size()));
    if (GrabRootDirect(area, visible, into))
      return true;
  }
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
