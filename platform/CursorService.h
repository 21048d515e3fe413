#pragma once

#include <QImage>
#include <QPoint>

#include <memory>
#include <optional>

// The mouse cursor as the screen shows it, for drawing it into captured
// pictures: its picture, its hot spot and where it is.
//
// Where the display does not tell (offscreen, Wayland) the service is
// unavailable and answers nothing; the program goes on without a cursor.

struct TCursorShot {
  QImage Image;    // Format_ARGB32_Premultiplied, the cursor's own size
  QPoint HotSpot;  // within Image
  QPoint Position; // of the hot spot on the screen
};

class TCursorService {
public:
  TCursorService() = default;
  virtual ~TCursorService();
  TCursorService(const TCursorService&) = delete;
  TCursorService& operator=(const TCursorService&) = delete;

  virtual bool Available() const = 0;
  // The cursor shown now, or nothing when it cannot be had.
  virtual std::optional<TCursorShot> Current() = 0;
  // Where the cursor is now, or nothing when it cannot be had.
  virtual std::optional<QPoint> Position() = 0;
};

// The process's service: the X server's cursor image when the program runs
// on one, else an unavailable one. Made on first use.
TCursorService& ScreenCursor();
// Puts another service in place (tests put a fake there); returns the one
// that was in place (which may be null). Null restores the choice above.
std::unique_ptr<TCursorService> SetCursorService(std::unique_ptr<TCursorService> service);
