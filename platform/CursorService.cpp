/*
 * Reads the mouse cursor's image and position from the X server. ScreenCursor creates a service on
 * first use, chosen by whether there is an X display, and keeps it in one shared slot where
 * SetCursorService can put another. Callers must expect an empty optional from Current and
 * Position.
 */
#include "platform/CursorService.h"

#include "platform/X11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

class TNoCursor final : public TCursorService {
public:
  bool Available() const override { return false; }
  std::optional<TCursorShot> Current() override { return std::nullopt; }
  std::optional<QPoint> Position() override { return std::nullopt; }
};

// The X server's cursor through the XFixes extension, on the display Qt
// opened.
class TXFixesCursor final : public TCursorService {
public:
  // The extension is queried once, here, and Current makes no XFixes request without it. The
  // display is borrowed and not closed by this class.
  explicit TXFixesCursor(Display* display) : FDisplay(display)
  {
    int eventBase = 0;
    int errorBase = 0;
    FHasExtension = XFixesQueryExtension(FDisplay, &eventBase, &errorBase) != 0;
  }

  bool Available() const override { return FHasExtension; }

  std::optional<TCursorShot> Current() override
  {
    if (!FHasExtension)
      return std::nullopt;
    XFixesCursorImage* cursor = XFixesGetCursorImage(FDisplay);
    if (!cursor)
      return std::nullopt;
    TCursorShot shot;
    shot.Image = QImage(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
    // The server gives one premultiplied ARGB value per pixel, each in an
    // unsigned long (64 bits on this platform), so it is copied pixel by pixel.
    const unsigned long* pixels = cursor->pixels;
    for (int y = 0; y < cursor->height; ++y) {
      auto* row = reinterpret_cast<QRgb*>(shot.Image.scanLine(y));
      for (int x = 0; x < cursor->width; ++x)
        row[x] = static_cast<QRgb>(pixels[y * cursor->width + x] & 0xFFFFFFFFu);
    }
    // HotSpot is the point within the image that lies at Position: with position (100, 50) and hot
    // spot (4, 4), the image's top left is at (96, 46) on the screen.
    shot.HotSpot = QPoint(cursor->xhot, cursor->yhot);
    shot.Position = QPoint(cursor->x, cursor->y);
    // Xlib allocates the structure and its pixels as one block, so this frees both and must follow
    // the last read of cursor.
    XFree(cursor);
    return shot;
  }

  // Uses core X only, so it works without XFixes. XQueryPointer returns false when the pointer is
  // on another screen than the given root window.
  std::optional<QPoint> Position() override
  {
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(FDisplay, DefaultRootWindow(FDisplay), &root, &child, &rootX, &rootY, &x, &y, &mask))
      return std::nullopt;
    return QPoint(rootX, rootY);
  }

private:
  Display* FDisplay;
  bool FHasExtension = false;
};

std::unique_ptr<TCursorService>& Slot()
{
  static std::unique_ptr<TCursorService> service;
  return service;
}

} // namespace

TCursorService::~TCursorService() = default;

TCursorService& ScreenCursor()
{
  std::unique_ptr<TCursorService>& service = Slot();
  if (!service) {
    if (Display* display = XDisplay())
      service = std::make_unique<TXFixesCursor>(display);
    else
      service = std::make_unique<TNoCursor>();
  }
  return *service;
}

// The caller receives the former service and can put it back later; references obtained from
// ScreenCursor live only as long as that object. After a null service, the next ScreenCursor call
// creates the default one again.
std::unique_ptr<TCursorService> SetCursorService(std::unique_ptr<TCursorService> service)
{
  std::swap(Slot(), service);
  return service;
}
