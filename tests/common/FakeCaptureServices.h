#pragma once

#include "platform/Bitmap.h"
#include "platform/CursorService.h"
#include "platform/HotKeyService.h"
#include "platform/ScreenGrab.h"

#include <QColor>

#include <memory>
#include <set>
#include <utility>

// Stand-ins for the display's hot keys, screen and cursor, for tests that
// run without an X server.

// Hot keys that "another application" may hold; Press plays a key press.
class FakeHotKeys : public THotKeyService {
public:
  bool Available() const override { return true; }
  // Marks the combination as held by another application.
  void TakeElsewhere(int modifiers, char key) { FElsewhere.insert({modifiers, key}); }
  void Press(int modifiers, char key) { Pressed(modifiers, key); }
  // The combinations the "system" holds for this process now.
  const std::set<std::pair<int, char>>& Grabbed() const { return FGrabbed; }

protected:
  bool Grab(int modifiers, char key) override
  {
    if (FElsewhere.count({modifiers, key}))
      return false;
    FGrabbed.insert({modifiers, key});
    return true;
  }
  void Release(int modifiers, char key) override { FGrabbed.erase({modifiers, key}); }

private:
  std::set<std::pair<int, char>> FElsewhere;
  std::set<std::pair<int, char>> FGrabbed;
};

// A screen of a given size filled with one colour.
class FakeScreenGrab : public TScreenGrabService {
public:
  FakeScreenGrab(QSize size, QColor colour, int bitsPerPixel = 32)
      : FSize(size), FColour(colour), FBitsPerPixel(bitsPerPixel)
  {
  }
  bool Available() const override { return true; }
  QSize ScreenSize() const override { return FSize; }
  int BitsPerPixel() const override { return FBitsPerPixel; }
  bool Grab(const QRect& area, TBitmap& into) override
  {
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(FColour);
    into.FromImage(picture);
    into.SetPixelFormat(FramePixelFormat());
    ++Grabs;
    return true;
  }
  int Grabs = 0;

private:
  QSize FSize;
  QColor FColour;
  int FBitsPerPixel;
};

// Each puts its fake in place for a test's lifetime and the previous
// service back afterwards.
class FakeHotKeyScope {
public:
  FakeHotKeyScope() : FPrevious(SetHotKeyService(std::make_unique<FakeHotKeys>())) {}
  ~FakeHotKeyScope() { SetHotKeyService(std::move(FPrevious)); }
  FakeHotKeyScope(const FakeHotKeyScope&) = delete;
  FakeHotKeyScope& operator=(const FakeHotKeyScope&) = delete;
  FakeHotKeys& operator*() const { return static_cast<FakeHotKeys&>(HotKeys()); }
  FakeHotKeys* operator->() const { return &**this; }

private:
  std::unique_ptr<THotKeyService> FPrevious;
};

class FakeScreenScope {
public:
  FakeScreenScope(QSize size, QColor colour, int bitsPerPixel = 32)
      : FPrevious(SetScreenGrabService(std::make_unique<FakeScreenGrab>(size, colour, bitsPerPixel)))
  {
  }
  ~FakeScreenScope() { SetScreenGrabService(std::move(FPrevious)); }
  FakeScreenScope(const FakeScreenScope&) = delete;
  FakeScreenScope& operator=(const FakeScreenScope&) = delete;
  FakeScreenGrab& operator*() const { return static_cast<FakeScreenGrab&>(ScreenGrab()); }
  FakeScreenGrab* operator->() const { return &**this; }

private:
  std::unique_ptr<TScreenGrabService> FPrevious;
};
