#pragma once

#include "platform/Bitmap.h"

#include <QRect>
#include <QSize>

#include <memory>

// Pictures of the screen for the capture: an area copied into a bitmap in
// the screen's own pixel layout, without converting colours at grab time.
//
// Where the display cannot be read (offscreen, Wayland) the service is
// unavailable and every grab fails; the program goes on.

// The pixel format of a captured picture for a screen whose pixels take
// bitsPerPixel bits: 32 gives pf32bit, 16 pf16bit, anything else pf24bit.
// (Apart from the screen format the frames use, which keeps 15-bit screens
// as pf15bit: the capture has its own rule.)
TPixelFormat CapturePixelFormat(int bitsPerPixel);

class TScreenGrabService {
public:
  TScreenGrabService() = default;
  virtual ~TScreenGrabService();
  TScreenGrabService(const TScreenGrabService&) = delete;
  TScreenGrabService& operator=(const TScreenGrabService&) = delete;

  virtual bool Available() const = 0;
  // Size of the primary screen in pixels.
  virtual QSize ScreenSize() const = 0;
  // Bits each screen pixel takes in memory (an X server keeps depth 24 in
  // 32-bit pixels).
  virtual int BitsPerPixel() const = 0;
  TPixelFormat FramePixelFormat() const { return CapturePixelFormat(BitsPerPixel()); }
  // Makes into a bitmap of the area's size in FramePixelFormat() holding
  // that area of the screen (parts off the screen black). False when the
  // screen cannot be read; into is then a bitmap of that size and format
  // whose pixels say nothing.
  virtual bool Grab(const QRect& area, TBitmap& into) = 0;
  // Waits until the display has carried out what the program asked of it
  // so far (a window moved away shows what lies below).
  virtual void Settle() {}
};

// The process's service: the primary screen through Qt on an X server,
// else an unavailable one. Made on first use, after the application object.
TScreenGrabService& ScreenGrab();
// Puts another service in place (tests put a fake there); returns the one
// that was in place (which may be null). Null restores the choice above.
std::unique_ptr<TScreenGrabService> SetScreenGrabService(std::unique_ptr<TScreenGrabService> service);

// The service over Qt's screen grab on an X server. Tests derive from it to
// pretend another depth.
class TQtScreenGrab : public TScreenGrabService {
public:
  bool Available() const override;
  QSize ScreenSize() const override;
  int BitsPerPixel() const override;
  bool Grab(const QRect& area, TBitmap& into) override;
  void Settle() override;

protected:
  // The screen's depth in bits (its colour bits, not its storage).
  virtual int Depth() const;
};
