#include "frames/BitmapHelpers.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

std::function<int()>& DepthSource()
{
  static std::function<int()> source;
  return source;
}

int ScreenDepth()
{
  if (DepthSource())
    return DepthSource()();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 24;
}

} // namespace

void SetScreenDepthSource(std::function<int()> source) { DepthSource() = std::move(source); }

TPixelFormat ScreenPixelFormat()
{
  switch (ScreenDepth()) {
  case 32: return pf32bit;
  case 16: return pf16bit;
  case 15: return pf15bit;
  default: return pf24bit;
  }
}
